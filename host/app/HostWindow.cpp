/*
 * Runs the main window, which embeds one module form at a time in a central container. HostForms
 * lists each form's key, export and caption. LoadModule requires that every export resolves, and
 * each menu or toolbar action calls OpenForm. OpenForm passes the window's and the container's
 * native handles to the export, then takes the container's first non-window child as the form. The
 * form answers by window messages: WM_FORMCLOSED clears FForm and re-enables the actions, and
 * WM_BEFORELONGQUERY puts up a note before a blocking query. While another message holds the
 * status line, host notes wait in FPendingNote.
 */
#include "HostWindow.h"

#include "Encoding.h"
#include "FileMapping.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTranslator>

#include <cstring>
#include <utility>

// A function-local static, so the list is built once on first use. LoadModule, OpenForm and the
// constructor all walk it in this order.
const QList<THostForm>& HostForms() {
    static const QList<THostForm> forms = {
        {"input", "GetVeyraFormInput", QStringLiteral("代配单录入")},
        {"modify", "GetVeyraFormModify", QStringLiteral("代配单修改")},
        {"search", "GetVeyraFormSearch", QStringLiteral("代配单查询")},
        {"billsearch", "GetVeyraFormBillSearch", QStringLiteral("代配单明细查询")},
    };
    return forms;
}

QTranslator* LoadQtTranslations() {
    // The lambda runs only once. A failed load deletes the translator and caches nullptr, so later
    // calls return nullptr without trying again, while a loaded one is installed again on every
    // call.
    static QTranslator* qtbase = [] {
        auto* t = new QTranslator(QCoreApplication::instance());
        // QTranslator::load builds file names from the locale, prefix and separator, such as
        // qtbase_zh_CN, trying shorter forms in Qt's translations folder.
        if (t->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            return t;
        delete t;
        return static_cast<QTranslator*>(nullptr);
    }();
    if (qtbase)
        QCoreApplication::installTranslator(qtbase);
    return qtbase;
}

namespace {

// The constructor creates the mapping under this name and the destructor unlinks the same name.
const QString SharedMapName = QStringLiteral("QuormisMapName");
const QString WindowTitle = QStringLiteral("代配单 - 连锁经营管理系统（参考宿主）");
const QString ContainerFreeNote = QStringLiteral("请从“单据”菜单选择要打开的窗体");
const QString LongQueryNote = QStringLiteral("正在执行查询，请稍候...");
const QString FormOpenNote = QStringLiteral("已打开：%1");
const QString FormClosedNote = QStringLiteral("窗体已关闭");
const QString ModuleMissing = QStringLiteral("无法加载模块%1：%2");
const QString ExportMissing = QStringLiteral("模块%1缺少导出函数%2");
const QString UnknownForm = QStringLiteral("未知的窗体：%1");
const QString NoModule = QStringLiteral("模块尚未加载");
const QString FormNotShown = QStringLiteral("模块没有在容器中显示窗体");
const QString ContainerBusy = QStringLiteral("请先关闭已打开的窗体");
const QString OpenFailedCaption = QStringLiteral("错误");

// Dialogs parented to the container are windows and are skipped. Children come in creation order,
// so with several embedded widgets the earliest one is returned.
QWidget* embeddedForm(QWidget* container) {
    for (QObject* o : container->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && !w->isWindow())
            return w;
    }
    return nullptr;
}

} // namespace

// sizeof Text counts the terminating zero, so the constructor copies four bytes.
const char THostSharedName::Text[] = "MIS"; // the host's system code

THostSharedName::THostSharedName() {
    // On failure FHandle stays zero and FView null, and nothing is written or reported.
    FHandle = CreateFileMappingA(SharedMapName, 256);
    FView = FHandle ? MapViewOfFile(FHandle, FILE_MAP_ALL_ACCESS, 0, 0, 0) : nullptr;
    if (FView)
        std::memcpy(FView, Text, sizeof Text);
}

THostSharedName::~THostSharedName() {
    if (FView)
        UnmapViewOfFile(FView);
    if (FHandle)
        CloseHandle(FHandle);
    // The unlink runs whether or not the constructor succeeded.
    UnlinkFileMapping(SharedMapName);
}

void ShowFirstWindow(QWidget* window, QSize preferred) {
    // The window manager's frame is known only once the window is shown: room for a title bar and
    // borders.
    const QSize frame(16, 48);
    const QScreen* screen = window->screen();
    const QSize free = screen ? screen->availableGeometry().size() : QSize();
    // With preferred 1280x800 and a free area of 1920x1040, 1296 and 848 both fit, so the window
    // shows at 1280x800. With a free width of 1280, 1296 does not fit and the window goes to the
    // maximised branch. A window with no screen shows at the preferred size.
    if (free.isEmpty() || (preferred.width() + frame.width() <= free.width() &&
                           preferred.height() + frame.height() <= free.height())) {
        window->resize(preferred);
        window->show();
        return;
    }
    // This is the size that un-maximising returns to: 1280x800 bounded by 1264x976 gives 1264x800.
    window->resize(preferred.boundedTo(free - frame));
    window->showMaximized();
}

void THostContainer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The height goes in WPARAM and the width in LPARAM. With no embedded form nothing is sent.
    if (QWidget* form = embeddedForm(this))
        SendMessageA(WindowHandle(form), WM_RESIZEMAINPANEL, WPARAM(height()), LPARAM(width()));
}

THostWindow::THostWindow(TComPtr<THostServer> server, QString operatorCode, QWidget* parent)
    : QMainWindow(parent), FServer(std::move(server)), FOperator(std::move(operatorCode)) {
    setWindowTitle(WindowTitle);
    FContainer = new THostContainer(this);
    FContainer->setObjectName(QStringLiteral("Container"));
    setCentralWidget(FContainer);

    QMenu* bills = menuBar()->addMenu(QStringLiteral("单据(&B)"));
    QToolBar* toolbar = addToolBar(QStringLiteral("单据"));
    toolbar->setObjectName(QStringLiteral("FormToolbar"));
    for (const THostForm& f : HostForms()) {
        QAction* action = new QAction(f.Caption, this);
        action->setObjectName(QLatin1String(f.Key));
        const QString key = QLatin1String(f.Key);
        // The key is captured by value because the loop's THostForm reference does not outlive the
        // loop.
        connect(action, &QAction::triggered, this, [this, key] {
            QString error;
            const bool opened = OpenForm(key, error);
            ShowFormResult(opened, error);
        });
        bills->addAction(action);
        toolbar->addAction(action);
        FFormActions << action;
    }
    bills->addSeparator();
    bills->addAction(QStringLiteral("退出(&X)"), this, &QWidget::close);
    connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString& text) {
        // An empty text means the module's message has timed out or been cleared. std::exchange
        // empties FPendingNote before ShowHostNote runs, so the note is not queued a second time.
        if (text.isEmpty() && !FPendingNote.isEmpty())
            ShowHostNote(std::exchange(FPendingNote, QString()));
    });
    ShowHostNote(ContainerFreeNote);
}

THostWindow::~THostWindow() {
    // FForm is a QPointer, so a form that has already been destroyed yields null here and the
    // delete does nothing.
    delete FForm.data(); // the module's form goes before the server it holds
}

bool THostWindow::LoadModule(const QString& path, QString& error) {
    FModule.setFileName(path);
    if (!FModule.load()) {
        error = ModuleMissing.arg(path, FModule.errorString());
        return false;
    }
    for (const THostForm& f : HostForms())
        if (!FModule.resolve(f.Export)) {
            error = ExportMissing.arg(path, QLatin1String(f.Export));
            FModule.unload();
            return false;
        }
    return true;
}

QWidget* THostWindow::Form() const {
    return FForm.data();
}

bool THostWindow::OpenForm(const QString& key, QString& error) {
    const auto it = std::find_if(HostForms().begin(), HostForms().end(),
                                 [&](const THostForm& f) { return key == QLatin1String(f.Key); });
    if (it == HostForms().end()) {
        error = UnknownForm.arg(key);
        return false;
    }
    if (!FModule.isLoaded()) {
        error = NoModule;
        return false;
    }
    // Only one form can be embedded at a time; the actions are also disabled while one is open.
    if (FForm) {
        error = ContainerBusy;
        return false;
    }
    // LoadModule has already resolved every export in HostForms, so this lookup names one it
    // found.
    auto open = reinterpret_cast<TGetVeyraFormProc>(FModule.resolve(it->Export));

    // The operator code as a short string: a length byte, then at most 255 bytes.
    const QByteArray code = ToAnsi(FOperator).left(255);
    // For the operator "0001" the bytes are 4, '0', '0', '0', '1'. A longer code is cut to 255
    // bytes so its length fits in the single byte.
    QByteArray shortString(1, char(code.size()));
    shortString += code;

    const HWND self = WindowHandle(this);
    // Both flags must be set before the call, because a WM_FORMCLOSED handled during it copies
    // FOpening into FClosedWhileOpening.
    FClosedWhileOpening = false;
    FOpening = true;
    open(self, self, reinterpret_cast<const unsigned char*>(shortString.constData()),
         WindowHandle(FContainer), FServer.get());
    FOpening = false;

    // A form whose start-up failed has closed itself already.
    FForm = FClosedWhileOpening ? nullptr : embeddedForm(FContainer);
    if (!FForm) {
        error = FormNotShown;
        return false;
    }
    SetContainerFree(false);
    ShowHostNote(FormOpenNote.arg(it->Caption));
    return true;
}

void THostWindow::ShowFormResult(bool opened, const QString& error) {
    // A FormNotShown failure gets no message box; any other failure that carries a reason does.
    if (!opened && !error.isEmpty() && error != FormNotShown)
        QMessageBox::critical(this, OpenFailedCaption, error);
}

void THostWindow::ShowHostNote(const QString& text) {
    const QString showing = statusBar()->currentMessage();
    // Any text other than the host's last note belongs to someone else. The new note then replaces
    // any earlier pending one and waits for the messageChanged hook.
    if (!showing.isEmpty() && showing != FHostNote) {
        FPendingNote = text;
        return;
    }
    FPendingNote.clear();
    FHostNote = text;
    statusBar()->showMessage(text);
}

void THostWindow::SetContainerFree(bool free) {
    for (QAction* a : FFormActions)
        a->setEnabled(free);
}

void THostWindow::closeEvent(QCloseEvent* event) {
    // The form answers as its own exit does; one that stays open keeps the window open.
    if (FForm)
        FForm->close();
    if (FForm) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

bool THostWindow::event(QEvent* event) {
    if (event->type() == TMessageEvent::MessageType) {
        auto* message = static_cast<TMessageEvent*>(event);
        switch (message->Msg) {
        case WM_FORMCLOSED:
            // This is true only inside OpenForm's call into the export, so OpenForm learns that
            // the child it might find is leaving.
            FClosedWhileOpening = FOpening;
            FForm = nullptr;
            SetContainerFree(true);
            ShowHostNote(FormClosedNote);
            return true;
        case WM_BEFORELONGQUERY:
            // The module asks for it as its query starts, so it shows at once, painted before the
            // query blocks; the query runs inside the module's handler, so it has ended when the
            // event loop next runs.
            FPendingNote.clear();
            FHostNote = LongQueryNote;
            statusBar()->showMessage(LongQueryNote);
            statusBar()->repaint();
            // The zero-delay timer fires once the event loop runs again, after the query. It
            // clears the line only if the long-query note is still showing, so a message shown
            // since is kept.
            QTimer::singleShot(0, this, [this] {
                if (statusBar()->currentMessage() == LongQueryNote)
                    statusBar()->clearMessage();
            });
            return true;
        default:
            // Other message ids of this event type are left unhandled.
            return false;
        }
    }
    return QMainWindow::event(event);
}

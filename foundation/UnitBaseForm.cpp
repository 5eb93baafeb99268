/*
 * Holds the state the host hands the module (the shared context, the text from the host's file
 * mapping and the close-notice switch) together with the base form's behaviour. HostContext builds
 * the shared context on first use, and FinalizeBaseFormUnit and FreeHostContext let the host's
 * server go at unload. A TFrmBase fills its parent and follows its resizes through an event
 * filter, and it answers the host's panel-resize message. Its closes go through Close, which runs
 * FormClose and then keeps, hides or frees the form as the handler answers.
 */
#include "UnitBaseForm.h"

#include "Encoding.h"
#include "Forms.h"
#include "IniFiles.h"
#include "SysUtils.h"
#include "ui_UnitBaseForm.h"

#include <QCloseEvent>

HANDLE SharedMapHandle = 0;
void* SharedMapView = nullptr;
QString SharedMapText;
// While true, every form's FormClose sends WM_FORMCLOSED to the context's NotifyWindow.
bool NotifyHostOnClose = true;

namespace {

// Never destroyed by a static destructor: the host may have freed its server by then.
std::shared_ptr<TModuleContext>* HostContextHolder = nullptr;

} // namespace

// The context is built on the first call and lives on the heap until FreeHostContext. A call after
// FreeHostContext builds a fresh, empty one.
const std::shared_ptr<TModuleContext>& HostContext() {
    if (!HostContextHolder)
        HostContextHolder = new std::shared_ptr<TModuleContext>(std::make_shared<TModuleContext>());
    return *HostContextHolder;
}

void FreeHostContext() {
    if (!HostContextHolder)
        return;
    (*HostContextHolder)->Server = ICoorDisp();
    (*HostContextHolder)->OperatorCode.clear();
    delete HostContextHolder;
    HostContextHolder = nullptr;
}

bool OpenSharedName(HWND appHandle) {
    Application.Handle = appHandle;
    // On failure only Application.Handle has changed, and SharedMapText keeps its earlier value.
    SharedMapHandle = OpenFileMappingA(FILE_MAP_WRITE, false, SharedMapName);
    if (SharedMapHandle == 0)
        return false;
    SharedMapView = MapViewOfFile(SharedMapHandle, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    if (!SharedMapView) {
        CloseHandle(SharedMapHandle);
        SharedMapHandle = 0;
        return false;
    }
    const auto* bytes = static_cast<const char*>(SharedMapView);
    // At most three bytes are read, stopping at the first zero byte: "AB" followed by a zero gives
    // the two characters AB.
    int n = 0;
    while (n < 3 && bytes[n] != 0)
        ++n;
    SharedMapText = FromAnsi(bytes, n);
    // The text is all the module takes from the mapping.
    UnmapViewOfFile(SharedMapView);
    SharedMapView = nullptr;
    return true;
}

void FinalizeBaseFormUnit() {
    SharedMapText.clear();
    HostContext()->OperatorCode.clear();
    HostContext()->Server = ICoorDisp();
}

TFrmBase::TFrmBase(QWidget* owner) : QWidget(owner), ui(new Ui::TFrmBase) {
    ui->setupUi(this);
    setWindowFlag(Qt::FramelessWindowHint);
    QFont f;
    f.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei")});
    f.setPointSize(9);
    setFont(f);
    setAutoFillBackground(true);
    fillParent();
}

TFrmBase::~TFrmBase() {
    delete ui;
}

QWidget* TFrmBase::PanelMain() const {
    return ui->PanelMain;
}

void TFrmBase::FormCreate() {
    Application.Handle = FContext->AppHandle;
    // Only the mapping's text is kept. The handle is closed straight away, so SharedMapHandle is 0
    // once a form has been created.
    OpenSharedName(FContext->AppHandle);
    if (SharedMapHandle != 0) {
        CloseHandle(SharedMapHandle);
        SharedMapHandle = 0;
    }
}

void TFrmBase::FormClose(TCloseAction& action) {
    if (NotifyHostOnClose)
        SendMessageA(FContext->NotifyWindow, WM_FORMCLOSED, 0, 0);
    action = caFree;
}

void TFrmBase::WMResizePanel(WPARAM height, LPARAM width) {
    // WParam carries the height and LParam the width; each resize keeps the other dimension as it
    // currently is.
    PanelMain()->resize(PanelMain()->width(), int(height));
    PanelMain()->resize(int(width), PanelMain()->height());
}

void TFrmBase::Close() {
    // The flag blocks re-entry, so a Close raised from inside FormClose returns at once. It stays
    // set for caFree, so a form waiting for deleteLater never runs its handler a second time.
    if (FClosing)
        return;
    TCloseAction action = caHide;
    FClosing = true;
    try {
        FormClose(action);
    } catch (...) {
        // The form stays open and can be closed again.
        FClosing = false;
        throw;
    }
    switch (action) {
    case caNone:
        FClosing = false;
        break;
    case caHide:
        FClosing = false;
        hide();
        break;
    case caFree:
        hide();
        deleteLater();
        break;
    }
}

void TFrmBase::WriteSettingsOnClose(const std::function<void()>& writes) {
    try {
        TIniWriteBatch batch;
        writes();
        batch.Commit();
    } catch (const std::exception& e) {
        // An Exception's own message is preferred to what(). Any std::exception from the writes or
        // the commit is shown and swallowed, so the close continues.
        const auto* ex = dynamic_cast<const Exception*>(&e);
        ShowException(this, Exception(QStringLiteral("保存设置失败: ") +
                                      (ex ? ex->Message() : QString::fromUtf8(e.what()))));
    }
}

bool TFrmBase::event(QEvent* e) {
    if (e->type() == TMessageEvent::MessageType) {
        auto* message = static_cast<TMessageEvent*>(e);
        if (WindowMessage(message))
            return true;
    }
    // A new parent means the fill and the resize filter must move to that parent.
    if (e->type() == QEvent::ParentChange)
        fillParent();
    return QWidget::event(e);
}

bool TFrmBase::WindowMessage(TMessageEvent* message) {
    if (message->Msg == WM_RESIZEMAINPANEL) {
        WMResizePanel(message->WParam, message->LParam);
        return true;
    }
    return false;
}

void TFrmBase::closeEvent(QCloseEvent* e) {
    // Closing the window asks the form first, then goes through its own close handler.
    e->ignore();
    GuardEvent(this, [this] {
        if (CloseQuery())
            Close();
    });
}

bool TFrmBase::eventFilter(QObject* watched, QEvent* e) {
    if (watched == FWatchedParent && e->type() == QEvent::Resize)
        setGeometry(FWatchedParent->rect());
    return QWidget::eventFilter(watched, e);
}

void TFrmBase::fillParent() {
    // The form is aligned to fill its parent, as an embedded form is.
    if (FWatchedParent)
        FWatchedParent->removeEventFilter(this);
    FWatchedParent = parentWidget();
    if (FWatchedParent) {
        FWatchedParent->installEventFilter(this);
        setGeometry(FWatchedParent->rect());
    }
}

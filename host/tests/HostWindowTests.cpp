// The host window with a stand-in module: one form at a time in the container, and the messages
// between host and form.
#include "FileMapping.h"
#include "HostFixture.h"
#include "HostWindow.h"

#include "Dialogs.h"
#include "ModalDriver.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTranslator>

namespace {

// The window on the stand-in module, shown.
void ShowOnFakeModule(THostWindow& window) {
    window.resize(800, 600);
    QString error;
    ASSERT_TRUE(window.LoadModule(QStringLiteral(HOST_FAKE_MODULE), error)) << error.toStdString();
    window.show();
}

} // namespace

TEST_F(HostFixture, WindowEmbedsOneFormAtATimeAndAnswersItsMessages) {
    THostSharedName sharedName;
    THostWindow window(OpenServer(), QStringLiteral("0001"));
    ASSERT_NO_FATAL_FAILURE(ShowOnFakeModule(window));
    QString error;
    QAction* input = window.findChild<QAction*>(QStringLiteral("input"));
    ASSERT_TRUE(input);

    ASSERT_TRUE(window.OpenForm(QStringLiteral("input"), error)) << error.toStdString();
    QWidget* form = window.Form();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->objectName(), QStringLiteral("GetVeyraFormInput"));
    EXPECT_EQ(form->property("userCode").toByteArray(), QByteArray("0001"));
    EXPECT_TRUE(form->property("hasServer").toBool());
    EXPECT_FALSE(input->isEnabled());
    EXPECT_FALSE(window.OpenForm(QStringLiteral("search"), error));
    EXPECT_EQ(error, QStringLiteral("请先关闭已打开的窗体"));

    // A resized container tells the form its new height and width.
    window.resize(900, 700);
    QTest::qWait(50);
    const QWidget* container = window.centralWidget();
    EXPECT_EQ(form->property("panelHeight").toInt(), container->height());
    EXPECT_EQ(form->property("panelWidth").toInt(), container->width());

    // The form's close message frees the container for the next form.
    form->close();
    EXPECT_EQ(window.Form(), nullptr);
    EXPECT_TRUE(input->isEnabled());
    ASSERT_TRUE(window.OpenForm(QStringLiteral("billsearch"), error));
    SendMessageA(WindowHandle(&window), WM_BEFORELONGQUERY, 0, 0); // as the detail query does
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("正在执行查询，请稍候..."));
    EXPECT_FALSE(window.OpenForm(QStringLiteral("report"), error));

    // The named file mapping holds the host's text.
    const HANDLE mapping = OpenFileMappingA(FILE_MAP_WRITE, false, QStringLiteral("QuormisMapName"));
    ASSERT_NE(mapping, 0);
    const void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    ASSERT_TRUE(view);
    EXPECT_EQ(QByteArray(static_cast<const char*>(view)), QByteArray(THostSharedName::Text));
    UnmapViewOfFile(view);
    CloseHandle(mapping);

    window.close(); // closes the form first, which tells the host
    EXPECT_EQ(window.Form(), nullptr);
}

// What a form tells the clerk on the status line stays its time: the host's own notes wait for it.
// The query note shows while the module's query runs and goes when it has ended.
TEST_F(HostFixture, HostNotesLeaveAModulesNoteItsTimeAndTheQueryNoteEndsWithTheQuery) {
    THostSharedName sharedName;
    THostWindow window(OpenServer(), QStringLiteral("0001"));
    ASSERT_NO_FATAL_FAILURE(ShowOnFakeModule(window));
    QString error;
    QStatusBar* line = window.statusBar();
    ASSERT_TRUE(window.OpenForm(QStringLiteral("modify"), error)) << error.toStdString();
    EXPECT_EQ(line->currentMessage(), QStringLiteral("已打开：代配单修改"));

    // A form that prints and closes at once, as the editing form after save and print.
    const QString printed = QStringLiteral("已输出到 /tmp/代配单-20261212-153000-123.pdf");
    ShowStatusNote(window.Form(), printed);
    window.Form()->close();
    EXPECT_EQ(window.Form(), nullptr);
    EXPECT_EQ(line->currentMessage(), printed);
    QTest::qWait(100);
    EXPECT_EQ(line->currentMessage(), printed);
    line->clearMessage(); // as the note's time runs out
    EXPECT_EQ(line->currentMessage(), QStringLiteral("窗体已关闭"));

    // The host's own notes replace each other at once.
    ASSERT_TRUE(window.OpenForm(QStringLiteral("billsearch"), error)) << error.toStdString();
    EXPECT_EQ(line->currentMessage(), QStringLiteral("已打开：代配单明细查询"));

    // The query runs inside the module's handler: the note is there until the handler returns.
    bool shownDuringQuery = false;
    QTimer::singleShot(0, window.Form(), [&] {
        SendMessageA(WindowHandle(&window), WM_BEFORELONGQUERY, 0, 0);
        QThread::msleep(20); // the query
        shownDuringQuery = line->currentMessage() == QStringLiteral("正在执行查询，请稍候...");
    });
    QTest::qWait(50);
    EXPECT_TRUE(shownDuringQuery);
    EXPECT_EQ(line->currentMessage(), QString());
    window.close();
}

// The first window is never larger than the screen's free area: the default size where it fits with
// its frame, else maximised.
TEST(HostFirstWindow, FitsTheScreenOrOpensMaximised) {
    const QSize free = QGuiApplication::primaryScreen()->availableGeometry().size();
    const struct {
        QSize Preferred;
        bool Maximised;
    } cases[] = {
        {free - QSize(100, 100), false},
        {QSize(free.width() - 100, free.height()), true},
        {QSize(free.width() + 86, free.height() - 100), true},
    };
    for (const auto& c : cases) {
        QMainWindow window;
        ShowFirstWindow(&window, c.Preferred);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(window.isMaximized(), c.Maximised) << c.Preferred.width() << "x" << c.Preferred.height();
        EXPECT_LE(window.width(), free.width());
        EXPECT_LE(window.height(), free.height());
        window.showNormal();
        EXPECT_LE(window.normalGeometry().height(), free.height()) << "restored, it fits as well";
    }
}

// Qt's own dialogs speak the program's language once the host has loaded Qt's translations.
TEST(HostTranslations, QtDialogsReadInChinese) {
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Print"));
    QTranslator* qtbase = LoadQtTranslations();
    ASSERT_TRUE(qtbase) << "qt6-translations-l10n is not installed";
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("打印"));
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
    QCoreApplication::removeTranslator(qtbase);
}

// The real module: a bill typed into the entry form is kept when the user closing the window answers
// No, and goes only with Yes.
TEST_F(HostFixture, ClosingTheWindowAsksTheOpenBillFormFirst) {
    const QString ini =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Quorinpos.ini"));
    QFile::remove(ini);
    THostSharedName sharedName;
    TModalDriver boxes;
    THostWindow window(OpenServer(), QStringLiteral("0001"));
    window.resize(1280, 800);
    QString error;
    ASSERT_TRUE(window.LoadModule(QStringLiteral(SUBDIST2_MODULE), error)) << error.toStdString();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(window.OpenForm(QStringLiteral("input"), error)) << error.toStdString();
    QWidget* form = window.Form();
    ASSERT_TRUE(form);

    // A bill of one line, typed as a clerk types it.
    const auto type = [](const QString& text, Qt::Key key = Qt::Key_Return) {
        QTest::keyClicks(QApplication::focusWidget(), text);
        QTest::keyClick(QApplication::focusWidget(), key);
    };
    form->findChild<QLineEdit*>(QStringLiteral("edtbmbm"))->setFocus();
    type(QStringLiteral("0101"));
    form->findChild<QLineEdit*>(QStringLiteral("edtGysbm"))->setFocus();
    type(QStringLiteral("101"));
    auto* grid = form->findChild<QTableView*>(QStringLiteral("sgdInput"));
    ASSERT_TRUE(grid);
    ASSERT_TRUE(grid->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == grid);
    type(QStringLiteral("010001"));
    type(QStringLiteral("30"));
    const auto goodsName = [grid] { return grid->model()->index(0, 3).data().toString(); };
    ASSERT_EQ(goodsName(), QStringLiteral("红烧牛肉面"));
    ASSERT_EQ(boxes.Count(), 0);

    boxes.Then(TModalDriver::Click(QStringLiteral("否(N)")));
    window.close();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().Text, QStringLiteral("你确认要退出代配单录入吗？"));
    EXPECT_EQ(boxes.Last().DefaultButton, QStringLiteral("否(N)"));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.Form(), form);
    EXPECT_EQ(goodsName(), QStringLiteral("红烧牛肉面"));

    // The menu's exit closes the window the same way; Yes lets the form and the window go.
    QAction* exit = nullptr;
    for (QAction* a : window.findChildren<QAction*>())
        if (a->text() == QStringLiteral("退出(&X)"))
            exit = a;
    ASSERT_TRUE(exit);
    boxes.Then(TModalDriver::Click(QStringLiteral("是(Y)")));
    exit->trigger();
    EXPECT_EQ(boxes.Count(), 2);
    EXPECT_EQ(window.Form(), nullptr);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(boxes.Unexpected(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QFile::remove(ini);
}

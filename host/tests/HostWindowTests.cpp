// The host window with a stand-in module: one form at a time in the container, and the messages
// between host and form.
#include "FileMapping.h"
#include "HostFixture.h"
#include "HostWindow.h"

#include "ModalDriver.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTranslator>

TEST_F(HostFixture, WindowEmbedsOneFormAtATimeAndAnswersItsMessages) {
    THostSharedName sharedName;
    THostWindow window(OpenServer(), QStringLiteral("0001"));
    window.resize(800, 600);
    QString error;
    ASSERT_TRUE(window.LoadModule(QStringLiteral(HOST_FAKE_MODULE), error)) << error.toStdString();
    window.show();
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

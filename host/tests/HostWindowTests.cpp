// The host window with a stand-in module: one form at a time in the container, and the messages
// between host and form.
#include "FileMapping.h"
#include "HostFixture.h"
#include "HostWindow.h"

#include <QAction>
#include <QStatusBar>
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

/*
 * Drives MessageBoxA and GuardEvent through a TModalDriver, which answers each dialog with an
 * action queued by Then and records what the dialog showed. Each case pairs one set of MB_ flags
 * with one action and checks the returned ID along with the caption, text, buttons, default button
 * and icon.
 */
#include "Dialogs.h"
#include "Forms.h"
#include "ModalDriver.h"

#include <gtest/gtest.h>

// Accept presses the default button, so MB_DEFBUTTON2 yields IDNO; Reject and Close yield the
// dismissing answer: IDOK for a lone OK box, IDNO for yes/no, IDCANCEL when Cancel exists.
TEST(MessageBox, ButtonsIconsAndResults) {
    struct Case {
        UINT type;
        TModalDriver::Action action;
        int expected;
        QStringList buttons;
        QString defaultButton;
        QString icon;
    } cases[] = {
        {MB_OK | MB_ICONERROR, TModalDriver::Accept(), IDOK, {"确定"}, "确定", "error"},
        {MB_OK | MB_ICONINFORMATION, TModalDriver::Reject(), IDOK, {"确定"}, "确定", "information"},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2,
         TModalDriver::Accept(),
         IDNO,
         {"是(Y)", "否(N)"},
         "否(N)",
         "question"},
        {MB_YESNO | MB_ICONQUESTION,
         TModalDriver::Click("是(Y)"),
         IDYES,
         {"是(Y)", "否(N)"},
         "是(Y)",
         "question"},
        {MB_YESNO | MB_ICONWARNING, TModalDriver::Reject(), IDNO, {"是(Y)", "否(N)"}, "是(Y)", "warning"},
        {MB_YESNOCANCEL, TModalDriver::Close(), IDCANCEL, {"是(Y)", "否(N)", "取消"}, "是(Y)", ""},
        {MB_OKCANCEL, TModalDriver::Click("取消"), IDCANCEL, {"确定", "取消"}, "确定", ""},
    };
    // A fresh driver per case keeps Count and Last about this one dialog.
    for (Case& c : cases) {
        TModalDriver driver;
        driver.Then(c.action);
        EXPECT_EQ(MessageBoxA(0, QStringLiteral("文本"), QStringLiteral("提示"), c.type), c.expected);
        ASSERT_EQ(driver.Count(), 1);
        EXPECT_EQ(driver.Last().Caption, QStringLiteral("提示"));
        EXPECT_EQ(driver.Last().Text, QStringLiteral("文本"));
        EXPECT_EQ(driver.Last().Buttons, c.buttons);
        EXPECT_EQ(driver.Last().DefaultButton, c.defaultButton);
        EXPECT_EQ(driver.Last().Icon, c.icon);
    }
}

// GuardEvent swallows Abort() with no dialog, and shows any other exception's text in an error box
// captioned "错误", taking a std::exception's what() as well as an Exception's message.
TEST(ExceptionGuard, AbortIsSilentOtherExceptionsAreShown) {
    TModalDriver driver;
    GuardEvent(nullptr, [] { Abort(); });
    EXPECT_EQ(driver.Count(), 0);

    driver.Then(TModalDriver::Accept());
    GuardEvent(nullptr, [] { throw Exception(QStringLiteral("出错了")); });
    ASSERT_EQ(driver.Count(), 1);
    EXPECT_EQ(driver.Last().Text, QStringLiteral("出错了"));
    EXPECT_EQ(driver.Last().Caption, QStringLiteral("错误"));
    EXPECT_EQ(driver.Last().Icon, QStringLiteral("error"));

    driver.Then(TModalDriver::Accept());
    GuardEvent(nullptr, [] { throw std::runtime_error("boom"); });
    EXPECT_EQ(driver.Last().Text, QStringLiteral("boom"));
}

#include "UnitHint.h"

#include "../../platform/ui/tests/AviFixture.h"
#include "Animate.h"
#include "Forms.h"
#include "ModalDriver.h"
#include "Ropwin.h"
#include "StandardControls.h"
#include "Troppop.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

int visibleHints() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TFrmHint*>(w) && w->isVisible())
            ++n;
    return n;
}

// Runs the test in a current folder of its own.
struct TCurrentFolder {
    QTemporaryDir Dir;
    QString Previous = QDir::currentPath();
    TCurrentFolder() { QDir::setCurrent(Dir.path()); }
    ~TCurrentFolder() { QDir::setCurrent(Previous); }
};

} // namespace

TEST(PleaseWait, ShowsDuringTheCallAndIsGoneAfterwardsOnSuccessAndFailure) {
    QWidget owner;
    owner.show();
    int during = 0;
    QString text;
    QPointer<TFrmHint> form;
    GuardEvent(&owner, [&] {
        TPleaseWait wait(&owner, QStringLiteral("正在保存，请稍候..."));
        form = wait.Form();
        during = visibleHints();
        text = wait.Form()->Label1()->text();
    });
    EXPECT_EQ(during, 1);
    EXPECT_EQ(text, QStringLiteral("正在保存，请稍候..."));
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(visibleHints(), 0);

    TModalDriver driver;
    int hintsWhileErrorShown = -1;
    driver.Then([&](QWidget* box) {
        hintsWhileErrorShown = visibleHints();
        TModalDriver::Accept()(box);
    });
    GuardEvent(&owner, [&] {
        TPleaseWait wait(&owner);
        during = visibleHints();
        EXPECT_EQ(wait.Form()->Label1()->text(), QStringLiteral("正在统计，请稍候..."));
        throw Exception(QStringLiteral("保存失败"));
    });
    EXPECT_EQ(during, 1);
    EXPECT_EQ(driver.Last().Text, QStringLiteral("保存失败")) << "the guard shows the failure";
    EXPECT_EQ(hintsWhileErrorShown, 0);
    EXPECT_EQ(visibleHints(), 0);
}

TEST(PleaseWait, PlaysTheTurtleWhenItCanElseTheBuiltInClip) {
    TCurrentFolder folder;
    struct Case {
        const char* what;
        QByteArray file; // empty: no file
        QPoint animate, label;
        TAnimate::TCommonAVI avi;
    } cases[] = {
        {"no file", QByteArray(), {16, 20}, {116, 40}, TAnimate::aviFindFolder},
        {"a file it cannot play",
         QByteArray("RIFF\x04\x00\x00\x00AVI ", 12),
         {16, 20},
         {116, 40},
         TAnimate::aviFindFolder},
        {"a clip",
         MakeAvi(2, 2, {AviRows({"\x01\x01", "\x01\x01"})}, 0, {qRgb(0, 0, 0), qRgb(0, 128, 0)}),
         {32, 2},
         {93, 69},
         TAnimate::aviNone},
    };
    QDir().mkpath(QStringLiteral("Resource"));
    for (const Case& c : cases) {
        QFile::remove(HintAnimationFile);
        if (!c.file.isEmpty()) {
            ASSERT_TRUE(WriteFile(HintAnimationFile, c.file));
        }
        TFrmHint form(nullptr);
        EXPECT_EQ(form.Animate1()->pos(), c.animate) << c.what;
        EXPECT_EQ(form.Label1()->pos(), c.label) << c.what;
        EXPECT_EQ(form.Animate1()->CommonAVI(), c.avi) << c.what;
        EXPECT_TRUE(form.Animate1()->Active()) << c.what;
        EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowTitleHint)) << "no caption bar";
        EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_EQ(form.size(), QSize(332, 87));
    }
}

TEST(RemoveCaption, OnlyAWindowWithACaptionBarChanges) {
    QWidget frameless(nullptr, Qt::Window | Qt::FramelessWindowHint);
    frameless.resize(200, 100);
    const Qt::WindowFlags before = frameless.windowFlags();
    RemoveCaption(&frameless);
    EXPECT_EQ(frameless.windowFlags(), before);
    EXPECT_EQ(frameless.size(), QSize(200, 100));

    QWidget titled;
    titled.resize(200, 100);
    titled.show();
    RemoveCaption(&titled);
    EXPECT_FALSE(titled.windowFlags().testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(titled.isVisible());
    EXPECT_EQ(titled.size(), QSize(200, 100)) << "the client area keeps its size";
}

TEST(HelpPopup, SizesItselfFromItsLinesAndTheScreen) {
    struct Case {
        QSize text, screen;
        int x, y;
        QRect bounds;
    } cases[] = {
        {{200, 24}, {1024, 768}, 0, 0, {412, 372, 240, 54}},
        {{200, 24}, {1024, 768}, 10, 0, {10, 372, 240, 54}},
        {{200, 24}, {1024, 768}, 0, 20, {412, 20, 240, 54}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TRopInst::PopupBounds(c.text, c.screen, c.x, c.y), c.bounds);

    TModalDriver driver;
    QList<QRect> shown;
    const auto look = [&](QWidget* popup) {
        shown << popup->geometry();
        QTest::keyClick(popup, Qt::Key_Space);
    };
    TRopWin help;
    help.Lines = {QStringLiteral("快捷键："), QStringLiteral("    保  存: Ctrl+S")};
    driver.Then(look);
    help.Execute();
    help.Lines << QStringLiteral("    选  项: F3   and a much longer line of help text");
    driver.Then(look);
    help.Execute();
    ASSERT_EQ(shown.size(), 2);
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    for (const QRect& r : shown)
        EXPECT_LE(qAbs(r.center().x() - screen.width() / 2 - 20), 1) << "centred on the screen, shadow aside";
    EXPECT_GT(shown[1].width(), shown[0].width());
    EXPECT_GT(shown[1].height(), shown[0].height());

    help.xPos = 30;
    help.yPos = 40;
    driver.Then(look);
    help.Execute();
    EXPECT_EQ(shown.last().topLeft(), QPoint(30, 40));
}

TEST(HelpPopup, ClosesOnAKeyAClickOrItsTimer) {
    TRopWin help;
    help.Lines = {QStringLiteral("快捷键："), QStringLiteral("    退  出: ESC")};
    TModalDriver driver;
    driver.Then([](QWidget* popup) { QTest::keyClick(popup, Qt::Key_F1); });
    help.Execute();
    driver.Then([](QWidget* popup) { QTest::mouseClick(popup, Qt::RightButton, {}, QPoint(5, 5)); });
    help.Execute();
    EXPECT_EQ(driver.Count(), 2);

    help.TimeClose = 150;
    driver.Then([](QWidget*) {});
    QElapsedTimer t;
    t.start();
    help.Execute();
    EXPECT_GE(t.elapsed(), 150);
    EXPECT_EQ(driver.Count(), 3);
    EXPECT_EQ(driver.Unexpected(), 0);
}

TEST(HelpPopup, EmptyLinesGiveAnErrorBox) {
    TRopWin help;
    TModalDriver driver;
    driver.Then(TModalDriver::Accept());
    help.Execute();
    ASSERT_EQ(driver.Count(), 1);
    EXPECT_EQ(driver.Last().Text, QStringLiteral("The Lines is empty"));
    EXPECT_EQ(driver.Last().Caption, QStringLiteral("Error"));
    EXPECT_EQ(driver.Last().Buttons, QStringList{QStringLiteral("确定")});
}

/*
 * Tests for three popups: TPleaseWait, the busy hint shown during a guarded call; RemoveCaption;
 * and TRopWin, the help popup. The busy hint must appear while its scope lives and be gone
 * afterwards. That holds on success and also when an exception is turned into an error box.
 * TFrmHint picks its clip from a file in the current folder, which TCurrentFolder points at a
 * temporary directory. The help tests check TRopInst's pure layout functions against screen
 * rectangles, then run the popup modally. TModalDriver's queued callbacks inspect the popup and
 * close it.
 */
#include "UnitHint.h"

#include "../../platform/ui/tests/AviFixture.h"
#include "Animate.h"
#include "Forms.h"
#include "ModalDriver.h"
#include "Ropwin.h"
#include "StandardControls.h"
#include "Troppop.h"
#include "UnitBaseForm.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Counts visible top-level TFrmHint windows. A destroyed or hidden hint is not counted.
int visibleHints() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TFrmHint*>(w) && w->isVisible())
            ++n;
    return n;
}

// Runs the test in a current folder of its own.
struct TCurrentFolder {
    // The temporary folder is created before Previous is read. The constructor then switches into
    // it, and the destructor switches back even if the test fails.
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
    // GuardEvent runs the lambda with the owner window. The TPleaseWait in it lives only inside
    // the lambda, so its hint is shown while the body runs.
    GuardEvent(&owner, [&] {
        TPleaseWait wait(&owner, QStringLiteral("正在保存，请稍候..."));
        form = wait.Form();
        during = visibleHints();
        text = wait.Form()->Label1()->text();
    });
    EXPECT_EQ(during, 1);
    EXPECT_EQ(text, QStringLiteral("正在保存，请稍候..."));
    // The QPointer turns null when the form is deleted, showing that the destructor destroys the
    // hint, not just hides it.
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(visibleHints(), 0);

    // The driver's callback counts hints at the moment the error box is up, then accepts it.
    TModalDriver driver;
    int hintsWhileErrorShown = -1;
    driver.Then([&](QWidget* box) {
        hintsWhileErrorShown = visibleHints();
        TModalDriver::Accept()(box);
    });
    // Built without a text, TPleaseWait uses its default busy message. The throw goes through
    // TPleaseWait's destructor before GuardEvent shows the error.
    GuardEvent(&owner, [&] {
        TPleaseWait wait(&owner);
        during = visibleHints();
        EXPECT_EQ(wait.Form()->Label1()->text(), QStringLiteral("正在统计，请稍候..."));
        throw Exception(QStringLiteral("保存失败"));
    });
    EXPECT_EQ(during, 1);
    EXPECT_EQ(driver.Last().Text, QStringLiteral("保存失败")) << "the guard shows the failure";
    // The hint is gone before the error box appears, so the box is never shown under it.
    EXPECT_EQ(hintsWhileErrorShown, 0);
    EXPECT_EQ(visibleHints(), 0);
}

TEST(PleaseWait, PlaysTheTurtleWhenItCanElseTheBuiltInClip) {
    // TFrmHint reads HintAnimationFile relative to the current folder, so each case runs in a
    // temporary one.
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
    // The Resource folder is made inside the temporary current folder.
    QDir().mkpath(QStringLiteral("Resource"));
    for (const Case& c : cases) {
        // The file from the previous case is removed first, so each case sees only its own file.
        QFile::remove(HintAnimationFile);
        if (!c.file.isEmpty()) {
            ASSERT_TRUE(WriteFile(HintAnimationFile, c.file));
        }
        // With no file, or with a header alone that cannot be played, the form falls back to the
        // built-in aviFindFolder clip at one layout. A playable two-frame clip is used instead,
        // with aviNone and other positions.
        TFrmHint form(nullptr);
        EXPECT_EQ(form.Animate1()->pos(), c.animate) << c.what;
        EXPECT_EQ(form.Label1()->pos(), c.label) << c.what;
        EXPECT_EQ(form.Animate1()->CommonAVI(), c.avi) << c.what;
        EXPECT_TRUE(form.Animate1()->Active()) << c.what;
        EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowTitleHint)) << "no caption bar";
        EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // The clip is always active and the form is always captionless, on top and the same size,
        // whichever case applies.
        EXPECT_EQ(form.size(), QSize(332, 87));
    }
}

TEST(RemoveCaption, OnlyAWindowWithACaptionBarChanges) {
    QWidget frameless(nullptr, Qt::Window | Qt::FramelessWindowHint);
    frameless.resize(200, 100);
    const Qt::WindowFlags before = frameless.windowFlags();
    // A window that already has no caption bar keeps its flags and size.
    RemoveCaption(&frameless);
    EXPECT_EQ(frameless.windowFlags(), before);
    EXPECT_EQ(frameless.size(), QSize(200, 100));

    QWidget titled;
    titled.resize(200, 100);
    titled.show();
    // A shown window with a title loses the title hint, stays visible and keeps its client size.
    RemoveCaption(&titled);
    EXPECT_FALSE(titled.windowFlags().testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(titled.isVisible());
    EXPECT_EQ(titled.size(), QSize(200, 100)) << "the client area keeps its size";
}

// Traced from the first case: a 200x24 text gives 240x54 bounds. The popup is centred and moved 20
// right and 15 down: (1024-240)/2+20=412 and (768-54)/2+15=372. A nonzero x or y is used as given.
TEST(HelpPopup, SizesItselfFromItsLinesAndTheScreen) {
    struct Case {
        QSize text;
        QRect screen;
        int x, y;
        QRect bounds;
    } cases[] = {
        {{200, 24}, {0, 0, 1024, 768}, 0, 0, {412, 372, 240, 54}},
        {{200, 24}, {0, 0, 1024, 768}, 10, 0, {10, 372, 240, 54}},
        {{200, 24}, {0, 0, 1024, 768}, 0, 20, {412, 20, 240, 54}},
        {{200, 24}, {1024, 30, 1024, 738}, 0, 0, {1436, 387, 240, 54}}, // a second screen, a panel on top
        {{200, 24}, {0, 0, 1024, 768}, 900, 750, {784, 714, 240, 54}},  // moved back onto the screen
        {{1100, 870}, {0, 0, 1024, 768}, 0, 0, {0, 0, 1024, 768}},      // never larger than the screen
    };
    // On the second screen the centring adds the screen origin: 1024+392+20=1436 and
    // 30+342+15=387. At 900,750 the popup would overrun, so it is pulled back to 1024-240=784 and
    // 768-54=714. An oversized text is clipped to the screen.
    for (const Case& c : cases)
        EXPECT_EQ(TRopInst::PopupBounds(c.text, c.screen, c.x, c.y), c.bounds);

    TModalDriver driver;
    QList<QRect> shown;
    // Each queued callback records the popup geometry, then closes the modal popup with a space
    // key.
    const auto look = [&](QWidget* popup) {
        shown << popup->geometry();
        QTest::keyClick(popup, Qt::Key_Space);
    };
    TRopWin help;
    help.Lines = {QStringLiteral("快捷键："), QStringLiteral("    保  存: Ctrl+S")};
    driver.Then(look);
    help.Execute();
    // A longer third line must make the second popup wider and taller than the first.
    help.Lines << QStringLiteral("    选  项: F3   and a much longer line of help text");
    driver.Then(look);
    help.Execute();
    ASSERT_EQ(shown.size(), 2);
    // The measured centre sits 20 pixels right of the screen centre, matching the offset in the
    // bounds traced above.
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    for (const QRect& r : shown)
        EXPECT_LE(qAbs(r.center().x() - screen.width() / 2 - 20), 1) << "centred on the screen, shadow aside";
    EXPECT_GT(shown[1].width(), shown[0].width());
    EXPECT_GT(shown[1].height(), shown[0].height());

    // Explicit positions bypass centring, and the top-left lands exactly there.
    help.xPos = 30;
    help.yPos = 40;
    driver.Then(look);
    help.Execute();
    EXPECT_EQ(shown.last().topLeft(), QPoint(30, 40));
}

namespace {

// The help of the editing form: the report items with the size fields, then the shortcuts.
QStringList EditingFormHelp() {
    return {
        QStringLiteral("可输出项(报表名称为代配单)："),
        QStringLiteral("制单日期  : [zdrq]"),
        QStringLiteral("入账日期  : [rzrq]"),
        QStringLiteral("部门编码  : [bmbm]"),
        QStringLiteral("部门名称  : [bmmc]"),
        QStringLiteral("供应商编码  : [gysbm]"),
        QStringLiteral("供应商名称  : [gysmc]"),
        QStringLiteral("单据号  : [djh]"),
        QStringLiteral("运货单号  : [yhdh]"),
        QStringLiteral("制单人编码  : [zdrbm]"),
        QStringLiteral("制单人名称  : [zdrmc]"),
        QStringLiteral("内部供应商编码  : [nbgysbm]"),
        QStringLiteral("内部供应商名称  : [nbgysmc]"),
        QStringLiteral("数量格式  : [numformat]"),
        QStringLiteral("验收备注  : [ysbz]"),
        QStringLiteral("商品编码  : [Cdsprint.\"f_Spbm\"]"),
        QStringLiteral("商品货号  : [Cdsprint.\"f_Sphh\"]"),
        QStringLiteral("商品名称  : [Cdsprint.\"f_Spmc\"]"),
        QStringLiteral("商品条码  : [Cdsprint.\"f_Sptm\"]"),
        QStringLiteral("商品产地  : [Cdsprint.\"f_Spcd\"]"),
        QStringLiteral("规格型号  : [Cdsprint.\"f_Ggxh\"]"),
        QStringLiteral("基本单位  : [Cdsprint.\"f_Bzjldw\"]"),
        QStringLiteral("单位  : [Cdsprint.\"f_Jldw\"]"),
        QStringLiteral("包装率  : [Cdsprint.\"f_Dwbl\"]"),
        QStringLiteral("数量  : [Cdsprint.\"f_Gjsl\"]"),
        QStringLiteral("无税进价  : [Cdsprint.\"f_Gjdj\"]"),
        QStringLiteral("无税金额  : [Cdsprint.\"f_Gjje\"]"),
        QStringLiteral("含税进价  : [Cdsprint.\"f_Hsdj\"]"),
        QStringLiteral("含税金额  : [Cdsprint.\"f_Hsje\"]"),
        QStringLiteral("进项税金  : [Cdsprint.\"f_Gjsj\"]"),
        QStringLiteral("税率  : [Cdsprint.\"f_Sl\"]"),
        QStringLiteral("售价  : [Cdsprint.\"f_Lsdj\"]"),
        QStringLiteral("售价金额  : [Cdsprint.\"f_Lsje\"]"),
        QStringLiteral("进销差价  : [Cdsprint.\"f_Jxcj\"]"),
        QStringLiteral("到期日期  : [Cdsprint.\"f_Dqrq\"]"),
        QStringLiteral("生产日期  : [Cdsprint.\"f_Scrq\"]"),
        QStringLiteral("原因编码  : [Cdsprint.\"f_Thyybm\"]"),
        QStringLiteral("原因内容  : [Cdsprint.\"f_Yynl\"]"),
        QStringLiteral("验收备注  : [Cdsprint.\"f_Ysbz\"]"),
        QStringLiteral("商品批号  : [Cdsprint.\"f_Spph\"]"),
        QStringLiteral("子码编码  : [Cdsprint.\"f_Zmbm\"]"),
        QStringLiteral("子码名称  : [Cdsprint.\"f_Zmmc\"]"),
        QStringLiteral("    尺码启用:[Cdsprint.\"f_cmhs\"]      颜色编码:[Cdsprint.\"f_Ysbm\"]"),
        QStringLiteral("    颜色名称:[Cdsprint.\"f_Ysmc\"]      尺码编码:[Cdsprint.\"f_cmbm\"]"),
        QStringLiteral("    尺码名称:[Cdsprint.\"f_cmmc\"]      颜色组编码:[Cdsprint.\"f_Yszbm\"]"),
        QStringLiteral("页码  : [Page#]"),
        QStringLiteral("总页数  : [TotalPages]"),
        QStringLiteral("快捷键："),
        QStringLiteral("    插  行: Ctrl+I"),
        QStringLiteral("    删  行: Ctrl+D"),
        QStringLiteral("    保  存: Ctrl+S"),
        QStringLiteral("    删  除: Ctrl+X"),
        QStringLiteral("    选  项: F3"),
        QStringLiteral("    首  张: F9"),
        QStringLiteral("    前一张: F10"),
        QStringLiteral("    下一张: F11"),
        QStringLiteral("    末  张: F12"),
        QStringLiteral("    退  出: ESC"),
    };
}

// Every line whole inside the popup's frame, none over another, and the popup on the screen.
void ExpectWholeOnTheScreen(const QStringList& lines, const QFontMetrics& metrics, const QRect& screen,
                            const QRect& bounds, const QList<QRect>& boxes) {
    // The whole popup must lie inside the available screen rectangle.
    EXPECT_TRUE(screen.contains(bounds))
        << "popup " << bounds.x() << "," << bounds.y() << " " << bounds.width() << "x" << bounds.height();
    ASSERT_EQ(boxes.size(), lines.size());
    // Line boxes must fall inside this inner rectangle of the popup, inset from each edge.
    const QRect frame(QPoint(2, 2), QPoint(bounds.width() - 17, bounds.height() - 17));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Each line's natural size, measured unwrapped in a huge rectangle, must fit in its box,
        // so no text is cut off.
        const QSize line =
            metrics.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, lines[i]).size();
        EXPECT_TRUE(frame.contains(boxes[i])) << lines[i].toStdString();
        EXPECT_GE(boxes[i].width(), line.width()) << lines[i].toStdString();
        EXPECT_GE(boxes[i].height(), line.height()) << lines[i].toStdString();
        // Boxes are compared pairwise with all earlier ones, so no two lines overlap even across
        // columns.
        for (qsizetype j = 0; j < i; ++j)
            EXPECT_FALSE(boxes[i].intersects(boxes[j])) << lines[i].toStdString();
    }
}

} // namespace

// The editing form's help in the form's font (宋体 9 points, which this machine replaces) stands whole on
// a screen of 1024 x 768, the lines that do not fit its height in a second column; on a tall screen it
// keeps one column; shown, it is whole on the screen it shows on.
TEST(HelpPopup, StandsWholeOnTheScreenInTheFormsFont) {
    // The popup created with a form as parent takes the form's font, 9 points here.
    TFrmBase form(nullptr);
    TRopWin help(&form);
    EXPECT_EQ(help.Font, form.font())
        << "the form gives its popup its font, not " << help.Font.toString().toStdString();
    EXPECT_EQ(help.Font.pointSize(), 9);
    help.Lines = EditingFormHelp();
    const QFontMetrics metrics(help.Font);

    struct Case {
        QRect screen;
        bool oneColumn;
    } cases[] = {{{0, 0, 1024, 768}, false}, {{0, 0, 1366, 768}, false}, {{0, 0, 1920, 1200}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen.width());
        // LayOut is pure, so screens can be tried without showing anything. On 1024- and 1366-wide
        // screens the list is too tall and the last line starts a second column. At 1920x1200
        // every line shares the first column's x.
        const TRopInst::TLayout layout = TRopInst::LayOut(help.Lines, metrics, c.screen, 0, 0);
        ExpectWholeOnTheScreen(help.Lines, metrics, c.screen, layout.Bounds, layout.LineBoxes);
        ASSERT_FALSE(layout.LineBoxes.isEmpty());
        EXPECT_EQ(layout.LineBoxes.last().x() == layout.LineBoxes.first().x(), c.oneColumn);
    }

    TModalDriver driver;
    QRect shown, screen;
    QFont font;
    QList<QRect> boxes;
    // The shown popup is measured with its real frame, screen and font, and its line boxes are
    // read through TRopInst.
    driver.Then([&](QWidget* popup) {
        shown = popup->frameGeometry();
        screen = popup->screen()->availableGeometry();
        font = popup->font();
        boxes = static_cast<TRopInst*>(popup)->LineBoxes();
        QTest::keyClick(popup, Qt::Key_Space);
    });
    help.Execute();
    ASSERT_EQ(driver.Count(), 1);
    EXPECT_EQ(font, form.font()) << "measured and drawn in the form's font, not "
                                 << font.toString().toStdString();
    // The same checks as for the computed layouts apply to the popup actually shown.
    ExpectWholeOnTheScreen(help.Lines, QFontMetrics(font), screen, shown, boxes);
}

TEST(HelpPopup, ClosesOnAKeyAClickOrItsTimer) {
    TRopWin help;
    help.Lines = {QStringLiteral("快捷键："), QStringLiteral("    退  出: ESC")};
    TModalDriver driver;
    // F1 closes the popup, and a right click closes the second one; each Execute returns only
    // after its popup closes.
    driver.Then([](QWidget* popup) { QTest::keyClick(popup, Qt::Key_F1); });
    help.Execute();
    driver.Then([](QWidget* popup) { QTest::mouseClick(popup, Qt::RightButton, {}, QPoint(5, 5)); });
    help.Execute();
    EXPECT_EQ(driver.Count(), 2);

    // With a 150 ms close timer and a callback that does nothing, only the timer can end Execute.
    // That is why the elapsed time is at least 150 ms.
    help.TimeClose = 150;
    driver.Then([](QWidget*) {});
    QElapsedTimer t;
    t.start();
    help.Execute();
    EXPECT_GE(t.elapsed(), 150);
    EXPECT_EQ(driver.Count(), 3);
    // No modal window appeared without a queued callback.
    EXPECT_EQ(driver.Unexpected(), 0);
}

TEST(HelpPopup, EmptyLinesGiveAnErrorBox) {
    TRopWin help;
    TModalDriver driver;
    driver.Then(TModalDriver::Accept());
    // Execute with no lines opens one error box in place of the popup, with an English caption and
    // text and a single button.
    help.Execute();
    ASSERT_EQ(driver.Count(), 1);
    EXPECT_EQ(driver.Last().Text, QStringLiteral("The Lines is empty"));
    EXPECT_EQ(driver.Last().Caption, QStringLiteral("Error"));
    EXPECT_EQ(driver.Last().Buttons, QStringList{QStringLiteral("确定")});
}

/*
 * Tests the flat message, input and pick-list boxes by running each modal box through a
 * TModalDriver. Each queued action runs on the next box shown and clicks or presses keys, while
 * the driver records the box's caption, icon, text and buttons for later checks. Every test sets
 * up its own TColourIni, so the boxes read their colours from a temporary host folder. The checks
 * cover captions and icons per type, button order and results, keyboard answers, wrapping of long
 * text, the values the query boxes give on accept and cancel, Tab order, and ini colours.
 */
#include "FlatDialog.h"

#include "ColorSchemeIni.h"
#include "FlatControls.h"
#include "FocusWalk.h"
#include "ModalDriver.h"
#include "StandardControls.h"
#include "TestArtifacts.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// All eleven button kinds, in the order the tests expect them to appear in the box.
const TMsgDlgButtons AllButtons{mbYes,    mbNo,  mbOK,      mbCancel,   mbAbort, mbRetry,
                                mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp};

// On the offscreen platform a modal box is not yet active when the driver acts; activate it first
// so that keys reach its focused control, as they do on a desktop.
TModalDriver::Action active(TModalDriver::Action action) {
    return [action](QWidget* box) {
        QApplication::setActiveWindow(box);
        action(box);
    };
}

// Queues an action for the next modal box, wrapped so the box is activated before it acts.
void then(TModalDriver& driver, TModalDriver::Action action) {
    driver.Then(active(std::move(action)));
}

TModalDriver::Action keys(QList<int> keys) {
    return [keys](QWidget* dialog) {
        for (int k : keys)
            TModalDriver::Key(k)(dialog);
    };
}

} // namespace

TEST(FlatMessageDlg, EachTypeHasItsCaptionAndIcon) {
    TColourIni ini;
    QApplication::setApplicationDisplayName(QStringLiteral("主程序"));
    struct Case {
        TMsgDlgType type;
        QString caption;
        QString icon;
    } cases[] = {
        {mtWarning, QStringLiteral("警告"), QStringLiteral("warning")},
        {mtError, QStringLiteral("错误"), QStringLiteral("error")},
        {mtInformation, QStringLiteral("信息"), QStringLiteral("information")},
        {mtConfirmation, QStringLiteral("询问"), QStringLiteral("question")},
        {mtCustom, QStringLiteral("主程序"), QString()},
    };
    TModalDriver driver;
    // mtCustom has no icon and takes the application display name set above as its caption; each
    // other type has a fixed caption and an Image label.
    for (const Case& c : cases) {
        bool hasImage = false;
        then(driver, [&](QWidget* box) {
            hasImage = box->findChild<QLabel*>(QStringLiteral("Image")) != nullptr;
            TModalDriver::Click(QStringLiteral("确认(O)"))(box);
        });
        // The call blocks until the queued action closes the box; only then can driver.Last() be
        // read.
        EXPECT_EQ(FlatMessageDlg(QStringLiteral("找不到该部门！"), c.type, {mbOK}, 0), mrOk);
        EXPECT_EQ(driver.Last().Caption, c.caption);
        EXPECT_EQ(driver.Last().Icon, c.icon);
        EXPECT_EQ(driver.Last().Text, QStringLiteral("找不到该部门！"));
        EXPECT_EQ(hasImage, !c.icon.isEmpty()) << qPrintable(c.caption);
    }
}

TEST(FlatMessageDlg, ButtonsInKindOrderAnswerTheirResultsAndHelpKeepsTheBoxOpen) {
    TColourIni ini;
    TModalDriver driver;
    const QStringList captions{"是(Y)",  "不(N)", "确认(O)",   "放弃(C)",    "Abort", "Retry",
                               "Ignore", "All",   "No to All", "Yes to All", "Help"};
    const int results[] = {mrYes,   mrNo,     mrOk,  mrCancel,  mrAbort,
                           mrRetry, mrIgnore, mrAll, mrNoToAll, mrYesToAll};
    // Each of the first ten buttons closes the box with its own modal result. Help has no result
    // and is checked separately below.
    for (int i = 0; i < int(std::size(results)); ++i) {
        then(driver, TModalDriver::Click(captions[i]));
        EXPECT_EQ(FlatMessageDlg(QStringLiteral("?"), mtConfirmation, AllButtons, 0), results[i])
            << qPrintable(captions[i]);
    }
    // With every kind offered, the captions appear in the listed order and Yes is the default
    // button.
    EXPECT_EQ(driver.Last().Buttons, captions);
    EXPECT_EQ(driver.Last().DefaultButton, QStringLiteral("是(Y)"));

    bool openAfterHelp = false;
    QString objectNames;
    // Help must not close the box, so OK is clicked afterwards to end it. The buttons' object
    // names are collected along the way, in child order.
    then(driver, [&](QWidget* box) {
        for (auto* b : box->findChildren<TFlatButton*>())
            objectNames += b->objectName() + u' ';
        TModalDriver::Click(QStringLiteral("Help"))(box);
        openAfterHelp = box->isVisible();
        TModalDriver::Click(QStringLiteral("确认(O)"))(box);
    });
    EXPECT_EQ(FlatMessageDlg(QStringLiteral("?"), mtInformation, {mbOK, mbHelp}, 0), mrOk);
    EXPECT_TRUE(openAfterHelp);
    EXPECT_EQ(objectNames, QStringLiteral("OK Help "));
}

TEST(FlatMessageDlg, EnterAnswersTheFocusedButtonEscAndCloseAnswerNoOrCancel) {
    TColourIni ini;
    struct Case {
        const char* what;
        TMsgDlgButtons buttons;
        TModalDriver::Action action;
        int result;
    } cases[] = {
        {"Yes/No Enter", {mbYes, mbNo}, TModalDriver::Accept(), mrYes},
        {"Yes/No Tab Enter", {mbYes, mbNo}, keys({Qt::Key_Tab, Qt::Key_Return}), mrNo},
        {"Yes/No Esc", {mbYes, mbNo}, TModalDriver::Reject(), mrNo},
        {"Yes/No close", {mbYes, mbNo}, TModalDriver::Close(), mrNo},
        {"Yes/No/Cancel Esc", {mbYes, mbNo, mbCancel}, TModalDriver::Reject(), mrNo},
        {"OK/Cancel Enter", {mbOK, mbCancel}, TModalDriver::Accept(), mrOk},
        {"OK/Cancel Esc", {mbOK, mbCancel}, TModalDriver::Reject(), mrCancel},
        {"OK Esc", {mbOK}, TModalDriver::Reject(), mrOk},
        {"OK/Help close", {mbOK, mbHelp}, TModalDriver::Close(), mrOk},
        {"Retry/Cancel close", {mbRetry, mbCancel}, TModalDriver::Close(), mrCancel},
    };
    TModalDriver driver;
    // Enter answers the focused button, which is Yes or OK at the start, and Tab moves the focus
    // to No. Esc and closing the window answer No when there is a No button, otherwise Cancel, and
    // otherwise OK, as the OK-only and OK/Help cases show.
    for (const Case& c : cases) {
        then(driver, c.action);
        EXPECT_EQ(FlatMessageDlg(QStringLiteral("是否删除？"), mtConfirmation, c.buttons, 0), c.result)
            << c.what;
    }
}

TEST(FlatMessageDlg, LongTextWrapsAtHalfTheScreenAndThePositionCanBeGiven) {
    TColourIni ini;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QString text = QStringLiteral("单据保存失败，请检查网络连接后重试。").repeated(20);
    TModalDriver driver;
    QRect label;
    int lineHeight = 0;
    QPoint at;
    const auto look = [&](QWidget* box) {
        auto* message = box->findChild<TLabel*>(QStringLiteral("Message"));
        label = message->geometry();
        lineHeight = message->fontMetrics().height();
        at = box->pos();
        TModalDriver::Accept()(box);
    };
    then(driver, look);
    FlatMessageDlg(text, mtError, {mbOK}, 0);
    // The message label must be no wider than half the screen, and less than three line heights
    // narrower, so long text wraps and the box grows downwards instead.
    EXPECT_LE(label.width(), screen.width() / 2);
    EXPECT_GT(label.width(), screen.width() / 2 - 3 * lineHeight);
    EXPECT_GE(label.height(), 3 * lineHeight) << "the box grows in height";

    then(driver, look);
    // FlatMessageDlgPos puts the box's top-left corner at the coordinates given.
    FlatMessageDlgPos(QStringLiteral("短"), mtInformation, {mbOK}, 0, 10, 20);
    EXPECT_EQ(at, QPoint(10, 20));
}

TEST(FlatInputQuery, CancelGivesTheDefaultAndTypingGoesAfterTheText) {
    TColourIni ini;
    TModalDriver driver;
    QString value = QStringLiteral("old");

    QStringList names;
    then(driver, [&](QWidget* box) {
        for (auto* b : box->findChildren<TFlatButton*>())
            names << b->objectName();
        // The typed "12" is thrown away by the cancel that follows, which sets the value to the
        // default passed in rather than keeping the caller's old value.
        TModalDriver::Keys(QStringLiteral("12"))(box);
        TModalDriver::Reject()(box);
    });
    EXPECT_FALSE(FlatInputQuery(QStringLiteral("输入"), QStringLiteral("请输入代配单号:"),
                                QStringLiteral("0000000042"), value));
    EXPECT_EQ(value, QStringLiteral("0000000042"));
    EXPECT_EQ(driver.Last().Caption, QStringLiteral("输入"));
    EXPECT_EQ(driver.Last().Text, QStringLiteral("请输入代配单号:"));
    EXPECT_EQ(driver.Last().Buttons, (QStringList{"确认(O)", "放弃(C)"}));
    EXPECT_EQ(names, (QStringList{"btnOK", "btnCancel"}));

    then(driver, TModalDriver::Close());
    EXPECT_FALSE(FlatInputQuery(QStringLiteral("输入"), QStringLiteral("?"), QStringLiteral("abc"), value));
    EXPECT_EQ(value, QStringLiteral("abc"));

    then(driver, [](QWidget* box) {
        // Typing appends after the initial text: "43" after "00000000" gives "0000000043".
        TModalDriver::Keys(QStringLiteral("43"))(box);
        TModalDriver::Accept()(box);
    });
    EXPECT_TRUE(
        FlatInputQuery(QStringLiteral("输入"), QStringLiteral("?"), QStringLiteral("00000000"), value));
    EXPECT_EQ(value, QStringLiteral("0000000043"));

    then(driver, TModalDriver::Click(QStringLiteral("确认(O)")));
    value = QStringLiteral("kept");
    // Accepting the edit box without typing keeps the value it was given.
    EXPECT_TRUE(FlatEditQuery(QStringLiteral("口令"), QStringLiteral("?"), value, u'*'));
    EXPECT_EQ(value, QStringLiteral("kept"));
    EXPECT_EQ(driver.Count(), 4);
    EXPECT_EQ(driver.Unexpected(), 0);
}

TEST(FlatSelectQuery, ListAndEditableStyles) {
    TColourIni ini;
    const QStringList items{"200601", "200602", "200603", "200604", "200605"};
    TModalDriver driver;
    QString value = QStringLiteral("old");

    // Two Down presses from item 0 select the third item.
    then(driver, keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}));
    FlatSelectQuery(QStringLiteral("选择"), QStringLiteral("请选择单据年月:"), items, value, 0);
    EXPECT_EQ(value, QStringLiteral("200603"));
    EXPECT_EQ(driver.Last().Text, QStringLiteral("请选择单据年月:"));

    // Esc leaves the value at what the previous box set.
    then(driver, keys({Qt::Key_Down, Qt::Key_Escape}));
    FlatSelectQuery(QStringLiteral("选择"), QStringLiteral("?"), items, value, 0);
    EXPECT_EQ(value, QStringLiteral("200603")) << "cancelled, the value stays";

    bool editable = true;
    then(driver, [&](QWidget* box) {
        editable = box->findChild<TFlatComboBox*>()->isEditable();
        TModalDriver::Click(QStringLiteral("确认(O)"))(box);
    });
    FlatSelectQuery(QStringLiteral("选择"), QStringLiteral("?"), items, value, 0);
    EXPECT_FALSE(editable);
    // Style 0 is a list that cannot be edited and starts on item 0, so accepting at once gives
    // 200601.
    EXPECT_EQ(value, QStringLiteral("200601")) << "item 0 is selected at the start";

    // Style 1: what is typed counts when it is one of the items.
    for (const char* typed : {"200605", "2099"}) {
        // Ctrl+A selects the combo text so the keys replace it. "200605" is an item and is taken;
        // "2099" is not, so the value stays at 200605 from the first pass.
        then(driver, [typed](QWidget* box) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            TModalDriver::Keys(QLatin1String(typed))(box);
            TModalDriver::Accept()(box);
        });
        FlatSelectQuery(QStringLiteral("选择"), QStringLiteral("?"), items, value, 1);
        EXPECT_EQ(value, QStringLiteral("200605")) << typed;
    }

    then(driver, TModalDriver::Accept());
    // With an empty list, accepting leaves the value as it was.
    FlatSelectQuery(QStringLiteral("选择"), QStringLiteral("?"), QStringList(), value, 0);
    EXPECT_EQ(value, QStringLiteral("200605")) << "no item, no choice";
    EXPECT_EQ(driver.Unexpected(), 0);
}

// Enter and Esc are the boxes' own keys; Tab and Shift+Tab move between the field and the buttons.
TEST(FlatQueryBoxes, TabAndShiftTabLeaveTheFieldAndEachButton) {
    TColourIni ini;
    TModalDriver driver;
    const std::function<void()> boxes[] = {
        [] {
            QString value;
            FlatInputQuery(QStringLiteral("输入"), QStringLiteral("?"), QStringLiteral("12"), value);
        },
        [] {
            QString value;
            FlatSelectQuery(QStringLiteral("选择"), QStringLiteral("?"), {"200601", "200602"}, value, 0);
        },
        [] {
            QString value;
            FlatSelectQuery(QStringLiteral("选择"), QStringLiteral("?"), {"200601", "200602"}, value, 1);
        },
    };
    // Each box is shown once and dismissed with Esc: the input box, then the pick-list in style 0
    // and style 1. For all three, ControlsKeepingTheFocus must return an empty list.
    for (const auto& show : boxes) {
        then(driver, [](QWidget* box) {
            EXPECT_EQ(ControlsKeepingTheFocus(box), QStringList());
            TModalDriver::Reject()(box);
        });
        show();
    }
    EXPECT_EQ(driver.Count(), 3);
    EXPECT_EQ(driver.Unexpected(), 0);
}

TEST(FlatDialogColours, InputBoxTakesTheIniColoursAndAWrongValueIsTheDefault) {
    TColourIni ini;
    ini.Set(QStringLiteral("colorstyle"), QStringLiteral("1"));
    ini.Set(QStringLiteral("linecolor"), QStringLiteral("255"));
    // linecolor 255 parses and becomes the edit's border, while "blue" does not parse, so
    // backcolor takes its default.
    ini.Set(QStringLiteral("backcolor"), QStringLiteral("blue"));
    TModalDriver driver;
    TColor border = 0;
    QColor back;
    const auto look = [&](QWidget* box) {
        if (auto* edit = box->findChild<TFlatEdit*>())
            border = edit->ColorBorder();
        else
            border = box->findChild<TFlatComboBox*>()->ColorBorder();
        back = box->palette().color(QPalette::Window);
        TModalDriver::Reject()(box);
    };
    QString value;
    then(driver, look);
    FlatInputQuery(QStringLiteral("输入"), QStringLiteral("?"), QString(), value);
    EXPECT_EQ(border, 255);
    EXPECT_EQ(back, ColorToQColor(15528176)) << "a value that is no integer is the key's default";

    // The pick-list box reads the colours only under "style"; otherwise it keeps the last ones.
    ini.Set(QStringLiteral("linecolor"), QStringLiteral("65280"));
    then(driver, look);
    FlatSelectQuery(QStringLiteral("选择"), QStringLiteral("?"), {"a"}, value, 0);
    // The 255 here is carried over from the input box, although linecolor is now 65280.
    EXPECT_EQ(border, 255);
    ini.Set(QStringLiteral("style"), QStringLiteral("1"));
    then(driver, look);
    // Once style is set, the new linecolor reaches the combo box's border.
    FlatSelectQuery(QStringLiteral("选择"), QStringLiteral("?"), {"a"}, value, 0);
    EXPECT_EQ(border, 65280);
    EXPECT_EQ(driver.Count(), 3);
}

// Saves an image of a confirmation box with Yes, No and Help; only the save itself is checked.
TEST(Screenshots, FlatMessageBox) {
    TColourIni ini;
    TModalDriver driver;
    bool saved = false;
    then(driver, [&](QWidget* box) {
        saved = box->grab().save(TestArtifactPath(QStringLiteral("flat-message-box.png")));
        TModalDriver::Accept()(box);
    });
    FlatMessageDlg(QStringLiteral("是否删除该单据？删除后不能恢复。"), mtConfirmation, {mbYes, mbNo, mbHelp},
                   0);
    EXPECT_TRUE(saved);
}

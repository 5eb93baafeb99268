/*
 * Tests the service's pick lists (suppliers, departments, goods, packaging units, reasons,
 * sub-codes and batches) against a fake server. Each test first scripts answers with Answer, which
 * matches a fragment of the SQL text. It then opens a list placed in the harness window through
 * InPanel and drives it with keys or the mouse. Finally it checks the out-record, the list's
 * visibility, focus and geometry, and the exact queries recorded in Sql(), in the order they were
 * sent. Message boxes are answered through boxes, and any box a test does not expect fails it in
 * TearDown.
 */
#include "UnitVeyraClass.h"

#include "FakeServiceHarness.h"

#include "Dialogs.h"
#include "FakeServer.h"
#include "FlatControls.h"
#include "ListView.h"
#include "ModalDriver.h"
#include "PacketBuilder.h"
#include "SysUtils.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Columns of a supplier list row, in the order Party fills them. The expected list query selects
// them in the same order, and index 3 (f_mj) carries Party's leaf flag.
const QStringList kPartyFields = {"f_csbm", "f_csmc", "f_zjf", "f_mj", "f_kzbz",
                                  "f_lxr",  "f_dh",   "f_dz",  "f_Cz", "f_sh"};
// Every text field is derived from code, so a test can tell which row a field came from:
// Party("0101", 1) gives FCz "cz0101" and FDh "dh0101". leaf lands in f_mj and f_kzbz is always 0.
// The tests treat leaf 1 as a row without children, which is taken, and leaf 0 as one with
// children, which is drilled into.
QVariantList Party(const QString& code, int leaf) {
    return {code,         "名" + code, "zjf" + code, leaf,        0,
            "lxr" + code, "dh" + code, "dz" + code,  "cz" + code, "sh" + code};
}
// Columns of the lookup by code that follows a choice. This differs from kPartyFields: f_jb sits
// where f_mj was, f_mj moves last, and f_Cz is absent. It matches the "select ... where f_csbm="
// text the tests expect.
const QStringList kPartyLookupFields = {"f_csbm", "f_csmc", "f_zjf", "f_jb", "f_kzbz",
                                        "f_lxr",  "f_dh",   "f_dz",  "f_sh", "f_mj"};

// The first query every goods list sends; Settings answers it. Later cases give the setting names
// in upper case ("LXCKKC", "DQNY") and still expect the same effect as lower case.
const QString kGoodsPeriodSql = "Select f_csmc,f_Csz from tbSysMsg Where f_Csmc='dqny' or f_Csmc='lxckkc' ";

} // namespace

// Fixture holding one service and the fake server. The pick-list window helpers (InPanel, List,
// Key, Captions, panel, edit, next) come from the harness classes.
class PickLists : public ::testing::Test, public TFakeServiceHarness {
protected:
    // Order matters: the service is set up before its answers are scripted. The goods-period
    // answer (dqny 202401) is registered so every goods list finds a current period. The
    // connection then opens as SQLSERVER; tests that cover DB2 call Open again.
    void SetUp() override {
        // Builds the service the fixture tests; every later step in SetUp works on it.
        SetUpService();
        // Gives every goods list a current period of 202401 unless a test scripts other settings.
        Settings({{"dqny", "202401"}});
        // SQLSERVER is the dialect for every test that does not call Open itself.
        Open("SQLSERVER");
    }
    // A box that no test queued an answer for with boxes.Then is counted as unexpected and fails
    // the test here.
    void TearDown() override { EXPECT_EQ(boxes.Unexpected(), 0); }

    // The rows of tbSysMsg that the goods list reads.
    void Settings(const QList<QVariantList>& rows) { Answer(kGoodsPeriodSql, {"f_csmc", "f_csz"}, rows); }
    // Places the list at (10, 30) inside panel. mode picks both the party type and the search
    // kind, as the SQL cases below show: 3 and 9 search by code, 4 by name, 2 and 14 by mnemonic,
    // and 15 is refused. out is written only when a row is taken.
    void Supplier(quint8 mode, TManufacturerInfo& out, const QString& text) {
        svc->ShowSupplierList(InPanel({.Mode = mode, .Left = 10, .Top = 30, .SearchText = text}), out);
    }
    // origin sets ShowOrigin, which adds the origin column that the column cases check.
    void Goods(quint8 mode, TGoodsInfo& out, const QString& text, bool origin = false) {
        svc->ShowGoodsList(
            InPanel({.Mode = mode, .Left = 10, .Top = 30, .SearchText = text, .ShowOrigin = origin}), out);
    }

    // Out-records for tests that open many lists.
    TManufacturerInfo m;
    // Out-records shared by the cases of one test. A case may see what an earlier case wrote; the
    // column test only reads the list.
    TDepartmentInfo d;
    TGoodsInfo g;
    TMorePackInfo p;
    TReasonInfo r;
    TSpphInfo b;
    TZmInfo z;
};

// Drill-down by code. The search starts at the lowest f_jb found for the prefix. Return on a row
// with children lists the next level under that row's code, and Return on a row without children
// reads it by code and fills the out-record.
TEST_F(PickLists, CodeSearchListsTheLowestLevelDrillsDownAndTakesALeaf) {
    // "f_jb=2 and" matches only the level-2 list query. 0101 has leaf 0, so Return on it drills;
    // 0102 has leaf 1.
    Answer("f_jb=2 and", kPartyFields, {Party("0101", 0), Party("0102", 1)});
    // Drilling into 0101 reads that row by code before listing level 3, as the fourth expected
    // query shows.
    Answer("where f_csbm='0101'", kPartyLookupFields, {{"0101", "名0101", "z", 2, 0, "", "", "", "", 0}});
    Answer("f_jb=3 and", kPartyFields, {Party("010101", 1), Party("010102", 1)});
    // The out-record of the taken row comes from this lookup, not from the list row, so FLxr, FDz
    // and FSh carry values the list row never had.
    Answer("where f_csbm='010102'", kPartyLookupFields,
           {{"010102", "名010102", "zjf2", 3, 1, "张三", "5550", "江路 1 号", "税号", 1}});
    TManufacturerInfo out;
    // Preset so the test can show that opening a list empties the out-record before any row is
    // taken.
    out.FCsbm = "old";
    // Text "01" in mode 3 searches by code, so every level query uses "f_csbm Like '01%'" until a
    // row is drilled into.
    Supplier(3, out, "01");

    // The out-record is already empty while the list is still open.
    EXPECT_TRUE(out.FCsbm.isEmpty());
    // The list is shown as a child of the request's Parent.
    ASSERT_TRUE(List()->isVisible());
    EXPECT_EQ(List()->parentWidget(), panel);
    EXPECT_EQ(Captions(), QStringList({"0101", "0102"}));
    // The first row is both selected and current, and the list holds the focus, so the keys that
    // follow act on it without a click.
    EXPECT_EQ(List()->Selected(), List()->Item(0));
    EXPECT_EQ(List()->currentItem(), List()->Item(0));
    EXPECT_TRUE(List()->hasFocus());
    // DrillLevel is the f_jb of the rows on show: 2 here, 3 after one drill, 0 once the list is
    // closed.
    EXPECT_EQ(svc->DrillLevel(), 2);

    // Return on 0101 (leaf 0) drills instead of taking the row.
    Key(Qt::Key_Return);
    // The list stays on show with the children of 0101 in place of the level-2 rows.
    ASSERT_TRUE(List()->isVisible()) << "a row with children opens the next level";
    EXPECT_EQ(Captions(), QStringList({"010101", "010102"}));
    EXPECT_EQ(svc->DrillLevel(), 3);
    // Drilling down writes nothing to the out-record.
    EXPECT_TRUE(out.FCsbm.isEmpty());

    // Keypad Enter takes the row just as Return does.
    Key(Qt::Key_Down);
    Key(Qt::Key_Enter, Qt::KeypadModifier);
    // Taking a row hides the list.
    EXPECT_FALSE(List()->isVisible());
    // Taking a row hides the list, resets DrillLevel to 0 and hands the focus to FocusCtrl, which
    // InPanel set to next.
    EXPECT_TRUE(next->hasFocus());
    EXPECT_EQ(svc->DrillLevel(), 0);
    // FCsbm holds the code of the taken row, 010102.
    EXPECT_EQ(out.FCsbm, "010102");
    EXPECT_EQ(out.FCsmc, "名010102") << "the name as the list shows it";
    EXPECT_EQ(out.FZjf, "zjf2");
    EXPECT_EQ(out.FKzbz, 1);
    EXPECT_EQ(out.FLxr, "张三");
    EXPECT_EQ(out.FDz, "江路 1 号");
    EXPECT_EQ(out.FSh, "税号");

    // The level-3 query's prefix is the drilled row's code ('0101%'), not the typed '01'. Each
    // drill or take adds one lookup by code to the record.
    EXPECT_EQ(Sql(), QStringList({
                         kPeriodSql,
                         "Select min(f_jb) as m_jb from tbcsda where (f_cslx='0') and f_csbm Like '01%'",
                         "Select f_csbm,f_csmc,f_zjf,f_mj,f_kzbz,f_lxr,f_dh,f_dz,f_Cz,f_sh from tbcsda where "
                         "(f_cslx='0') and f_jb=2 and  f_csbm Like '01%' order by f_csbm ",
                         "select f_csbm,f_csmc,f_zjf,f_jb,f_kzbz,f_lxr,f_dh,f_dz,f_sh,f_mj from tbcsda where "
                         "f_csbm='0101'",
                         "Select f_csbm,f_csmc,f_zjf,f_mj,f_kzbz,f_lxr,f_dh,f_dz,f_Cz,f_sh from tbcsda where "
                         "(f_cslx='0') and f_jb=3 and  f_csbm Like '0101%' order by f_csbm ",
                         "select f_csbm,f_csmc,f_zjf,f_jb,f_kzbz,f_lxr,f_dh,f_dz,f_sh,f_mj from tbcsda where "
                         "f_csbm='010102'",
                     }));
}

// A search that returns one row without children takes it at once. One row with children is still
// listed so the user can drill.
TEST_F(PickLists, ASingleLeafIsTakenWithoutTheListAndASingleNonLeafIsListed) {
    // Counts how often the list is shown.
    int shown = 0;
    // Counts every Show event of the list, so the test can tell that a single leaf is taken
    // without the list ever being shown, even briefly.
    struct ShowCounter : QObject {
        int* Count;
        bool eventFilter(QObject*, QEvent* e) override {
            // Only Show events are counted.
            if (e->type() == QEvent::Show)
                ++*Count;
            // Returning false lets every event reach the list unchanged.
            return false;
        }
    } counter;
    // The filter writes into shown, declared in this test.
    counter.Count = &shown;
    // The filter has to be in place before the first search.
    List()->installEventFilter(&counter);

    // One leaf row for prefix 01 at level 2.
    Answer("f_jb=2 and", kPartyFields, {Party("0101", 1)});
    // Filled without a list because the search returns one leaf.
    TManufacturerInfo out;
    // Mode 3 searches by code, so the level-2 answer above applies.
    Supplier(3, out, "01");
    // The list was never shown, not even briefly.
    EXPECT_EQ(shown, 0);
    // Focus moves on to FocusCtrl as if a row had been taken by key.
    EXPECT_TRUE(next->hasFocus());
    // The single row's code is written at once.
    EXPECT_EQ(out.FCsbm, "0101");
    // With a single row the fields come straight from the list row: there is no lookup answer
    // scripted here, yet FCz and FDh are filled.
    EXPECT_EQ(out.FCz, "cz0101") << "a single row fills every field";
    // FDh also comes from the list row.
    EXPECT_EQ(out.FDh, "dh0101");

    // Same search, but the only row has children (leaf 0).
    Answer("f_jb=2 and", kPartyFields, {Party("0101", 0)});
    // The same out-record is used again, so its earlier choice has to be cleared.
    Supplier(3, out, "01");
    // A single row with children is listed so the user can drill into it.
    EXPECT_TRUE(List()->isVisible());
    // Only that one row is on show.
    EXPECT_EQ(Captions(), QStringList({"0101"}));
    // The out-record written by the previous call is emptied when this list opens.
    EXPECT_TRUE(out.FCsbm.isEmpty());
}

// Space, Esc and a click outside choose nothing. A message box that takes the activation leaves
// the list open.
TEST_F(PickLists, EscClickElsewhereAndSpaceChooseNothingAMessageBoxKeepsTheList) {
    // Level-2 rows for prefix 01; 0101 has children.
    Answer("f_jb=2 and", kPartyFields, {Party("0101", 0), Party("0102", 1)});
    // Level-3 rows that the drill into 0101 lists.
    Answer("f_jb=3 and", kPartyFields, {Party("010101", 1), Party("010102", 1)});
    // Lookup of 0101 read on the way down to level 3.
    Answer("where f_csbm='0101'", kPartyLookupFields, {{"0101", "n", "z", 2, 0, "", "", "", "", 0}});
    TManufacturerInfo out;
    // Text typed before the search, so the test can check that Esc gives it back selected.
    edit->setText("01");
    // Mode 3 searches by code, so the list opens at level 2.
    Supplier(3, out, "01");
    // Return on 0101 drills, so DrillLevel is 3 before the exit keys are tried.
    Key(Qt::Key_Return); // down to level 3
    // Without the drill the reset to 0 checked later would prove nothing.
    ASSERT_EQ(svc->DrillLevel(), 3);

    // Queues the answer for the next modal box. MessageBoxA is then shown over the window, so the
    // list loses the activation while the box is up.
    boxes.Then(TModalDriver::Accept());
    // The box is owned by the test window, which loses its activation while the box is up.
    MessageBoxA(WindowHandle(&window), "x", "提示", MB_OK);
    EXPECT_TRUE(List()->isVisible()) << "a message box over the window is no exit";
    // The offscreen platform does not give the window back its activation by itself.
    window.activateWindow();
    // Without the wait, the focus check below could run before the window is active again.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The list gets the focus back once the window is active again.
    EXPECT_TRUE(List()->hasFocus());

    // Space neither takes a row nor closes the list.
    Key(Qt::Key_Space);
    // The list is still on show after Space.
    EXPECT_TRUE(List()->isVisible());
    // Space wrote nothing to the out-record.
    EXPECT_TRUE(out.FCsbm.isEmpty());

    // The control after the list in the tab order never sees the focus on the way back.
    QLineEdit after(panel);
    // A line edit created after the others in panel, so it follows them in the tab order.
    after.show();
    // Records whether the control after the list ever receives the focus.
    struct FocusSpy : QObject {
        // Stays false until a FocusIn arrives.
        bool Entered = false;
        bool eventFilter(QObject*, QEvent* e) override {
            // Sticky: once any FocusIn has arrived, Entered stays true even if the focus leaves
            // again.
            Entered = Entered || e->type() == QEvent::FocusIn;
            // The filter only watches; every event passes on.
            return false;
        }
    } spy;
    // Watching must start before Esc is pressed.
    after.installEventFilter(&spy);
    // Esc gives the focus straight back to EditCtrl (edit) with its text selected and resets
    // DrillLevel. The focus does not pass through the next control in the tab order on the way.
    Key(Qt::Key_Escape);
    EXPECT_FALSE(spy.Entered);
    // Esc closes the list.
    EXPECT_FALSE(List()->isVisible());
    // The focus is back in EditCtrl.
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), "01") << "what is typed next replaces the text";
    // Esc resets the drill state as well.
    EXPECT_EQ(svc->DrillLevel(), 0);
    // Closing with Esc leaves the out-record empty.
    EXPECT_TRUE(out.FCsbm.isEmpty());

    // Clearing the recorded calls makes Sql()[0] the period query and Sql()[1] the first query of
    // this new search.
    fake.Calls.clear();
    // The same search opened again after Esc.
    Supplier(3, out, "01");
    // At least the period query and the first level query must have been sent.
    ASSERT_GE(Sql().size(), 2);
    EXPECT_TRUE(Sql()[1].startsWith("Select min(f_jb)")) << "the next search starts at the lowest level";
    // The same search lists again after Esc.
    ASSERT_TRUE(List()->isVisible());

    // A click on another control in the window closes the list with nothing chosen.
    QTest::mouseClick(next, Qt::LeftButton);
    // The click hides the list.
    EXPECT_FALSE(List()->isVisible());
    // The drill state is reset after the click too.
    EXPECT_EQ(svc->DrillLevel(), 0);
    // The click wrote nothing to the out-record.
    EXPECT_TRUE(out.FCsbm.isEmpty());
}

// Mode 4 searches by name, so "f_csmc Like" matches the list query.
TEST_F(PickLists, DoubleClickTakesTheRow) {
    // Two leaf rows, 01 and 02, matched by name.
    Answer("f_csmc Like", kPartyFields, {Party("01", 1), Party("02", 1)});
    // Lookup of the second row, read when it is taken.
    Answer("where f_csbm='02'", kPartyLookupFields, {{"02", "n", "z", 1, 0, "", "", "", "", 1}});
    // Filled by the double-click below.
    TManufacturerInfo out;
    // Mode 4 lists the rows matched by name.
    Supplier(4, out, "名");
    // The row the mouse will click and double-click.
    QTreeWidgetItem* second = List()->Item(1);
    // Clicks go to the centre of the second row, in viewport coordinates.
    const QPoint at = List()->visualItemRect(second).center();
    // The single click first makes the second row current.
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, at);
    // The double-click on that row then takes it through the lookup of '02'.
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, at);
    // The taken row is the one under the mouse.
    EXPECT_EQ(out.FCsbm, "02");
    // Taking by double-click hides the list like Return does.
    EXPECT_FALSE(List()->isVisible());
}

// Clamping: the list keeps Left and Top unless it would overrun its parent's right or bottom edge.
// In that case it moves back so it ends on that edge. Width and Height in the request override the
// list's own size.
TEST_F(PickLists, TheListIsClampedToItsParent) {
    // A parent with a style sheet of its own, which must not hide the list's colour.
    auto* small = new TFlatGroupBox(&window);
    // A 300 by 200 parent, small enough that the list overruns it.
    small->setGeometry(0, 0, 300, 200);
    // The parent must be on show before the list is placed in it.
    small->show();
    // Two leaf rows found by name.
    Answer("f_csmc Like", kPartyFields, {Party("01", 1), Party("02", 1)});
    // Only the placement of the list is checked, not what is taken.
    TManufacturerInfo out;
    // Left 250 and Top 100 overrun the small parent.
    TPickListRequest request = InPanel({.Mode = 4, .Left = 250, .Top = 100, .SearchText = "x"});
    // The request is moved from panel to the small parent.
    request.Parent = small;
    // First opening, with the list's own size.
    svc->ShowSupplierList(request, out);
    // The list is placed in the request's Parent.
    EXPECT_EQ(List()->parentWidget(), small);
    // Without a Width, the list is 101 character widths wide for this mode, the same total the
    // column cases give for a name search.
    EXPECT_EQ(List()->width(), 101 * List()->CharWidth());
    // The list's right edge sits on the parent's right edge.
    EXPECT_EQ(List()->x(), 300 - List()->width()) << "negative when the list is wider than its parent";
    // The list's bottom edge sits on the parent's bottom edge.
    EXPECT_EQ(List()->y(), 200 - List()->height());

    // Closes the list before the same request opens it again.
    Key(Qt::Key_Escape);
    // Top 150 with Height 80 still runs past the bottom edge of 200.
    request.Top = 150;
    // Height overrides the list's own height.
    request.Height = 80;
    // Width overrides the list's own width.
    request.Width = 120;
    // Second opening, with an explicit size.
    svc->ShowSupplierList(request, out);
    // Worked numbers: x = 300 - 120 = 180 because 250 + 120 overruns, and y = 200 - 80 = 120
    // because 150 + 80 overruns. The size stays 120 by 80.
    EXPECT_EQ(List()->geometry(), QRect(180, 120, 120, 80));
    // Left 20 with the width of 120 kept from the last request fits inside 300.
    request.Left = 20;
    // Top 30 with the height of 80 kept fits inside 200.
    request.Top = 30;
    // Color sets the background of the rows. The pixel is sampled near the bottom of the viewport,
    // where the rows are drawn, to show that the parent's style sheet does not cover it.
    request.Color = QColor(0xFFFFE0);
    // Third opening, with a position that fits.
    svc->ShowSupplierList(request, out);
    // A position that fits is used exactly as requested.
    EXPECT_EQ(List()->pos(), QPoint(20, 30));
    // The list reports the colour it was given.
    EXPECT_EQ(List()->Color(), QColor(0xFFFFE0));
    // The rows are drawn in the viewport, so that is the widget grabbed.
    QWidget* rows = List()->viewport();
    // Sampled three pixels above the viewport's bottom edge.
    EXPECT_EQ(rows->grab().toImage().pixelColor(rows->width() / 2, rows->height() - 3), QColor(0xFFFFE0));
}

// WaitForPickList runs until the open list ends. It returns true when a row was taken, and false
// when the service is freed while waiting or none is given.
TEST_F(PickLists, TheFormsWaitEndsWithTheRowOrWhenTheServiceIsFreed) {
    // Two leaf rows found by name.
    Answer("f_csmc Like", kPartyFields, {Party("01", 1), Party("02", 1)});
    // Lookup of 01, read when the first row is taken by Return.
    Answer("where f_csbm='01'", kPartyLookupFields, {{"01", "n", "z", 1, 0, "", "", "", "", 1}});
    // Filled while the wait is running.
    TManufacturerInfo out;
    // Opens the list the wait will then wait on.
    Supplier(4, out, "名");
    // A zero-delay timer posts the Return, so it is handled inside the wait's event loop rather
    // than before the wait starts.
    QTimer::singleShot(0, List(), [this] { Key(Qt::Key_Return); });
    // The wait returns true once the row is taken.
    EXPECT_TRUE(TVeyraClass::WaitForPickList(svc.get()));
    // The row taken during the wait is written to out.
    EXPECT_EQ(out.FCsbm, "01");

    // Opens a second list, which this time is never answered.
    Supplier(4, out, "名");
    // A raw pointer is kept because the wait is given the service that the timer frees.
    TVeyraClass* service = svc.get();
    // Freeing the service from a timer ends the wait from inside its loop.
    QTimer::singleShot(0, &window, [this] { svc.reset(); });
    // The wait on the freed service returns false.
    EXPECT_FALSE(TVeyraClass::WaitForPickList(service));
    // The fixture's pointer is empty once the timer has run.
    EXPECT_FALSE(svc);
    // With no service given, the wait returns false.
    EXPECT_FALSE(TVeyraClass::WaitForPickList(nullptr));
}

// Each failure shows one error box and leaves the out-record empty, the list hidden and DrillLevel
// at 0. A code that matches nothing ends without any box.
TEST_F(PickLists, MessagesAndFailuresEndTheListWithNothingChosen) {
    // One failure to provoke and the box text it must produce.
    struct Case {
        const char* Name;
        std::function<void()> Script;
        std::function<void(TManufacturerInfo&)> Call;
        QString Text;
    };
    // Script runs before Call, so each case's fault is in place when its list opens.
    const QList<Case> cases = {
        {"no current period", [this] { Answer(kPeriodSql, {"f_Csz"}, {}); },
         [this](TManufacturerInfo& out) { Supplier(3, out, "01"); }, "没有可利用的系统当前年月！"},
        {"lowest level 0", [this] { Answer("Select min(f_jb)", {"m_jb"}, {{0}}); },
         [this](TManufacturerInfo& out) { Supplier(3, out, "01"); }, "按编码联想时，取最小级别是为0！"},
        {"unknown mode", [] {}, [this](TManufacturerInfo& out) { Supplier(15, out, "01"); },
         "没有可利用的厂商类型！"},
        {"failed search", [this] { fake.OnSql("f_csmc Like", TFakeAnswer::Failed({"表 tbcsda 不存在"})); },
         [this](TManufacturerInfo& out) { Supplier(4, out, "x"); }, "表 tbcsda 不存在"},
    };
    // Cases run one after another on the same service.
    for (const Case& c : cases) {
        // Names the failing case in gtest's output.
        SCOPED_TRACE(c.Name);
        // Puts this case's fault in place.
        c.Script();
        // A fresh out-record for each case.
        TManufacturerInfo out;
        // Preset so the case shows that a failure clears an earlier choice rather than keeping it.
        out.FCsbm = "earlier";
        // ClearRecords and a single queued Accept let each case count exactly its own box and
        // answer it.
        boxes.ClearRecords();
        // The single box this case expects is answered with Accept.
        boxes.Then(TModalDriver::Accept());
        // Opens the list, which ends in the failure scripted for this case.
        c.Call(out);
        // Exactly one box per failure.
        ASSERT_EQ(boxes.Count(), 1);
        // Every failure uses the same caption.
        EXPECT_EQ(boxes.Last().Caption, "错误");
        // Every failure shows the error icon.
        EXPECT_EQ(boxes.Last().Icon, "error");
        // The box text is the failure's own message; for a failed query it is the server's
        // message.
        EXPECT_EQ(boxes.Last().Text, c.Text);
        // Even on failure the out-record is emptied.
        EXPECT_TRUE(out.FCsbm.isEmpty()) << "an earlier choice is never taken again";
        // A failure leaves no list on show.
        EXPECT_FALSE(List()->isVisible());
        // A failure resets the drill state.
        EXPECT_EQ(svc->DrillLevel(), 0);
        // Restores the period and the lowest level to 2 after each case, so the next case fails
        // only on its own script.
        Answer(kPeriodSql, {"f_Csz"}, {{"202401"}});
        // Level 2 is the lowest level that the period-and-level restore brings back.
        Answer("Select min(f_jb)", {"m_jb"}, {{2}});
    }

    // A code that matches nothing ends silently.
    Answer("Select min(f_jb)", {"m_jb"}, {{QVariant()}});
    // A fresh out-record for the silent search.
    TManufacturerInfo out;
    // With the calls cleared, Sql() holds this search alone: the period query and the min(f_jb)
    // query. A null minimum sends no list query.
    fake.Calls.clear();
    // No box must be recorded for this search.
    boxes.ClearRecords();
    // "99" matches nothing, so the null minimum ends the search.
    Supplier(3, out, "99");
    // Nothing matched, so no list is shown.
    EXPECT_FALSE(List()->isVisible());
    // Only the period and min(f_jb) queries were sent.
    EXPECT_EQ(Sql().size(), 2);
    // A code that matches nothing shows no box.
    EXPECT_EQ(boxes.Count(), 0);

    // A lookup that fails writes nothing and closes the list.
    Answer("f_csmc Like", kPartyFields, {Party("01", 1), Party("02", 1)});
    // Only the lookup of the row about to be taken fails; the list query itself succeeds.
    fake.OnSql("where f_csbm='01'", TFakeAnswer::Failed({"连接中断"}));
    // Mode 4 lists the two name matches, so Return below takes the first row, 01.
    Supplier(4, out, "x");
    // Records are cleared only after the list is open, so just the lookup's box is counted.
    boxes.ClearRecords();
    // The lookup failure shows one box, answered with Accept.
    boxes.Then(TModalDriver::Accept());
    // Return takes row 01 and starts the failing lookup.
    Key(Qt::Key_Return);
    // Exactly one box for the failed lookup.
    ASSERT_EQ(boxes.Count(), 1);
    // The box text is the server's message.
    EXPECT_EQ(boxes.Last().Text, "连接中断");
    // The failed lookup writes nothing.
    EXPECT_TRUE(out.FCsbm.isEmpty());
    // The failed lookup also closes the list.
    EXPECT_FALSE(List()->isVisible());
}

// A department search returning one row is taken at once even though its f_mj is 0. Opening a
// department list also reads the code length of level 1.
TEST_F(PickLists, DepartmentListTakesALevelZeroRowAndKeepsItsClausesOnADrillDown) {
    // Columns of a department row, shared by the list and the lookup answers.
    const QStringList fields = {"f_bmbm", "f_bmmc", "f_bmlx", "f_jb", "f_mj", "f_pszq"};
    // Answers the "len(f_bmbm) f_len" query; its value becomes Level1CodeLen.
    Answer("len(f_bmbm) f_len", {"f_len"}, {{4}});
    // One row at level 0 matched by name.
    Answer("f_bmmc Like", fields, {{"00", "总部", "00", 0, 0, 7}});
    // Filled at once by the single level-0 row.
    TDepartmentInfo out;
    // Mode 1 searches by name. ControlFlag "0" adds the " And f_kzbz ='0' " clause seen in the SQL
    // cases.
    svc->ShowDepartmentList(InPanel({.Mode = 1, .SearchText = "总", .ControlFlag = "0"}), out);
    // The single row is taken without showing the list.
    EXPECT_FALSE(List()->isVisible());
    // The code of the single row.
    EXPECT_EQ(out.FBmbm, "00");
    // The type of the single row.
    EXPECT_EQ(out.FBmlx, "00");
    // f_pszq of the single row, 7.
    EXPECT_EQ(out.FPszq, 7);
    // The level-1 code length comes from the answer above, 4.
    EXPECT_EQ(svc->Level1CodeLen(), 4);

    // Level-2 rows; 0101 has f_mj 0, so Return on it drills.
    Answer("f_jb=2 and", fields, {{"0101", "一店", "01", 2, 0, 0}, {"0102", "二店", "01", 2, 1, 3}});
    // Lookup of 0101, read on the way down.
    Answer("where f_bmbm='0101'", fields, {{"0101", "一店", "01", 2, 0, 0}});
    // Level-3 rows under 0101.
    Answer("f_jb=3 and", fields,
           {{"010101", "一店一柜", "11", 3, 1, 5}, {"010102", "一店二柜", "11", 3, 1, 5}});
    // Clears the calls so Sql().last() is the level-3 query just after the drill.
    fake.Calls.clear();
    // Mode left at its default searches by code. The quote in Unit is doubled in the query
    // ('U''1').
    svc->ShowDepartmentList(InPanel({.SearchText = "01", .Unit = "U'1"}), out);
    // Return drills into 0101, so the last query is the level-3 list.
    Key(Qt::Key_Return);
    // The drill-down query keeps the type list, the unit clause and the control clause. Only the
    // level and the prefix change, and the prefix becomes the drilled row's code.
    EXPECT_EQ(Sql().last(),
              "Select * from tbbmda where (f_bmlx='00' or f_bmlx='01' or f_bmlx='02' or "
              "f_bmlx='03' or f_bmlx='04' or f_bmlx='10' or f_bmlx='11' or f_bmlx='12') and f_jb=3 and "
              " f_bmbm Like '0101%' "
              " And f_Hsdwh = 'U''1' "
              " And f_kzbz ='0' "
              " "
              " order by f_bmbm");
    // Lookup of the row taken at level 3.
    Answer("where f_bmbm='010102'", fields, {{"010102", "一店二柜", "11", 3, 1, 5}});
    // Down moves from 010101 to 010102.
    Key(Qt::Key_Down);
    // Return takes 010102 through the lookup above.
    Key(Qt::Key_Return);
    // The taken row's code.
    EXPECT_EQ(out.FBmbm, "010102");
    // The taken row's name, from the lookup.
    EXPECT_EQ(out.FBmmc, "一店二柜");
    // The taken row's type.
    EXPECT_EQ(out.FBmlx, "11");
    // f_pszq of the taken row, 5.
    EXPECT_EQ(out.FPszq, 5);
}

// ---- columns ------------------------------------------------------------------------------------

TEST_F(PickLists, ColumnsAndListWidthsInWidthsOfA) {
    // One list to open and the header and widths it must show. Widths and ListWidth are counted in
    // widths of the letter a.
    struct Case {
        const char* Name;
        std::function<void()> Call;
        QStringList Captions;
        QList<int> Widths;
        int ListWidth;
    };
    // Returns a call for one batch scope and warehouse. The values are captured by copy, so each
    // case keeps its own.
    const auto batch = [&](const QString& scope, const QString& warehouse) {
        return [=, this] {
            svc->ShowBatchList(InPanel({.Period = "202401", .Scope = scope, .StockWarehouse = warehouse}), b);
        };
    };
    // ListWidth is given on its own and is not the sum of the column widths. For example, 14 + 22
    // = 36 columns sit in a list 45 wide.
    const QList<Case> cases = {
        {"supplier, all parties by code",
         [&] { Supplier(0, m, "0"); },
         {"厂商编码", "厂商名称"},
         {14, 22},
         45},
        {"supplier, clients by name",
         [&] { Supplier(7, m, "x"); },
         {"客户编码", "客户名称", "地址", "电话"},
         {14, 22, 42, 15},
         101},
        {"supplier, producers by mnemonic",
         [&] { Supplier(11, m, "x"); },
         {"生产厂商编码", "生产厂商名称", "助记符", "地址", "电话"},
         {14, 22, 10, 42, 15},
         101},
        {"supplier, suppliers and producers",
         [&] { Supplier(12, m, "0"); },
         {"供应商(生产厂商)编码", "供应商(生产厂商)名称"},
         {14, 22},
         45},
        {"department, distribution centres",
         [&] { svc->ShowDepartmentList(InPanel({.Mode = 4, .SearchText = "0", .ControlFlag = "0"}), d); },
         {"配送中心编码", "配送中心名称"},
         {16, 20},
         40},
        {"department, sub-malls",
         [&] { svc->ShowDepartmentList(InPanel({.Mode = 15, .SearchText = "x", .ControlFlag = "0"}), d); },
         {"分商场(部门)编码", "分商场(部门)名称"},
         {18, 20},
         42},
        {"department, the last type",
         [&] { svc->ShowDepartmentList(InPanel({.Mode = 21, .SearchText = "x", .ControlFlag = "0"}), d); },
         {"柜组仓库编码", "柜组仓库名称"},
         {16, 20},
         40},
        {"goods by code, no stock setting",
         [&] { Goods(0, g, "0"); },
         {"商品编码", "商品名称", "商品规格", "零售单价", "生产厂商"},
         {15, 25, 20, 10, 20},
         94},
        {"goods by article number, stock and origin",
         [&] {
             // Upper-case "LXCKKC" set to 1 still adds the stock column; origin adds the origin
             // column after it.
             Settings({{"dqny", "202401"}, {"LXCKKC", "1"}});
             // Mode 2 searches by article number; true asks for the origin column.
             Goods(2, g, "0", true);
         },
         {"商品编码", "商品货号", "商品名称", "商品规格", "零售单价", "生产厂商", "库存数量", "商品产地"},
         {15, 15, 25, 20, 10, 20, 10, 10},
         128},
        {"goods by barcode, stock setting 2",
         [&] {
             // With the setting at 2, the barcode list shows the two captions the sub-code list
             // starts with and no stock column.
             Settings({{"dqny", "202401"}, {"lxckkc", "2"}});
             // Mode 3 searches by barcode.
             Goods(3, g, "0");
         },
         {"商品编码", "商品条码", "商品名称", "子码编码", "子码名称", "商品规格", "零售单价"},
         {15, 15, 25, 6, 18, 20, 10},
         115},
        {"goods by name, origin only",
         [&] {
             // Back to no stock setting, so origin alone adds one column to the name list.
             Settings({{"dqny", "202401"}});
             // Mode 1 searches by name, here with empty text.
             Goods(1, g, "", true);
         },
         {"商品编码", "商品名称", "商品规格", "零售单价", "生产厂商", "商品产地"},
         {15, 25, 20, 10, 20, 10},
         104},
        {"packaging units",
         [&] { svc->ShowMorePackList(InPanel({.PackagesOnly = 1, .GoodsCode = "01"}), p); },
         {"序号", "计量单位", "与标准单位比率"},
         {6, 10, 16},
         36},
        {"reasons",
         [&] { svc->ShowReasonList(InPanel({}), r); },
         {"原因编码", "助记符", "原因内容"},
         {10, 8, 20},
         40},
        {"batches as the forms ask", batch("", ""), {"商品批号", "到期日期"}, {15, 15}, 40},
        {"batches of the store", batch("0", ""), {"商品批号", "到期日期", "可用数量"}, {15, 15, 10}, 55},
        {"supplier batches without a warehouse", batch("1", ""), {"商品批号", "到期日期"}, {15, 15}, 40},
        {"supplier batches of a warehouse",
         batch("1", "01"),
         {"商品批号", "到期日期", "可用数量"},
         {15, 15, 10},
         55},
        {"every batch with quantities",
         batch("2", ""),
         {"商品批号", "到期日期", "可用数量"},
         {15, 15, 10},
         55},
        {"sub-codes",
         [&] { svc->ShowSubCodeList(InPanel({.GoodsCode = "01"}), z); },
         {"子码编码", "子码名称", "规格型号"},
         {14, 20, 20},
         58},
    };
    // Every expected width is a whole multiple of the width of 'a' in the list's own font.
    const int a = List()->fontMetrics().horizontalAdvance(QLatin1Char('a'));
    // A zero width would make every expected width 0 and the checks below meaningless.
    ASSERT_GT(a, 0);
    // Each case opens its list on the same service.
    for (const Case& c : cases) {
        // Names the failing case in gtest's output.
        SCOPED_TRACE(c.Name);
        // Opens this case's list.
        c.Call();
        // Header captions as the list shows them.
        QStringList captions;
        // Column widths as the list shows them.
        QList<int> widths;
        // Reads every column the open list has.
        for (int i = 0; i < List()->columnCount(); ++i) {
            captions << List()->ColumnCaption(i);
            widths << List()->ColumnWidth(i);
        }
        // The header captions in order.
        EXPECT_EQ(captions, c.Captions);
        // Case widths turned into pixels.
        QList<int> expected;
        // Each case width times the width of 'a'.
        for (int w : c.Widths)
            expected << w * a;
        // The column widths in pixels.
        EXPECT_EQ(widths, expected);
        // The list's width in pixels.
        EXPECT_EQ(List()->width(), c.ListWidth * a);
        // Header sections cannot be clicked, so the row order the service sets cannot be changed
        // from the header.
        EXPECT_FALSE(List()->header()->sectionsClickable());
    }
}

// ---- goods --------------------------------------------------------------------------------------

namespace {
// Columns of a goods list row in GoodsRow's order. f_mj at index 7 is the leaf flag and f_xsdj at
// index 8 is the price.
const QStringList kGoodsRowFields = {"f_spbm", "f_spmc", "f_csmc", "f_phhs", "f_zmqy", "f_ggxh", "f_spcd",
                                     "f_mj",   "f_xsdj", "f_sptm", "f_zmbm", "f_zmmc", "f_sphh"};
// Text fields are derived from code; f_sptm, f_zmbm and f_zmmc are a single space. price defaults
// to 1.
QVariantList GoodsRow(const QString& code, int leaf, double price = 1) {
    return {code, "品" + code, "厂" + code, 0,   0,   "规" + code, "产" + code,
            leaf, price,       " ",         " ", " ", "货" + code};
}
// Columns of the whole-goods read that follows a choice, in WholeGoods' order.
const QStringList kWholeGoodsFields = {
    "f_spbm", "f_spmc", "f_sphh",   "f_spcd", "f_phhs", "f_zmqy",  "f_ggxh", "f_sl",
    "f_xxsl", "f_jldw", "f_sccsbm", "f_bzq",  "f_xsdj", "f_hyj",   "f_zhjj", "f_zdsj",
    "f_zgsj", "f_zgkc", "f_zdkc",   "f_jdrq", "f_xskz", "f_spfl",  "f_mj",   "f_jb",
    "f_sptm", "f_zmbm", "f_zmmc",   "f_zmgg", "f_xh",   "f_jldw_", "f_dwbl", "f_xsdj_"};
// Everything is fixed except code, barcode (f_sptm), ratio (f_dwbl) and subCode (f_zmbm, with
// f_zmmc and f_zmgg built from it). The tests then check fixed values such as f_bzq 180, f_sl
// 0.13, f_spfl "F1", f_xh 2 and f_xsdj_ 9.5.
QVariantList WholeGoods(const QString& code, const QString& barcode, double ratio, const QString& subCode) {
    return {code,
            "品" + code,
            "货" + code,
            "产地",
            1,
            1,
            "规格",
            0.13,
            0.09,
            "个",
            "S1",
            180,
            9.5,
            9.0,
            7.25,
            0.0,
            0.0,
            100.0,
            5.0,
            "20240101",
            1,
            "F1",
            1,
            3,
            barcode,
            subCode,
            "子" + subCode,
            "子规" + subCode,
            2,
            "箱",
            ratio,
            9.5};
}
} // namespace

// With the stock setting on, each leaf row gets one stock query and the rows are sorted by stock,
// highest first.
TEST_F(PickLists, StockColumnOrdersLeafGoodsByStock) {
    // Upper-case "DQNY" still sets the period that names the stock table (tb202402_ckslyhj).
    Settings({{"DQNY", "202402"}, {"lxckkc", "1"}});
    // C has children, so it gets no stock query and its price shows as 0.00.
    Answer("f_spmc Like", kGoodsRowFields,
           {GoodsRow("A", 1), GoodsRow("B", 1, 2.5), GoodsRow("C", 0), GoodsRow("D", 1), GoodsRow("E", 1)});
    // Worked order: B (12.499) comes first. A and D (both 5) keep their query order. C, with no
    // query, and E (0) follow in query order, giving B, A, D, C, E.
    const QList<std::pair<QString, double>> stock = {{"A", 5.0}, {"B", 12.499}, {"D", 5.0}, {"E", 0.0}};
    // One stock answer per leaf, matched by its code.
    for (const auto& [code, qty] : stock)
        Answer("f_spbm='" + code + "'", {"f_sl"}, {{qty}});
    // Only the rows are checked; nothing is taken.
    TGoodsInfo out;
    // Mode 1 searches by name.
    Goods(1, out, "品");
    // Five rows are listed.
    ASSERT_TRUE(List()->isVisible());
    // The stock order worked out above.
    EXPECT_EQ(Captions(), QStringList({"B", "A", "D", "C", "E"}));
    // Columns used here: 2 is the price, 3 the maker name, 4 the stock.
    const auto sub = [this](int row, int n) { return TListView::SubItem(List()->Item(row), n); };
    // Stock is shown with two decimals, so 12.499 becomes 12.50.
    EXPECT_EQ(sub(0, 4), "12.50");
    // A leaf shows its price with two decimals.
    EXPECT_EQ(sub(0, 2), "2.50") << "the price of a leaf";
    // Row 3 is C, which has children, so no price is shown.
    EXPECT_EQ(sub(3, 2), "0.00") << "no price for a row with children";
    // C has no stock either.
    EXPECT_EQ(sub(3, 4), "0.00");
    // The maker name of B.
    EXPECT_EQ(sub(0, 3), "厂B");
    // The stock query sums the quantity columns for one code in the table named by the period.
    EXPECT_TRUE(
        Sql().contains("Select isnull(sum(f_qcsl+f_jhsl+f_yrsl+f_brsl+f_sysl+f_pssl-f_xssl-f_ycsl-f_bcsl-"
                       "f_shsl-f_phsl),0) f_sl from tb202402_ckslyhj where f_ckbm like '%' and f_spbm='A'"));
    // Four leaves, four stock queries; C gets none.
    EXPECT_EQ(Sql().filter("_ckslyhj").size(), 4) << "no stock query for a row with children";

    // A stock query that fails counts as no stock.
    fake.OnSql("_ckslyhj", TFakeAnswer::Failed({"x"}));
    // The same search with every stock query failing.
    Goods(1, out, "品");
    // All quantities are 0, so the query order stays.
    EXPECT_EQ(Captions(), QStringList({"A", "B", "C", "D", "E"}));
}

// A barcode search with one match reads the whole goods and fills package and sub-code values.
// With several matches the chosen row is read by its barcode and code.
TEST_F(PickLists, ABarcodeTakesItsPackageAndSubCode) {
    // Columns of a barcode list row.
    const QStringList fields = {"f_spbm", "f_sptm", "f_zmbm", "f_zmmc", "f_zmgg", "f_spmc",
                                "f_phhs", "f_zmqy", "f_ggxh", "f_spcd", "f_mj",   "f_xsdj"};
    // One match: the whole goods of that barcode, its package values and its sub-code.
    Answer("tm.f_sptm Like", fields, {{"G1", "690001", "Z2", "红", "大", "品", 0, 1, "规", "产", 1, 9.5}});
    // The read after a single match ends in "tm.f_sptm ='690001'", with a space before the quote.
    Answer("and tm.f_sptm ='690001'", kWholeGoodsFields, {WholeGoods("G1", "690001", 12, "Z2")});
    // Filled by the single match.
    TGoodsInfo out;
    // Preset so the test can show the whole read overwrites FSpfl with "F1".
    out.FSpfl = "kept";
    // Mode 3 searches by barcode.
    Goods(3, out, "6900");
    // One match is taken without showing the list.
    EXPECT_FALSE(List()->isVisible());
    EXPECT_EQ(out.FSpbm, "G1");
    EXPECT_EQ(out.FSptm, "690001");
    EXPECT_EQ(out.FZmbm, "Z2");
    EXPECT_EQ(out.FZmmc, "子Z2");
    EXPECT_EQ(out.FZmgg, "子规Z2");
    EXPECT_EQ(out.FJldw_, "箱");
    // The ratio 12 becomes the package ratio.
    EXPECT_EQ(out.FDwbl, 12);
    // The package price comes from f_xsdj_.
    EXPECT_EQ(out.FXsdj_, 9.5);
    // f_xh of the whole read.
    EXPECT_EQ(out.FXh, 2);
    // f_bzq of the whole read.
    EXPECT_EQ(out.FBzq, 180);
    // f_sl of the whole read.
    EXPECT_EQ(out.FSl, 0.13);
    // The whole read overwrote the preset.
    EXPECT_EQ(out.FSpfl, "F1");
    EXPECT_EQ(
        Sql().last(),
        "Select da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,da.f_ggxh,da.f_sl,da.f_xxsl,da.f_jldw,"
        "da.f_sccsbm,da.f_bzq,da.f_xsdj,da.f_hyj,da.f_zhjj,da.f_zdsj,da.f_zgsj,da.f_zgkc,da.f_zdkc,da.f_jdrq,"
        "da.f_xskz,da.f_spfl,da.f_jb,da.f_mj,tm.f_sptm,tm.f_zmbm,isnull(zm.f_zmmc,'') "
        "f_zmmc,isnull(zm.f_ggxh,'') "
        "f_zmgg,tm.f_xh,tm.f_jldw f_jldw_,tm.f_dwbl,da.f_xsdj f_xsdj_ from tbspda da ,tbsptm tm left join "
        "tbzmda "
        "zm on tm.f_spbm=zm.f_spbm and zm.f_zmbm=tm.f_zmbm where da.f_spbm=tm.f_spbm  and tm.f_sptm "
        "='690001'");

    // Several: the chosen row's sub-code comes with it; a base-unit barcode has no package values.
    Answer("tm.f_sptm Like", fields,
           {{"G1", "690001", "Z1", "蓝", "小", "品", 0, 1, "规", "产", 1, 9.5},
            {"G1", "690002", "Z2", "红", "大", "品", 0, 1, "规", "产", 1, 9.5}});
    // Ratio 1 and an empty sub-code: a base-unit barcode.
    QVariantList base = WholeGoods("G1", "690002", 1, "");
    // "f_sptm='690002'" without a space matches only the read that follows a choice from the list,
    // which differs from the single-match read.
    Answer("and tm.f_sptm='690002'", kWholeGoodsFields, {base});
    // The same search now returns two rows.
    Goods(3, out, "6900");
    // Two matches are listed.
    ASSERT_TRUE(List()->isVisible());
    // Opening the list empties FSpbm but leaves FSpfl at the "F1" written by the earlier call.
    EXPECT_TRUE(out.FSpbm.isEmpty());
    // FSpfl keeps the earlier value.
    EXPECT_EQ(out.FSpfl, "F1") << "the goods class stays";
    // Down moves to the second row, 690002.
    Key(Qt::Key_Down);
    // Return takes that row through the read by barcode and code.
    Key(Qt::Key_Return);
    // Worked result: the sub-code name and spec come from the chosen list row (红, 大), because this
    // read selects no sub-code names. With ratio 1 the package unit and package price are emptied
    // even though the read returned 箱 and 9.5.
    EXPECT_EQ(out.FSpbm, "G1");
    // The barcode of the chosen row.
    EXPECT_EQ(out.FSptm, "690002");
    // The sub-code of the chosen row.
    EXPECT_EQ(out.FZmbm, "Z2");
    // The sub-code name comes from the list row.
    EXPECT_EQ(out.FZmmc, "红");
    // The sub-code spec comes from the list row.
    EXPECT_EQ(out.FZmgg, "大");
    // A base-unit barcode leaves the package unit empty.
    EXPECT_TRUE(out.FJldw_.isEmpty());
    // The ratio of a base-unit barcode.
    EXPECT_EQ(out.FDwbl, 1);
    // The package price is reset to 0.
    EXPECT_EQ(out.FXsdj_, 0);
    // The read after a choice joins tbsptm by both barcode and goods code.
    EXPECT_EQ(Sql().last(),
              "Select distinct da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,da.f_ggxh,da.f_sl,"
              "da.f_xxsl,da.f_jldw,da.f_sccsbm,da.f_bzq,da.f_xsdj,da.f_hyj,da.f_zhjj,da.f_zdsj,da.f_zgsj,"
              "da.f_zgkc,da.f_zdkc,da.f_jdrq,da.f_xskz,da.f_spfl,da.f_mj,da.f_jb,tm.f_sptm,tm.f_xh,"
              "tm.f_jldw f_jldw_,tm.f_dwbl,da.f_xsdj f_xsdj_ from tbspda da ,tbsptm tm where "
              "da.f_spbm=tm.f_spbm and tm.f_sptm='690002' and tm.f_spbm ='G1'");
}

// Runs each check in both dialects. The SQLSERVER queries limit with "top", the DB2 ones with
// "fetch first".
TEST_F(PickLists, GoodsByCodeAndArticleNumber) {
    // SQLSERVER first, then DB2.
    for (const QString kind : {"SQLSERVER", "DB2"}) {
        // Names the dialect in gtest's output.
        SCOPED_TRACE(kind.toStdString());
        // Opens the connection in this dialect.
        Open(kind);
        // Chooses between the two expected query texts.
        const bool ss = kind == "SQLSERVER";
        // A single leaf by code is read whole and taken.
        Answer("f_jb=2 and", kGoodsRowFields, {GoodsRow("0101", 1)});
        // Whole read of 0101, whose query joins the first barcode of the goods ordered by f_Dwbl.
        Answer("where da.f_spbm ='0101'", kWholeGoodsFields, {WholeGoods("0101", "69", 1, "")});
        // Filled by the single leaf.
        TGoodsInfo out;
        // Mode 0 searches by code.
        Goods(0, out, "01");
        // The single leaf is taken.
        EXPECT_EQ(out.FSpbm, "0101");
        // The article number from the whole read.
        EXPECT_EQ(out.FSphh, "货0101");
        // The ratio from the whole read.
        EXPECT_EQ(out.FDwbl, 1);
        // Both heads select the same values, but in a different column order, and limit the joined
        // barcode with "Top 1" or "fetch first 1 rows only".
        const QString head =
            ss ? "Select top 1 da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,isnull(cs.f_csmc,'') "
                 "f_csmc,"
                 "da.f_ggxh,da.f_sl,da.f_xxsl,da.f_jldw,da.f_sccsbm,da.f_bzq,da.f_xsdj,da.f_hyj,da.f_zhjj,da."
                 "f_zdsj,"
                 "da.f_zgsj,da.f_zgkc,da.f_zdkc,da.f_jdrq,da.f_xskz,da.f_spfl,da.f_jb,da.f_mj,isnull(tm.f_"
                 "sptm,'') "
                 "f_sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(tm.f_zmmc,'') f_zmmc,isnull(tm.f_zmgg,'') f_zmgg,"
                 "isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_xh,0) f_xh,isnull(tm.f_jldw,'') "
                 "f_jldw_,isnull(tm.f_dwbl,1) "
                 "f_dwbl,isnull(da.f_xsdj,0) f_xsdj_ from tbspda da left join tbcsda cs on "
                 "da.f_sccsbm=cs.f_csbm "
                 "left join (Select Top 1 a.*,zm.f_zmmc,zm.f_ggxh f_zmgg from tbsptm a left join tbzmda zm  "
                 "on "
                 "a.f_zmbm=zm.f_zmbm and a.f_spbm=zm.f_spbm where a.f_spbm ='"
               : "Select da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,isnull(cs.f_csmc,'') f_csmc,"
                 "isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(tm.f_zmmc,'') f_zmmc,"
                 "isnull(tm.f_zmgg,'') "
                 "f_zmgg,da.f_ggxh,da.f_sl,da.f_xxsl,da.f_jldw,da.f_sccsbm,da.f_bzq,da.f_xsdj,"
                 "da.f_hyj,da.f_zhjj,da.f_zdsj,da.f_zgsj,da.f_zgkc,da.f_zdkc,da.f_jdrq,da.f_xskz,da.f_spfl,"
                 "da.f_jb,"
                 "da.f_mj,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_xh,0) f_xh,isnull(tm.f_jldw,'') f_jldw_,"
                 "isnull(tm.f_dwbl,1) f_dwbl,isnull(da.f_xsdj,0) f_xsdj_ from tbspda da left join tbcsda cs "
                 "on "
                 "da.f_sccsbm=cs.f_csbm left join (Select a.*,zm.f_zmmc,zm.f_ggxh f_zmgg from tbsptm a left "
                 "join "
                 "tbzmda zm  on a.f_zmbm=zm.f_zmbm and a.f_spbm=zm.f_spbm where a.f_spbm ='";
        // Worked trace: the period query, the lowest level for '01%', the level-2 list, then the
        // whole read of the one leaf.
        EXPECT_EQ(
            Sql(),
            QStringList({
                kGoodsPeriodSql,
                "Select min(f_jb) as m_jb from tbspda where f_spbm Like '01%'",
                "Select distinct f_spbm,f_spmc,isnull(cs.f_csmc,'') f_csmc,f_phhs,f_zmqy,f_sphh,f_ggxh,"
                "f_spcd,da.f_mj,f_xsdj from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm "
                "where da.f_jb=2 and f_spbm Like '01%' order by f_spbm",
                head + (ss ? "0101' and a.f_sptm<>''  order by f_Dwbl) tm on da.f_spbm=tm.f_spbm  where "
                             "da.f_spbm ='0101'"
                           : "0101' and a.f_sptm<>''  order by f_Dwbl fetch first 1 rows only) tm on "
                             "da.f_spbm=tm.f_spbm where da.f_spbm ='0101' "),
            }));

        // Article numbers: one exact match is taken although others begin with it; else the prefix search.
        fake.Calls.clear();
        // An exact article-number match with a single row is taken, so the prefix query is never
        // sent.
        Answer("f_sphh = 'H1'", kGoodsRowFields, {GoodsRow("0201", 1)});
        // Prefix answer that must not be used while the exact match is single.
        Answer("f_sphh Like 'H1%'", kGoodsRowFields, {GoodsRow("0201", 1), GoodsRow("0202", 1)});
        // Whole read of 0201.
        Answer("where da.f_spbm ='0201'", kWholeGoodsFields, {WholeGoods("0201", "69", 1, "")});
        // Mode 2 searches by article number.
        Goods(2, out, "H1");
        // The exact match is taken.
        EXPECT_EQ(out.FSpbm, "0201");
        // The prefix query was never sent.
        EXPECT_FALSE(Sql().join('|').contains("Like 'H1%'"));

        // Two exact matches send the prefix query. Its rows (0201, 0202) are listed, not the exact
        // ones, since 0209 is absent.
        Answer("f_sphh = 'H1'", kGoodsRowFields, {GoodsRow("0201", 1), GoodsRow("0209", 1)});
        // The same article-number search, now with two exact matches.
        Goods(2, out, "H1");
        // The prefix rows are listed.
        EXPECT_EQ(Captions(), QStringList({"0201", "0202"}));
        // Opening the list cleared FSpbm.
        EXPECT_TRUE(out.FSpbm.isEmpty());
        // Enter reads the goods of the row with its base-unit barcode.
        Answer("where da.f_spbm ='0201'", kWholeGoodsFields, {WholeGoods("0201", "69", 1, "")});
        // Return on a listed row reads it joined to its barcode with ratio 1 only.
        Key(Qt::Key_Return);
        // The taken row's code.
        EXPECT_EQ(out.FSpbm, "0201");
        // The read joins only the barcode with ratio 1, limited by top 1 or fetch first 1 row
        // only.
        EXPECT_EQ(
            Sql().last(),
            (ss ? QString("Select top 1 ") : QString("Select ")) +
                "da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,da.f_ggxh,da.f_sl,da.f_xxsl,da.f_jldw,"
                "da.f_sccsbm,da.f_bzq,da.f_xsdj,da.f_hyj,da.f_zhjj,da.f_zdsj,da.f_zgsj,da.f_zgkc,da.f_zdkc,"
                "da.f_jdrq,da.f_xskz,da.f_spfl,da.f_mj,da.f_jb,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_xh,0) "
                "f_xh,isnull(tm.f_jldw,'') f_jldw_,isnull(tm.f_dwbl,1) f_dwbl,isnull(da.f_xsdj,0) f_xsdj_ "
                "from "
                "tbspda da left join tbsptm tm on (da.f_spbm=tm.f_spbm and tm.f_dwbl=1 and tm.f_sptm<>'')  "
                "where da.f_spbm ='0201" +
                (ss ? "'" : "' fetch first 1 row only"));

        // Empty text: nothing in the code, article and barcode modes; an unknown mode is refused.
        fake.Calls.clear();
        // Preset to show that an empty barcode search still clears the out-record.
        out.FSpbm = "x";
        // Empty text in barcode mode sends only the goods-period query.
        Goods(3, out, "");
        // The empty search cleared FSpbm.
        EXPECT_TRUE(out.FSpbm.isEmpty());
        // Only the goods-period query was sent.
        EXPECT_EQ(Sql(), QStringList({kGoodsPeriodSql}));
        // Mode 4 is refused with a box whatever the text, empty included.
        for (const QString text : {"x", ""}) {
            // Each refusal is counted on its own.
            boxes.ClearRecords();
            // The refusal's box is answered with Accept.
            boxes.Then(TModalDriver::Accept());
            // Mode 4 is not a goods search mode.
            Goods(4, out, text);
            // One refusal box per call.
            ASSERT_EQ(boxes.Count(), 1);
            // The refusal's message.
            EXPECT_EQ(boxes.Last().Text, "没有可利用的商品联想方式！");
        }
    }
}

// ---- flat lists ---------------------------------------------------------------------------------

TEST_F(PickLists, PackagingUnitsNoneOneSeveralAndTheBaseUnit) {
    // Columns of a packaging row.
    const QStringList fields = {"f_spbm", "f_sptm", "f_xh", "f_jldw_", "f_dwbl"};
    // Reused by every opening, so each check also shows what an opening clears.
    TMorePackInfo out;
    // EditCtrl and FocusCtrl are both next, so leaving the list always ends there.
    const auto open = [&](int packagesOnly, const QString& goods) {
        // Placed in panel without InPanel, so EditCtrl can be next as well.
        svc->ShowMorePackList({.Parent = panel,
                               .EditCtrl = next,
                               .FocusCtrl = next,
                               .PackagesOnly = packagesOnly,
                               .GoodsCode = goods},
                              out);
    };
    // Nothing is scripted, so no package is found and FXh is set to -1.
    open(1, "G1");
    // FXh -1 stands for no package chosen.
    EXPECT_EQ(out.FXh, -1) << "no package";
    // With no row there is nothing to show.
    EXPECT_FALSE(List()->isVisible());

    // One package row (ratio 12) is taken without showing the list.
    Answer("from tbsptm where f_dwbl>1 and f_spbm='G1' order by f_xh", fields,
           {{"G1", "6901", 2, "箱", 12.0}});
    // Packages only, goods G1.
    open(1, "G1");
    // The single package is taken.
    EXPECT_EQ(out.FXh, 2);
    // Its barcode.
    EXPECT_EQ(out.FSptm, "6901");
    // f_jldw_ of the row is written to FJldw.
    EXPECT_EQ(out.FJldw, "箱");
    // Its ratio.
    EXPECT_EQ(out.FDwbl, 12);
    // One package is taken without the list.
    EXPECT_FALSE(List()->isVisible());

    // The refusal below shows a box, answered with Accept.
    boxes.Then(TModalDriver::Accept());
    // A blank goods code is refused with a box before any query.
    open(1, " ");
    // The refusal's message.
    EXPECT_EQ(boxes.Last().Text, "联想多包装率时，商品编码不能为空！");
    // The refusal also resets FXh to -1.
    EXPECT_EQ(out.FXh, -1) << "an earlier choice is never taken again";

    // Base unit and packages: "0" takes ratio 1, the unit shown and the barcode of the first package.
    for (const QString kind : {"SQLSERVER", "DB2"}) {
        // Names the dialect in gtest's output.
        SCOPED_TRACE(kind.toStdString());
        // Opens the connection in this dialect.
        Open(kind);
        // Answers the query for the first package barcode. The quote in the code is doubled
        // ('G''1').
        Answer("where f_dwbl>1 and f_spbm='G''1'", {"f_spbm", "f_sptm"}, {{"G'1", "6901"}});
        // The "union all" query lists the base unit as row 0 with ratio 1 ahead of the packages,
        // ordered by f_xh.
        Answer(
            "union all", fields,
            {{"G'1", "6901", 0, "个", 1.0}, {"G'1", "6901", 2, "箱", 12.0}, {"G'1", "6902", 3, "件", 24.0}});
        // PackagesOnly 0 lists the base unit with the packages.
        open(0, "G'1");
        // Three rows are listed.
        ASSERT_TRUE(List()->isVisible());
        // Captions are the f_xh values.
        EXPECT_EQ(Captions(), QStringList({"0", "2", "3"}));
        // The ratio is shown without decimals, so 12.0 shows as "12".
        EXPECT_EQ(TListView::SubItem(List()->Item(1), 1), "12");
        // Return on row 0 takes the base unit. Its barcode comes from the first-package query,
        // which is the second recorded query.
        Key(Qt::Key_Return);
        // Row 0 is the base unit.
        EXPECT_EQ(out.FXh, 0);
        // The base unit's ratio.
        EXPECT_EQ(out.FDwbl, 1.0);
        // The base unit's name from tbspda.
        EXPECT_EQ(out.FJldw, "个");
        // The goods code with its quote as given.
        EXPECT_EQ(out.FSpbm, "G'1");
        // The barcode of the first package.
        EXPECT_EQ(out.FSptm, "6901");
        // Chooses between the two expected query texts.
        const bool ss = kind == "SQLSERVER";
        EXPECT_EQ(
            Sql(),
            QStringList({
                kPeriodSql,
                ss ? "Select f_spbm,f_sptm,f_xh,f_jldw f_jldw_,f_dwbl from tbsptm where f_dwbl>1 and "
                     "f_spbm='G''1' union all Select da.f_spbm,isnull((Select top 1 f_sptm from tbsptm where "
                     "f_dwbl>1 and f_spbm=da.f_spbm),'') f_sptm,0 f_xh,da.f_jldw f_jldw_,1 f_dwbl from "
                     "tbspda da "
                     "where da.f_spbm='G''1' order by f_xh"
                   : "Select f_spbm,f_sptm,f_xh,f_jldw f_jldw_,f_dwbl from tbsptm where f_dwbl>1 and "
                     "f_spbm='G''1' union all Select da.f_spbm,isnull((Select f_sptm from tbsptm where "
                     "f_dwbl>1 "
                     "and f_spbm=da.f_spbm fetch first 1 row only),'') f_sptm,0 f_xh,da.f_jldw f_jldw_,1 "
                     "f_dwbl from tbspda da where da.f_spbm='G''1' order by f_xh",
                ss ? "Select Top 1 f_spbm,f_sptm from tbsptm where f_dwbl>1 and f_spbm='G''1'"
                   : "Select f_spbm,f_sptm from tbsptm where f_dwbl>1 and f_spbm='G''1' fetch first 1 row "
                     "only",
            }));

        // Taking a package row (f_xh 3) reads it again by f_xh and code.
        Answer("where f_xh=3 and f_spbm='G''1'", fields, {{"G'1", "6902", 3, "件", 24.0}});
        // Opens the same list again.
        open(0, "G'1");
        // End moves to the last row, f_xh 3.
        Key(Qt::Key_End);
        // Return takes that row.
        Key(Qt::Key_Return);
        // The package's f_xh.
        EXPECT_EQ(out.FXh, 3);
        // The package's ratio.
        EXPECT_EQ(out.FDwbl, 24);
        // The package's unit.
        EXPECT_EQ(out.FJldw, "件");
        EXPECT_EQ(Sql().last(),
                  "Select f_spbm,f_sptm,f_xh,f_jldw f_jldw_,f_dwbl from tbsptm where f_xh=3 and "
                  "f_spbm='G''1'");
    }
}

// Reason, sub-code and batch lists have one level. One row is taken at once and several are
// listed.
TEST_F(PickLists, FlatListsTakeOneRowAndListSeveral) {
    // Reused by both reason openings.
    TReasonInfo reason;
    // One reason row.
    Answer("from tbYyda", {"f_yybm", "f_zjf", "f_yymc"}, {{"01", "PS", "破损"}});
    // Mode 0 with one row takes it at once.
    svc->ShowReasonList({.Parent = panel, .SearchText = "0", .EditCtrl = next, .FocusCtrl = next}, reason);
    // The single reason's code.
    EXPECT_EQ(reason.FYybm, "01");
    // The single reason's text.
    EXPECT_EQ(reason.FYymc, "破损");
    // One row is taken without showing the list.
    EXPECT_FALSE(List()->isVisible());
    // Two reason rows.
    Answer("from tbYyda", {"f_yybm", "f_zjf", "f_yymc"}, {{"01", "PS", "破损"}, {"02", "GQ", "过期"}});
    // Mode 1 searches by mnemonic; two rows are listed and the out-record is cleared.
    svc->ShowReasonList({.Mode = 1, .Parent = panel, .EditCtrl = next, .FocusCtrl = next}, reason);
    // Opening the list cleared the earlier reason.
    EXPECT_TRUE(reason.FYybm.isEmpty());
    // Down moves to the second reason.
    Key(Qt::Key_Down);
    // Return takes it.
    Key(Qt::Key_Return);
    // The second reason's code.
    EXPECT_EQ(reason.FYybm, "02");
    // The second reason's mnemonic.
    EXPECT_EQ(reason.FZjf, "GQ");
    // The second reason's text.
    EXPECT_EQ(reason.FYymc, "过期");
    // Focus goes to FocusCtrl after a row is taken.
    EXPECT_TRUE(next->hasFocus());

    // Filled from the second sub-code row.
    TZmInfo zm;
    // Two sub-code rows.
    Answer("from tbZmda", {"f_zmbm", "f_zmmc", "f_ggxh"}, {{"Z1", "红", "大"}, {"Z2", "蓝", "小"}});
    // Mode 1 searches by name within goods G1.
    svc->ShowSubCodeList({.Mode = 1, .Parent = panel, .EditCtrl = next, .FocusCtrl = next, .GoodsCode = "G1"},
                         zm);
    // Down moves to the second sub-code.
    Key(Qt::Key_Down);
    // Return takes it.
    Key(Qt::Key_Return);
    // The sub-code of the taken row.
    EXPECT_EQ(zm.FZmbm, "Z2");
    // Its name.
    EXPECT_EQ(zm.FZmmc, "蓝");
    // Its spec.
    EXPECT_EQ(zm.FGgxh, "小");

    // Filled from the second batch row.
    TSpphInfo batch;
    // "_Fzyhj yhj" matches the batch query, which reads the table named by the period.
    Answer("_Fzyhj yhj", {"f_spbm", "f_spph", "f_scrq", "f_kcsl"},
           {{"G1", "B1", "20250101", 5.5}, {"G1", "B2", "20250301", 2.0}});
    // Scope 2 lists batches with their quantities.
    svc->ShowBatchList({.Parent = panel,
                        .EditCtrl = next,
                        .FocusCtrl = next,
                        .GoodsCode = "G1",
                        .Period = "202401",
                        .DeptCode = "01",
                        .Scope = "2"},
                       batch);
    // The quantity is shown with two decimals.
    EXPECT_EQ(TListView::SubItem(List()->Item(0), 1), "5.50");
    // Down moves to the second batch.
    Key(Qt::Key_Down);
    // Return takes it.
    Key(Qt::Key_Return);
    // The taken batch's number.
    EXPECT_EQ(batch.FSpph, "B2");
    // The taken batch's date.
    EXPECT_EQ(batch.FScrq, "20250301");

    // A quote in Period throws Exception, because the period becomes part of a table name rather
    // than a quoted value.
    EXPECT_THROW(
        svc->ShowBatchList({.Parent = panel, .EditCtrl = next, .FocusCtrl = next, .Period = "2024'1"}, batch),
        Exception)
        << "a period names a table";
}

// ---- SQL of every mode --------------------------------------------------------------------------

TEST_F(PickLists, SqlOfEveryModeInBothDialects) {
    // One list to open, the dialect to open it in, and every query it must send.
    struct Case {
        const char* Name;
        const char* Kind;
        std::function<void()> Call;
        QStringList Sql;
    };
    // The type clause of mode 2, covering all three supplier types.
    const QString allParties = "f_cslx='0' or f_cslx='1' or f_cslx='2'";
    // The type clause of department mode 1, covering all eight types.
    const QString allDepts = "f_bmlx='00' or f_bmlx='01' or f_bmlx='02' or f_bmlx='03' or f_bmlx='04' or "
                             "f_bmlx='10' or f_bmlx='11' or f_bmlx='12'";
    // The level-1 code-length query each department list sends, SQLSERVER form.
    const QString ssLen = "select top 1 len(f_bmbm) f_len from tbbmda where f_jb=1";
    // The same query in DB2 form.
    const QString db2Len = "select len(f_bmbm) f_len from tbbmda where f_jb=1 fetch first 1 row only";
    // Column list shared by the DB2 supplier queries.
    const QString supplierCols = "Select f_csbm,f_csmc,f_zjf,f_mj,f_kzbz,f_lxr,f_dh,f_dz,f_Cz,f_sh";
    // Returns a call for one department mode, text, type, unit and control flag, captured by copy.
    const auto dept = [&](quint8 mode, const QString& text, const QString& type, const QString& unit,
                          const QString& flag) {
        // Each call runs with its own captured values.
        return [=, this] {
            svc->ShowDepartmentList(
                InPanel(
                    {.Mode = mode, .SearchText = text, .DeptType = type, .Unit = unit, .ControlFlag = flag}),
                d);
        };
    };
    // base sets BaseUnitOnly, which adds "tm.f_dwbl=1" to the barcode query.
    const auto goods = [&](quint8 mode, const QString& text, bool base) {
        return [=, this] {
            svc->ShowGoodsList(InPanel({.Mode = mode, .SearchText = text, .BaseUnitOnly = base}), g);
        };
    };
    // The search text "B'" makes every batch query double the quote ('B''%').
    const auto batch = [&](quint8 mode, const QString& scope) {
        return [=, this] {
            // The same codes in every case; only mode and scope change.
            svc->ShowBatchList(InPanel({.Mode = mode,
                                        .SearchText = "B'",
                                        .GoodsCode = "G1",
                                        .Period = "202401",
                                        .DeptCode = "D1",
                                        .Scope = scope,
                                        .SupplierCode = "S1",
                                        .StoreCode = "M1",
                                        .StockWarehouse = "W1"}),
                               b);
        };
    };
    // The quantity expression used by the batch queries.
    const QString batchQty = "(f_qcsl+f_jhsl+f_brsl+f_sysl+f_pssl-f_xssl-f_bcsl-f_shsl-f_phsl) f_kcsl";
    // Shared name-search columns. The four blank columns that follow come in a different order in
    // each dialect.
    const QString goodsByName =
        "f_spbm,f_spmc,isnull(cs.f_csmc,'') f_csmc,f_phhs,f_zmqy,f_ggxh,f_spcd,da.f_mj,f_xsdj,";
    // Shared article-number query up to the match clause. Both the exact and the Like query use
    // it.
    const QString goodsByArticle = "f_spbm,f_sphh,f_spmc,isnull(cs.f_csmc,'') "
                                   "f_csmc,f_phhs,f_zmqy,f_ggxh,f_spcd,da.f_mj,f_xsdj,' ' f_sptm,' ' "
                                   "f_zmbm,' ' f_zmmc,' ' f_zmgg from tbspda da left join tbcsda cs on "
                                   "da.f_sccsbm=cs.f_csbm where da.f_mj=1 and ";
    // Shared end of the barcode query from the goods name on.
    const QString barcodeTail =
        "da.f_spmc,f_phhs,f_zmqy,da.f_ggxh,da.f_spcd,da.f_mj,da.f_xsdj  from tbsptm tm left "
        "join tbzmda zm on tm.f_spbm=zm.f_spbm and tm.f_zmbm=zm.f_zmbm,tbspda da where "
        "tm.f_spbm=da.f_spbm ";
    // SQLSERVER cases limit with "top 1000" and DB2 cases with "fetch first 1000 row only".
    // Reason, sub-code and batch lists send no period query. Quotes in search text, codes, types
    // and units are doubled.
    const QList<Case> cases = {
        {"supplier by name",
         "SQLSERVER",
         [&] { Supplier(4, m, "O'Neil"); },
         {kPeriodSql,
          "Select top 1000 f_csbm,f_csmc,f_zjf,f_mj,f_kzbz,f_lxr,f_dh,f_dz,f_Cz,f_sh from tbcsda where "
          "(f_cslx='0') and  f_csmc Like '%O''Neil%' order by f_csbm "}},
        {"supplier by name",
         "DB2",
         [&] { Supplier(4, m, "A"); },
         {kPeriodSql, supplierCols +
                          " from tbcsda where (f_cslx='0') and  f_csmc Like '%A%' order by f_csbm fetch "
                          "first 1000 row only"}},
        {"supplier by mnemonic",
         "SQLSERVER",
         [&] { Supplier(2, m, "A"); },
         {kPeriodSql,
          "Select top 1000 f_csbm,f_csmc,f_zjf,f_mj,f_kzbz,f_lxr,f_dh,f_dz,f_Cz,f_sh from tbcsda where (" +
              allParties + ") and  f_zjf Like '%A%' order by f_csbm "}},
        {"supplier by mnemonic",
         "DB2",
         [&] { Supplier(14, m, "A"); },
         {kPeriodSql, supplierCols +
                          " from tbcsda where (f_cslx='0'  or f_cslx='2') and  f_zjf Like '%A%' order by "
                          "f_csbm fetch first 1000 row only"}},
        {"supplier by code",
         "DB2",
         [&] { Supplier(9, m, "0'1"); },
         {kPeriodSql, "Select min(f_jb) as m_jb from tbcsda where (f_cslx='2') and f_csbm Like '0''1%'",
          supplierCols +
              " from tbcsda where (f_cslx='2') and f_jb=2 and  f_csbm Like '0''1%' order by f_csbm "}},
        {"department by name",
         "SQLSERVER",
         dept(1, "A", "", "", "0"),
         {kPeriodSql, ssLen,
          "Select Top 1000 * from tbbmda where (" + allDepts + ") and  f_bmmc Like '%A%'" + " " +
              " And f_kzbz ='0' " + " "}},
        {"department by name",
         "DB2",
         dept(1, "A", "", "", "0"),
         {kPeriodSql, db2Len,
          "Select * from tbbmda where (" + allDepts + ") and  f_bmmc Like '%A%' " + " " +
              " And f_kzbz ='0' " + " " + "order by f_bmbm fetch first 1000 row only"}},
        {"department by code, a type given",
         "SQLSERVER",
         dept(0, "0", "1'2", " U1", ""),
         {kPeriodSql, ssLen,
          "Select min(f_jb) as m_jb from tbbmda where (f_bmlx='1''2' ) and f_bmbm Like '0%'"
          " And f_Hsdwh = ' U1' "
          " "
          " ",
          "Select * from tbbmda where (f_bmlx='1''2' ) and f_jb=2 and  f_bmbm Like '0%' "
          " And f_Hsdwh = ' U1' "
          " "
          " "
          " order by f_bmbm"}},
        {"department by code, outlets",
         "DB2",
         dept(2, "0", "", "", " 1"),
         {kPeriodSql, db2Len,
          "Select min(f_jb) as m_jb from tbbmda where (f_bmlx='01' or f_bmlx='02' or f_bmlx='03' or "
          "f_bmlx='04' or "
          "f_bmlx='10' or f_bmlx='11' ) and f_bmbm Like '0%'"
          " "
          " And f_kzbz =' 1' "
          " ",
          "Select * from tbbmda where (f_bmlx='01' or f_bmlx='02' or f_bmlx='03' or f_bmlx='04' or "
          "f_bmlx='10' or "
          "f_bmlx='11' ) and f_jb=2 and  f_bmbm Like '0%' "
          " "
          " And f_kzbz =' 1' "
          " "
          " order by f_bmbm"}},
        {"goods by name",
         "SQLSERVER",
         goods(1, "A'", false),
         {kGoodsPeriodSql,
          "Select distinct top 1000 " + goodsByName +
              "' ' f_zmbm,' ' f_zmmc,' ' f_zmgg,' ' f_sptm  from tbspda da left join tbcsda cs on "
              "da.f_sccsbm=cs.f_csbm where f_spmc Like '%A''%' order by f_spmc"}},
        {"goods by name",
         "DB2",
         goods(1, "", false),
         {kGoodsPeriodSql,
          "Select distinct " + goodsByName +
              "' ' f_sptm,' ' f_zmbm,' ' f_zmmc,' ' f_zmgg from tbspda da left join tbcsda cs on "
              "da.f_sccsbm=cs.f_csbm where f_spmc Like '%%' order by f_spmc fetch first 1000 row "
              "only"}},
        {"goods by article number",
         "SQLSERVER",
         goods(2, "H", false),
         {kGoodsPeriodSql, "Select distinct top 1000 " + goodsByArticle + "f_sphh = 'H' order by f_sphh",
          "Select distinct top 1000 " + goodsByArticle + "f_sphh Like 'H%' order by f_sphh"}},
        {"goods by article number",
         "DB2",
         goods(2, "H", false),
         {kGoodsPeriodSql,
          "Select distinct " + goodsByArticle + "f_sphh = 'H' order by f_sphh fetch first 1000 row only",
          "Select distinct " + goodsByArticle +
              "f_sphh Like 'H%' order by f_sphh fetch first 1000 row only"}},
        {"goods by barcode",
         "SQLSERVER",
         goods(3, "69", false),
         {kGoodsPeriodSql, "Select distinct top 1000 tm.f_spbm,tm.f_sptm,tm.f_zmbm,isnull(zm.f_zmmc,'') "
                           "f_zmmc,isnull(zm.f_ggxh,'') f_zmgg," +
                               barcodeTail + " and tm.f_sptm Like '69%' order by tm.f_sptm"}},
        {"goods by base-unit barcode",
         "DB2",
         goods(3, "69", true),
         {kGoodsPeriodSql,
          "Select distinct tm.f_spbm,tm.f_sptm,tm.f_zmbm,zm.f_zmmc,zm.f_ggxh f_zmgg," + barcodeTail +
              " and tm.f_dwbl=1 and tm.f_sptm Like '69%' order by tm.f_sptm fetch first 1000 row only"}},
        {"packages only",
         "DB2",
         [&] { svc->ShowMorePackList(InPanel({.PackagesOnly = 1, .GoodsCode = "G1"}), p); },
         {kPeriodSql, "Select f_spbm,f_sptm,f_xh,f_jldw f_jldw_,f_dwbl from tbsptm where f_dwbl>1 and "
                      "f_spbm='G1' order by f_xh"}},
        {"reasons by code",
         "SQLSERVER",
         [&] { svc->ShowReasonList(InPanel({.SearchText = "9"}), r); },
         {"Select f_yybm,f_zjf,f_yymc from tbYyda where f_yybm<'9000' and f_yybm Like '9%'"}},
        {"reasons by mnemonic",
         "DB2",
         [&] { svc->ShowReasonList(InPanel({.Mode = 1, .SearchText = "A'"}), r); },
         {"Select f_yybm,f_zjf,f_yymc from tbYyda where f_yybm<'9000' and  f_zjf Like 'A''%'"}},
        {"sub-codes by code",
         "SQLSERVER",
         [&] { svc->ShowSubCodeList(InPanel({.SearchText = "Z", .GoodsCode = "G'1"}), z); },
         {" select f_zmbm,f_zmmc,f_ggxh from tbZmda  where f_spbm='G''1' and f_zmbm Like 'Z%' order by "
          "f_zmbm"}},
        {"sub-codes by name",
         "DB2",
         [&] { svc->ShowSubCodeList(InPanel({.Mode = 1, .SearchText = "红", .GoodsCode = "G1"}), z); },
         {" select f_zmbm,f_zmmc,f_ggxh from tbZmda  where f_spbm='G1' and f_zmmc Like '红%' order by "
          "f_zmbm"}},
        {"batches by number",
         "SQLSERVER",
         batch(0, ""),
         {"Select distinct 'G1' f_spbm, f_spph,f_scrq," + batchQty +
          " from tb202401_Fzyhj yhj where f_spph<>'' and  f_spph Like 'B''%' and f_bmbm='D1' and "
          "f_spbm='G1'"}},
        {"batches by date of the store",
         "DB2",
         batch(1, "0"),
         {"Select distinct 'G1' f_spbm, f_spph,f_spph,f_scrq," + batchQty +
          " from tb202401_Fzyhj yhj where f_scrq<>'' and  f_scrq Like 'B''%' and f_bmbm='D1' and f_spbm='G1' "
          "and "
          "f_spph in (select f_spph from tbmdphdz a  where a.f_spbm=yhj.f_spbm and f_bmbm='M1')"}},
        {"batches of the supplier",
         "SQLSERVER",
         batch(0, "1"),
         {"Select a.f_spph,a.f_scrq,isnull(b.f_kcsl,0) f_kcsl from (Select distinct 'G1' f_spbm, "
          "f_spph,f_scrq," +
          batchQty +
          " from tb202401_Fzyhj yhj where f_spph<>'' and  f_spph Like 'B''%' and f_bmbm='D1' and f_spbm='G1' "
          "and "
          "f_spph in (select f_spph from tbgysphdz a  where a.f_spbm=yhj.f_spbm and f_gysbm='S1')) a left "
          "join "
          "( Select f_spbm,f_spph,sum(f_cpsl) f_kcsl from ( Select "
          "f_spbm,f_spph,(f_qcsl+f_jhsl+f_yrsl+f_brsl+"
          "f_sysl+f_pssl-f_xssl-f_ycsl-f_bcsl-f_shsl-f_phsl) f_cpsl  from tb202401_Ckslfzyhj  where "
          "f_spph<>'' and "
          "f_ckbm='W1' and f_spbm='G1' and f_bmbm='D1' Union All  Select f_spbm,f_spph, "
          "IsNull(Sum(f_Cpsl),0) "
          "f_Cpsl From ( Select f_spbm,f_spph,IsNull(sum(f_xpsl),0) f_cpsl from tbwcpmx where f_ckbm='W1' "
          "and "
          "f_spbm='G1' and f_bmbm='D1' and (f_xpsl>0 or f_thqdh<>'') group by f_spbm,f_spph  ) A group by "
          "f_spbm,f_spph  ) kc group by f_spbm,f_spph ) b on a.f_spbm=b.f_spbm and a.f_spph=b.f_spph order "
          "by "
          "a.f_spph ,f_kcsl"}},
    };
    // Each case runs in its own dialect.
    for (const Case& c : cases) {
        // Names the case and dialect in gtest's output.
        SCOPED_TRACE(std::string(c.Name) + " " + c.Kind);
        // Each expected list holds only the case's own queries, so the check relies on Open
        // starting a fresh record.
        Open(c.Kind);
        // Opens the case's list.
        c.Call();
        // Every query, in order, exactly as sent.
        EXPECT_EQ(Sql(), c.Sql);
    }
}

// A split warehouse is first checked in tbzyfgck. The batch query is then limited to batches in
// warehouses whose codes begin with that split warehouse's warehouse codes.
TEST_F(PickLists, BatchesOfASplitWarehouse) {
    // Runs in both dialects.
    for (const QString kind : {"SQLSERVER", "DB2"}) {
        // Names the dialect in gtest's output.
        SCOPED_TRACE(kind.toStdString());
        // Opens the connection in this dialect.
        Open(kind);
        // The check finds the split warehouse. The quote is doubled in both queries ('Z''1').
        Answer("from tbzyfgck where", {"f_zybm"}, {{"Z'1"}});
        // Only the queries are checked; nothing is taken.
        TSpphInfo b;
        // A split warehouse is given in place of a scope and warehouse.
        svc->ShowBatchList(InPanel({.GoodsCode = "G1", .Period = "202401", .SplitWarehouse = "Z'1"}), b);
        EXPECT_EQ(
            Sql(),
            QStringList({
                kind == "SQLSERVER"
                    ? "select top 1 f_zybm from tbzyfgck where f_zybm='Z''1'"
                    : "select f_zybm from tbzyfgck where f_zybm='Z''1' fetch first 1 row only",
                "Select distinct 'G1' f_spbm, "
                "f_spph,f_scrq,(f_qcsl+f_jhsl+f_brsl+f_sysl+f_pssl-f_xssl-f_bcsl-"
                "f_shsl-f_phsl) f_kcsl from tb202401_Fzyhj yhj where f_spph<>'' and  f_spph Like '%' and "
                "f_spbm='G1' and f_spph in (select f_spph from tb202401_ckslfzyhj ckyhj,tbzyfgck zyfgck  "
                "where "
                "left(ckyhj.f_ckbm,len(zyfgck.f_ckbm))=zyfgck.f_ckbm  and zyfgck.f_zybm='Z''1'  and "
                "f_spbm='G1')",
            }));
    }
}

/*
 * Tests TAdvColumnGrid on a real shown form: GridFixture builds a window holding the grid and a
 * line edit after it, gives the columns header texts, shows the floating footer, turns on editing
 * with an always-shown editor, and logs every selection request. The tests drive the grid with
 * real keys and mouse clicks through QTest, then check cells, cursor position, the order in which
 * handlers ran, and pixels compared with Qt's own painting. Grid row 0 is the header and the last
 * row is the footer, while the model's rows start under the header, so grid row r is model row r -
 * 1. Modal message boxes are answered by a TModalDriver queued before the key that raises them.
 */
#include "AdvColumnGrid.h"

#include "AnsiLengthValidator.h"
#include "Dialogs.h"
#include "FlatControls.h"
#include "ModalDriver.h"
#include "SysUtils.h"
#include "TestArtifacts.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOption>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <new>
#include <tuple>

namespace {

// A shown grid of `cols` columns "C0".."Cn", one header row, `inputRows` input rows and the footer.
struct GridFixture {
    // The top-level window; its vertical layout stacks the grid above `after`, which makes `after`
    // the next control in tab order.
    QWidget form;
    TAdvColumnGrid* grid;
    QLineEdit* after; // the control after the grid
    // Only the fixture's own OnSelectCell writes "select c,r" here, so a test that replaces that
    // handler must append to the log itself to keep the record.
    QStringList log;  // what the handlers saw, in order

    // The row count is header plus input rows plus footer: with 2 input rows that is 4 rows, the
    // header at 0, inputs at 1 and 2, and the footer at 3.
    explicit GridFixture(int cols, int inputRows = 3) {
        auto* layout = new QVBoxLayout(&form);
        grid = new TAdvColumnGrid(&form);
        after = new QLineEdit(&form);
        layout->addWidget(grid);
        layout->addWidget(after);
        // The columns must exist before their headers are set, because Columns()[c] only reaches
        // columns that SetColCount created.
        grid->SetColCount(cols);
        for (int c = 0; c < cols; ++c)
            grid->Columns()[c]->SetHeader(QStringLiteral("C%1").arg(c));
        // With the footer shown, the last row counts as the footer, so LastInputRow is RowCount -
        // 2.
        grid->FloatingFooter().SetVisible(true);
        grid->SetRowCount(1 + inputRows + 1);
        grid->SetEditing(true);
        // Each test relies on the editor opening as soon as the cursor reaches an editable cell;
        // keyTarget and the EditorOpen checks depend on this.
        grid->SetAlwaysShowEditor(true);
        form.resize(600, 300);
        form.show();
        // The default handler only logs and leaves `can` as it came in, so every move is allowed
        // unless a test installs its own handler.
        grid->OnSelectCell = [this](TAdvColumnGrid*, int c, int r, bool&) {
            log << QStringLiteral("select %1,%2").arg(c).arg(r);
        };
    }
    // QTest key clicks and focus checks need an active window, so this waits for activation;
    // processEvents then lets the focus change and any editor opening settle.
    void focus() {
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        grid->setFocus();
        QApplication::processEvents();
    }
    // The widget that receives keys: the open editor or the grid.
    QWidget* keyTarget() const {
        // While the editor is open it holds the keyboard focus, so keys sent to the grid instead
        // would skip the editor's own handling.
        return grid->EditorOpen() ? static_cast<QWidget*>(grid->InplaceEditor()) : grid;
    }
    // The int is cast to Qt::Key, so callers pass Qt::Key_ values.
    void key(int k) { QTest::keyClick(keyTarget(), Qt::Key(k)); }
};

} // namespace

TEST(AdvColumnGrid, RowsColumnsAndCells) {
    GridFixture f(3, 2);
    TAdvColumnGrid* g = f.grid;
    // With 2 input rows, LastInputRow is the row just before the footer.
    EXPECT_EQ(g->RowCount(), 4); // header, two input rows, footer
    EXPECT_EQ(g->LastInputRow(), 2);
    // Row 0 holds the header texts, so reading cell (1,0) returns column 1's header.
    EXPECT_EQ(g->Cells(1, 0), QStringLiteral("C1"));
    g->SetCells(1, 1, QStringLiteral("a"));
    g->SetCells(1, 2, QStringLiteral("b"));

    // Insert returns the new column item; the old columns 1 and 2 shift to 2 and 3 and keep their
    // cells.
    g->Columns().Insert(1)->SetHeader(QStringLiteral("new"));
    EXPECT_EQ(g->ColCount(), 4);
    EXPECT_EQ(g->Cells(1, 0), QStringLiteral("new"));
    EXPECT_EQ(g->Cells(2, 1), QStringLiteral("a")); // the cells moved with their column
    // Column indices are renumbered after an insert, so the shifted column now reports 2.
    EXPECT_EQ(g->Columns()[2]->Index(), 2);

    // Asserted because the checks on InsertRows below need the cursor on row 2.
    ASSERT_TRUE(g->MoveTo(2, 2));
    g->InsertRows(2, 1); // the new row takes the cursor's place
    EXPECT_EQ(g->Row(), 2);
    // The inserted row starts empty, and the old row 2 with "b" is now row 3.
    EXPECT_EQ(g->Cells(2, 2), QString());
    EXPECT_EQ(g->Cells(2, 3), QStringLiteral("b"));
    g->RemoveRows(2, 1);
    EXPECT_EQ(g->Cells(2, 2), QStringLiteral("b"));
    // A read outside the grid returns an empty string, whereas Columns().Items with a bad index
    // throws EListError.
    EXPECT_EQ(g->Cells(9, 9), QString());
    EXPECT_THROW(g->Columns().Items(9), EListError);
}

TEST(AdvColumnGrid, ColoursAreReachedByName) {
    GridFixture f(3, 2);
    TAdvColumnGrid* g = f.grid;
    // The cell colour is set before the column colour, to show that the later column setting does
    // not cover it.
    g->SetCellColor(0, 1, 8241578);
    // setProperty returns true only for a property the meta-object declares, so these lines prove
    // that both colours can be reached by name.
    ASSERT_TRUE(g->setProperty("ColumnsColor", 14614267));
    ASSERT_TRUE(g->setProperty("FloatingFooterColor", 65535));
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(g->Columns()[c]->Color(), 14614267);
    EXPECT_EQ(g->FloatingFooterColor(), 65535);
    const auto background = [&](int c, int r) {
        // The view's rows start under the header, so grid row r is read from model row r - 1.
        return g->model()->index(r - 1, c).data(Qt::BackgroundRole).value<QColor>();
    };
    EXPECT_EQ(background(0, 1), ColorToQColor(8241578)); // a cell's own colour comes first
    // Column 1 has no colour of its own, so the column colour shows through.
    EXPECT_EQ(background(1, 1), ColorToQColor(14614267));
    EXPECT_EQ(g->property("ColumnsColor").toInt(), 14614267);
}

TEST(AdvColumnGrid, FooterSumsAndAppendedRowsStayAboveIt) {
    GridFixture f(3, 2);
    TAdvColumnGrid* g = f.grid;
    g->SetCells(1, 1, QStringLiteral("1.25"));
    g->SetCells(1, 2, QStringLiteral("*.**")); // masked cells do not count
    // The sum is calculated when the calculation is set: 1.25 from row 1, with row 2's masked text
    // left out, shows in footer row 3.
    g->FloatingFooter().SetColumnCalc(1, acSum);
    EXPECT_EQ(g->Cells(1, 3), QStringLiteral("1.25"));

    // The new input row goes in before the footer: 5 rows, the new input at 3 and the footer at 4.
    g->AppendInputRow();
    EXPECT_EQ(g->RowCount(), 5);
    EXPECT_EQ(g->Cells(1, 4), QStringLiteral("1.25")); // the footer is still the last row
    g->SetCells(1, 3, QStringLiteral("2"));
    EXPECT_EQ(g->Cells(1, 4), QStringLiteral("1.25")); // sums change only when asked
    g->CalcAllFooters();
    // After the recalculation the footer holds 1.25 + 2 = 3.25.
    EXPECT_EQ(g->Cells(1, 4), QStringLiteral("3.25"));
}

TEST(AdvColumnGrid, EveryMoveAsksTheSelectionHandlerWhichMayRefuse) {
    GridFixture f(4);
    TAdvColumnGrid* g = f.grid;
    // Switches the handler's answer so one handler can serve both the allowed part and the refused
    // part of the test.
    bool refuse = false;
    g->OnSelectCell = [&](TAdvColumnGrid*, int c, int r, bool& can) {
        f.log << QStringLiteral("select %1,%2").arg(c).arg(r);
        can = !refuse;
    };
    f.focus();
    // From the starting row 1, SetCol(2) asks about (2,1), and the Down key then asks about (2,2);
    // both requests are allowed.
    EXPECT_TRUE(g->SetCol(2));
    f.key(Qt::Key_Down);
    EXPECT_EQ(f.log, QStringList({"select 2,1", "select 2,2"}));
    EXPECT_EQ(g->Row(), 2);

    refuse = true;
    f.log.clear();
    // A refused MoveTo still asks the handler exactly once and reports false.
    EXPECT_FALSE(g->MoveTo(3, 3));
    // Up asks about (2,1), and the click on model index (0,0), which is grid cell (0,1), asks
    // about (0,1); both are refused.
    f.key(Qt::Key_Up);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 0)).center());
    EXPECT_EQ(f.log, QStringList({"select 3,3", "select 2,1", "select 0,1"}));
    // After three refusals the cursor is still where the Down key left it.
    EXPECT_EQ(g->Col(), 2);
    EXPECT_EQ(g->Row(), 2);
    EXPECT_FALSE(g->MoveTo(2, 4)); // the footer row takes no cursor

    // a handler may move the cursor itself and refuse the move it was asked about
    g->OnSelectCell = [&](TAdvColumnGrid* grid, int c, int r, bool& can) {
        f.log << QStringLiteral("select %1,%2").arg(c).arg(r);
        if (r == 3) {
            grid->MoveTo(0, 1);
            can = false;
        }
    };
    f.log.clear();
    EXPECT_FALSE(g->MoveTo(2, 3));
    EXPECT_EQ(f.log, QStringList({"select 2,3", "select 0,1"}));
    EXPECT_EQ(g->Col(), 0);
    EXPECT_EQ(g->Row(), 1);
}

TEST(AdvColumnGrid, GotoEditableColStepsOverReadOnlyAndHiddenColumns) {
    GridFixture f(5);
    TAdvColumnGrid* g = f.grid;
    // Starting from column 4 makes the walk from column 0 a real move.
    ASSERT_TRUE(g->MoveTo(4, 1));
    g->Columns()[0]->SetReadOnly(true);
    g->Columns()[1]->SetVisible(false);
    g->Columns()[2]->SetReadOnly(true);
    f.log.clear();
    // The log shows each visible candidate asked about in turn, 0 and 2 being read-only and 3
    // editable; the hidden column 1 is never asked about.
    g->GotoEditableCol(0);
    EXPECT_EQ(f.log, QStringList({"select 0,1", "select 2,1", "select 3,1"}));
    EXPECT_EQ(g->Col(), 3);

    // every column read-only: the cursor goes to the column asked for when it is visible
    for (int c = 0; c < 5; ++c)
        g->Columns()[c]->SetReadOnly(true);
    g->GotoEditableCol(0);
    EXPECT_EQ(g->Col(), 0);
    // Column 1 is hidden, so the cursor stays at column 0.
    g->GotoEditableCol(1);
    EXPECT_EQ(g->Col(), 0);
    // There are only columns 0 to 4, so asking for column 5 fails.
    EXPECT_FALSE(g->GotoEditableCol(5));
}

TEST(AdvColumnGrid, LeftAndRightPassOverHiddenColumns) {
    GridFixture f(5);
    TAdvColumnGrid* g = f.grid;
    g->Columns()[2]->SetVisible(false);
    g->Columns()[4]->SetVisible(false);
    int keyDowns = 0;
    // Counts OnKeyDown calls, to show that a key repeated past a hidden column goes through key
    // handling again.
    g->OnKeyDown = [&](QWidget*, int&, Qt::KeyboardModifiers) { ++keyDowns; };
    // With CursorWalkEditor set, Left and Right move the cursor between cells here even though the
    // editor is open.
    g->Navigation.CursorWalkEditor = true;
    ASSERT_TRUE(g->MoveTo(1, 1));

    // Right from 1 reaches the hidden column 2 and repeats to 3, so the handler runs twice.
    f.key(Qt::Key_Right);
    EXPECT_EQ(g->Col(), 3);
    EXPECT_EQ(keyDowns, 2); // the repeated key passes the key handling again
    // Column 4 is hidden and is the last one, so the move is turned back to 3.
    f.key(Qt::Key_Right);
    EXPECT_EQ(g->Col(), 3); // turned back at the right edge
    // Left from 3 passes over the hidden column 2 and stops at 1.
    f.key(Qt::Key_Left);
    EXPECT_EQ(g->Col(), 1);

    // one visible column: no endless loop, and the cursor ends where it was
    for (int c = 1; c < 5; ++c)
        g->Columns()[c]->SetVisible(false);
    ASSERT_TRUE(g->MoveTo(0, 1));
    // Only column 0 is visible, so Right finds no other column and leaves the cursor in place.
    f.key(Qt::Key_Right);
    EXPECT_EQ(g->Col(), 0);
    // With every column hidden, Right still stops and leaves column and row unchanged.
    g->Columns()[0]->SetVisible(false);
    f.key(Qt::Key_Right);
    EXPECT_EQ(g->Col(), 0);
    EXPECT_EQ(g->Row(), 1);
}

TEST(AdvColumnGrid, EditorOpensWhereAllowedAndTypingReachesTheCell) {
    GridFixture f(4);
    TAdvColumnGrid* g = f.grid;
    g->Columns()[1]->SetReadOnly(true);
    // OnCanEditCell takes the row before the column, the reverse of the other handlers; the log
    // prints them as c,r.
    g->OnCanEditCell = [&](TAdvColumnGrid*, int r, int c, bool& can) {
        f.log << QStringLiteral("can %1,%2").arg(c).arg(r);
        if (c == 2)
            can = false;
    };
    QStringList changed;
    g->OnCellsChanged = [&](TAdvColumnGrid*, int c, int r) {
        changed << QStringLiteral("%1,%2").arg(c).arg(r);
    };
    // OnKeyPress can drop a key by calling Abort or can replace the key by assigning to it.
    g->OnKeyPress = [](QWidget*, QChar& key) {
        if (key == QLatin1Char('-'))
            Abort();
        if (key == QLatin1Char('x'))
            key = QLatin1Char('y');
    };
    f.focus();

    g->SetEditorMode(true);
    EXPECT_TRUE(g->EditorOpen());
    // In "1-x" the '1' is kept, the '-' is dropped by Abort and the 'x' becomes 'y', which leaves
    // "1y".
    QTest::keyClicks(f.keyTarget(), QStringLiteral("1-x"));
    EXPECT_EQ(g->Cells(0, 1), QStringLiteral("1y"));
    // OnCellsChanged takes column then row, and the first report is for the cell being typed in.
    EXPECT_EQ(changed.first(), QStringLiteral("0,1"));

    f.log.clear();
    // The selection request comes before the edit request; for a read-only column `can` arrives
    // false and the handler leaves it false, so no editor opens.
    EXPECT_TRUE(g->SetCol(1)); // read-only: the handler is asked and may allow it
    EXPECT_EQ(f.log, QStringList({"select 1,1", "can 1,1"}));
    EXPECT_FALSE(g->EditorOpen());
    // `can` is passed in already set for the cell, and this handler also allows column 1, so the
    // editor opens on the read-only column.
    g->OnCanEditCell = [](TAdvColumnGrid*, int, int c, bool& can) { can = can || c == 1; };
    g->SetEditorMode(true);
    EXPECT_TRUE(g->EditorOpen());

    g->OnCanEditCell = nullptr;
    g->Columns()[1]->SetReadOnly(true);
    g->SetCells(3, 1, QStringLiteral("old"));
    // Column 3 is editable, so the editor opens with the cell's current text.
    ASSERT_TRUE(g->SetCol(3));
    EXPECT_EQ(g->InplaceEditor()->text(), QStringLiteral("old"));
    g->SetCells(3, 1, QStringLiteral("new")); // a cell changed in code shows in its open editor
    EXPECT_EQ(g->InplaceEditor()->text(), QStringLiteral("new"));
}

TEST(AdvColumnGrid, KeyPreviewEnterHomeEndAndTab) {
    GridFixture f(4);
    TAdvColumnGrid* g = f.grid;
    // SetKeyPreview installs a form-level key handler that runs before the grid's OnKeyDown;
    // setting the key to 0 swallows F3, so the grid never logs it.
    SetKeyPreview(&f.form, {[&](QWidget* sender, int& key, Qt::KeyboardModifiers) {
                                EXPECT_EQ(sender, &f.form);
                                f.log << QStringLiteral("form %1").arg(key);
                                if (key == Qt::Key_F3)
                                    key = 0;
                            },
                            nullptr});
    g->OnKeyDown = [&](QWidget*, int& key, Qt::KeyboardModifiers) {
        f.log << QStringLiteral("grid %1").arg(key);
    };
    // With AdvanceOnEnter set, Return moves the cursor on to the next column.
    g->Navigation.AdvanceOnEnter = true;
    f.focus();

    f.key(Qt::Key_F3);
    f.key(Qt::Key_Return);
    // Return reaches the form, then the grid, and then moves from (0,1) to (1,1); F3 got no
    // further than the form.
    EXPECT_EQ(f.log, QStringList({QStringLiteral("form %1").arg(Qt::Key_F3),
                                  QStringLiteral("form %1").arg(Qt::Key_Return),
                                  QStringLiteral("grid %1").arg(Qt::Key_Return), "select 1,1"}));
    EXPECT_EQ(g->Col(), 1);

    // a handler that puts the cursor somewhere itself keeps the grid from moving on
    g->OnKeyDown = [&](QWidget*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return)
            g->SetCol(1);
    };
    // The handler's SetCol(1) puts the cursor in place, so Return moves it no further.
    f.key(Qt::Key_Return);
    EXPECT_EQ(g->Col(), 1);
    g->Navigation.AdvanceOnEnter = false;
    g->OnKeyDown = nullptr;
    // With AdvanceOnEnter off and no handler, Return leaves the cursor where it is.
    f.key(Qt::Key_Return);
    EXPECT_EQ(g->Col(), 1);

    // End goes to the last column, 3, and Home back to 0.
    f.key(Qt::Key_End);
    EXPECT_EQ(g->Col(), 3);
    f.key(Qt::Key_Home);
    EXPECT_EQ(g->Col(), 0);
    // Tab moves the focus out of the grid to the next control without moving the cursor.
    f.key(Qt::Key_Tab);
    EXPECT_TRUE(f.after->hasFocus());
    EXPECT_EQ(g->Col(), 0);
}

// From the open cell editor Tab goes on to the control after the grid and Shift+Tab back to the one
// before it, as from the grid itself.
TEST(AdvColumnGrid, TabAndShiftTabLeaveTheCellEditor) {
    GridFixture f(3);
    // The form is already shown, so the new edit is placed first in the layout, set before the
    // grid in tab order, and shown by hand.
    auto* before = new QLineEdit(&f.form);
    static_cast<QVBoxLayout*>(f.form.layout())->insertWidget(0, before);
    QWidget::setTabOrder(before, f.grid);
    before->show();
    f.focus();
    for (const bool back : {false, true}) {
        SCOPED_TRACE(back ? "Shift+Tab" : "Tab");
        // Each pass gives the grid its focus back and opens the editor again, because the previous
        // pass moved the focus away.
        f.grid->setFocus();
        f.grid->SetEditorMode(true);
        ASSERT_TRUE(f.grid->InplaceEditor()->hasFocus());
        if (back)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), back ? before : f.after);
    }
}

TEST(AdvColumnGrid, EnterAndExitCountWithinTheGridsWindow) {
    GridFixture f(3);
    TAdvColumnGrid* g = f.grid;
    g->OnEnter = [&](QWidget*) { f.log << QStringLiteral("enter"); };
    g->OnExit = [&](QWidget*) { f.log << QStringLiteral("exit"); };
    // F5 raises a modal message box from inside key handling; the call returns only when the
    // queued TModalDriver answer closes the box.
    g->OnKeyDown = [](QWidget* sender, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F5)
            MessageBoxA(WindowHandle(sender), QStringLiteral("?"), QStringLiteral("提示"), MB_OK);
    };
    // From the expected log, activating the window gives the grid the focus first (enter), and
    // focusing `after` takes it away (exit) before the grid is entered again.
    f.form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.form));
    f.after->setFocus();
    g->setFocus();
    EXPECT_TRUE(g->InplaceEditor()->hasFocus()); // the open editor takes the grid's focus
    // The driver accepts the next modal box; Count reports how many boxes it has answered.
    TModalDriver driver;
    driver.Then(TModalDriver::Accept());
    f.key(Qt::Key_F5); // a message box takes the focus and gives it back: neither leaving nor entering
    EXPECT_EQ(driver.Count(), 1);
    f.form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.form));
    // The focus leaves the grid for the second time, which gives the last exit.
    f.after->setFocus();
    EXPECT_EQ(f.log, QStringList({"enter", "exit", "enter", "exit"}));
}

TEST(AdvColumnGrid, PictureOfAFilledGrid) {
    GridFixture f(6, 6);
    TAdvColumnGrid* g = f.grid;
    const QStringList headers = {"商品编码", "<b>商品名称</b>", "隐藏列",
                                 "数量",     "无税金额",        "售价金额(只读)"};
    for (int c = 0; c < 6; ++c) {
        g->Columns()[c]->SetHeader(headers[c]);
        g->Columns()[c]->SetWidth(90);
    }
    g->Columns()[2]->SetVisible(false);
    g->Columns()[5]->SetReadOnly(true);
    // The read-only column gets its own background.
    g->Columns()[5]->SetColor(0xE6E6E6);
    for (int c : {3, 4, 5})
        g->Columns()[c]->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->setColor(14614267); // the light yellow of the bill grids
    g->setGridLineColor(clGreen);
    for (int r = 1; r <= 4; ++r) {
        g->SetCells(0, r, QStringLiteral("0000%1").arg(r));
        g->SetCells(1, r, QStringLiteral("商品%1").arg(r));
        g->SetCells(3, r, QString::number(r * 2));
        // Column 4 holds r * 10.5 formatted to two decimals: 10.50, 21.00, 31.50 and 42.00.
        g->SetCells(4, r, FormatFloat(QStringLiteral("0.00"), r * 10.5));
        g->SetCells(5, r, FormatFloat(QStringLiteral("0.00"), r * 12.0));
    }
    g->SetCellColor(0, 2, 8241578);
    const int footer = g->RowCount() - 1;
    // The footer's first column holds a fixed text; only columns 3, 4 and 5 are calculated.
    g->SetCells(0, footer, QStringLiteral("合计"));
    for (int c : {3, 4, 5})
        g->FloatingFooter().SetColumnCalc(c, acSum);
    // 10.5 + 21 + 31.5 + 42 = 105, shown as "105.00".
    EXPECT_EQ(g->Cells(4, footer), QStringLiteral("105.00"));
    ASSERT_TRUE(g->MoveTo(3, 2));
    QApplication::processEvents();
    const QString path = TestArtifactPath(QStringLiteral("column_grid.png"));
    // grab renders the shown grid, and the picture is saved at the test artifact path for
    // inspection.
    ASSERT_TRUE(g->grab().save(path));
}

// A key the editor took leaves no mark on the grid: a later event at the same address is a new key.
TEST(AdvColumnGrid, KeyAfterAnEditorClosesIsNotTakenForTheEditorsKey) {
    GridFixture f(2);
    TAdvColumnGrid* g = f.grid;
    QString typed;
    g->OnKeyPress = [&](QWidget*, QChar& key) { typed += key; };
    f.focus();
    g->SetEditorMode(true);
    ASSERT_TRUE(g->EditorOpen());

    // One buffer is reused so that the second key event has exactly the same address as the first;
    // the grid must not take it for the editor's key because of that.
    alignas(QKeyEvent) unsigned char storage[sizeof(QKeyEvent)];
    auto send = [&](QWidget* to, Qt::Key key, const QString& text) {
        // Placement new builds the event in the buffer, so it is destroyed by an explicit
        // destructor call rather than with delete.
        auto* e = new (storage) QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(to, e);
        e->~QKeyEvent();
    };
    send(g->InplaceEditor(), Qt::Key_C, QStringLiteral("c"));
    g->SetEditorMode(false);
    ASSERT_FALSE(g->EditorOpen());
    // With the editor closed, the grid itself gets 'd': OnKeyPress sees it, the editor opens, and
    // the cell ends up holding just "d".
    send(g, Qt::Key_D, QStringLiteral("d"));
    EXPECT_EQ(typed, QStringLiteral("cd"));
    EXPECT_TRUE(g->EditorOpen());
    EXPECT_EQ(g->Cells(0, 1), QStringLiteral("d"));
}

TEST(AdvColumnGrid, ColumnsAddedTogetherAndCellsSetInAnUpdateReachTheViewOnce) {
    // Both grids start with 3 columns: `one` grows one column at a time, `together` in a single
    // SetColCount, and only `together`'s model is watched.
    GridFixture one(3), together(3);
    auto* model = together.grid->model();
    int resets = 0, changes = 0;
    QObject::connect(model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(model, &QAbstractItemModel::dataChanged, [&] { ++changes; });
    while (one.grid->ColCount() < 25)
        one.grid->Columns().Add();
    together.grid->SetColCount(25);
    // Twenty-two new columns from one call give exactly one model reset.
    EXPECT_EQ(resets, 1);
    ASSERT_EQ(together.grid->ColCount(), one.grid->ColCount());
    for (int c = 0; c < 25; ++c) {
        EXPECT_EQ(together.grid->Columns()[c]->Index(), c);
        // Columns added in one call get the same widths, and the same view widths, as columns
        // added one by one.
        EXPECT_EQ(together.grid->Columns()[c]->Width(), one.grid->Columns()[c]->Width());
        EXPECT_EQ(together.grid->columnWidth(c), one.grid->columnWidth(c)) << c;
    }

    {
        // TGridUpdate holds back view notifications for as long as it lives; they are sent when it
        // leaves the scope.
        TGridUpdate update(*together.grid);
        for (int r = 1; r <= 3; ++r)
            for (int c = 0; c < 25; ++c) {
                together.grid->SetCells(c, r, QStringLiteral("%1,%2").arg(c).arg(r));
                one.grid->SetCells(c, r, QStringLiteral("%1,%2").arg(c).arg(r));
            }
        together.grid->SetCellColor(2, 2, clRed);
        one.grid->SetCellColor(2, 2, clRed);
        EXPECT_EQ(changes, 0) << "nothing reaches the view before the update ends";
    }
    // All 75 cell texts and the cell colour arrive as a single dataChanged.
    EXPECT_EQ(changes, 1);
    // Model rows 0 to 2 are grid rows 1 to 3, which are the cells filled above.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 25; ++c)
            for (int role : {int(Qt::DisplayRole), int(Qt::BackgroundRole)})
                EXPECT_EQ(model->index(r, c).data(role), one.grid->model()->index(r, c).data(role))
                    << c << "," << r;

    // Six columns inserted in the middle at once: one rebuild, the same grid as six single inserts.
    resets = 0;
    for (int i = 0; i < 6; ++i)
        one.grid->Columns().Insert(4 + i)->SetWidth(30 + i);
    // Insert(4, 6) returns the first of the six new columns.
    TGridColumnItem* first = together.grid->Columns().Insert(4, 6);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(first, together.grid->Columns()[4]);
    for (int i = 0; i < 6; ++i)
        together.grid->Columns()[4 + i]->SetWidth(30 + i);
    // 25 + 6 = 31 columns in both grids.
    ASSERT_EQ(together.grid->ColCount(), 31);
    ASSERT_EQ(one.grid->ColCount(), 31);
    for (int c = 0; c < 31; ++c) {
        EXPECT_EQ(together.grid->Columns()[c]->Index(), c);
        EXPECT_EQ(together.grid->columnWidth(c), one.grid->columnWidth(c)) << c;
        // r starts at 0 so that the header texts are compared too.
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(together.grid->Cells(c, r), one.grid->Cells(c, r)) << c << "," << r;
    }
}

// A drag on a column's right edge resizes it unless OnColumnSizing refuses that column.
TEST(AdvColumnGrid, ColumnSizingAsksTheGrid) {
    GridFixture f(3, 2);
    TAdvColumnGrid* g = f.grid;
    QHeaderView* header = g->horizontalHeader();
    const auto drag = [&](int col) {
        // One pixel inside the right end of the section, where a press starts a header resize.
        const int edge = header->sectionViewportPosition(col) + header->sectionSize(col) - 1;
        const int y = header->height() / 2;
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
        // A move event sent directly, carrying the held left button, 30 pixels to the right of the
        // press.
        QMouseEvent move(QEvent::MouseMove, QPointF(edge + 30, y),
                         header->viewport()->mapToGlobal(QPointF(edge + 30, y)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(header->viewport(), &move);
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 30, y));
        // Returns the width the column item reports after the drag.
        return g->Columns()[col]->Width();
    };
    const int width = g->Columns()[1]->Width();
    // Refuses column 1 only, and is asked both by CanSizeColumn and during a drag.
    g->OnColumnSizing = [](TAdvColumnGrid*, int col, bool& allow) { allow = col != 1; };
    EXPECT_FALSE(g->CanSizeColumn(1));
    EXPECT_EQ(drag(1), width) << "refused";
    // Compared with column 1's width, which holds only while both columns keep the same default
    // width.
    EXPECT_GT(drag(0), width) << "allowed";
}

TEST(AdvColumnGrid, CellsPaintAsTheStyleWouldPaintThem) {
    GridFixture f(6, 8);
    f.grid->SetCells(1, 1, QStringLiteral("010001"));
    f.grid->SetCells(2, 3, QStringLiteral("红烧牛肉面"));
    f.grid->SetCellColor(3, 2, clYellow);
    f.grid->SetCellColor(4, 4, clRed);
    f.grid->SetCells(4, 4, QStringLiteral("12.50"));
    f.grid->setColumnsColor(0xDEFEFB);
    // Texts placed every way: right, centred, wider than their cell, in a fixed column.
    f.grid->Columns()[4]->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    f.grid->Columns()[2]->SetAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    f.grid->SetCells(5, 2, QStringLiteral("一段比格子宽得多的文字 and more"));
    f.grid->SetCells(2, 5, QStringLiteral("7"));
    f.grid->SetFixedCols(1);
    f.grid->SetCells(0, 3, QStringLiteral("3"));
    f.grid->MoveTo(2, 2);
    auto* own = f.grid->itemDelegate();
    // Qt's own delegate, parented to the grid, is the reference the grid's delegate is compared
    // with.
    auto* plain = new QStyledItemDelegate(f.grid);
    // The whole grid, and a part of the cells as a partial repaint paints them.
    const auto pictures = [&f] {
        // Magenta shows any pixel left unpainted, because only the two regions are rendered into
        // this image.
        QImage part(f.grid->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        part.fill(Qt::magenta);
        f.grid->viewport()->render(&part, QPoint(), QRegion(30, 10, 95, 41) + QRegion(150, 40, 60, 30));
        return std::pair(f.grid->grab().toImage(), part);
    };
    // The grid's own cell delegate and grid lines against Qt's delegate and Qt's stroked lines.
    const auto compare = [&](const char* state) {
        SCOPED_TRACE(state);
        f.grid->setItemDelegate(own);
        // The grid's own delegate paints the grid lines itself, so Qt's stroked lines are turned
        // off for it and back on for the reference delegate.
        f.grid->setGridStyle(Qt::NoPen);
        const auto fast = pictures();
        f.grid->setItemDelegate(plain);
        f.grid->setGridStyle(Qt::SolidLine);
        const auto qt = pictures();
        // Both the whole grid and the partial repaint must match pixel for pixel.
        EXPECT_EQ(fast.first, qt.first);
        EXPECT_EQ(fast.second, qt.second);
    };
    compare("as filled");
    f.grid->Columns()[1]->SetWidth(200);
    f.grid->Columns()[3]->SetVisible(false);
    f.grid->horizontalScrollBar()->setValue(70);
    compare("a column hidden, scrolled right");
    // With editing off no editor covers the current cell, so the cell is painted as selected while
    // the grid has focus.
    f.grid->SetEditing(false);
    f.focus();
    f.grid->MoveTo(4, 4);
    ASSERT_TRUE(f.grid->hasFocus());
    ASSERT_TRUE(f.grid->selectionModel()->isSelected(f.grid->currentIndex()));
    compare("focused, the current cell selected");
    f.grid->setEnabled(false);
    compare("disabled");
}

// Qt's own header hint measures every column's text, again after each column change.
TEST(AdvColumnGrid, HeaderHeightComesFromTheFixedRowsWithoutMeasuringTexts) {
    struct CountingStyle : QProxyStyle {
        // mutable because sizeFromContents is const; this counts only header section measurements.
        mutable int Measured = 0;
        QSize sizeFromContents(ContentsType type, const QStyleOption* opt, const QSize& size,
                               const QWidget* w) const override {
            Measured += type == CT_HeaderSection;
            return QProxyStyle::sizeFromContents(type, opt, size, w);
        }
    } style;
    GridFixture f(4);
    // The style is set on the header alone, so only the header's measurements are counted.
    f.grid->horizontalHeader()->setStyle(&style);
    // Changes to columns, row height and rows, any of which could make the header measure its
    // texts again.
    f.grid->SetColCount(25);
    f.grid->SetDefaultRowHeight(22);
    f.grid->SetRowCount(33);
    QApplication::processEvents();
    EXPECT_EQ(style.Measured, 0);
    // The header is as tall as a fixed row, the 22 set just above.
    EXPECT_EQ(f.grid->horizontalHeader()->height(), 22);
    // The cells start at the pixel right under the header.
    EXPECT_EQ(f.grid->viewport()->geometry().top(), f.grid->horizontalHeader()->geometry().bottom() + 1);
}

// The grid's scroll bars are painted in plain fills: the groove, the slider where the value puts
// it (darker while held), and an arrow in each button, grey when the bar is disabled.
TEST(AdvColumnGrid, ScrollBarsPaintTheirPartsInPlainFills) {
    // Sixty input rows make the vertical bar appear.
    GridFixture f(30, 60);
    QScrollBar* bar = f.grid->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    bar->setValue(bar->maximum() / 2);
    // The option is built by hand so that a held state and an active sub-control can be added; the
    // bar is painted through its style into an image filled red.
    const auto picture = [bar](QStyle::State extra, QStyle::SubControls active) {
        QStyleOptionSlider o;
        o.initFrom(bar);
        o.subControls = QStyle::SC_All;
        o.orientation = bar->orientation();
        o.minimum = bar->minimum();
        o.maximum = bar->maximum();
        o.sliderPosition = o.sliderValue = bar->value();
        o.singleStep = bar->singleStep();
        o.pageStep = bar->pageStep();
        o.state |= extra;
        o.activeSubControls = active;
        QImage image(bar->size(), QImage::Format_RGB32);
        image.fill(Qt::red);
        QPainter p(&image);
        bar->style()->drawComplexControl(QStyle::CC_ScrollBar, &o, &p, bar);
        p.end();
        // The option is returned as well, so the same one can be used to find the sub-control
        // rectangles.
        return std::pair(image, o);
    };
    const auto [plain, o] = picture({}, {});
    QStyle* style = bar->style();
    const QRect slider = style->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarSlider, bar);
    const QRect up = style->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarSubLine, bar);
    const QRect down = style->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarAddLine, bar);
    ASSERT_TRUE(slider.isValid() && up.isValid() && down.isValid());
    // The slider must stand clearly below the up button, so that the groove between them can be
    // sampled.
    ASSERT_GT(slider.top(), up.bottom() + 4) << "the slider stands halfway down";
    const QColor groove(0xF0, 0xF0, 0xF0), thumb(0xCD, 0xCD, 0xCD), held(0x60, 0x60, 0x60);
    const QColor arrow(0x60, 0x60, 0x60), greyArrow(0xBF, 0xBF, 0xBF);
    EXPECT_EQ(plain.pixelColor(slider.center()), thumb);
    EXPECT_EQ(plain.pixelColor(slider.center().x(), slider.top() - 2), groove);
    EXPECT_EQ(plain.pixelColor(up.topLeft()), groove);
    const auto count = [](const QImage& image, const QRect& r, const QColor& c) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += image.pixelColor(x, y) == c;
        return n;
    };
    EXPECT_GE(count(plain, up, arrow), 4) << "an arrow in the up button";
    EXPECT_GE(count(plain, down, arrow), 4) << "an arrow in the down button";
    // No red left means the style painted every pixel of the bar.
    EXPECT_EQ(count(plain, plain.rect(), Qt::red), 0) << "every pixel painted";
    // Nothing but the five colours: no shading, no blending.
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x) {
            const QColor c = plain.pixelColor(x, y);
            EXPECT_TRUE(c == groove || c == thumb || c == arrow) << x << "," << y;
            // Returns at the first stray pixel so that a wrong picture gives one failure, not one
            // for each pixel; the test ends there.
            if (c != groove && c != thumb && c != arrow)
                return;
        }
    // Sunken with the slider active is how a held slider is painted.
    EXPECT_EQ(picture(QStyle::State_Sunken, QStyle::SC_ScrollBarSlider).first.pixelColor(slider.center()),
              held);
    bar->setEnabled(false);
    const QImage disabled = picture({}, {}).first;
    // A disabled bar shows only groove where the slider was.
    EXPECT_EQ(disabled.pixelColor(slider.center()), groove) << "no slider on a disabled bar";
    EXPECT_GE(count(disabled, up, greyArrow), 4);
}

// A paste that brings a control character into an edit box or a grid cell is refused with the bad-data
// message; TAB, LF and CR stay pastable, and a text the program set is left alone.
TEST(AdvColumnGrid, EditBoxesAndCellsRefuseAPastedControlCharacter) {
    GridFixture f(2);
    auto* edit = new TFlatEdit(&f.form);
    f.form.layout()->addWidget(edit);
    f.focus();
    // Each case holds a pasted text and whether a paste of it must be refused.
    struct Case {
        QString Pasted;
        bool Refused;
    } cases[] = {
        {QStringLiteral("a\x01"
                        "b"),
         true},
        {QStringLiteral("\x1f"), true},
        {QStringLiteral("x\x0b"), true},
        {QStringLiteral("制表\t符"), false},
        {QStringLiteral("=1+2"), false},
    };
    // The same cases are run through a flat edit box and through the grid's cell editor.
    for (QLineEdit* box : {static_cast<QLineEdit*>(edit), f.grid->InplaceEditor()}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.Pasted.toStdString());
            box->setFocus();
            box->setText(QStringLiteral("旧"));
            // Puts the cursor at the end without selecting, so an accepted paste is appended after
            // the old text.
            box->end(false);
            QGuiApplication::clipboard()->setText(c.Pasted);
            // A new driver for each case, so Count reflects only this paste.
            TModalDriver driver;
            driver.Then(TModalDriver::Accept());
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            // Lets the refusal and its message box run before the text is checked.
            QCoreApplication::processEvents();
            if (c.Refused) {
                ASSERT_EQ(driver.Count(), 1);
                EXPECT_EQ(driver.Last().Text, QStringLiteral("录入的数据有误!"));
                EXPECT_EQ(box->text(), QStringLiteral("旧"));
            } else {
                EXPECT_EQ(driver.Count(), 0);
                EXPECT_EQ(box->text(), QStringLiteral("旧") + c.Pasted);
            }
        }
    }
    // The editor's cell holds the old text plus the last accepted paste.
    EXPECT_EQ(f.grid->Cells(f.grid->Col(), f.grid->Row()), QStringLiteral("旧=1+2"));
    // A text set by the program keeps its control character; only pastes are checked.
    edit->setText(QStringLiteral("主机\x02"));
    EXPECT_EQ(edit->text(), QStringLiteral("主机\x02"));
}

// Ctrl+V of a text with a control character and Return come in one batch of input: Return walks on
// from the cell as it was, and neither cell takes the refused text or the other's.
TEST(AdvColumnGrid, ReturnAfterARefusedPasteLeavesBothCellsAsTheyWere) {
    GridFixture f(2);
    f.grid->Navigation.AdvanceOnEnter = true;
    f.grid->SetCells(0, 1, QStringLiteral("甲"));
    f.grid->SetCells(1, 1, QStringLiteral("乙"));
    f.focus();
    ASSERT_TRUE(f.grid->MoveTo(0, 1));
    ASSERT_TRUE(f.grid->EditorOpen());
    QGuiApplication::clipboard()->setText(QStringLiteral("x\x01"));
    TModalDriver driver;
    driver.Then(TModalDriver::Accept());
    // Both keys are queued before any events are processed, so the Return arrives in the same
    // batch as the refused paste.
    QTest::keyClick(f.grid->InplaceEditor(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(f.grid->InplaceEditor(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.grid->Cells(0, 1), QStringLiteral("甲"));
    EXPECT_EQ(f.grid->Cells(1, 1), QStringLiteral("乙"));
    // Return still moved on to column 1 after the refusal.
    EXPECT_EQ(f.grid->Col(), 1);
    ASSERT_EQ(driver.Count(), 1);
    EXPECT_EQ(driver.Last().Text, QStringLiteral("录入的数据有误!"));
    EXPECT_EQ(driver.Last().Caption, QStringLiteral("错误"));
    EXPECT_EQ(driver.Last().Icon, QStringLiteral("error"));
}

// The editor moves between a column without a byte limit and one with a limit all day long: it keeps
// one validator, and the limit holds in the limited column alone.
TEST(AdvColumnGrid, EditorKeepsOneByteLimitAcrossColumns) {
    GridFixture f(2);
    // Column 1 limits its editor to 4 bytes; column 0 has no limit.
    f.grid->Columns()[1]->SetEditLength(4);
    f.focus();
    QLineEdit* editor = f.grid->InplaceEditor();
    // Many moves between the two columns, to show that no validator is added at each move.
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(f.grid->MoveTo(1, 1));
        ASSERT_TRUE(f.grid->MoveTo(0, 1));
    }
    EXPECT_EQ(editor->findChildren<TAnsiLengthValidator*>().size(), 1);
    for (const auto& [col, typed, kept] :
         {std::tuple{0, "abcdefgh", "abcdefgh"}, {1, "abcdefgh", "abcd"}, {0, "abcdefghij", "abcdefghij"}}) {
        SCOPED_TRACE(col);
        ASSERT_TRUE(f.grid->MoveTo(col, 1));
        ASSERT_TRUE(f.grid->EditorOpen());
        QTest::keyClicks(editor, QLatin1String(typed));
        EXPECT_EQ(f.grid->Cells(col, 1), QLatin1String(kept));
    }
    EXPECT_EQ(editor->findChildren<TAnsiLengthValidator*>().size(), 1);
}

// The floating footer stands whole right above the horizontal scroll bar (the frame when there is
// none), and the last input row scrolls fully into view above it, at every size and row count.
TEST(AdvColumnGrid, FloatingFooterStaysWholeWithTheLastInputRowAboveIt) {
    GridFixture f(3);
    TAdvColumnGrid* g = f.grid;
    // Three 250-pixel columns are wider than some of the windows, so those cases get a horizontal
    // scroll bar.
    for (int c = 0; c < 3; ++c)
        g->Columns()[c]->SetWidth(250);
    const struct {
        QSize window;
        int inputRows;
    } cases[] = {{{600, 300}, 47}, {{1366, 700}, 47}, {{1366, 700}, 3}, {{600, 300}, 3},
                 {{500, 233}, 60}, {{820, 455}, 47},  {{900, 1200}, 47}};
    // Read once; the footer checks below measure in this height.
    const int rowHeight = g->DefaultRowHeight();
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2, %3 rows")
                         .arg(c.window.width())
                         .arg(c.window.height())
                         .arg(c.inputRows)
                         .toStdString());
        f.form.resize(c.window);
        // Each case resets the rows as header, input rows and footer.
        g->SetRowCount(1 + c.inputRows + 1);
        QApplication::processEvents();
        // Scrolls to the bottom, where the last input row must stand just above the footer.
        g->verticalScrollBar()->setValue(g->verticalScrollBar()->maximum());
        QApplication::processEvents();
        const QRect rows = g->viewport()->geometry();
        const QScrollBar* bar = g->horizontalScrollBar();
        // The cell area ends where the horizontal bar begins, or at the inner edge of the frame
        // when there is no bar.
        EXPECT_EQ(rows.bottom() + 1,
                  bar->isVisible() ? bar->mapTo(g, QPoint()).y() : g->height() - g->frameWidth());
        // painted yellow under its top line for the whole row height (the first column has no text)
        const QImage shot = g->grab().toImage();
        int yellow = 0;
        // From rowHeight - 2 above the bottom down to the bottom is rowHeight - 1 pixels, which
        // leaves out the footer's top line.
        for (int y = rows.bottom() - rowHeight + 2; y <= rows.bottom(); ++y)
            yellow += shot.pixelColor(rows.left() + 4, y) == ColorToQColor(g->FloatingFooterColor());
        EXPECT_EQ(yellow, rowHeight - 1);
        const int last = g->LastInputRow() - 1; // the view's rows start under the header row
        EXPECT_GE(g->rowViewportPosition(last), 0);
        // The last input row ends at least one row height above the bottom of the cells, which
        // keeps it above the footer.
        EXPECT_LE(g->rowViewportPosition(last) + g->rowHeight(last), rows.height() - rowHeight);
    }
}

/*
 * Tests TDBGridEh bound to a TClientDataSet: cells and footers shown through the fields' display
 * formats; titles from captions or field labels; filters, sorts, edits and closing followed by the
 * grid; the cursor and the selection moving in both directions; row colours from OnGetCellParams;
 * selection painting with and without focus; sort markers set by title clicks; detachment when the
 * data set is destroyed; flat scroll bars; and the footer and last-row layout after size and data
 * changes. GridFixture supplies the shared five-line data set and its columns, while the last test
 * builds its own form. Pixel checks grab the widget and compare colours at chosen points.
 */
#include "DBGridEh.h"

#include "ClientDataSet.h"
#include "TestArtifacts.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyleOption>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Five bill lines: bill, goods, qty, amount, tax rate; grid columns for all, a two-level title
// over qty and amount, sum footers under them and a text footer under the first column.
struct GridFixture {
    TClientDataSet ds;
    TDBGridEh grid;

    GridFixture() {
        ds.FieldDefs.Add(QStringLiteral("f_djh"), ftString, 10);
        ds.FieldDefs.Add(QStringLiteral("f_spmc"), ftString, 20);
        ds.FieldDefs.Add(QStringLiteral("f_gjsl"), ftFloat);
        ds.FieldDefs.Add(QStringLiteral("f_gjje"), ftFloat);
        ds.FieldDefs.Add(QStringLiteral("f_sl"), ftFloat);
        ds.CreateDataSet();
        const QList<QVariantList> rows = {{"B1", QStringLiteral("苹果"), 2.0, 10.5, 13.0},
                                          {"B1", QStringLiteral("梨"), 1.5, 3.25, 13.0},
                                          {"B2", QStringLiteral("香蕉"), 4.0, 8.0, 9.0},
                                          {"B3", QStringLiteral("苹果"), 10.0, 50.0, 0.0},
                                          {"B3", QStringLiteral("桃"), 0.5, 1.125, 13.0}};
        for (const QVariantList& r : rows)
            ds.AppendRecord(r);
        // The formats and label are set on the fields after the records exist; the grid picks them
        // up when it reads cells, as the first test's expectations show.
        ds.FieldByName(QStringLiteral("f_gjje"))->DisplayFormat = QStringLiteral("0.00");
        ds.FieldByName(QStringLiteral("f_sl"))->DisplayFormat = QStringLiteral("#.##%");
        ds.FieldByName(QStringLiteral("f_spmc"))->DisplayLabel = QStringLiteral("商品名称");
        // The cursor is put on the first record before the grid is attached.
        ds.First();
        grid.Columns().AddField(QStringLiteral("f_djh"), QStringLiteral("单据号"), 60);
        // An empty title makes the column fall back to the field's DisplayLabel, as the first test
        // checks.
        grid.Columns().AddField(QStringLiteral("f_spmc"), QString(), 80);
        // The vertical bar splits a title into two levels, and both purchase columns share the
        // upper part, which makes TitleLevels 2.
        grid.Columns().AddField(QStringLiteral("f_gjsl"), QStringLiteral("购进|数量"), 60);
        grid.Columns().AddField(QStringLiteral("f_gjje"), QStringLiteral("购进|金额"), 70);
        grid.Columns().AddField(QStringLiteral("f_sl"), QStringLiteral("税率"), 50);
        grid.Columns()[2]->Footer.ValueType = fvtSum;
        grid.Columns()[3]->Footer.ValueType = fvtSum;
        grid.Columns()[0]->Footer.ValueType = fvtStaticText;
        grid.Columns()[0]->Footer.Value = QStringLiteral("合计");
        // One footer row: static text under the first column and sums under quantity and amount.
        grid.SetFooterRowCount(1);
        grid.SetDataSet(&ds);
        grid.resize(420, 200);
    }
    QStringList shown(int col) {
        // Display text of every model row in one column, top to bottom.
        QStringList out;
        for (int r = 0; r < grid.model()->rowCount(); ++r)
            out << grid.model()->index(r, col).data().toString();
        return out;
    }
    QPoint titlePoint(int col) {
        QHeaderView* h = grid.horizontalHeader();
        // Horizontally the middle of the section and vertically 5 pixels above the header's
        // bottom, so a two-level title is hit in the column's own lower part.
        return QPoint(h->sectionViewportPosition(col) + h->sectionSize(col) / 2, h->height() - 5);
    }
};

} // namespace

TEST(DBGridEh, ShowsTheDataSetThroughItsFormatsAndFollowsItsChanges) {
    GridFixture f;
    EXPECT_EQ(f.grid.model()->rowCount(), 5);
    // 1.125 under mask 0.00 rounds up to 1.13.
    EXPECT_EQ(f.shown(3), QStringList({"10.50", "3.25", "8.00", "50.00", "1.13"}));
    // The percent sign follows the number without scaling it: 13 shows as 13%.
    EXPECT_EQ(f.shown(4), QStringList({"13%", "13%", "9%", "%", "13%"})) << "# shows no digit for 0";
    // Quantity has no DisplayFormat, so 10.0 shows as 10 and 2.0 as 2.
    EXPECT_EQ(f.shown(2), QStringList({"2", "1.5", "4", "10", "0.5"}));
    EXPECT_EQ(f.grid.Columns()[1]->TitleText(), QStringLiteral("商品名称")) << "the field's label";
    EXPECT_EQ(f.grid.TitleLevels(), 2);
    EXPECT_EQ(f.grid.FooterText(0), QStringLiteral("合计"));
    // 10.5 + 3.25 + 8 + 50 + 1.125 = 72.875, shown through the amount mask as 72.88.
    EXPECT_EQ(f.grid.FooterText(3), QStringLiteral("72.88"));
    // 2 + 1.5 + 4 + 10 + 0.5 = 18; the unformatted footer drops the decimals.
    EXPECT_EQ(f.grid.FooterText(2), QStringLiteral("18"));

    // A mask without digits is shown as it stands, in cells and footers.
    f.ds.FieldByName(QStringLiteral("f_gjje"))->DisplayFormat = QStringLiteral("*.**");
    EXPECT_EQ(f.grid.CellText(0, 3), QStringLiteral("*.**"));
    EXPECT_EQ(f.grid.FooterText(3), QStringLiteral("*.**"));
    // Mask restored so the later footers read with two decimals again.
    f.ds.FieldByName(QStringLiteral("f_gjje"))->DisplayFormat = QStringLiteral("0.00");

    // Filter, sort and editing reach the grid through the link; the sums follow the filtered rows.
    f.ds.SetFilterText(QStringLiteral("f_spmc = '苹果'"));
    f.ds.SetFiltered(true);
    EXPECT_EQ(f.shown(0), QStringList({"B1", "B3"}));
    // Only the two apple lines remain: 10.5 + 50 = 60.50.
    EXPECT_EQ(f.grid.FooterText(3), QStringLiteral("60.50"));
    // With quantity also given as the second argument, the order comes out B3 (qty 10) before B1
    // (qty 2).
    f.ds.SetIndexFieldNames(QStringLiteral("f_gjsl"), QStringLiteral("f_gjsl"));
    EXPECT_EQ(f.shown(0), QStringList({"B3", "B1"}));
    // Record 2 of the filtered, sorted view is B1's apple line, so its amount 10.5 becomes 20.
    f.ds.SetRecNo(2);
    f.ds.Edit();
    f.ds.FieldByName(QStringLiteral("f_gjje"))->SetAsFloat(20);
    f.ds.Post();
    EXPECT_EQ(f.shown(3), QStringList({"50.00", "20.00"}));
    // 50 + 20 = 70.00.
    EXPECT_EQ(f.grid.FooterText(3), QStringLiteral("70.00"));
    f.ds.Close();
    // A closed data set leaves no rows and an empty footer.
    EXPECT_EQ(f.grid.model()->rowCount(), 0);
    EXPECT_EQ(f.grid.FooterText(3), QString());
}

TEST(DBGridEh, CursorSelectionRowColoursAndDoubleClick) {
    GridFixture f;
    f.grid.SetRowSelect(true);
    f.grid.SetMultiSelect(true);
    f.grid.OnGetCellParams = [](TDBGridEh*, TColumnEh*, int recNo, TColor& back) {
        // The colour depends on the record number's parity; the values are TColor numbers compared
        // as given.
        back = recNo % 2 ? 16762052 : 16768477;
    };
    f.grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.grid));
    // Row 0 is record 1 (odd) and row 1 is record 2 (even).
    EXPECT_EQ(f.grid.RowColor(0, 1), TColor(16762052));
    EXPECT_EQ(f.grid.RowColor(1, 1), TColor(16768477));

    // The data set's cursor moves the grid's row and the grid's row moves the cursor.
    f.ds.SetRecNo(3);
    // RecNo counts from 1, grid rows from 0.
    EXPECT_EQ(f.grid.currentIndex().row(), 2);
    int clicks = 0;
    f.grid.OnDblClick = [&](TDBGridEh*) {
        ++clicks;
        EXPECT_EQ(f.ds.FieldByName(QStringLiteral("f_spmc"))->AsString(), QStringLiteral("苹果"));
    };
    // Model row 3 is record 4, B3's apple line, which OnDblClick checks through the cursor.
    const QRect row4 = f.grid.visualRect(f.grid.model()->index(3, 1));
    QTest::mouseClick(f.grid.viewport(), Qt::LeftButton, {}, row4.center());
    EXPECT_EQ(f.ds.RecNo(), 4);
    QTest::mouseDClick(f.grid.viewport(), Qt::LeftButton, {}, row4.center());
    EXPECT_EQ(clicks, 1);
    // A Ctrl-click on model row 1 adds record 2 to the selection that already holds record 4.
    QTest::mouseClick(f.grid.viewport(), Qt::LeftButton, Qt::ControlModifier,
                      f.grid.visualRect(f.grid.model()->index(1, 0)).center());
    EXPECT_EQ(f.grid.SelectedRows(), QList<int>({2, 4}));
    f.grid.SelectRecords({5, 1});
    // SelectRecords replaces the selection, and SelectedRows comes back in ascending order.
    EXPECT_EQ(f.grid.SelectedRows(), QList<int>({1, 5}));
    // Double-clicking below the rows is no double-click on a record.
    f.grid.resize(420, 400);
    // With the grid 400 pixels high, the five rows end well above this point near the viewport's
    // bottom.
    QTest::mouseDClick(f.grid.viewport(), Qt::LeftButton, {}, QPoint(20, f.grid.viewport()->height() - 3));
    EXPECT_EQ(clicks, 1);
}

// Without "always show selection" the selected rows are marked only while the grid has the focus.
TEST(DBGridEh, SelectionShownWithoutTheFocusOnlyWhenAlwaysShown) {
    GridFixture f;
    f.grid.SetRowSelect(true);
    f.grid.SetMultiSelect(true);
    f.grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.grid));
    f.grid.SelectRecords({1});
    f.grid.clearFocus();
    const QRect cell = f.grid.visualRect(f.grid.model()->index(0, 1));
    // Compares a pixel just inside the left edge of the selected row's second cell with the
    // palette's highlight colour.
    const auto marked = [&] {
        const QImage image = f.grid.viewport()->grab().toImage();
        return image.pixelColor(cell.left() + 2, cell.center().y()) ==
               f.grid.palette().color(QPalette::Highlight);
    };
    // The focus was cleared, yet the row is marked, so always-show is on until switched off.
    EXPECT_TRUE(marked());
    f.grid.SetAlwaysShowSelection(false);
    EXPECT_FALSE(marked());
    f.grid.setFocus();
    // The focus may not arrive when the window is not active, so the focused check runs only when
    // it did.
    if (f.grid.hasFocus()) {
        EXPECT_TRUE(marked());
    }
}

TEST(DBGridEh, TitleClicksMarkColumnsInTheirOrder) {
    GridFixture f;
    f.grid.SortMarking = true;
    f.grid.MultiSortMarking = true;
    for (int c = 0; c < f.grid.Columns().Count(); ++c)
        f.grid.Columns()[c]->Title.TitleButton = c != 4;
    int changes = 0;
    f.grid.OnSortMarkingChanged = [&](TDBGridEh*) { ++changes; };
    f.grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.grid));
    QWidget* titles = f.grid.horizontalHeader()->viewport();
    // Marked columns in marking order, each as its index plus + for up or - otherwise; 3-0+ means
    // column 3 down, then column 0 up.
    const auto markers = [&] {
        QString s;
        for (TColumnEh* c : f.grid.SortMarkedColumns())
            s += QString::number(c->Index()) +
                 (c->Title.SortMarker() == smUpEh ? QLatin1Char('+') : QLatin1Char('-'));
        return s;
    };
    QTest::mouseClick(titles, Qt::LeftButton, {}, f.titlePoint(3));
    EXPECT_EQ(markers(), QStringLiteral("3+"));
    QTest::mouseClick(titles, Qt::LeftButton, Qt::ControlModifier, f.titlePoint(0));
    // A Ctrl-click on an already marked column turns its marker without moving it in the order.
    QTest::mouseClick(titles, Qt::LeftButton, Qt::ControlModifier, f.titlePoint(3));
    EXPECT_EQ(markers(), QStringLiteral("3-0+")) << "marking order kept when a marker turns";
    // Column 0 is second in the marking order, and SortIndex counts from 1.
    EXPECT_EQ(f.grid.Columns()[0]->Title.SortIndex(), 2);
    QTest::mouseClick(titles, Qt::LeftButton, {}, f.titlePoint(4));
    EXPECT_EQ(markers(), QStringLiteral("3-0+")) << "no title button";
    QTest::mouseClick(titles, Qt::LeftButton, {}, f.titlePoint(1));
    EXPECT_EQ(markers(), QStringLiteral("1+")) << "a plain click starts over";
    // The clicks on columns 3, 0, 3 and 1 each raised the event; the click on 4 did not.
    EXPECT_EQ(changes, 4);
    f.grid.MultiSortMarking = false;
    // With multi-marking off, Ctrl acts like a plain click and replaces the marks.
    QTest::mouseClick(titles, Qt::LeftButton, Qt::ControlModifier, f.titlePoint(2));
    EXPECT_EQ(markers(), QStringLiteral("2+"));
    f.grid.Columns()[2]->Title.SetSortMarker(smNoneEh);
    EXPECT_EQ(markers(), QString());

    // Markers set in code and a hidden column, for the saved screenshot of titles and footer.
    f.grid.Columns()[3]->Title.SetSortMarker(smDownEh);
    f.grid.Columns()[0]->Title.SetSortMarker(smUpEh);
    f.grid.Columns()[1]->SetVisible(false);
    QApplication::processEvents();
    const QImage shot = f.grid.grab().toImage();
    // The image goes to the test artifacts for inspection; only the save itself is checked.
    EXPECT_TRUE(shot.save(TestArtifactPath(QStringLiteral("dbgrid-titles-footer.png"))));
}

TEST(DBGridEh, ADataSetThatGoesFirstLeavesTheGridEmpty) {
    TDBGridEh grid;
    grid.Columns().AddField(QStringLiteral("f_a"));
    {
        TClientDataSet ds;
        ds.FieldDefs.Add(QStringLiteral("f_a"), ftString, 4);
        ds.CreateDataSet();
        ds.AppendRecord({"x"});
        grid.SetDataSet(&ds);
        EXPECT_EQ(grid.model()->rowCount(), 1);
    }
    // Once the data set is destroyed, the grid reports no data set, no rows and empty cells.
    EXPECT_EQ(grid.DataSet(), nullptr);
    EXPECT_EQ(grid.model()->rowCount(), 0);
    EXPECT_EQ(grid.CellText(0, 0), QString());
}

// Under the grid's own style sheet its scroll bars still paint flat: plain groove, plain slider.
TEST(DBGridEh, ScrollBarsPaintFlatUnderTheGridsStyleSheet) {
    GridFixture f;
    // 90 pixels leaves too little height for five rows, titles and footer, so the vertical bar
    // must appear, as the ASSERT below requires.
    f.grid.resize(200, 90);
    f.grid.show();
    QApplication::processEvents();
    QScrollBar* bar = f.grid.verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    const QImage image = bar->grab().toImage();
    // The option is filled from the bar's own range, value and page step, so the style returns the
    // slider rectangle the bar painted.
    QStyleOptionSlider o;
    o.initFrom(bar);
    o.orientation = bar->orientation();
    o.minimum = bar->minimum();
    o.maximum = bar->maximum();
    o.sliderPosition = o.sliderValue = bar->value();
    o.pageStep = bar->pageStep();
    const QRect slider =
        bar->style()->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarSlider, bar);
    ASSERT_TRUE(slider.isValid());
    EXPECT_EQ(image.pixelColor(slider.center()), QColor(0xCD, 0xCD, 0xCD));
    // Two pixels below the slider lies the groove, which must be a single plain colour.
    EXPECT_EQ(image.pixelColor(slider.center().x(), slider.bottom() + 2), QColor(0xF0, 0xF0, 0xF0));
}

// A shown grid in a window, as the query forms hold it: the footer row stands whole right above the
// horizontal scroll bar (the frame when there is none) and Ctrl+End brings the last row fully into
// view above it, after every change of size, rows, order or columns.
TEST(DBGridEh, FooterStaysWholeAboveTheScrollBarWithTheLastRowAboveIt) {
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    TClientDataSet ds;
    ds.FieldDefs.Add(QStringLiteral("f_a"), ftString, 10);
    ds.FieldDefs.Add(QStringLiteral("f_b"), ftFloat);
    const auto fill = [&] {
        ds.CreateDataSet();
        // 47 records R0 to R46 with f_b 0 to 46; the filter, once switched on, keeps f_b below 3,
        // leaving 3 rows.
        for (int i = 0; i < 47; ++i)
            ds.AppendRecord({QStringLiteral("R%1").arg(i), double(i)});
        ds.First();
    };
    fill();
    // Installed now but only applied when SetFiltered(true) runs.
    ds.SetFilter([](const TClientDataSet& d) { return d.FieldByName(QStringLiteral("f_b"))->AsFloat() < 3; });
    auto* grid = new TDBGridEh(&form);
    layout->addWidget(grid);
    // Two 300-pixel columns are wider than the 500-pixel form, so a horizontal scroll bar shows
    // until the first column is narrowed.
    grid->Columns().AddField(QStringLiteral("f_a"), QStringLiteral("A"), 300);
    grid->Columns().AddField(QStringLiteral("f_b"), QStringLiteral("B"), 300);
    grid->Columns()[1]->Footer.ValueType = fvtSum;
    grid->SetFooterRowCount(1);
    grid->SetDataSet(&ds);
    form.resize(500, 300);
    form.show();

    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Step> steps = {
        {"shown", [] {}},
        {"maximized", [&] { form.resize(1366, 700); }},
        {"filtered to 3 rows", [&] { ds.SetFiltered(true); }},
        {"filter off", [&] { ds.SetFiltered(false); }},
        {"restored", [&] { form.resize(500, 300); }},
        {"sorted", [&] { ds.SetIndexFieldNames(QStringLiteral("f_b"), QStringLiteral("f_b")); }},
        {"a column hidden", [&] { grid->Columns()[1]->SetVisible(false); }},
        {"the column back", [&] { grid->Columns()[1]->SetVisible(true); }},
        {"a narrow column", [&] { grid->Columns()[0]->SetWidth(40); }},
        {"queried again",
         [&] {
             ds.Close();
             // Closing and refilling replaces every record under the grid that stays attached.
             fill();
         }},
        {"3 rows in a small window",
         [&] {
             ds.SetFiltered(true);
             form.resize(400, 180);
         }},
        {"all rows while hidden",
         [&] {
             // Changes made while the form is hidden must still be laid out correctly once it is
             // shown again.
             form.hide();
             ds.SetFiltered(false);
             form.resize(700, 450);
             form.show();
         }},
        {"resized while hidden",
         [&] {
             form.hide();
             form.resize(600, 333);
             form.show();
         }},
    };
    const int rowHeight = grid->DefaultRowHeight();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        QApplication::processEvents();
        const QRect rows = grid->viewport()->geometry();
        const QScrollBar* bar = grid->horizontalScrollBar();
        // The line the footer must end on: the top of the horizontal scroll bar in grid
        // coordinates, or the inner edge of the bottom frame when there is no bar.
        const int floor =
            bar->isVisible() ? bar->mapTo(grid, QPoint()).y() : grid->height() - grid->frameWidth();
        // The footer takes exactly one row height between the rows' viewport and that line.
        EXPECT_EQ(rows.bottom() + 1 + rowHeight, floor);
        // painted yellow under its top line for the whole row height (the first column has no text)
        const QImage shot = grid->grab().toImage();
        int yellow = 0;
        // From below the footer's top line up to the floor there are floor - (bottom + 2) =
        // rowHeight - 1 pixels, and each must have the footer colour.
        for (int y = rows.bottom() + 2; y < floor; ++y)
            yellow += shot.pixelColor(rows.left() + 4, y) == ColorToQColor(grid->FooterColor());
        EXPECT_EQ(yellow, rowHeight - 1);

        // Index of the last row the data set now shows: 2 when filtered, 46 otherwise.
        const int last = grid->model()->rowCount() - 1;
        const auto lastRowInView = [&] {
            // The last row must start inside the viewport and end at or above its height, so it is
            // seen whole.
            EXPECT_GE(grid->rowViewportPosition(last), 0);
            EXPECT_LE(grid->rowViewportPosition(last) + grid->rowHeight(last), rows.height());
        };
        grid->setFocus();
        // Ctrl+Home first, so that Ctrl+End always has to scroll.
        QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(grid->currentIndex().row(), last);
        lastRowInView();
        grid->verticalScrollBar()->setValue(0);
        // Scrolling to the top and then to the bottom through the bar must also leave the last row
        // whole.
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
        lastRowInView();
    }
}

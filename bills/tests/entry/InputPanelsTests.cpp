// The entry form's shelf-life panel, production-date check, sampling and return-price history on a
// scripted server (current date 15 December 2024).
#include "BillLinePanels.h"
#include "InputFormFixture.h"
#include "UnitHint.h"

#include <QApplication>
#include <QLabel>
#include <QSpinBox>

namespace {

// Fixture for the shelf-life and history panels. The helpers find widgets by object name through W
// and build on the InputLines helpers (OpenWithLine, Cells, Cursor, Cell).
class InputPanels : public InputLines {
protected:
    QSpinBox* Spin(const char* name) const { return W<QSpinBox>(name); }
    QWidget* ShelfPanel() const { return W<QWidget>("pnlBzqInput"); }
    QWidget* HistoryPanel() const { return W<QWidget>("Pnlthlsjj"); }
    TListView* HistoryList() const { return W<TListView>("Lvlsjj"); }
    // Sets the three boxes in year, month, day order. Setting a value does not move focus, so the
    // tests focus the day box before pressing Enter in it.
    void TypeDate(int year, int month, int day) {
        Spin("SpeYear")->setValue(year);
        Spin("SpeMonth")->setValue(month);
        Spin("SpeDay")->setValue(day);
    }
    // Joins the first three sub-items of each history row with '/', as in "2024-11-02/5/5.65". One
    // list compare then checks the date, price and tax price of every row in order.
    QStringList ListRows() const {
        QStringList rows;
        for (int i = 0; i < HistoryList()->ItemCount(); ++i) {
            const QTreeWidgetItem* item = HistoryList()->Item(i);
            rows << TListView::SubItem(item, 0) + QLatin1Char('/') + TListView::SubItem(item, 1) +
                        QLatin1Char('/') + TListView::SubItem(item, 2);
        }
        return rows;
    }
    // A second line in row 2, so that the cursor can leave row 1.
    TInCounterRecord& SecondLine() {
        // The record is added to the lines before its cells are typed, so row 2 has a line behind
        // it. Its goods code differs from row 1's.
        TInCounterRecord& line = *form->Lines().Add();
        line.FSpbm = QStringLiteral("020001");
        line.FDwbl = 1;
        line.FLsdj = 15.9;
        Cells({{BillCol::Goods, "020001"}, {BillCol::LooseQty, "2"}}, 2);
        return line;
    }
};

} // namespace

TEST_F(InputPanels, ShelfLifeButtonOpensOnlyForALineWithAShelfLifeAndCountsBackFromTheExpiryDate) {
    TInCounterRecord& line = OpenWithLine();
    QAbstractButton* button = W<QAbstractButton>("btnbzq");

    // A negative shelf life makes the button do nothing.
    line.FBzq = -1;
    button->click();
    EXPECT_FALSE(ShelfPanel()->isVisible()) << "a negative shelf life";
    // Row 2 has no line, so the button does nothing there either.
    Cursor(BillCol::Goods, 2);
    button->click();
    EXPECT_FALSE(ShelfPanel()->isVisible()) << "a row without a line";

    // With a 30-day shelf life and expiry 2024-01-31, the panel opens on the production date 30
    // days earlier: 31 January minus 30 days gives 1 January 2024.
    Cursor(BillCol::LooseQty, 1);
    line.FBzq = 30;
    line.FDqrq = QStringLiteral("20240131");
    button->click();
    ASSERT_TRUE(ShelfPanel()->isVisible());
    EXPECT_EQ(Spin("SpeYear")->value(), 2024);
    EXPECT_EQ(Spin("SpeMonth")->value(), 1);
    EXPECT_EQ(Spin("SpeDay")->value(), 1);
    // The label shows the shelf-life days followed by its unit text.
    EXPECT_EQ(W<QLabel>("LblBzq")->text(), QStringLiteral("30天"));
    EXPECT_EQ(Focused(), Spin("SpeYear"));

    // Enter walks year, month, day; Esc in the day box closes the panel and skips the next prompt.
    QTest::keyClick(Spin("SpeYear"), Qt::Key_Return);
    EXPECT_EQ(Focused(), Spin("SpeMonth"));
    // Down moves on like Enter.
    QTest::keyClick(Spin("SpeMonth"), Qt::Key_Down);
    EXPECT_EQ(Focused(), Spin("SpeDay"));
    // Esc closes the panel without touching the line's expiry date. It sets ShelfLifeDone, the
    // flag that keeps the panel from opening by itself again (see the control test below).
    QTest::keyClick(Spin("SpeDay"), Qt::Key_Escape);
    EXPECT_FALSE(ShelfPanel()->isVisible());
    EXPECT_TRUE(form->EntryState().ShelfLifeDone);
    EXPECT_EQ(Focused(), Grid());
    EXPECT_EQ(line.FDqrq, QStringLiteral("20240131"));

    // Esc in the year box leaves the panel through the grid: the same exit.
    form->EntryState().ShelfLifeDone = false;
    button->click();
    QTest::keyClick(Spin("SpeYear"), Qt::Key_Escape);
    EXPECT_FALSE(ShelfPanel()->isVisible());
    EXPECT_TRUE(form->EntryState().ShelfLifeDone);
}

TEST_F(InputPanels, TakingADateFromThePanel) {
    // FBzq 10 makes the expiry date the production date plus ten days. FPhhs 1 makes this a batch
    // line, whose production-date cell shows the taken date.
    TInCounterRecord& line = OpenWithLine();
    line.FBzq = 10;
    line.FPhhs = 1;
    // Each case opens the panel, types a date and presses Enter in the day box. The day box allows
    // up to 31, so 2024-02-30 reaches the form's own date check. In the month-end case, 2024-11-25
    // plus 10 days gives 2024-12-05.
    const struct {
        const char* name;
        int year, month, day;
        QString box; // expected message, empty: taken
        QString production, expiry;
    } cases[] = {
        {"one day after today", 2024, 12, 16, "生产日期不能超过当前日期!", "", ""},
        {"a day February lacks", 2024, 2, 30, "录入的数据有误!", "", ""},
        {"today", 2024, 12, 15, "", "20241215", "20241225"},
        {"across a month end", 2024, 11, 25, "", "20241125", "20241205"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The dates are cleared so that a refused case can be seen to write nothing.
        line.FScrq.clear();
        line.FDqrq.clear();
        boxes.ClearRecords();
        W<QAbstractButton>("btnbzq")->click();
        TypeDate(c.year, c.month, c.day);
        // The answer is queued before the key so that the modal box the key raises is accepted and
        // the test goes on.
        if (!c.box.isEmpty())
            boxes.Then(TModalDriver::Accept());
        Spin("SpeDay")->setFocus();
        QTest::keyClick(Spin("SpeDay"), Qt::Key_Return);
        if (!c.box.isEmpty()) {
            ExpectOneBox(c.box, QStringLiteral("错误"));
            EXPECT_TRUE(ShelfPanel()->isVisible()) << "the panel stays open";
            EXPECT_EQ(line.FScrq, QString());
            EXPECT_EQ(line.FDqrq, QString());
            // Esc closes the still-open panel so that the next case starts from a closed one.
            Spin("SpeDay")->setFocus();
            QTest::keyClick(Spin("SpeDay"), Qt::Key_Escape);
            continue;
        }
        EXPECT_EQ(boxes.Count(), 0);
        EXPECT_FALSE(ShelfPanel()->isVisible());
        // Taking a date leaves ShelfLifeDone false; only the Esc exit sets it.
        EXPECT_FALSE(form->EntryState().ShelfLifeDone);
        EXPECT_EQ(line.FScrq, c.production);
        EXPECT_EQ(line.FDqrq, c.expiry);
        EXPECT_EQ(Text("edtdqrq_"), c.expiry);
        EXPECT_EQ(Text("edtscrq_"), c.production) << "the line panel shows the date at once";
        EXPECT_EQ(Cell(BillCol::ProdDate), c.production) << "a batch line shows the date it saves";
    }
}

TEST_F(InputPanels, ShelfLifeControlDecidesWhenThePanelOpensByItself) {
    TInCounterRecord& line = OpenWithLine();
    // Control 0 never opens the panel. Control 1 opens it only for a positive shelf life and an
    // empty expiry. Control 2 also opens it at shelf life 0. In every control shown, a line that
    // already has an expiry date keeps the panel closed.
    const struct {
        int control;
        int shelfLife;
        QString expiry;
        bool opens;
    } cases[] = {
        {0, 10, "", false}, {1, 10, "", true}, {1, 0, "", false},         {1, 10, "20250101", false},
        {2, 0, "", true},   {2, 10, "", true}, {2, 0, "20250101", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "control " << c.control << ", shelf life " << c.shelfLife
                                        << ", expiry " << c.expiry.toStdString());
        W<QComboBox>("FCzbqkz")->setCurrentIndex(c.control);
        line.FBzq = c.shelfLife;
        line.FDqrq = c.expiry;
        // A previous Esc would have set the flag and suppressed the opening, so it is cleared in
        // every case.
        form->EntryState().ShelfLifeDone = false;
        // The cursor first sits on the line and then moves to another cell of the same row. That
        // move is what lets the form open the panel.
        Cursor(BillCol::LooseQty, 1);
        Grid()->MoveTo(BillCol::Price, 1); // the cell selection of the same row
        EXPECT_EQ(ShelfPanel()->isVisible(), c.opens);
        if (c.opens) {
            EXPECT_EQ(Focused(), Spin("SpeYear"));
            // The boxes start on today: 2024 x 10000 + 12 x 100 + 15 = 20241215.
            EXPECT_EQ(Spin("SpeYear")->value() * 10000 + Spin("SpeMonth")->value() * 100 +
                          Spin("SpeDay")->value(),
                      20241215)
                << "today";
        }
        // Hidden directly, so the next case starts with the panel closed and without setting the
        // flag.
        ShelfPanel()->hide();
    }
}

TEST_F(InputPanels, ProductionDateColumnInBothDateModes) {
    TInCounterRecord& line = OpenWithLine();
    // A batch line, so the production-date cell is editable.
    line.FPhhs = 1;
    const struct {
        const char* name;
        int mode; // 0 the typed date is the production date, 1 the expiry date
        int shelfLife;
        QString text;
        bool passes;
        QString box;
        QString production, expiry, cell;
    } cases[] = {
        {"expiry date typed", 1, 10, "20241115", true, "", "20241105", "20241115", "20241105"},
        {"production date, no shelf life", 0, 0, "20241201", true, "", "20241201", "20241201", "20241201"},
        {"production date with a shelf life", 0, 30, "20241201", true, "", "20241201", "20241231",
         "20241201"},
        {"no date", 0, 10, "2024AB01", false, "录入的数据有误!", "old", "old", "20241201"},
        {"production date after today", 1, 10, "20241230", false, "生产日期不能超过当前日期!", "20241220",
         "20241230", "20241220"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.ClearRecords();
        W<QComboBox>("cmbRqkz")->setCurrentIndex(c.mode);
        line.FBzq = c.shelfLife;
        // "old" marks both dates, so a case that writes nothing is visible.
        line.FScrq = line.FDqrq = QStringLiteral("old");
        Cursor(BillCol::ProdDate, 1);
        Grid()->SetCells(BillCol::ProdDate, 1, c.text);
        if (!c.box.isEmpty())
            boxes.Then(TModalDriver::Accept());
        QTest::keyClick(Grid(), Qt::Key_Return);
        if (c.box.isEmpty())
            EXPECT_EQ(boxes.Count(), 0);
        else
            ExpectOneBox(c.box, QStringLiteral("错误"));
        // Refused text keeps the cursor in the column; taken text moves it on.
        EXPECT_EQ(Grid()->Col() != BillCol::ProdDate, c.passes) << "the cursor moves on only when taken";
        EXPECT_EQ(line.FScrq, c.production);
        EXPECT_EQ(line.FDqrq, c.expiry);
        // For the text that is no date, the cell and the panel edits are not checked.
        if (c.passes || c.text != "2024AB01") {
            EXPECT_EQ(Cell(BillCol::ProdDate), c.cell);
            EXPECT_EQ(Text("edtscrq_"), c.production) << "the line panel shows the dates the line holds";
            EXPECT_EQ(Text("edtdqrq_"), c.expiry);
        }
    }
}

TEST_F(InputPanels, EnterOnTheDateABatchLineShowsTakesNothingNew) {
    TInCounterRecord& line = OpenWithLine();
    line.FPhhs = 1;
    line.FBzq = 30;
    // Mode 1 is set with a 30-day shelf life, so any typed text would be read as an expiry date
    // and counted back 30 days.
    W<QComboBox>("cmbRqkz")->setCurrentIndex(1); // a typed date is the expiry date
    // Enters in the production-date cell. An empty argument leaves the cell showing what the form
    // put there.
    const auto enterInColumn = [&](const QString& text) {
        Cursor(BillCol::ProdDate, 1);
        if (!text.isEmpty())
            Grid()->SetCells(BillCol::ProdDate, 1, text);
        QTest::keyClick(Grid(), Qt::Key_Return);
        EXPECT_NE(Grid()->Col(), BillCol::ProdDate) << "the cursor moves on";
    };
    // The cell always shows the production date, while the panel edit shows the expiry date.
    const auto expectDates = [&](const char* production, const char* expiry) {
        EXPECT_EQ(line.FScrq, QLatin1String(production));
        EXPECT_EQ(line.FDqrq, QLatin1String(expiry));
        EXPECT_EQ(Cell(BillCol::ProdDate), QLatin1String(production));
        EXPECT_EQ(Text("edtdqrq_"), QLatin1String(expiry));
    };

    // The production date from the panel, then Enter on the cell that shows it.
    Cursor(BillCol::LooseQty, 1);
    W<QAbstractButton>("btnbzq")->click();
    TypeDate(2024, 11, 20);
    Spin("SpeDay")->setFocus();
    QTest::keyClick(Spin("SpeDay"), Qt::Key_Return);
    expectDates("20241120", "20241220");
    enterInColumn(QString());
    expectDates("20241120", "20241220");

    // An expiry date typed into the cell, then a second Enter on the production date it shows.
    enterInColumn(QStringLiteral("20241210"));
    expectDates("20241110", "20241210");
    enterInColumn(QString());
    expectDates("20241110", "20241210");

    // A changed text is read as the date the mode names.
    enterInColumn(QStringLiteral("20241130"));
    expectDates("20241031", "20241130");
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(InputPanels, SamplingMarksAnEmptyBillAndRefusesPositiveLines) {
    ASSERT_TRUE(Open());
    QAbstractButton* sampling = W<QAbstractButton>("btnCj");
    QLineEdit* waybill = W<QLineEdit>("edtYhdh");
    // On an empty bill the button stays down, writes its fixed text into the waybill box and makes
    // that box read-only. A second click clears the text and makes the box editable again.
    sampling->click();
    EXPECT_TRUE(sampling->isChecked());
    EXPECT_EQ(waybill->text(), QStringLiteral("抽检"));
    EXPECT_TRUE(waybill->isReadOnly());
    sampling->click();
    EXPECT_EQ(waybill->text(), QString());
    EXPECT_FALSE(waybill->isReadOnly());
    // The form is closed and the base unit finalized before a second form is opened, this time
    // with a line.
    form->Close();
    form = nullptr;
    FinalizeBaseFormUnit();

    // With jjkz 0, prices may be typed.
    OpenWithLine({{"jjkz", "0"}});
    sampling = W<QAbstractButton>("btnCj");
    waybill = W<QLineEdit>("edtYhdh");
    // With a line on the bill, the click is refused with a warning. The button comes back up and
    // the typed waybill text is kept.
    waybill->setText(QStringLiteral("Y1"));
    boxes.Then(TModalDriver::Accept());
    sampling->click();
    ExpectOneBox(QStringLiteral("已经有数据不能抽检!"), QStringLiteral("警告"));
    EXPECT_FALSE(sampling->isChecked());
    EXPECT_EQ(waybill->text(), QStringLiteral("Y1"));

    // A sampling bill (the button down before the first line) takes returns only.
    sampling->setChecked(true);
    for (const char* qty : {"5", "-5"}) {
        SCOPED_TRACE(qty);
        boxes.ClearRecords();
        Cells({{BillCol::LooseQty, qty}, {BillCol::Price, "2.5"}});
        // ValidateLine(1) is told that the loose quantity is the column that changed.
        form->EntryState().ChangedColumn = BillCol::LooseQty;
        const bool positive = qty[0] != '-';
        // The negative quantity may raise a further box from the later checks, so an answer is
        // always queued.
        boxes.Then(TModalDriver::Accept()); // a return goes on to the business check
        const bool valid = Entry().ValidateLine(1);
        if (positive) {
            EXPECT_FALSE(valid);
            ExpectOneBox(QStringLiteral("抽检方式下商品只能做退货!"), QStringLiteral("警告"));
        } else {
            // A return passes the sampling check: none of its boxes carries the sampling message.
            for (const TDialogRecord& r : boxes.Records())
                EXPECT_NE(r.Text, QStringLiteral("抽检方式下商品只能做退货!"));
        }
    }
}

TEST_F(InputPanels, GiftMarkingZeroesThePurchaseFiguresOfTheRow) {
    TInCounterRecord& line = OpenWithLine();
    // Row 1 gets priced: 4 x 2.5 = 10.00, with tax 2.825 and 11.30, and a reason text.
    Cells({{BillCol::LooseQty, "4"},
           {BillCol::Price, "2.5"},
           {BillCol::Amount, "10.00"},
           {BillCol::TaxPrice, "2.825"},
           {BillCol::TaxAmount, "11.30"},
           {BillCol::InputTax, "1.30"},
           {BillCol::ReasonText, "破损"}});
    // MarkGift(1) sets the line's gift flag and the gift button. It zeroes the prices in
    // four-decimal form and the amounts in two-decimal form, keeps the reason, and colours the
    // row's goods cell.
    Entry().MarkGift(1);
    EXPECT_TRUE(line.FZpbz);
    EXPECT_TRUE(W<QAbstractButton>("btnpresent")->isChecked());
    for (const auto& [col, text] : {std::pair{BillCol::Price, "0.0000"},
                                    {BillCol::TaxPrice, "0.0000"},
                                    {BillCol::Amount, "0.00"},
                                    {BillCol::TaxAmount, "0.00"},
                                    {BillCol::InputTax, "0.00"},
                                    {BillCol::ReasonText, "破损"}})
        EXPECT_EQ(Cell(col), QString::fromUtf8(text)) << col;
    EXPECT_EQ(Grid()->CellColor(BillCol::Goods, 1), TColor(8241578));
}

TEST_F(InputPanels, ReturnPriceHistoryListsEachPriceOnceAndActsOnlyOnItsLine) {
    TInCounterRecord& line = OpenWithLine({{"jjkz", "0"}});
    SecondLine();
    Grid()->SetRowCount(5);
    // The first two rows share the price 5 / 5.65. The list keeps only the first of them
    // (2024-11-02) and shows its date with dashes.
    fake.On(CoorDisp::QueryGoodsHistory, ghkPurchasePrices, QString(),
            TFakeAnswer::Ok(
                MakePacket({"f_zdrq", "f_gjdj", "f_hsgjdj"},
                           {{"20241102", 5.0, 5.65}, {"20241020", 5.0, 5.65}, {"20240915", 6.0, 6.78}})));
    // Enter in the loose quantity turns the line negative; the cell selection opens the history.
    Cursor(BillCol::LooseQty, 1);
    Grid()->SetCells(BillCol::LooseQty, 1, QStringLiteral("-5"));
    QTest::keyClick(Grid(), Qt::Key_Return);
    ASSERT_TRUE(HistoryPanel()->isVisible());
    EXPECT_EQ(Focused(), W<QWidget>("edtjjmon"));

    QSpinBox* months = Spin("edtjjmon");
    // Only Enter in the month box sends the query. The tab-separated command carries the period,
    // supplier 0301, goods 010001 and the six months typed.
    months->setValue(6);
    QTest::keyClick(months, Qt::Key_Return);
    ASSERT_EQ(fake.CallsTo(CoorDisp::QueryGoodsHistory).size(), 1);
    EXPECT_EQ(fake.CallsTo(CoorDisp::QueryGoodsHistory)[0].Command,
              QStringLiteral("202412\t0301\t010001\t6\t5"));
    EXPECT_EQ(ListRows(), QStringList({"2024-11-02/5/5.65", "2024-09-15/6/6.78"}));
    EXPECT_TRUE(HistoryPanel()->isVisible()) << "mode 1 waits for the user's choice";
    // Esc in the list closes only the panel: no box, and the form stays.
    QTest::keyClick(HistoryList(), Qt::Key_Escape);
    EXPECT_FALSE(HistoryPanel()->isVisible()) << "Esc closes the panel, not the form";
    EXPECT_EQ(boxes.Count(), 0);
    // Reopened and queried again, so the list is filled for the choice below.
    form->Panels()->ShowReturnPriceHistory(1);
    QTest::keyClick(months, Qt::Key_Return);

    // Taking the second price: the line's prices with its tax rate.
    HistoryList()->SelectItem(1);
    QTest::keyClick(HistoryList(), Qt::Key_Return);
    EXPECT_FALSE(HistoryPanel()->isVisible());
    EXPECT_DOUBLE_EQ(line.FGjdj, 6);
    EXPECT_NEAR(line.FHsdj, 6.78, 1e-9);
    EXPECT_EQ(Cell(BillCol::Price), QStringLiteral("6.0000"));
    EXPECT_EQ(Cell(BillCol::TaxPrice), QStringLiteral("6.7800"));
    EXPECT_EQ(Cell(BillCol::Amount), QStringLiteral("-30.00"));

    // Opened again, the panel acts on the line it was opened for only.
    form->Panels()->ShowReturnPriceHistory(1);
    Cursor(BillCol::LooseQty, 2);
    HistoryList()->SelectItem(0);
    QTest::keyClick(HistoryList(), Qt::Key_Return);
    EXPECT_FALSE(HistoryPanel()->isVisible());
    EXPECT_DOUBLE_EQ(line.FGjdj, 6);
    EXPECT_DOUBLE_EQ(form->Lines().Items(1)->FGjdj, 0);
}

TEST_F(InputPanels, HistoryModeThreeTakesTheHighestPriceAndAnEmptyHistoryChangesNothing) {
    // thjjclfs 3 takes the highest price without waiting for a choice. The line starts at price
    // 2.5 and quantity -2.
    TInCounterRecord& line = OpenWithLine({{"jjkz", "0"}, {"thjjclfs", "3"}});
    Cells({{BillCol::LooseQty, "-2"}});
    QSpinBox* months = Spin("edtjjmon");

    // An empty answer leaves the panel open with no rows, and the price stays 2.5.
    fake.On(CoorDisp::QueryGoodsHistory, ghkPurchasePrices, QString(),
            TFakeAnswer::Ok(MakePacket({"f_zdrq", "f_gjdj", "f_hsgjdj"}, {})));
    form->Panels()->ShowReturnPriceHistory(1);
    QTest::keyClick(months, Qt::Key_Return);
    EXPECT_TRUE(HistoryPanel()->isVisible()) << "nothing found: the panel stays";
    EXPECT_EQ(HistoryList()->ItemCount(), 0);
    EXPECT_DOUBLE_EQ(line.FGjdj, 2.5);

    // {5, 5.12345, 6} takes the highest price, 6. {5.12345, 3} takes 5.12345 rounded to four
    // decimals: 5.1235 in both the line and the cell. {0, -1} takes 0. Each row's tax price is p x
    // 1.13.
    const struct {
        QList<double> prices;
        double taken;
        QString cell;
    } cases[] = {{{5, 5.12345, 6}, 6, "6.0000"}, {{5.12345, 3}, 5.1235, "5.1235"}, {{0, -1}, 0, "0.0000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell.toStdString());
        QList<QVariantList> rows;
        for (double p : c.prices)
            rows << QVariantList{"20241101", p, p * 1.13};
        fake.On(CoorDisp::QueryGoodsHistory, ghkPurchasePrices, QString(),
                TFakeAnswer::Ok(MakePacket({"f_zdrq", "f_gjdj", "f_hsgjdj"}, rows)));
        Cursor(BillCol::LooseQty, 1);
        form->Panels()->ShowReturnPriceHistory(1);
        QTest::keyClick(months, Qt::Key_Return);
        EXPECT_FALSE(HistoryPanel()->isVisible());
        EXPECT_DOUBLE_EQ(line.FGjdj, c.taken);
        EXPECT_EQ(Cell(BillCol::Price), c.cell);
    }

    // A failed query shows the host's errors and changes nothing.
    fake.On(CoorDisp::QueryGoodsHistory, ghkPurchasePrices, QString(), TFakeAnswer::Failed({"历史查询失败"}));
    form->Panels()->ShowReturnPriceHistory(1);
    boxes.Then(TModalDriver::Accept());
    QTest::keyClick(months, Qt::Key_Return);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Last().Text.contains(QStringLiteral("历史查询失败")));
    EXPECT_TRUE(HistoryPanel()->isVisible());
    EXPECT_DOUBLE_EQ(line.FGjdj, 0);
}

TEST_F(InputPanels, AFailedOrderQueryShowsTheHostsErrorsAndLeavesTheBillAsItWas) {
    ASSERT_TRUE(Open());
    FillHeader();
    // The order list query fails. Its command carries the period, the supplier 0301 and 8.
    fake.On(CoorDisp::QueryOrders, oqkOrderList, QString(), TFakeAnswer::Failed({"订单列表不可用"}));
    boxes.Then(TModalDriver::Accept());
    W<QAbstractButton>("btnddd")->click();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Last().Text.contains(QStringLiteral("订单列表不可用")));
    ASSERT_EQ(fake.CallsTo(CoorDisp::QueryOrders).size(), 1);
    EXPECT_EQ(fake.CallsTo(CoorDisp::QueryOrders)[0].Command, QStringLiteral("202412\t0301\t8"));

    // The lines of the chosen order cannot be read: the waybill and the bill stay as they were.
    W<QLineEdit>("edtYhdh")->setText(QStringLiteral("Y7"));
    fake.On(CoorDisp::QueryOrders, oqkOrderLines, QString(), TFakeAnswer::Failed({"订单明细不可用"}));
    // The box handler records whether any visible TFrmHint top-level window exists at the moment
    // the error box shows. Then it accepts the box.
    bool waitShown = true;
    boxes.Then([&](QWidget* box) {
        waitShown = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            waitShown = waitShown || (qobject_cast<TFrmHint*>(w) && w->isVisible());
        TModalDriver::Accept()(box);
    });
    // Importing order 0000000009 of department 0101 fails. Nothing is added, the typed waybill
    // stays, and the info panel stays hidden.
    form->ImportOrderLines(QStringLiteral("0101"), QStringLiteral("0000000009"));
    EXPECT_FALSE(waitShown) << "the please-wait form is gone before the errors show";
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_TRUE(boxes.Last().Text.contains(QStringLiteral("订单明细不可用")));
    EXPECT_EQ(fake.CallsTo(CoorDisp::QueryOrders).last().Command,
              QStringLiteral("202412\t0101\t8\t0000000009"));
    EXPECT_EQ(form->Lines().Count(), 0);
    EXPECT_EQ(Text("edtYhdh"), QStringLiteral("Y7"));
    EXPECT_FALSE(W<QWidget>("pnlInfo")->isVisible());
}

TEST_F(InputPanels, PanelsAsDesignedAndAClickInTheGridClosesTheShelfLifePanel) {
    // The spin boxes must hold the ranges and start values shown below before any panel is opened.
    TInCounterRecord& line = OpenWithLine({{"jjkz", "0"}}); // prices may be typed
    const auto labels = [](QWidget* panel) {
        QStringList texts;
        for (const QLabel* l : panel->findChildren<QLabel*>())
            texts << l->text();
        return texts;
    };
    EXPECT_EQ(ShelfPanel()->size(), QSize(238, 62));
    for (const char* text : {"保质期", "生产日期:", "年", "月", "日", "保质期:"})
        EXPECT_TRUE(labels(ShelfPanel()).contains(QString::fromUtf8(text))) << text;
    EXPECT_EQ(HistoryPanel()->size(), QSize(212, 139));
    for (const char* text : {"退货历史进价", "查询月数:"})
        EXPECT_TRUE(labels(HistoryPanel()).contains(QString::fromUtf8(text))) << text;
    const struct {
        const char* spin;
        int low, high, value;
    } spins[] = {
        {"SpeYear", 1000, 9999, 2001}, {"SpeMonth", 1, 12, 1}, {"SpeDay", 1, 31, 1}, {"edtjjmon", 1, 100, 3}};
    for (const auto& s : spins) {
        SCOPED_TRACE(s.spin);
        EXPECT_EQ(Spin(s.spin)->minimum(), s.low);
        EXPECT_EQ(Spin(s.spin)->maximum(), s.high);
        EXPECT_EQ(Spin(s.spin)->value(), s.value);
    }

    // Open over the line, then a click on the line's quantity: the panel goes and the keys stay in
    // the grid.
    line.FBzq = 30;
    Cells({{BillCol::LooseQty, "2"}});
    W<QAbstractButton>("btnbzq")->click();
    ASSERT_TRUE(ShelfPanel()->isVisible());
    ASSERT_EQ(Focused(), Spin("SpeYear"));
    const int year = Spin("SpeYear")->value();
    // The cell centre is taken from the view's own geometry, so the click lands inside the price
    // cell.
    const QPoint price = Grid()->visualRect(Grid()->model()->index(0, BillCol::Price)).center();
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, price);
    EXPECT_FALSE(ShelfPanel()->isVisible());
    EXPECT_EQ(Grid()->Col(), BillCol::Price);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("9"));
    EXPECT_EQ(Spin("SpeYear")->value(), year);
    EXPECT_EQ(Cell(BillCol::Price), QStringLiteral("9"));
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(InputPanels, BoxesThePanelsFocusTakeTypedDigitsInPlaceOfTheirText) {
    // Each box, once focused, replaces its whole text with the typed digits. For example, "2023"
    // gives 2023 rather than digits added to the shown 2024.
    TInCounterRecord& line = OpenWithLine({{"jjkz", "0"}});
    line.FBzq = 10;
    line.FDqrq = QStringLiteral("20240131"); // the panel opens on 2024-01-21
    fake.On(CoorDisp::QueryGoodsHistory, ghkPurchasePrices, QString(),
            TFakeAnswer::Ok(MakePacket({"f_zdrq", "f_gjdj", "f_hsgjdj"}, {{"20241102", 5.0, 5.65}})));
    const struct {
        const char* box; // focused by the panel's opening or by Enter in the box before it
        const char* typed;
        int value;
    } cases[] = {{"SpeYear", "2023", 2023}, {"SpeMonth", "7", 7}, {"SpeDay", "9", 9}, {"edtjjmon", "6", 6}};
    // Enter moves from year to month to day. Enter in the day box takes 2023-07-09 as the
    // production date. Then the history panel opens with focus on the month box, where 6 replaces
    // the initial 3.
    W<QAbstractButton>("btnbzq")->click();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        if (QLatin1String(c.box) == QLatin1String("edtjjmon"))
            form->Panels()->ShowReturnPriceHistory(1);
        ASSERT_EQ(Focused(), Spin(c.box));
        QTest::keyClicks(Focused(), QLatin1String(c.typed));
        EXPECT_EQ(Spin(c.box)->value(), c.value);
        QTest::keyClick(Focused(), Qt::Key_Return);
    }
    EXPECT_EQ(line.FScrq, QStringLiteral("20230709"));
    EXPECT_EQ(fake.CallsTo(CoorDisp::QueryGoodsHistory).last().Command,
              QStringLiteral("202412\t0301\t010001\t6\t5"));
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(InputPanels, EnterPassesAProductionDateCellTheRulesKeepReadOnly) {
    TInCounterRecord& line = OpenWithLine();
    // The line keeps its production date, and no box shows.
    line.FPhhs = 0; // no batch tracking: the batch and production-date cells are read-only
    line.FScrq = QStringLiteral("20241101");
    Cursor(BillCol::Batch, 1);
    // Enter from the batch cell lands on the production-date cell. A second Enter passes over it
    // to the sub-code column without checking the cell.
    QTest::keyClick(Grid(), Qt::Key_Return);
    ASSERT_EQ(Grid()->Col(), BillCol::ProdDate);
    QTest::keyClick(Grid(), Qt::Key_Return);
    EXPECT_EQ(Grid()->Col(), BillCol::SubCode) << "on as in a column without an action";
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(line.FScrq, QStringLiteral("20241101"));
}

// Line arithmetic, cell rules and line commands of the entry form on a scripted server.
#include "InputFormFixture.h"
#include "TypeText.h"

// Three whole packages at a ratio of 12 plus five loose units make 3 × 12 + 5 = 41 units, and 41 ×
// 2.6 gives the amount 106.60. With the multi-pack switch on, the whole and loose cells keep 3 and
// 5. With it off, the whole cell drops to 0 and the loose cell carries all 41.
TEST_F(InputLines, WholePackagesAndLooseUnitsMakeTheTotalAndSplitByTheMultiPackSwitch) {
    TInCounterRecord& line = OpenWithLine();
    line.FDwbl = 12;
    // Both passes work on the same line, so the second pass writes the whole and loose cells again
    // before it recomputes.
    for (bool multiPack : {true, false}) {
        SCOPED_TRACE(multiPack ? "multi-pack" : "single units");
        W<QCheckBox>("Cbpack")->setChecked(multiPack);
        Cells({{BillCol::WholeQty, "3"}, {BillCol::LooseQty, "5"}});
        // RecomputeLine reads ChangedColumn to learn which cell was edited, so each test sets it
        // before the call.
        form->EntryState().ChangedColumn = BillCol::LooseQty;
        Entry().RecomputeLine();
        EXPECT_EQ(Text("edthjsl_"), QStringLiteral("41.000"));
        EXPECT_EQ(Cell(BillCol::WholeQty), multiPack ? QStringLiteral("3.000") : QStringLiteral("0.000"));
        EXPECT_EQ(Cell(BillCol::LooseQty), multiPack ? QStringLiteral("5.000") : QStringLiteral("41.000"));
        EXPECT_EQ(Cell(BillCol::Amount), QStringLiteral("106.60")) << "41 at the latest purchase price 2.6";
    }
}

// Every case opens its own form, so the parameters, cost visibility and line tweaks of one case do
// not leak into the next.
TEST_F(InputLines, PricesAmountsAndMasksFollowTheRules) {
    const struct Case {
        const char* name;
        TParamRows params;
        bool costVisible;
        std::function<void(TInCounterRecord&)> line;
        QString price;
        QString loose;
        int changed;
        QList<QPair<int, QString>> expect;
    } cases[] = {
        {"a typed price free of control",
         {{"jjkz", "0"}},
         true,
         {},
         "2.345",
         "10",
         BillCol::Price,
         {{BillCol::Price, "2.3450"},
          {BillCol::Amount, "23.45"},
          {BillCol::TaxPrice, "2.6499"},
          {BillCol::TaxAmount, "26.50"},
          {BillCol::InputTax, "3.05"},
          {BillCol::RetailAmount, "50.00"},
          {BillCol::Margin, "26.55"}}},
        {"price control puts the latest purchase price over a typed one",
         {},
         true,
         {},
         "9.9",
         "10",
         BillCol::Price,
         {{BillCol::Price, "2.6000"}, {BillCol::Amount, "26.00"}}},
        {"a special price stays under price control",
         {},
         true,
         [](TInCounterRecord& l) { l.FSpecialPriceOn = true; },
         "9.9",
         "10",
         BillCol::LooseQty,
         {{BillCol::Price, "2.5000"}, {BillCol::Amount, "25.00"}}},
        {"without purchase history the line keeps its price",
         {},
         true,
         [](TInCounterRecord& l) { l.FZhjj = 0; },
         "9.9",
         "10",
         BillCol::LooseQty,
         {{BillCol::Price, "2.5000"}, {BillCol::Amount, "25.00"}}},
        {"masked without the right to see costs",
         {},
         false,
         {},
         "",
         "10",
         BillCol::LooseQty,
         {{BillCol::Price, "*.****"},
          {BillCol::TaxPrice, "*.****"},
          {BillCol::Amount, "*.**"},
          {BillCol::TaxAmount, "*.**"},
          {BillCol::InputTax, "*.**"},
          {BillCol::Margin, "*.**"},
          {BillCol::RetailAmount, "50.00"}}},
    };
    // In the first case, 2.345 × 10 = 23.45. The tax price and tax amount follow from a factor of
    // 1.13: 2.64985 rounds to 2.6499, and 26.4985 rounds to 26.50. Input tax is 26.50 − 23.45 =
    // 3.05, and the margin is retail amount minus amount, 50.00 − 23.45 = 26.55.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TInCounterRecord& line = OpenWithLine(c.params, c.costVisible);
        if (c.line)
            c.line(line);
        Cells({{BillCol::Price, c.price}, {BillCol::LooseQty, c.loose}});
        // Cases that mark the price as changed let price control replace the typed 9.9. Cases that
        // mark the loose quantity test which price the line itself keeps.
        form->EntryState().ChangedColumn = c.changed;
        Entry().RecomputeLine();
        for (const auto& [col, text] : c.expect)
            EXPECT_EQ(Cell(col), text) << "column " << col;
        // The form is closed and deferred deletes are run so the next OpenWithLine starts on a
        // fresh form.
        form->Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// "1,5" is not a number, so RecomputeLine shows one error box and aborts with EAbort. The other
// cell and the line's FGjje keep their values.
TEST_F(InputLines, ACellThatIsNoNumberChangesNothing) {
    TInCounterRecord& line = OpenWithLine();
    line.FGjje = 7;
    Cells({{BillCol::LooseQty, "1,5"}, {BillCol::Amount, "3"}});
    form->EntryState().ChangedColumn = BillCol::LooseQty;
    // The reply is queued before the call because the box is modal and would otherwise block the
    // test.
    boxes.Then(TModalDriver::Accept());
    EXPECT_THROW(Entry().RecomputeLine(), EAbort);
    ExpectOneBox(QStringLiteral("录入的数据有误!"), QStringLiteral("错误"));
    EXPECT_EQ(Cell(BillCol::LooseQty), QStringLiteral("1,5"));
    EXPECT_EQ(Cell(BillCol::Amount), QStringLiteral("3"));
    EXPECT_EQ(line.FGjje, 7);
}

// The cases run in order on one shared line, and later cases build on the state left by earlier
// ones. For example, the retail-amount and quantity cases rely on FLsdj = 0 from the case before
// them.
TEST_F(InputLines, CellEditRulesAndTypedCharacters) {
    TInCounterRecord& line = OpenWithLine();
    const struct {
        const char* name;
        std::function<void()> setUp;
        int col;
        bool before;
        bool editable;
    } cases[] = {
        {"ratio 1: no whole packages", [&] { line.FDwbl = 1; }, BillCol::WholeQty, true, false},
        {"ratio 12 with multi-pack: whole packages", [&] { line.FDwbl = 12; }, BillCol::WholeQty, false,
         true},
        {"ratio 12: the unit cells stay closed", {}, BillCol::PackUnit, true, false},
        {"ratio 12 without multi-pack", [&] { W<QCheckBox>("Cbpack")->setChecked(false); }, BillCol::WholeQty,
         true, false},
        {"price control closes the price", {}, BillCol::Price, true, false},
        {"a gift line's amounts", [&] { line.FZpbz = true; }, BillCol::Amount, true, false},
        {"no retail price: the amount opens",
         [&] {
             line.FZpbz = false;
             line.FLsdj = 0;
         },
         BillCol::Amount, false, true},
        {"no retail price: the retail amount opens", {}, BillCol::RetailAmount, false, true},
        {"no retail price: the quantity closes", {}, BillCol::LooseQty, true, false},
        {"the reason text never", {}, BillCol::ReasonText, true, false},
        {"a row without a line keeps the column's rule", [&] { Cursor(BillCol::Goods, 2); }, BillCol::Price,
         true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.setUp)
            c.setUp();
        // CanEditCell takes the flag in and out. The incoming value is the column's default, and
        // the rules may switch it either way.
        bool canEdit = c.before;
        // The last case moves the cursor to row 2, which has no line. There the incoming true must
        // come back unchanged.
        Entry().CanEditCell(Grid()->Row(), c.col, canEdit);
        EXPECT_EQ(canEdit, c.editable);
    }

    const struct {
        int col;
        QChar ch;
        bool accepted;
    } keys[] = {{BillCol::Price, '-', false},    {BillCol::Amount, '-', true},
                {BillCol::LooseQty, 'a', false}, {BillCol::LooseQty, '.', true},
                {BillCol::TaxPrice, '7', true},  {BillCol::Remark, 'a', true},
                {BillCol::InputTax, '-', true},  {BillCol::Price, QChar(8), true}};
    // Price rejects a minus sign while the amount columns accept one. Quantity takes digits and a
    // point but no letters, and the backspace character QChar(8) is always let through so text can
    // be erased.
    for (const auto& k : keys)
        EXPECT_EQ(Entry().AcceptsChar(k.col, k.ch), k.accepted)
            << k.col << " " << QString(k.ch).toStdString();
}

// Deleting the only line empties the line list and clears the row's cells, but the grid keeps its
// three rows.
TEST_F(InputLines, DeletingTheOnlyLineKeepsTheRowAndInsertWaitsForAValidLine) {
    OpenWithLine();
    Grid()->SetRowCount(3);
    Grid()->SetCells(BillCol::LooseQty, 1, QStringLiteral("4"));
    W<QPushButton>("btnDelete")->click();
    EXPECT_EQ(form->Lines().Count(), 0);
    EXPECT_EQ(Grid()->RowCount(), 3);
    EXPECT_EQ(Cell(BillCol::Goods), QString());
    EXPECT_EQ(Cell(BillCol::LooseQty), QString());

    // Ctrl+I on an empty row inserts nothing.
    QTest::keyClick(Grid(), Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(form->Lines().Count(), 0);
    EXPECT_FALSE(form->EntryState().InsertPending);
    EXPECT_EQ(Grid()->RowCount(), 3);
}

// The second line sits on grid row 2 with 2 units at price 11.
TEST_F(InputLines, DeletingALineMovesTheNextOneUpAndRecomputesIt) {
    OpenWithLine({{"jjkz", "0"}});
    TInCounterRecord& second = *form->Lines().Add();
    second.FSpbm = QStringLiteral("020001");
    second.FDwbl = 1;
    second.FSl = 0.13;
    second.FLsdj = 15.9;
    second.FGjdj = 11;
    Cells({{BillCol::Goods, "020001"}, {BillCol::LooseQty, "2"}, {BillCol::Price, "11"}}, 2);
    const int rows = Grid()->RowCount();
    form->EntryState().ChangedColumn = BillCol::Amount; // left over from the deleted line
    // After the delete it moves up to row 1 and is recomputed from its price: 2 × 11 = 22.00. The
    // stale ChangedColumn is reset to -1, so the old Amount edit does not drive that recompute.
    W<QPushButton>("btnDelete")->click();
    EXPECT_EQ(form->Lines().Count(), 1);
    EXPECT_EQ(Grid()->RowCount(), rows - 1);
    EXPECT_EQ(Cell(BillCol::Goods), QStringLiteral("020001"));
    EXPECT_EQ(Cell(BillCol::Amount), QStringLiteral("22.00"));
    EXPECT_EQ(form->EntryState().ChangedColumn, -1);
}

// The scripted server fails the query behind the business check, so ValidateLine returns false and
// shows an error box. The line stays in place, and the cursor goes back to the goods column.
TEST_F(InputLines, ABusinessCheckThatCouldNotBeMadeKeepsTheLine) {
    TInCounterRecord& line = OpenWithLine();
    Cells({{BillCol::LooseQty, "10"}});
    line.FGjsl = 10;
    form->EntryState().ChangedColumn = BillCol::LooseQty;
    fake.On(CoorDisp::RunQuery, TFakeAnswer::Failed({"连接中断"}));
    boxes.Then(TModalDriver::Accept());
    EXPECT_FALSE(Entry().ValidateLine(1));
    ASSERT_GE(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().Caption, QStringLiteral("错误"));
    EXPECT_EQ(form->Lines().Count(), 1);
    EXPECT_EQ(Cell(BillCol::Goods), QStringLiteral("010001"));
    EXPECT_EQ(Grid()->Col(), BillCol::Goods);
}

// A line without retail price has no quantity of its own: the sign of its amount says whether it is an
// acceptance or a return, for sampling mode as for the business check.
TEST_F(InputLines, SamplingModeRefusesAnAmountsOnlyLineByTheSignOfItsAmount) {
    // With no retail price, the positive amount of 100 counts as an acceptance. Sampling mode
    // allows only returns, so exactly one warning box appears and the line is kept.
    TInCounterRecord& line = OpenWithLine();
    line.FLsdj = 0;
    W<QAbstractButton>("btnCj")->setChecked(true);
    Cells({{BillCol::LooseQty, ""}, {BillCol::Amount, "100"}, {BillCol::RetailAmount, "0.00"}});
    form->EntryState().ChangedColumn = BillCol::Amount;
    boxes.Then(TModalDriver::Accept());
    EXPECT_FALSE(Entry().ValidateLine(1));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().Text, QStringLiteral("抽检方式下商品只能做退货!"));
    EXPECT_EQ(boxes.Last().Caption, QStringLiteral("警告"));
    EXPECT_EQ(form->Lines().Count(), 1);
}

TEST(WholeQuantity, CutsTheFractionOffAndAllowsTheTolerance) {
    const struct {
        double qty, tolerance;
        bool whole;
    } cases[] = {
        {3, 0, true},          {2.004, 0, false},     {2.004, 0.005, true},   {1.996, 0.005, false},
        {2.006, 0.005, false}, {-2.004, 0.005, true}, {-1.996, 0.005, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsWholeQuantity(c.qty, c.tolerance), c.whole) << c.qty << " within " << c.tolerance;
}

TEST_F(InputLines, TypedTextsStopAtTheWidthOfTheirStoredField) {
    OpenWithLine();
    // Code page 936: a Chinese character takes two bytes, so one that no longer fits is left out.
    const auto fitting = [](int bytes, const QString& lead) {
        // It adds two-byte characters while they still fit. For 12 bytes after "A" that is five
        // characters, 11 bytes in all, because a sixth would make 13. For 20 bytes with no lead it
        // is ten characters.
        QString text = lead;
        while (AnsiLength(text + QStringLiteral("中")) <= bytes)
            text += QStringLiteral("中");
        return text;
    };
    const struct {
        const char* box;
        int bytes;
        QString typed;
        QString kept;
    } boxCases[] = {
        {"edtYhdh", 12, QStringLiteral("A") + QString(20, QChar(u'中')), fitting(12, QStringLiteral("A"))},
        {"edtbmmc", 20, QString(20, QChar(u'中')), fitting(20, QString())},
        {"edtGyszjf", 20, QString(30, QChar(u'Z')), QString(20, QChar(u'Z'))},
        {"edtbmbm", 20, QString(30, QChar(u'1')), QString(20, QChar(u'1'))},
        {"edtGysbm", 12, QString(30, QChar(u'1')), QString(12, QChar(u'1'))},
    };
    // The boxes show the header's records when they take the focus: none while they are typed into.
    const TDepartmentInfo department = form->Department();
    const TManufacturerInfo supplier = form->Supplier();
    form->Department() = {};
    form->Supplier() = {};
    // Each box is cleared and typed into one character at a time, so the byte limit cuts the text
    // as it is entered rather than after it.
    for (const auto& c : boxCases) {
        SCOPED_TRACE(c.box);
        QLineEdit* box = W<QLineEdit>(c.box);
        box->clear();
        box->setFocus();
        TypeText(box, c.typed);
        EXPECT_EQ(box->text(), c.kept);
    }
    form->Department() = department;
    form->Supplier() = supplier;

    // Cells the user types into, and cells only a list or the line fills (their limit alone).
    const struct {
        int col;
        int bytes;
        bool typed;
    } cellCases[] = {
        {BillCol::Goods, 20, true},     {BillCol::ArticleNo, 20, true},   {BillCol::Barcode, 20, true},
        {BillCol::Name, 60, true},      {BillCol::ReasonCode, 4, true},   {BillCol::ReasonMnemonic, 20, true},
        {BillCol::Remark, 60, true},    {BillCol::Batch, 30, false},      {BillCol::ProdDate, 10, false},
        {BillCol::SubCode, 4, false},   {BillCol::SubName, 30, false},    {BillCol::PackUnit, 20, false},
        {BillCol::BaseUnit, 20, false}, {BillCol::ReasonText, 30, false},
    };
    // Every listed column must report its byte limit. Only the columns the user types into are
    // then fed "a" plus 80 two-byte characters. For a 4-byte column that leaves "a" and one
    // character, 3 bytes; for 60 bytes it leaves "a" and 29 characters.
    for (const auto& c : cellCases) {
        SCOPED_TRACE(testing::Message() << "column " << c.col);
        EXPECT_EQ(Grid()->Columns()[c.col]->EditLength(), c.bytes);
        if (!c.typed)
            continue;
        Cursor(c.col, 1);
        Grid()->setFocus();
        TypeText(Grid(), QStringLiteral("a") + QString(80, QChar(u'中')));
        EXPECT_EQ(Cell(c.col), fitting(c.bytes, QStringLiteral("a")));
    }
    // Cutting typed text to its width must happen silently, without any box.
    EXPECT_EQ(boxes.Count(), 0);
}

// The Enter path and the path that checks on leaving a cell must each report "3..0" exactly once.
// The cursor and open editor stay on the bad cell with the text selected, and the line's FGjsl
// stays 0.
TEST_F(InputLines, ABadNumberIsReportedOnceAndLeftSelectedInItsCell) {
    const struct {
        const char* name;
        int col;
    } cases[] = {{"the loose quantity, taken on Enter", BillCol::LooseQty},
                 {"the whole packages, checked on leaving", BillCol::WholeQty}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TInCounterRecord& line = OpenWithLine();
        line.FDwbl = 12;
        Cursor(c.col, 1);
        Grid()->setFocus();
        // Records from opening the form are cleared, so only boxes raised by the typed number are
        // counted.
        boxes.ClearRecords();
        boxes.Then(TModalDriver::Accept());
        QTest::keyClicks(Grid(), QStringLiteral("3..0"));
        QTest::keyClick(Grid()->InplaceEditor(), Qt::Key_Return);
        ExpectOneBox(QStringLiteral("录入的数据有误!"), QStringLiteral("错误"));
        EXPECT_EQ(Grid()->Col(), c.col);
        EXPECT_EQ(Grid()->Row(), 1);
        ASSERT_TRUE(Grid()->EditorOpen());
        EXPECT_EQ(Grid()->InplaceEditor()->selectedText(), QStringLiteral("3..0"));
        EXPECT_EQ(line.FGjsl, 0);
        form->Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A bill with only a header asks once on Esc, and Yes is its default. Clicking No here keeps the
// form until the explicit Close.
TEST_F(InputLines, EscThenEnterKeepsABillThatHasLines) {
    ASSERT_TRUE(Open());
    FillHeader();
    W("edtYhdh")->setFocus();
    boxes.Then(TModalDriver::Click(QStringLiteral("否(N)")));
    QTest::keyClick(W("edtYhdh"), Qt::Key_Escape);
    ASSERT_EQ(boxes.Count(), 1) << "asked once";
    EXPECT_EQ(boxes.Last().DefaultButton, QStringLiteral("是(Y)")) << "an empty bill has nothing to lose";
    form->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Esc while typing in a cell, then Enter on the question: the bill stays, cell text and all.
    OpenWithLine();
    Grid()->setFocus();
    Grid()->SetEditorMode(true);
    ASSERT_TRUE(Grid()->EditorOpen());
    QTest::keyClicks(Grid()->InplaceEditor(), QStringLiteral("7"));
    boxes.Then(TModalDriver::Accept());
    QTest::keyClick(Grid()->InplaceEditor(), Qt::Key_Escape);
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_EQ(boxes.Last().Text, QStringLiteral("你确认要退出代配单录入吗？"));
    EXPECT_EQ(boxes.Last().DefaultButton, QStringLiteral("否(N)"));
    // Running deferred deletes proves the form was not scheduled for deletion. The sink has
    // counted only the close of the first form.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(form.isNull());
    EXPECT_EQ(form->Lines().Count(), 1);
    EXPECT_EQ(Cell(BillCol::LooseQty), QStringLiteral("7"));
    EXPECT_EQ(sink.Count(WM_FORMCLOSED), 1) << "only the first form closed";
}

#include "DBGridEh.h"
#include "RMDBGridSource.h"
#include "RMExport.h"
#include "RMGridReport.h"
#include "ReportFixtures.h"

#include <gtest/gtest.h>

// The grid report prints what the data-aware grid shows: visible columns in the grid's order,
// its titles, widths, display texts in its current order, and its footers.
TEST(GridReport, ReadsTheDataAwareGrid) {
    TClientDataSet data;
    data.FieldDefs.Add(QStringLiteral("f_djh"), ftString, 10);
    data.FieldDefs.Add(QStringLiteral("f_spmc"), ftString, 60);
    data.FieldDefs.Add(QStringLiteral("f_gjzsl"), ftInteger);
    data.FieldDefs.Add(QStringLiteral("f_gjsl"), ftFloat);
    data.CreateDataSet();
    data.AppendRecord({QStringLiteral("0000000002"), QStringLiteral("矿泉水"), 1, 2.5});
    data.AppendRecord({QStringLiteral("0000000001"), QStringLiteral("可乐"), 2, 4.25});
    data.MergeChangeLog();
    data.FieldByName(QStringLiteral("f_gjsl"))->DisplayFormat = QStringLiteral("0.000");
    data.SetIndexFieldNames(QStringLiteral("f_djh"));
    data.SetRecNo(2);

    TDBGridEh grid;
    grid.SetDataSet(&data);
    grid.Columns().AddField(QStringLiteral("f_djh"), QStringLiteral("单据号"), 90);
    grid.Columns().AddField(QStringLiteral("f_spmc"), QStringLiteral("商品名称"), 150)->SetVisible(false);
    grid.Columns().AddField(QStringLiteral("f_gjzsl"), QStringLiteral("购进数量|整件"), 50);
    TColumnEh* qty = grid.Columns().AddField(QStringLiteral("f_gjsl"), QStringLiteral("购进数量|合计"), 70);
    qty->Footer.ValueType = fvtSum;
    grid.Columns()[0]->Footer.ValueType = fvtStaticText;
    grid.Columns()[0]->Footer.Value = QStringLiteral("合计:2条");
    grid.SetFooterRowCount(1);

    TRMDBGridEhSource source(&grid);
    TRMGridReport report;
    report.Grid = &source;
    report.Variables.Set(QStringLiteral("Title"), QStringLiteral("代配单明细查询"));
    report.PrepareReport();
    const QList<QStringList> table = RMExport::Table(report.PreparedReport());
    EXPECT_TRUE(table.contains(QStringList({"单据号", "购进数量"})));
    EXPECT_TRUE(table.contains(QStringList({"", "整件", "合计"})));
    const int first = int(table.indexOf(QStringList({"0000000001", "2", "4.250"})));
    ASSERT_GE(first, 0);
    EXPECT_EQ(table.value(first + 1), QStringList({"0000000002", "1", "2.500"}));
    EXPECT_EQ(table.value(first + 2), QStringList({"合计:2条", "", grid.FooterText(3)}));
    EXPECT_EQ(data.RecNo(), 2);
    for (const auto& item : report.PreparedReport().Pages[0].Items)
        if (item.Text == QStringLiteral("0000000001")) {
            EXPECT_NEAR(item.Rect.width(), 90 * 25.4 / 96, 1e-6);
        }

    // The key columns, repeated on pages across: the grid's frozen ones and those the caller names.
    const auto keys = [&] {
        QList<bool> out;
        for (const auto& c : source.Columns())
            out << c.Key;
        return out;
    };
    EXPECT_EQ(keys(), QList<bool>({false, false, false}));
    grid.FrozenCols = 2; // the hidden name column is one of them
    EXPECT_EQ(keys(), QList<bool>({true, false, false}));
    source.KeyFields = {QStringLiteral("F_GJSL")};
    EXPECT_EQ(keys(), QList<bool>({true, false, true}));

    // A row read at once: each cell's text and value as read one by one, the hidden column skipped.
    ExpectRowCellsCellByCell(source, 4);
}

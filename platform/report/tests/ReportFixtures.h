#pragma once
// A small print data set and template for the report tests.

#include "ClientDataSet.h"
#include "RMGridReport.h"

#include <QString>
#include <gtest/gtest.h>

#include <vector>

// n lines: f_spbm "G001".., f_spmc, f_gjsl i+1 (display format "0.000"), f_gjje 1.5*(i+1), f_dqrq.
inline void FillLines(TClientDataSet& ds, int n) {
    ds.Close();
    ds.FieldDefs.Clear();
    ds.FieldDefs.Add(QStringLiteral("f_spbm"), ftString, 20);
    ds.FieldDefs.Add(QStringLiteral("f_spmc"), ftString, 60);
    ds.FieldDefs.Add(QStringLiteral("f_gjsl"), ftFloat);
    ds.FieldDefs.Add(QStringLiteral("f_gjje"), ftFloat);
    ds.FieldDefs.Add(QStringLiteral("f_dqrq"), ftString, 10);
    ds.CreateDataSet();
    for (int i = 0; i < n; ++i)
        ds.AppendRecord({QStringLiteral("G%1").arg(i + 1, 3, 10, QLatin1Char('0')),
                         QStringLiteral("商品%1").arg(i + 1), double(i + 1), 1.5 * (i + 1),
                         i % 2 ? QStringLiteral("--") : QStringLiteral("2027-01-31")});
    ds.MergeChangeLog();
    ds.FieldByName(QStringLiteral("f_gjsl"))->DisplayFormat = QStringLiteral("0.000");
}

// Title, a header with a variable, a line band of code/name/quantity/amount, sums, page x of y.
inline QString SmallTemplate(int lineCount = 0) {
    return QStringLiteral(
               "RMREPORT 1\n"
               "Title text=\"测试单\"\n"
               "Page width=100 height=100 left=5 top=5 right=5 bottom=5\n"
               "Variable name=djh value=\"\"\n"
               "Band ReportTitle height=10\n"
               "  Text x=0 y=0 w=90 h=10 align=center size=14 bold text=\"测试单\"\n"
               "Band PageHeader height=6\n"
               "  Text x=0 y=0 w=60 h=6 text=\"单据号：[djh]\"\n"
               "  Line x1=0 y1=6 x2=90 y2=6\n"
               "Band MasterData name=MasterData height=10 dataset=Cdsprint linecount=%1\n"
               "  Text x=0 y=0 w=10 h=10 frame=all text=\"[Line#]\"\n"
               "  Text x=10 y=0 w=30 h=10 frame=all text=\"[Cdsprint.\\\"f_spbm\\\"]\"\n"
               "  Text x=40 y=0 w=20 h=10 frame=all text=\"[Cdsprint.f_gjsl]\"\n"
               "  Text x=60 y=0 w=30 h=10 frame=all format=\"0.00\" text=\"[Cdsprint.\\\"f_gjje\\\"]\"\n"
               "Band Summary height=8\n"
               "  Text x=0 y=0 w=40 h=8 text=\"合计\"\n"
               "  Text x=60 y=0 w=30 h=8 format=\"0.00\" text=\"[SUM(Cdsprint.\\\"f_gjje\\\")]\"\n"
               "Band PageFooter height=8\n"
               "  Text x=0 y=0 w=90 h=8 align=right text=\"第[Page#]页 共[TotalPages]页\"\n")
        .arg(lineCount);
}

// A grid source's rows read at once give each cell's text and value as reading them one by one,
// for `columns` columns (past the last: empty).
inline void ExpectRowCellsCellByCell(const IRMGridSource& source, int columns) {
    for (int r = 0; r < source.RowCount(); ++r) {
        const size_t n = size_t(columns);
        std::vector<QString> texts(n);
        std::vector<QVariant> values(n);
        source.RowCells(r, columns, texts.data(), values.data());
        for (int c = 0; c < columns; ++c) {
            EXPECT_EQ(texts[size_t(c)], source.CellText(r, c)) << r << "," << c;
            EXPECT_EQ(values[size_t(c)], source.CellValue(r, c)) << r << "," << c;
        }
    }
}

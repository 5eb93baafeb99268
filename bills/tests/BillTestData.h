#pragma once
// A bill header of the sample department 0101 and supplier 101; a small bill template; what a grid
// shows.

#include "AdvColumnGrid.h"
#include "ClientDataSet.h"
#include "RMReport.h"
#include "UnitBillPacket.h"

inline TBillHeader SampleBillHeader(const QString& billNo, const QString& date) {
    TBillHeader h;
    h.BillNo = billNo;
    h.BillDate = h.PostingDate = date;
    h.MakerCode = QStringLiteral("0001");
    h.MakerName = QStringLiteral("张三");
    h.DeptCode = QStringLiteral("0101");
    h.DeptName = QStringLiteral("中山路店");
    h.SupplierCode = QStringLiteral("101");
    h.SupplierMnemonic = QStringLiteral("HLSP");
    h.SupplierName = QStringLiteral("华联食品有限公司");
    h.Waybill = QStringLiteral("YH01");
    return h;
}

// A bill layout with a header variable and a line band over the print data set.
inline QString billTemplateHex() {
    TRMReport r;
    r.LoadFromText(QStringLiteral("RMREPORT 1\n"
                                  "Title text=\"代配单\"\n"
                                  "Page width=200 height=100 left=5 top=5 right=5 bottom=5\n"
                                  "Band PageHeader height=6\n"
                                  "  Text x=0 y=0 w=90 h=6 text=\"单号[djh] 制单[zdrq] 备注[ysbz]\"\n"
                                  "Band MasterData name=MasterData height=6 dataset=Cdsprint\n"
                                  "  Text x=0 y=0 w=30 h=6 text=\"[Cdsprint.\\\"f_spbm\\\"]\"\n"
                                  "  Text x=30 y=0 w=30 h=6 text=\"[Cdsprint.\\\"f_dqrq\\\"]\"\n"
                                  "  Text x=60 y=0 w=30 h=6 text=\"[Cdsprint.\\\"f_gjdj\\\"]\"\n"));
    return r.SaveToHexText();
}

// The host's templates: one row of name and stored text.
inline void setTemplates(TClientDataSet& ds, const QString& name, const QString& info) {
    ds.Close();
    ds.FieldDefs.Clear();
    ds.FieldDefs.Add(QStringLiteral("f_reportname"), ftString, 60);
    ds.FieldDefs.Add(QStringLiteral("f_reportinfo"), ftString, 0);
    ds.CreateDataSet();
    ds.AppendRecord({name, info});
    ds.MergeChangeLog();
}

// Every cell of the grid, row by row.
inline QStringList GridTexts(const TAdvColumnGrid* grid) {
    QStringList cells;
    for (int row = 0; row < grid->RowCount(); ++row)
        for (int col = 0; col < grid->ColCount(); ++col)
            cells << grid->Cells(col, row);
    return cells;
}

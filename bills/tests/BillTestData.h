#pragma once
// A bill header of the sample department 0101 and supplier 101.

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

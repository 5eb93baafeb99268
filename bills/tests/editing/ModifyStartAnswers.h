#pragma once
// Fake-server answers for the editing form's start: the entry form's, with the start period its
// parameters need, and bill 0000000042 of department 0101 as the period's last bill.

#include "BillTestData.h"
#include "ClientDataSet.h"
#include "InputStartAnswers.h"
#include "UnitBillPacket.h"

// Bill 0000000042 of department 0101, posted on 3 December 2024, two lines.
inline QByteArray SampleBill(const QString& waybill = QStringLiteral("YH01")) {
    TInCounterRecords lines;
    for (int i = 0; i < 2; ++i) {
        TInCounterRecord& l = *lines.Add();
        l.FSpbm = i == 0 ? QStringLiteral("100001") : QStringLiteral("100002");
        l.FSpmc = QStringLiteral("商品") + QString::number(i);
        l.FDwbl = 1;
        l.FJldw = l.FBzjldw = QStringLiteral("个");
        l.FGjsl = 2 + i;
        l.FGjdj = 10;
        l.FSl = 0.13;
        l.FGjje = 10 * l.FGjsl;
        l.FLsdj = 15;
        l.FSpecialPrice = 0;
    }
    TBillHeader header = SampleBillHeader(QStringLiteral("42"), QStringLiteral("20241203"));
    header.MakerCode = QStringLiteral("0009");
    header.MakerName = QStringLiteral("李四");
    header.Waybill = waybill;
    CompleteBillLines(lines, header, TBillLayout::ChangedBill);
    TClientDataSet pass;
    DefineBillPacketFields(pass, TBillLayout::ChangedBill);
    // The auxiliary fields the host answers with every bill.
    pass.FieldDefs.Add(QStringLiteral("f_phhs"), ftInteger, 0, false);
    pass.FieldDefs.Add(QStringLiteral("f_zmqy"), ftInteger, 0, false);
    pass.FieldDefs.Add(QStringLiteral("f_spph"), ftString, 30, false);
    pass.FieldDefs.Add(QStringLiteral("f_zmbm"), ftString, 4, false);
    pass.FieldDefs.Add(QStringLiteral("f_zmmc"), ftString, 30, false);
    return BuildBillPacket(pass, lines, QStringLiteral("9001"), nullptr);
}

inline void AnswerModifyStart(TFakeServer& fake, const TParamRows& params = ParamsWith({{"qyny", "202401"}}),
                              const QString& waybill = QStringLiteral("YH01")) {
    AnswerInputStart(fake, params);
    fake.On(CoorDisp::QueryBill, 4, QString(), TFakeAnswer::Ok(QStringLiteral("0000000042")));
    fake.On(CoorDisp::QueryBill, 5, QString(), TFakeAnswer::Ok(SampleBill(waybill)));
    // No purchase price of the supplier's goods on record.
    fake.OnSql("Where f_Csmc='dqny'", TFakeAnswer::Ok(MakePacket({"f_Csz"}, {{"202412"}})));
    fake.OnSql("from tbgysdz", TFakeAnswer::Ok(MakePacket({"f_zhjj"})));
    // The line validation: code levels, and goods that may be distributed.
    fake.OnSql("len(f_bmbm)", TFakeAnswer::Ok(MakePacket({"f_len"}, {{2}})));
    fake.OnSql("from tblsdkz",
               TFakeAnswer::Ok(MakePacket({"f_jyztbm", "f_yxxs", "f_yxxsth", "f_yxjh", "f_yxjhth", "f_yxps",
                                           "f_yxzp", "f_yxdp", "f_yxsfdp", "f_yxzl", "f_zykz", "f_thtj"},
                                          {{"0001", 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0}})));
}

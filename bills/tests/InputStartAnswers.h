/*
 * InputStartParams is the default system-parameter table. ParamsWith derives variants of it, and
 * ParamPacket turns any table into the two-column packet the host returns. AnswerInputStart
 * registers one scripted answer per dispatch call the entry form makes while starting. Among these
 * are the parameter packet, two report templates, and QueryBill answers keyed by kind with an
 * empty command. A test calls AnswerInputStart before opening the form and passes an edited table
 * to change one start-up setting.
 */
#pragma once
// Fake-server answers for everything the entry form asks the host while it starts: a chain
// distribution centre (unit type "10") on 15 December 2024, period 202412.

#include "FakeServer.h"
#include "PacketBuilder.h"

#include <QPair>

using TParamRows = QList<QPair<QString, QString>>;

// The key "jhxzsl" is kept here with an empty value and sent as such. ParamsWith cannot produce
// that, because an empty edit removes the key.
inline const TParamRows InputStartParams = {
    {"dwlx", "10"},  {"dybm", "01"},   {"sljd", "3"},        {"jjkz", "1"},     {"cskz", "1"},
    {"jhxzsl", ""},  {"dddysjj", "0"}, {"sgddyhs", "10"},    {"thjjclfs", "1"}, {"mdzdysj", "0"},
    {"ypphqy", "1"}, {"zmqy", "1"},    {"ypphchsclfs", "0"}, {"dztqy", "0"},    {"mdzdyjj", "0"},
};

// The parameter table with some keys changed; an empty value removes the key.
inline TParamRows ParamsWith(const TParamRows& edits) {
    // Each edit first removes every row with its key, then appends the new pair at the end. For
    // example, {"sljd","2"} moves sljd to the last row with value 2, and {"dwlx",""} drops dwlx
    // entirely.
    TParamRows rows = InputStartParams;
    for (const auto& [key, value] : edits) {
        rows.removeIf([&k = key](const auto& row) { return row.first == k; });
        if (!value.isEmpty())
            rows.append({key, value});
    }
    return rows;
}

inline QByteArray ParamPacket(const TParamRows& rows) {
    QList<QVariantList> values;
    for (const auto& [key, value] : rows)
        values << QVariantList{key, value};
    // Each row becomes one record of name and value under the host's column names f_Csmc and
    // f_csz.
    return MakePacket({QStringLiteral("f_Csmc"), QStringLiteral("f_csz")}, values);
}

inline void AnswerInputStart(TFakeServer& fake, const TParamRows& params = InputStartParams) {
    fake.On(CoorDisp::GetDatabaseType, TFakeAnswer::Ok(QStringLiteral("SQLSERVER")));
    fake.On(CoorDisp::GetCurrentPeriod, TFakeAnswer::Ok(QStringLiteral("202412")));
    fake.On(CoorDisp::GetCurrentDateTime, TFakeAnswer::Ok(QStringLiteral("2024-12-15 10:30:00")));
    fake.On(CoorDisp::GetCurrentDate, TFakeAnswer::Ok(QStringLiteral("20241215103000")));
    fake.On(CoorDisp::GetOperator,
            TFakeAnswer::Ok(MakePacket({QStringLiteral("f_zymc")}, {{QStringLiteral("张三")}})));
    fake.On(CoorDisp::GetSystemParams, TFakeAnswer::Ok(ParamPacket(params)));
    fake.On(CoorDisp::CheckUserRight, TFakeAnswer::Ok(true));
    fake.On(CoorDisp::GetReportTemplates,
            TFakeAnswer::Ok(MakePacket({QStringLiteral("f_reportname"), QStringLiteral("f_reportinfo")},
                                       {{QStringLiteral("代配单A"), QStringLiteral("#")},
                                        {QStringLiteral("代配单B"), QStringLiteral("#")}})));
    // The two QueryBill answers are told apart only by the kind; both expect an empty command.
    fake.On(CoorDisp::QueryBill, 9, QString(), TFakeAnswer::Ok(QStringLiteral("9001 内部供应商")));
    fake.On(CoorDisp::QueryBill, 0, QString(), TFakeAnswer::Ok(QStringLiteral("0000000123")));
}

#pragma once
// A service on the fake server, with packets built from rows and every message box recorded.

#include "UnitVeyraClass.h"

#include "ClientDataSet.h"
#include "FakeServer.h"
#include "ModalDriver.h"
#include "PacketBuilder.h"

#include <gtest/gtest.h>

#include <memory>

inline QByteArray Packet(const QStringList& fields, const QList<QVariantList>& rows = {}) {
    return MakePacket(fields, rows);
}

inline TFakeAnswer Rows(const QStringList& fields, const QList<QVariantList>& rows = {}) {
    return TFakeAnswer::Ok(Packet(fields, rows));
}

inline QString PeriodSql() {
    return QStringLiteral("Select f_Csz from tbSysMsg Where f_Csmc='dqny'");
}
inline const QString NoPeriod = QStringLiteral("没有可利用的系统当前年月！");

class ServiceTest : public ::testing::Test {
public:
    // A fresh service of the database kind; a query without a rule of its own gets no rows.
    void Open(const QString& databaseKind = QStringLiteral("SQLSERVER")) {
        svc.reset();
        fake.ClearRules();
        fake.On(CoorDisp::GetDatabaseType, TFakeAnswer::Ok(databaseKind));
        fake.On(CoorDisp::RunQuery, Rows({QStringLiteral("f_none")}));
        svc = std::make_unique<TVeyraClass>(TModuleContext(ICoorDisp(&fake)), 0);
        fake.Calls.clear();
        boxes.ClearRecords();
    }
    void SetUp() override { Open(); }

    // The answer to exactly this SQL.
    void Answer(const QString& sql, const TFakeAnswer& answer) {
        fake.On(CoorDisp::RunQuery, -1, sql, answer);
    }
    void HasPeriod() { Answer(PeriodSql(), Rows({QStringLiteral("f_Csz")}, {{QStringLiteral("202501")}})); }

    // The SQL of every query since the service was opened.
    QStringList Sql() const {
        QStringList out;
        for (const TFakeCall& c : fake.CallsTo(CoorDisp::RunQuery))
            out << c.Command;
        return out;
    }
    // "caption|icon|text" of every box shown.
    QStringList Boxes() const {
        QStringList out;
        for (const TDialogRecord& r : boxes.Records())
            out << r.Caption + QLatin1Char('|') + r.Icon + QLatin1Char('|') + r.Text;
        return out;
    }
    static QString ErrorBox(const QString& text) { return QStringLiteral("错误|error|") + text; }

    TFakeServer fake;
    TModalDriver boxes; // an unexpected box is closed with Esc and recorded
    std::unique_ptr<TVeyraClass> svc;
};

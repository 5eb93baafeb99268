#pragma once
// The service on the test server in a shown window: queries answered by a fragment of their SQL (any
// other query finds no rows; the current period is 202401; a code search finds level 2), the SQL the
// service sent, and the pick-list harness.

#include "FakeServer.h"
#include "ModalDriver.h"
#include "PacketBuilder.h"
#include "PickListHarness.h"

inline const QString kPeriodSql = "Select f_Csz from tbSysMsg Where f_Csmc='dqny'";

class TFakeServiceHarness : public TPickListHarness {
public:
    TVeyraClass* Service() const override { return svc.get(); }

    void SetUpService() {
        ShowWindow();
        edit->setFocus();
        fake.On(CoorDisp::RunQuery, TFakeAnswer::Ok(MakePacket({"x"})));
        Answer("Select min(f_jb)", {"m_jb"}, {{2}});
        Answer("SELECT min(f_jb)", {"m_jb"}, {{2}});
        Answer(kPeriodSql, {"f_Csz"}, {{"202401"}});
    }
    // A fresh service on a database of this kind; the calls so far are forgotten.
    void Open(const QString& dbKind) {
        svc.reset();
        fake.On(CoorDisp::GetDatabaseType, TFakeAnswer::Ok(dbKind));
        svc = std::make_unique<TVeyraClass>(TModuleContext(ICoorDisp(&fake)), WindowHandle(&window));
        fake.Calls.clear();
    }
    void Answer(const QString& sqlFragment, const QStringList& fields, const QList<QVariantList>& rows) {
        fake.OnSql(sqlFragment, TFakeAnswer::Ok(MakePacket(fields, rows)));
    }
    QStringList Sql() const {
        QStringList sql;
        for (const TFakeCall& c : fake.CallsTo(CoorDisp::RunQuery))
            sql << c.Command;
        return sql;
    }

    TFakeServer fake;
    TModalDriver boxes;
    std::unique_ptr<TVeyraClass> svc;
};

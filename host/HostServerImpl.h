#pragma once
// Inside the server object: the database, the clock and the operations. An operation raises
// EHostError with the message for the error list; Invoke turns it into a False answer.

#include "HostDatabase.h"
#include "HostPackets.h"
#include "HostServer.h"
#include "SqlDialect.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>

struct THostServer::Impl {
    Impl(const QString& path, const QString& kind);
    void StartUp();

    TSqliteDb Db;
    QString Kind;
    TSqlDialect Dialect;
    QString Operator;
    QDateTime FixedNow;
    QString SyncedPeriod; // the period SyncPeriod last prepared
    // The clock's fixing parameters ("gdny", "gdrq"), read again only when the database may have
    // changed since: another process may fix the clock at any time.
    struct TClockParams {
        std::pair<qint64, qint64> Stamp{-1, -1};
        QString Period, Date;
    } ClockParams;
    std::pair<QDate, QString> TodaysPeriod;

    // ---- clock and period
    QDateTime Now();
    QString Period();
    QString Today() { return Now().date().toString(QStringLiteral("yyyyMMdd")); }
    // Keeps tbSysMsg "dqny" at the current period and its month tables present; runs again when
    // the period has moved on (a host left running into a new month).
    void SyncPeriod();
    bool PeriodMoved() { return Period() != SyncedPeriod; }
    const TClockParams& FixedClock();
    QString HostParam(const QString& key);
    QString SysParam(const QString& key);

    // ---- operations, one per dispatch number (HostServer.cpp): each reads its arguments in the
    // operation's layout, writes its by-reference result and answers the success flag, or raises
    using TOperation = bool (Impl::*)(TDispArgs& args);
    static TOperation OperationOf(DISPID dispId);
    // Whether the operation may change the database; the others run in one read transaction.
    static bool Writes(DISPID dispId, const TDispArgs& args);
    bool RunQuery(TDispArgs& args);
    bool OpenRecordset(TDispArgs& args);
    bool GetCurrentPeriod(TDispArgs& args);
    bool GetCurrentDate(TDispArgs& args);
    bool GetCurrentDateTime(TDispArgs& args);
    bool CheckUserRight(TDispArgs& args);
    bool GetOperator(TDispArgs& args);
    bool GetReportTemplates(TDispArgs& args);
    bool GetSystemParams(TDispArgs& args);
    bool GetDepartmentRecord(TDispArgs& args);
    bool QueryGoodsHistory(TDispArgs& args);
    bool QueryOrders(TDispArgs& args);
    bool QueryBill(TDispArgs& args);
    bool SaveBill(TDispArgs& args);

    // ---- bills (HostBills.cpp)
    QString NewBillNumber(const QString& period);
    QString SaveNewBill(const QByteArray& packet, const QStringList& command);
    void DeleteBill(const QStringList& command);
    void SaveModifiedBill(const QByteArray& packet, const QStringList& command);
    QString NavigateBill(int kind, const QStringList& command);
    QByteArray BillLines(const QStringList& command, const QByteArray& layout);
    // The stamp of each bill as this server object last handed it out, by period, number and the
    // layout it went out in (the editing form loads and saves through one data set). Another
    // process may change the bill meanwhile.
    QHash<QString, QByteArray> HandedOut;
    // The bill as last handed out for editing, by number: loaded in an editing form's layout, or
    // saved. A delete names no period and no layout; it is checked against this, and so is whether
    // a save may go on at all.
    struct TEditedBill {
        QString Period;
        QByteArray Stamp;
    };
    QHash<QString, TEditedBill> EditedBills;
    // The bill an editing form holds, which alone it may save or delete in `period`: refuses one
    // this server object never handed out for editing, or handed out in another period.
    TEditedBill CalledUpBill(const QString& period, const QString& number, const QString& refusal);
    // Refuses a save in `layout` of a bill whose stored rows are no longer those handed out in that
    // layout; a bill never handed out in it is not checked.
    void RefuseChangedBill(const QString& period, const QString& number, const QString& layout);
    void RememberHandedOut(const QString& period, const QString& number, const QString& layout,
                           const QByteArray& stamp, bool forEditing);
    QByteArray UserDepartments();
    QString InternalSupplier(const QStringList& command);
    QByteArray GoodsHistory(const QStringList& command);

    // ---- orders (HostOrders.cpp)
    QByteArray OrderList(const QStringList& param);
    QByteArray OrderLines(const QStringList& param);
    void WeightAllocation(const QByteArray& orders, const QStringList& param);

    // ---- helpers shared by the operations
    // The records of a packet by lower-case field name; refuses a packet that cannot be read or
    // lacks one of the fields.
    THostRecords PacketRecords(const QByteArray& packet, const QStringList& requiredFields);
    QString ValidPeriod(const QString& text);
    QString CurrentPeriodOnly(const QString& text);
};

// The fields of a command string (TAB-separated; missing trailing fields read as empty).
QStringList CommandFields(const QString& command);
QString Field(const QStringList& fields, int index);
// A bill number as stored: decimal digits padded to 10.
QString BillNumberText(const QString& text);
QString BillNumberText(qint64 number);

#pragma once
// General routines: text, numbers, dates, ini access, month tables, SQL literals and dialect words,
// and the display of host error lists.

#include "HostAbi.h"

#include <QString>
#include <QStringList>
#include <QVariant>

enum TDbKind : quint8 { dkSqlServer = 0, dkDb2 = 1, dkOracle = 2 };

// The SQL of one database kind: how a query limits its rows, and its statement-block words. SQL Server
// puts "top N" after the verb; every other kind ends the query with "fetch first N row only".
struct TDbDialect {
    TDbKind Kind = dkSqlServer;
    QString BeginAtomic, Then, StmtSep, EndIf, EndAtomic, Begin, End;

    static TDbDialect OfKind(TDbKind kind);
    bool IsSqlServer() const { return Kind == dkSqlServer; }
    // "top N " (with `word` as spelled) after the verb on SQL Server, else nothing.
    QString Top(int rows, const QString& word = QStringLiteral("top")) const;
    // " fetch first N row only" at the end of the query on the other kinds, else nothing.
    QString FetchFirst(int rows) const;
    // A query of the first row: the verb, the limit and the rest in this dialect.
    QString FirstRow(const QString& verb, const QString& rest) const;
};

// The current period as the service and the forms read it, and the message when there is none.
inline const QString CurrentPeriodSql = QStringLiteral("Select f_Csz from tbSysMsg Where f_Csmc='dqny'");
inline const QString NoCurrentPeriodText = QStringLiteral("没有可利用的系统当前年月！");

QString IfThenStr(bool flag, const QString& trueText, const QString& falseText);
int IfThenInt(bool flag, int a, int b);
bool IsIntegerStr(const QString& s);
bool IsFloatStr(const QString& s);
QString ZeroPad(int width, bool keepRight, qint64 value);
void BuildMonthList(const QString& startMonth, const QString& endMonth, QStringList& list);
QString FormatDashedDate(const QString& s);
QString ExpandMonthTables(const QString& templ, const QString& startMonth, const QString& endMonth,
                          bool distinct);
bool IsMonthCode(const QString& s);
int CountFields(const QString& text, const QString& separator);
QString GetField(const QString& text, QChar separator, int n);
bool SplitToList(const QString& separator, const QString& text, QStringList& list);
// Sets `dialect` to the words of a database kind; any other kind leaves it as it is.
void SetSqlDialect(TDbDialect& dialect, int kind);

// The ini file lies in `folder` when that is neither empty nor "\" (folder + fileName, nothing
// inserted between), else beside the host program.
QString IniFilePath(const QString& fileName, const QString& folder);
QString IniReadString(const QString& fileName, const QString& section, const QString& key, const QString& def,
                      const QString& folder = QString());
void IniWriteString(const QString& fileName, const QString& section, const QString& key, const QString& value,
                    const QString& folder = QString());
// The module's ini file name.
inline const QString IniFileName = QStringLiteral("Quorinpos.ini");

// Shows a host error list in an error box owned by wnd (none when wnd is 0); returns the text.
QString ShowErrorList(HWND wnd, const QVariant& errorList, const QString& heading = QString());

// The recordset held in a variant; raises when it holds none.
TRecordsetRef VarToRecordset(const QVariant& v);

// ---- SQL literals ---------------------------------------------------------------------------------
// Every value from outside the code reaches SQL through these.

// 'text' with every apostrophe doubled.
QString QuotedStr(const QString& value);
// The value as a numeric SQL literal; raises with a message naming `what` when it is no number.
QString SqlNumber(const QString& value, const QString& what);

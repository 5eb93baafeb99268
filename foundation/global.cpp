/*
 * Shared helpers: small conditionals and number checks, month-code lists and the monthly-table SQL
 * built on them, field splitting, SQL dialect pieces, INI access, an error-list message box and
 * SQL literal quoting. ExpandMonthTables relies on BuildMonthList, which validates each code
 * through monthDate.
 */
#include "global.h"

#include "Dialogs.h"
#include "IniFiles.h"
#include "SysUtils.h"

#include <QDate>

#include <algorithm>

QString IfThenStr(bool flag, const QString& trueText, const QString& falseText) {
    return flag ? trueText : falseText;
}

int IfThenInt(bool flag, int a, int b) {
    return flag ? a : b;
}

bool IsIntegerStr(const QString& s) {
    qint64 v = 0;
    return !Trim(s).isEmpty() && TryStrToInt64(s, v);
}

bool IsFloatStr(const QString& s) {
    double v = 0;
    return !Trim(s).isEmpty() && TryStrToFloat(s, v);
}

// Left-pads with zeros to width; longer text is cut to its last width digits only with keepRight:
// width 4 turns 42 into 0042 and 123456 into 3456.
QString ZeroPad(int width, bool keepRight, qint64 value) {
    QString text = QString::number(value);
    if (text.size() < width)
        return QString(width - text.size(), QLatin1Char('0')) + text;
    if (text.size() > width && keepRight)
        return text.right(width);
    return text;
}

namespace {

QDate monthDate(const QString& month) {
    if (!IsMonthCode(month))
        throw EConvertError(QStringLiteral("'%1' is not a valid month").arg(month));
    const int y = month.left(4).toInt();
    const int m = month.mid(4, 2).toInt();
    // Day 15 keeps the 30-day step of BuildMonthList inside the previous month whatever the month
    // lengths, e.g. 15 January less 30 days is 16 December.
    const QDate d(y, m, 15);
    if (!d.isValid())
        throw EConvertError(QStringLiteral("'%1' is not a valid month").arg(month));
    return d;
}

} // namespace

void BuildMonthList(const QString& startMonth, const QString& endMonth, QStringList& list) {
    list.clear();
    monthDate(startMonth);
    QString m = endMonth;
    // Six-digit codes compare as strings in date order: 202311 to 202402 lists 202402, 202401,
    // 202312, 202311, and an end before the start lists nothing.
    while (m >= startMonth) {
        list << m;
        m = monthDate(m).addDays(-30).toString(QStringLiteral("yyyyMM"));
    }
}

QString FormatDashedDate(const QString& s) {
    if (Trim(s).isEmpty())
        return QString();
    // Expects YYYYMMDD, e.g. 20240315 becomes 2024-03-15.
    return s.mid(0, 4) + QLatin1Char('-') + s.mid(4, 2) + QLatin1Char('-') + s.mid(6, 2);
}

QString ExpandMonthTables(const QString& templ, const QString& startMonth, const QString& endMonth,
                          bool distinct) {
    QStringList months;
    BuildMonthList(startMonth, endMonth, months);
    // Oldest first: for 202312 to 202401, "from tb000000" becomes "from tb202312 Union All from
    // tb202401", or Union when distinct is set.
    std::sort(months.begin(), months.end());
    QString result;
    for (int i = 0; i < months.size(); ++i) {
        if (i > 0)
            result += distinct ? QStringLiteral(" Union ") : QStringLiteral(" Union All ");
        QString copy = templ;
        copy.replace(QStringLiteral("tb000000"), QStringLiteral("tb") + months[i]);
        result += copy;
    }
    return result;
}

bool IsMonthCode(const QString& s) {
    int v = 0;
    return s.size() == 6 && TryStrToInt(s, v);
}

int CountFields(const QString& text, const QString& separator) {
    if (text.isEmpty())
        return 0;
    // Only the first character of separator counts: "a,b,c" gives 3, text without it gives 1.
    return 1 + int(text.count(separator.left(1)));
}

QString GetField(const QString& text, QChar separator, int n) {
    const QStringList parts = text.split(separator);
    // n is 1-based; text without the separator yields empty even for n = 1.
    if (parts.size() < 2 || n < 1 || n > parts.size())
        return QString();
    return parts[n - 1];
}

bool SplitToList(const QString& separator, const QString& text, QStringList& list) {
    list.clear();
    bool ok = true;
    // Blank pieces stay as empty entries but make the result false: "a, ,b" gives a, empty, b and
    // false.
    for (const QString& piece : text.split(separator)) {
        const QString t = Trim(piece);
        if (t.isEmpty())
            ok = false;
        list << t;
    }
    return ok;
}

TDbDialect TDbDialect::OfKind(TDbKind kind) {
    TDbDialect d;
    d.Kind = kind;
    // Only the pieces a kind uses are filled; Oracle keeps them all at their defaults.
    switch (kind) {
    case dkSqlServer:
        d.Begin = QStringLiteral(" Begin ");
        d.End = QStringLiteral(" End ");
        break;
    case dkDb2:
        d.BeginAtomic = QStringLiteral(" BEGIN ATOMIC ");
        d.Then = QStringLiteral(" THEN ");
        d.StmtSep = QStringLiteral(" ; ");
        d.EndIf = QStringLiteral(" END IF ");
        d.EndAtomic = QStringLiteral(" END ");
        break;
    case dkOracle:
        break;
    }
    return d;
}

QString TDbDialect::Top(int rows, const QString& word) const {
    return IsSqlServer() ? word + QLatin1Char(' ') + QString::number(rows) + QLatin1Char(' ') : QString();
}

QString TDbDialect::FetchFirst(int rows) const {
    return IsSqlServer() ? QString() : QStringLiteral(" fetch first %1 row only").arg(rows);
}

// SQL Server puts Top's word and 1 after the verb; the other kinds append " fetch first 1 row
// only" after rest.
QString TDbDialect::FirstRow(const QString& verb, const QString& rest) const {
    return verb + QLatin1Char(' ') + Top(1) + rest + FetchFirst(1);
}

void SetSqlDialect(TDbDialect& dialect, int kind) {
    // Any other number leaves the dialect unchanged.
    if (kind == dkSqlServer || kind == dkDb2 || kind == dkOracle)
        dialect = TDbDialect::OfKind(TDbKind(kind));
}

QString IniFilePath(const QString& fileName, const QString& folder) {
    // folder is prefixed as it stands, so it needs its trailing separator; empty, a lone backslash
    // or a lone slash means the host program folder.
    if (!folder.isEmpty() && folder != QLatin1String("\\") && folder != QLatin1String("/"))
        return folder + fileName;
    return HostProgramFolder() + fileName;
}

QString IniReadString(const QString& fileName, const QString& section, const QString& key, const QString& def,
                      const QString& folder) {
    return TIniFile(IniFilePath(fileName, folder)).ReadString(section, key, def);
}

void IniWriteString(const QString& fileName, const QString& section, const QString& key, const QString& value,
                    const QString& folder) {
    TIniFile(IniFilePath(fileName, folder)).WriteString(section, key, value);
}

QString ShowErrorList(HWND wnd, const QVariant& errorList, const QString& heading) {
    static const QString crlf = QStringLiteral("\r\n");
    QString text;
    // Lines end with CRLF and the last one is chopped: heading H with items a and b gives H, a and
    // b on three lines.
    if (!heading.isEmpty())
        text = heading + crlf;
    bool readable = true;
    QStringList items;
    const int type = errorList.typeId();
    if (type == QMetaType::QStringList) {
        items = errorList.toStringList();
    } else if (type == QMetaType::QVariantList) {
        for (const QVariant& v : errorList.toList()) {
            // Numbers and texts convert; nested arrays, interfaces and nulls do not.
            if (v.isNull() || v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList ||
                !v.canConvert<QString>()) {
                readable = false;
                break;
            }
            items << v.toString();
        }
    } else {
        readable = false;
    }
    for (const QString& item : items)
        text += item + crlf;
    // An unreadable variant or element adds this line after any items read before it.
    if (!readable)
        text += QStringLiteral("未知错误！") + crlf;
    text.chop(std::min<qsizetype>(2, text.size()));
    // With no window only the text is returned.
    if (wnd != 0)
        MessageBoxA(wnd, text, QStringLiteral("错误"), MB_OK | MB_ICONERROR);
    return text;
}

TRecordsetRef VarToRecordset(const QVariant& v) {
    // Only a variant of exactly this type holding a non-null reference is accepted.
    if (!v.canConvert<TRecordsetRef>() || v.typeId() != QMetaType::fromType<TRecordsetRef>().id())
        throw Exception(QStringLiteral("Interface not supported"));
    TRecordsetRef rs = v.value<TRecordsetRef>();
    if (!rs)
        throw Exception(QStringLiteral("Interface not supported"));
    return rs;
}

QString QuotedStr(const QString& value) {
    QString s = value;
    // O'Neil becomes 'O''Neil'.
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QString SqlNumber(const QString& value, const QString& what) {
    double v = 0;
    if (!TryStrToFloat(value, v))
        throw Exception(QStringLiteral("%1必须是数字: %2").arg(what, value));
    // The very text that was checked: the conversion trims every Unicode blank.
    return value.trimmed();
}

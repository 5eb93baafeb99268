/*
 * Turns a text object's bracketed expressions into display text and typed export values. Evaluate
 * copies the literal text and passes each bracketed span to EvaluateOne. EvaluateOne tries the
 * page and line names, then SUM, then a field, then a variable, and formats the result with
 * FormatValue. TypedValue shares SplitField and FieldSum but returns a value through ExportValue
 * instead of raising errors.
 */
#include "RMExpression.h"

#include "ClientDataSet.h"
#include "RMMessages.h"
#include "RMTemplate.h"

namespace {

bool IsNumeric(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool IsFloatField(const TField* f) {
    return f->DataType() == ftFloat || f->DataType() == ftBCD;
}

// A null value gives empty text. A number with a format goes through FormatFloat. Without a
// format, a floating value (or any value when isFloat is set, as sums pass it) goes through
// FloatToStr, and an integer is written whole, e.g. Int 5 gives "5".
QString FormatValue(const QVariant& v, const QString& format, bool isFloat) {
    if (v.isNull())
        return QString();
    if (IsNumeric(v)) {
        if (!format.isEmpty())
            return FormatFloat(format, v.toDouble());
        if (isFloat || v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
            return FloatToStr(v.toDouble());
        return QString::number(v.toLongLong());
    }
    return v.toString();
}

// DataSet."field" or DataSet.field; the field name, or "" when the text is no field reference.
bool SplitField(const QString& expr, QString& dataSet, QString& field) {
    // Splits at the first dot, so a field name may contain dots but a data set name cannot. E.g.
    // Orders."Total" gives Orders and Total, while Orders."" fails.
    const int dot = expr.indexOf(QLatin1Char('.'));
    if (dot <= 0)
        return false;
    dataSet = expr.left(dot).trimmed();
    field = expr.mid(dot + 1).trimmed();
    if (field.size() >= 2 && field.startsWith(QLatin1Char('"')) && field.endsWith(QLatin1Char('"')))
        field = field.mid(1, field.size() - 2);
    return !field.isEmpty();
}

TField* ResolveField(const QString& dataSet, const QString& field, const TRMEvalContext& c) {
    // An empty DataSetName lets any name through; otherwise the names compare case-insensitively.
    if (!c.DataSet || (!c.DataSetName.isEmpty() && dataSet.compare(c.DataSetName, Qt::CaseInsensitive)))
        throw ERMReportError(RMMessages::UnknownDataSet.arg(dataSet));
    TField* f = c.DataSet->FindField(field);
    if (!f)
        throw ERMReportError(RMMessages::UnknownField.arg(dataSet, field));
    return f;
}

// The sum over every record; false for a column left empty on purpose, which has no total either.
bool FieldSum(const TField* f, const TRMEvalContext& c, double& sum) {
    bool any = false;
    sum = 0;
    for (int r = 0; r < c.DataSet->RecordCount(); ++r) {
        const QVariant v = c.DataSet->RecordValue(r, f->Index());
        any = any || !v.isNull();
        // A null value adds 0. With zero records the result is true with a sum of 0; it is false
        // only when every record is null.
        sum += v.toDouble();
    }
    return any || c.DataSet->RecordCount() == 0;
}

QString EvaluateOne(const QString& raw, const QString& format, const TRMEvalContext& c) {
    const QString expr = raw.trimmed();
    if (expr.compare(QLatin1String("Page#"), Qt::CaseInsensitive) == 0)
        return QString::number(c.Page);
    if (expr.compare(QLatin1String("TotalPages"), Qt::CaseInsensitive) == 0)
        return QString::number(c.TotalPages);
    if (expr.compare(QLatin1String("Line#"), Qt::CaseInsensitive) == 0)
        return c.Line > 0 ? QString::number(c.Line) : QString();
    QString dataSet, fieldName;
    // SUM( is tested before the plain field form because its text also contains a dot. mid(4, size
    // - 5) strips "SUM(" and ")".
    if (expr.startsWith(QLatin1String("SUM("), Qt::CaseInsensitive) && expr.endsWith(QLatin1Char(')'))) {
        if (!SplitField(expr.mid(4, expr.size() - 5), dataSet, fieldName))
            throw ERMReportError(RMMessages::BadExpression.arg(raw));
        const TField* f = ResolveField(dataSet, fieldName, c);
        double sum = 0;
        if (!FieldSum(f, c, sum))
            return QString();
        return FormatValue(sum, format.isEmpty() ? f->DisplayFormat : format, true);
    }
    if (SplitField(expr, dataSet, fieldName)) {
        const TField* f = ResolveField(dataSet, fieldName, c);
        // With no valid current record, e.g. Record -1, the field prints empty instead of raising
        // an error.
        if (c.Record < 0 || c.Record >= c.DataSet->RecordCount())
            return QString();
        const QVariant v = c.DataSet->RecordValue(c.Record, f->Index());
        return FormatValue(v, format.isEmpty() ? f->DisplayFormat : format, IsFloatField(f));
    }
    if (!c.Variables || !c.Variables->Has(expr))
        throw ERMReportError(RMMessages::UnknownVariable.arg(expr));
    return FormatValue(c.Variables->Value(expr), format, false);
}

} // namespace

namespace RMExpression {

QString Evaluate(const QString& text, const QString& displayFormat, const TRMEvalContext& context) {
    QString out;
    int i = 0;
    while (i < text.size()) {
        const int open = text.indexOf(QLatin1Char('['), i);
        if (open < 0) {
            out += text.mid(i);
            break;
        }
        out += text.mid(i, open - i);
        // A quoted field name may hold "]"; the expression ends at the first "]" outside quotes.
        int close = -1;
        bool quoted = false;
        // Quotes toggle at every '"', so a "]" inside a quoted field name does not end the
        // expression.
        for (int j = open + 1; j < text.size(); ++j) {
            if (text[j] == QLatin1Char('"'))
                quoted = !quoted;
            else if (text[j] == QLatin1Char(']') && !quoted) {
                close = j;
                break;
            }
        }
        if (close < 0)
            throw ERMReportError(RMMessages::BadExpression.arg(text));
        out += EvaluateOne(text.mid(open + 1, close - open - 1), displayFormat, context);
        i = close + 1;
    }
    return out;
}

} // namespace RMExpression

QVariant RMExpression::TypedValue(const QString& text, const QString& displayFormat, const TRMEvalContext& c,
                                  QString& format) {
    const QString t = text.trimmed();
    // Exactly one "[" is required, so "[A.x] [B.y]", text around the brackets, or a "[" in a
    // quoted name all give null.
    if (!t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']')) || t.count(QLatin1Char('[')) != 1)
        return QVariant();
    QString expr = t.mid(1, t.size() - 2).trimmed();
    const bool sum =
        expr.startsWith(QLatin1String("SUM("), Qt::CaseInsensitive) && expr.endsWith(QLatin1Char(')'));
    if (sum)
        expr = expr.mid(4, expr.size() - 5);
    QString dataSet, fieldName;
    // Unlike Evaluate, this never raises an error: a missing data set or field gives null, and
    // DataSetName is not checked.
    if (!SplitField(expr, dataSet, fieldName) || !c.DataSet)
        return QVariant();
    const TField* f = c.DataSet->FindField(fieldName);
    if (!f)
        return QVariant();
    // format is set as soon as the field is found, so it may be set even when null is returned
    // below.
    format = displayFormat.isEmpty() ? f->DisplayFormat : displayFormat;
    if (sum && IsNumericField(f)) {
        double total = 0;
        return FieldSum(f, c, total) ? QVariant(total) : QVariant();
    }
    if (sum || c.Record < 0 || c.Record >= c.DataSet->RecordCount())
        return QVariant();
    return ExportValue(*f, c.DataSet->RecordValue(c.Record, f->Index()));
}

QVariant ExportValue(const TField& field, const QVariant& value) {
    // Text fields and any other data types give null, so the exports write their display text.
    if (value.isNull() || !value.isValid())
        return QVariant();
    if (IsNumericField(&field))
        return value.toDouble();
    if (field.DataType() == ftDate)
        return value.toDate();
    if (field.DataType() == ftDateTime)
        return value.toDateTime();
    return QVariant();
}

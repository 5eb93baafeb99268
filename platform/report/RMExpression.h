#pragma once
// Evaluates the [expressions] of a text object: [name] a variable, [DataSet."field"] a field of
// the current record, [SUM(DataSet."field")] the sum over every record, [Page#], [TotalPages] and
// [Line#] (the record's number in the band). A numeric value is written with the display format
// (the object's, else the field's); other text stands as it is.

#include "RMVariables.h"

#include <QString>
#include <QVariant>

class TClientDataSet;
class TField;

struct TRMEvalContext {
    const TRMVariables* Variables = nullptr;
    TClientDataSet* DataSet = nullptr;
    QString DataSetName; // empty: any name reaches DataSet
    int Record = -1;     // 0-based record of DataSet; -1: none
    int Page = 1;
    int TotalPages = 1;
    int Line = 0;
};

// The value behind a field's text for the exports: a number (double), a date or a date and time;
// null for text and for null. (Whether a number is written as one is the export's choice, by its
// display format: a masked amount stays text.)
QVariant ExportValue(const TField& field, const QVariant& value);

namespace RMExpression {
// Raises ERMReportError for an unknown variable, data set or field, or an unclosed "[".
QString Evaluate(const QString& text, const QString& displayFormat, const TRMEvalContext& context);
// The value behind a text that is one field or sum expression and nothing else, for the exports: a
// number (double) or a date, with the display format it is written in; null for anything else.
QVariant TypedValue(const QString& text, const QString& displayFormat, const TRMEvalContext& context,
                    QString& format);
} // namespace RMExpression

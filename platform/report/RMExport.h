#pragma once
// Export filters of the prepared pages: text, CSV, RTF, PDF, BMP, JPEG and XLS (an .xlsx
// workbook). Tables are rebuilt from the texts' cells where the report names them (the grid
// report), else from their places: texts whose tops meet form a row, texts whose left edges meet a
// column. The workbook keeps each value's type (text, number with its display format, date).

#include "RMPrepared.h"

#include <QString>
#include <QStringList>

namespace RMExport {
enum TFormat { efText, efCsv, efRtf, efPdf, efBmp, efJpeg, efXls };

// Filters for a save dialog ("CSV 文件 (*.csv)", ...), in TFormat order.
QStringList DialogFilters();
QString SuffixOf(TFormat format); // "txt", "csv", ..., "xlsx"
// By the suffix of the file name (txt, csv, rtf, pdf, bmp, jpg/jpeg, xls/xlsx); raises
// ERMReportError for another suffix.
TFormat FormatOf(const QString& fileName);
// Raises ERMReportError when the file cannot be written. Images write one file per page: the
// first under the name given, further pages with "_2", "_3", ... before the suffix.
void Export(const TRMPreparedReport& report, const QString& fileName, TFormat format);
void Export(const TRMPreparedReport& report, const QString& fileName);

// The rows of cells the table filters write: a report with named cells as one table, any other
// page after page (repeated page headers included).
QList<QStringList> Table(const TRMPreparedReport& report);
} // namespace RMExport

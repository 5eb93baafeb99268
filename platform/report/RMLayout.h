#pragma once
// Lays a template's bands out on pages: the report title on the first page, the page header on
// every page, one line band per record (padded with empty rows up to its line count, which also
// ends a page), the summary after the last record and the page footer at the foot of every page.

#include "RMPrepared.h"
#include "RMTemplate.h"
#include "RMVariables.h"

class TClientDataSet;

namespace RMLayout {
// dataSetName: the name templates reach the data set by; empty: any. Raises ERMReportError.
TRMPreparedReport Prepare(const TRMTemplate& report, const TRMVariables& variables, TClientDataSet* dataSet,
                          const QString& dataSetName);
} // namespace RMLayout

#pragma once
// Printing a bill through a report template: the print data set cdsPrint filled from the bill's
// lines, one pass or two by goods class, and the report variables. No widgets: the forms drive it.

#include "HostAbi.h"
#include "UnitSet.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class TClientDataSet;
class TFZHSClass;
class TRMReport;

// What a print needs beside the lines.
struct TBillPrintSettings {
    bool SplitByClass = false; // dztqy: goods class "0" and "1" print as two bills
    QString QtyFormat;         // sljd, the display format of quantities
    int LineCount = 0;         // sgddyhs, line rows per printed page
    QString InternalSupplierCode;
    QString InternalSupplierName;
    bool ExactMargin = false; // f_jxcj as retail amount less amount, unrounded (the viewer)
    bool CostVisible = true;  // without the right to see costs the cost fields print nothing
};

// Defines the declared fields of cdsPrint (FieldDefs, cleared first); the auxiliary service appends
// its print fields after them. The editing form's set lacks the goods class.
void DefinePrintFields(TClientDataSet& cdsPrint, bool withGoodsClass);

// The passes a print makes: the goods classes "0" then "1", or -1 for every line in one pass.
QList<int> PrintPasses(const TBillPrintSettings& settings);

// Rebuilds cdsPrint from the lines of the pass (-1: every line; else the lines whose goods class is
// that number). False when no line is selected: the pass prints nothing. Without costVisible the
// prices, amounts, input tax and margin stay null, so that no template can print them.
bool FillPrintData(TClientDataSet& cdsPrint, const TInCounterRecords& lines, int pass,
                   const QString& qtyFormat, TFZHSClass* aux, bool exactMargin = false,
                   bool costVisible = true);

// The report variables, from the first record of cdsPrint, in the order they are set.
QList<QPair<QString, QString>> PrintVariables(const TClientDataSet& cdsPrint,
                                              const TBillPrintSettings& settings);

// YYYYMMDD as YYYY-MM-DD; an empty date gives "--".
QString PrintDate(const QString& date);

// The help popup's lines for template authors: the title, each report variable and print field with
// its label, and the page numbers. The forms add their shortcut lines; extraFields come after the
// print fields.
QStringList PrintHelpLines(const QStringList& extraFields = {});

// The form's part in a print.
struct TBillPrintJob {
    TRMReport* Report = nullptr;              // Rrt, its data set linked to PrintData
    TClientDataSet* PrintData = nullptr;      // cdsPrint, with the auxiliary print fields
    const TInCounterRecords* Lines = nullptr; // the bill's lines, those Aux is bound to
    TFZHSClass* Aux = nullptr;
    const TClientDataSet* Templates = nullptr; // CdsTemplate: f_reportname, f_reportinfo
    QString TemplateName;                      // the text of ChkTemplate
    TBillPrintSettings Settings;
    HWND Owner = 0; // owner of the message boxes
};

// Prints (direct: without dialog) or previews the bill, one report per pass that selects lines. A
// blank template name or one not fetched is shown in an error box and ends the print. Errors of the
// report engine are raised. True when a pass printed.
bool PrintBill(const TBillPrintJob& job, bool direct);
// The print after a save: as PrintBill direct, with an error of the report engine shown in an error
// box, since the bill is saved whatever the print does.
void PrintBillAfterSave(const TBillPrintJob& job);

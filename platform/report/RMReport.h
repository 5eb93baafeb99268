#pragma once
// TRMReport: loads a template from the host's stored text, takes named variables and a data-set
// link, prepares the pages, and previews, prints or exports them. TRMDBDataSet links a
// TClientDataSet; records are read by position, so the data set's cursor never moves.

#include "RMPrepared.h"
#include "RMTemplate.h"
#include "RMVariables.h"

#include <QString>
#include <QVariant>

#include <optional>

class QWidget;
class TClientDataSet;

class TRMDBDataSet {
public:
    TRMDBDataSet() = default;
    explicit TRMDBDataSet(TClientDataSet* dataSet, QString name = QString())
        : DataSet(dataSet), Name(std::move(name)) {}
    TClientDataSet* DataSet = nullptr;
    QString Name; // as templates name it ("Cdsprint"); empty: any data-set name
};

// The line band of a loaded template, found by FindObject("MasterData").
class TRMBandObject {
public:
    explicit TRMBandObject(TRMBand* band) : FBand(band) {}
    QString Name() const { return FBand->Name; }
    quint16 LineCount() const { return FBand->LineCount; }
    void SetLineCount(quint16 count) { FBand->LineCount = count; }

private:
    TRMBand* FBand;
};

class TRMReport {
public:
    TRMReport();
    ~TRMReport();
    TRMReport(const TRMReport&) = delete;
    TRMReport& operator=(const TRMReport&) = delete;

    TRMDBDataSet* DataSet = nullptr; // the data set the line band runs over
    bool ShowPrintDialog = false;    // printing asks for the printer first
    QWidget* PreviewOwner = nullptr; // parent of the preview window

    // Loading replaces the template and its variable list; raises ERMReportError on text that is
    // no template, leaving the report as it was.
    void LoadFromHexText(const QString& hex);
    void LoadFromText(const QString& text);
    void SetTemplate(const TRMTemplate& report);
    const TRMTemplate& Template() const { return FTemplate; }
    QString SaveToHexText() const;

    // Named variables: setting a name the list lacks adds it.
    void SetVariable(const QString& name, const QVariant& value);
    QVariant Variable(const QString& name) const;
    bool HasVariable(const QString& name) const;
    QStringList VariableNames() const;

    // The band of that name ("MasterData"); empty when the template has none.
    std::optional<TRMBandObject> FindObject(const QString& name);

    // Lays out the pages; raises ERMReportError on a template that names an unknown variable,
    // data set or field.
    void PrepareReport();
    const TRMPreparedReport& PreparedReport() const { return FPrepared; }

    // Prepares and shows the preview window (modal).
    void ShowReport();
    void ShowPreparedReport();
    // Prepares and prints without a dialog to the default printer, or to a PDF file when the
    // machine has no printer (see PrintFileFor). Returns the PDF file written, else "".
    QString PrintReport();
    // Writes the prepared pages through the export filter that the file's suffix names.
    void ExportTo(const QString& fileName);

private:
    TRMTemplate FTemplate;
    TRMVariables FVariables;
    TRMPreparedReport FPrepared;
};

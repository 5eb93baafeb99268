/*
 * Holds a template, its named variables and the last prepared pages. Loading a template resets the
 * variables to the template's own list and drops the prepared pages. PrepareReport lays out pages
 * from the template, the variables and the linked data set, and preview, print and export all work
 * from FPrepared.
 */
#include "RMReport.h"

#include "ClientDataSet.h"
#include "RMBackend.h"
#include "RMExport.h"
#include "RMLayout.h"

TRMReport::TRMReport() = default;
TRMReport::~TRMReport() = default;

void TRMReport::LoadFromHexText(const QString& hex) {
    // Parse runs before SetTemplate, so text that fails to parse throws before any state is
    // replaced.
    LoadFromText(RMTemplateCodec::FromHex(hex));
}

void TRMReport::LoadFromText(const QString& text) {
    SetTemplate(RMTemplateCodec::Parse(text));
}

void TRMReport::SetTemplate(const TRMTemplate& report) {
    FTemplate = report;
    // Variables set earlier by the caller are discarded; only the template's own name and value
    // pairs remain.
    FVariables.Clear();
    for (const auto& v : FTemplate.Variables)
        FVariables.Set(v.first, v.second);
    FPrepared = TRMPreparedReport();
}

QString TRMReport::SaveToHexText() const {
    return RMTemplateCodec::ToHex(RMTemplateCodec::Write(FTemplate));
}

void TRMReport::SetVariable(const QString& name, const QVariant& value) {
    FVariables.Set(name, value);
}

QVariant TRMReport::Variable(const QString& name) const {
    return FVariables.Value(name);
}

bool TRMReport::HasVariable(const QString& name) const {
    return FVariables.Has(name);
}

QStringList TRMReport::VariableNames() const {
    return FVariables.Names();
}

// Matches names ignoring case and skips unnamed bands. The returned object points into
// FTemplate.Bands, so it is usable only until the template is replaced.
std::optional<TRMBandObject> TRMReport::FindObject(const QString& name) {
    for (TRMBand& band : FTemplate.Bands)
        if (!band.Name.isEmpty() && band.Name.compare(name, Qt::CaseInsensitive) == 0)
            return TRMBandObject(&band);
    return std::nullopt;
}

void TRMReport::PrepareReport() {
    // With no linked data set, layout gets a null data set and an empty name.
    FPrepared = RMLayout::Prepare(FTemplate, FVariables, DataSet ? DataSet->DataSet : nullptr,
                                  DataSet ? DataSet->Name : QString());
}

void TRMReport::ShowReport() {
    PrepareReport();
    ShowPreparedReport();
}

void TRMReport::ShowPreparedReport() {
    RMPrint::Preview(FPrepared, PreviewOwner,
                     RMPrint::RepaginateOn(FTemplate.Page, [this]() -> const TRMPreparedReport& {
                         PrepareReport();
                         return FPrepared;
                     }));
}

QString TRMReport::PrintReport() {
    PrepareReport();
    return RMPrint::Print(FPrepared, ShowPrintDialog, PreviewOwner);
}

void TRMReport::ExportTo(const QString& fileName) {
    // Prepares only when nothing is prepared yet, so pages already prepared, for example after a
    // preview, are exported as they stand.
    if (FPrepared.IsEmpty())
        PrepareReport();
    RMExport::Export(FPrepared, fileName);
}

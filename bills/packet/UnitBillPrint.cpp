/*
 * Turns a bill's lines into the print data set cdsPrint and prints it through a stored report
 * template. DefinePrintFields sets the field layout, and FillPrintData rebuilds the records from
 * it. PrintBill then walks the passes of PrintPasses. For each pass it fills cdsPrint with that
 * pass's lines, looks the template up by name, loads it, sets the variables that PrintVariables
 * reads from cdsPrint's first record, and prints or previews. The report reads the same cdsPrint,
 * so each pass must be filled before its report runs. PrintHelpLines lists the variables and
 * fields for template authors.
 */
#include "UnitBillPrint.h"

#include "BillColumns.h"
#include "ClientDataSet.h"
#include "Dialogs.h"
#include "RMReport.h"
#include "SysUtils.h"
#include "UnitBillPacket.h"
#include "UnitBillpub.h"
#include "UnitFzhsClass.h"

namespace {

// One declared print field as handed to FieldDefs.Add; the numeric types carry size 0.
struct TPrintFieldSpec {
    const char* Name;
    TFieldType Type;
    int Size;
};

// The field layout in definition order. f_spfl is left out when withGoodsClass is false. A field
// that FillPrintData sets by name must appear here.
const TPrintFieldSpec PrintFields[] = {
    {"f_spbm", ftString, 20},   {"f_sphh", ftString, 20},  {"f_spmc", ftString, 60},
    {"f_sptm", ftString, 20},   {"f_spcd", ftString, 12},  {"f_ggxh", ftString, 20},
    {"f_bzjldw", ftString, 20}, {"f_bzq", ftInteger, 0},   {"f_djh", ftString, 10},
    {"f_zdrq", ftString, 10},   {"f_rzrq", ftString, 10},  {"f_zdrbm", ftString, 8},
    {"f_zdrmc", ftString, 8},   {"f_bmbm", ftString, 20},  {"f_bmmc", ftString, 20},
    {"f_yhdh", ftString, 12},   {"f_gysbm", ftString, 12}, {"f_gysmc", ftString, 60},
    {"f_jldw", ftString, 20},   {"f_dwbl", ftFloat, 0},    {"f_gjsl", ftFloat, 0},
    {"f_gjje", ftFloat, 0},     {"f_gjsj", ftFloat, 0},    {"f_sl", ftFloat, 0},
    {"f_lsdj", ftFloat, 0},     {"f_lsje", ftFloat, 0},    {"f_dqrq", ftString, 10},
    {"f_hth", ftString, 12},    {"f_htbz", ftString, 60},  {"f_thyybm", ftString, 4},
    {"f_yynl", ftString, 30},   {"f_ydjrq", ftString, 8},  {"f_ydjh", ftString, 10},
    {"f_ysbz", ftString, 60},   {"f_scrq", ftString, 10},  {"f_jxcj", ftFloat, 0},
    {"f_gjdj", ftFloat, 0},     {"f_hsdj", ftFloat, 0},    {"f_hsje", ftFloat, 0},
    {"f_spfl", ftString, 1},
};

// Amounts become text in AmountFormat, so every money field carries the same formatted figure.
QString money(double v) {
    return FormatFloat(AmountFormat, v);
}

} // namespace

// Takes characters 0–3, 4–5 and 6–7 and puts dashes between them, so "12345678" gives
// "1234-56-78". Parts past the end come out empty, which is how an empty date gives "--".
QString PrintDate(const QString& date) {
    return date.mid(0, 4) + QLatin1Char('-') + date.mid(4, 2) + QLatin1Char('-') + date.mid(6, 2);
}

// Closes the set first so that the new definitions take effect at the next CreateDataSet, which
// FillPrintData calls.
void DefinePrintFields(TClientDataSet& cdsPrint, bool withGoodsClass) {
    cdsPrint.Close();
    cdsPrint.FieldDefs.Clear();
    for (const TPrintFieldSpec& f : PrintFields)
        if (withGoodsClass || qstrcmp(f.Name, "f_spfl") != 0)
            cdsPrint.FieldDefs.Add(QString::fromLatin1(f.Name), f.Type, f.Size);
}

// The pass numbers 0 and 1 are later compared with the goods class as text; -1 means no filter.
QList<int> PrintPasses(const TBillPrintSettings& settings) {
    return settings.SplitByClass ? QList<int>{0, 1} : QList<int>{-1};
}

bool FillPrintData(TClientDataSet& cdsPrint, const TInCounterRecords& lines, int pass,
                   const QString& qtyFormat, TFZHSClass* aux, bool exactMargin, bool costVisible) {
    // Close and CreateDataSet drop the records of an earlier pass and rebuild the fields from the
    // FieldDefs, so DefinePrintFields must have run before the first fill.
    cdsPrint.Close();
    cdsPrint.CreateDataSet();
    const auto set = [&](const char* name, const QVariant& v) {
        cdsPrint.FieldByName(QLatin1String(name))->SetValue(v);
    };
    // Cost fields are written only when costVisible; otherwise they keep the null of a new record.
    const auto cost = [&](const char* name, const QVariant& v) {
        if (costVisible)
            set(name, v);
    };
    for (int i = 0; i < lines.Count(); ++i) {
        const TInCounterRecord& l = *lines.Items(i);
        // When splitting, a line whose goods class is neither "0" nor "1" falls in no pass and
        // never prints.
        if (pass >= 0 && l.FSpfl != QString::number(pass))
            continue;
        cdsPrint.Append();
        set("f_spbm", l.FSpbm);
        set("f_sphh", l.FSphh);
        set("f_spmc", l.FSpmc);
        set("f_sptm", l.FSptm);
        set("f_spcd", l.FSpcd);
        set("f_ggxh", l.FGgxh);
        set("f_bzjldw", l.FBzjldw);
        set("f_djh", l.FDjh);
        set("f_zdrq", PrintDate(l.FZdrq));
        set("f_rzrq", PrintDate(l.FRzrq));
        set("f_zdrbm", l.FZdrbm);
        set("f_zdrmc", l.FZdrmc);
        set("f_bmbm", l.FBmbm);
        set("f_bmmc", l.FBmmc);
        set("f_yhdh", l.FYhdh);
        set("f_gysbm", l.FGysbm);
        set("f_gysmc", l.FGysmc);
        set("f_jldw", l.FJldw);
        set("f_dwbl", l.FDwbl);
        set("f_gjsl", qtyFormat.isEmpty() ? FloatToStr(l.FGjsl) : FormatFloat(qtyFormat, l.FGjsl));
        cost("f_gjje", money(l.FGjje));
        cost("f_gjsj", money(l.FGjsj));
        set("f_sl", RoundHalfUp(6, l.FSl * 100));
        set("f_lsdj", money(l.FLsdj));
        set("f_lsje", money(l.FLsje));
        set("f_dqrq", PrintDate(l.FDqrq));
        set("f_thyybm", l.FThyybm);
        set("f_yynl", l.FYynl);
        set("f_ysbz", l.FYsbz);
        set("f_scrq", PrintDate(l.FScrq));
        // With exactMargin the raw difference is used. Otherwise both amounts go through Round2,
        // and RoundHalfUp then rounds their difference to two places.
        cost("f_jxcj", exactMargin ? l.FLsje - l.FGjje : RoundHalfUp(2, Round2(l.FLsje) - Round2(l.FGjje)));
        cost("f_gjdj", FormatFloat(PriceFormat, l.FGjdj));
        cost("f_hsdj", money((l.FSl + 1) * l.FGjdj));
        cost("f_hsje", money(l.FGjje + l.FGjsj));
        // Aux gets the line's index in lines, not the record's position in cdsPrint, so it must be
        // bound to the same list. It fills its own fields of the appended record before Post.
        if (aux)
            aux->CopyToPrint(i, &cdsPrint);
        cdsPrint.Post();
    }
    cdsPrint.MergeChangeLog();
    // The quantity's DisplayFormat is set on the field that this fill's CreateDataSet built.
    cdsPrint.FieldByName(QStringLiteral("f_gjsl"))->DisplayFormat = qtyFormat;
    // First leaves the cursor on the first record for the report.
    cdsPrint.First();
    // False when the pass selected no line; PrintBill then skips that pass.
    return cdsPrint.RecordCount() > 0;
}

QList<QPair<QString, QString>> PrintVariables(const TClientDataSet& cdsPrint,
                                              const TBillPrintSettings& settings) {
    QList<QPair<QString, QString>> vars;
    // Reads record 0 directly without moving the cursor, and an empty set gives empty strings.
    const auto first = [&](const char* field) {
        if (cdsPrint.RecordCount() == 0)
            return QString();
        return cdsPrint.RecordValue(0, cdsPrint.FieldByName(QLatin1String(field))->Index()).toString();
    };
    // Each variable is named as its field without the "f_" prefix, e.g. "djh" from f_djh.
    for (const char* name :
         {"zdrq", "rzrq", "bmbm", "bmmc", "gysbm", "gysmc", "djh", "yhdh", "zdrbm", "zdrmc"})
        vars.append({QLatin1String(name), first((QByteArray("f_") + name).constData())});
    vars.append({QStringLiteral("nbgysbm"), settings.InternalSupplierCode});
    vars.append({QStringLiteral("nbgysmc"), settings.InternalSupplierName});
    vars.append({QStringLiteral("numformat"), settings.QtyFormat});
    // the acceptance remark of the bill's first line, as the help popup describes it
    vars.append({QStringLiteral("ysbz"), first("f_ysbz")});
    return vars;
}

namespace {

// The stored text of the template of that name (case-insensitive); false when none was fetched.
bool findTemplate(const TClientDataSet& templates, const QString& name, QString& info) {
    // Without both columns nothing was fetched, so no template can be found.
    const TField* nameField = templates.FindField(QStringLiteral("f_reportname"));
    const TField* infoField = templates.FindField(QStringLiteral("f_reportinfo"));
    if (!nameField || !infoField)
        return false;
    // When names repeat, the first match wins.
    for (int r = 0; r < templates.RecordCount(); ++r)
        if (templates.RecordValue(r, nameField->Index()).toString().compare(name, Qt::CaseInsensitive) == 0) {
            info = templates.RecordValue(r, infoField->Index()).toString();
            return true;
        }
    return false;
}

} // namespace

bool PrintBill(const TBillPrintJob& job, bool direct) {
    const QString name = Trim(job.TemplateName);
    bool printed = false;
    // The template checks run only after a pass has lines, so a bill with no lines in any pass
    // shows no error and returns false.
    for (int pass : PrintPasses(job.Settings)) {
        if (!FillPrintData(*job.PrintData, *job.Lines, pass, job.Settings.QtyFormat, job.Aux,
                           job.Settings.ExactMargin, job.Settings.CostVisible))
            continue; // a pass without lines prints nothing
        if (name.isEmpty()) {
            MessageBoxA(job.Owner, BillText::NoTemplate, BillText::CaptionError, MB_ICONERROR);
            // The name and the template list are the same for every pass, so these checks fail on
            // the first pass that has lines, before anything has printed.
            return printed;
        }
        QString info;
        if (!job.Templates || !findTemplate(*job.Templates, name, info)) {
            MessageBoxA(job.Owner, name + BillText::TemplateMissing, BillText::CaptionError, MB_ICONERROR);
            return printed;
        }
        TRMReport& report = *job.Report;
        // The template is reloaded on every pass, so each report starts from the stored layout
        // before its variables are set.
        report.LoadFromHexText(info);
        for (const auto& [variable, value] : PrintVariables(*job.PrintData, job.Settings))
            report.SetVariable(variable, value);
        // Applied only if the template has a band named MasterData; the count is cut to 16 bits.
        if (std::optional<TRMBandObject> band = report.FindObject(QStringLiteral("MasterData")))
            band->SetLineCount(quint16(job.Settings.LineCount));
        if (direct)
            report.PrintReport();
        else
            report.ShowReport();
        printed = true;
    }
    return printed;
}

void PrintBillAfterSave(const TBillPrintJob& job) {
    try {
        // Only Exception and its subclasses are caught and shown; other throws still propagate.
        PrintBill(job, true);
    } catch (const Exception& e) {
        MessageBoxA(job.Owner, e.Message(), BillText::CaptionError, MB_ICONERROR);
    }
}

// Each entry becomes "label  : item". Variables appear as [name] and print fields as
// [Cdsprint."f_name"], with the name spelled as in the table. extraFields follow the fields, and
// the page lines always come last.
QStringList PrintHelpLines(const QStringList& extraFields) {
    static const char* const variables[][2] = {
        {"制单日期", "zdrq"},      {"入账日期", "rzrq"},          {"部门编码", "bmbm"},
        {"部门名称", "bmmc"},      {"供应商编码", "gysbm"},       {"供应商名称", "gysmc"},
        {"单据号", "djh"},         {"运货单号", "yhdh"},          {"制单人编码", "zdrbm"},
        {"制单人名称", "zdrmc"},   {"内部供应商编码", "nbgysbm"}, {"内部供应商名称", "nbgysmc"},
        {"数量格式", "numformat"}, {"验收备注", "ysbz"},
    };
    static const char* const fields[][2] = {
        {"商品编码", "Spbm"}, {"商品货号", "Sphh"},   {"商品名称", "Spmc"},   {"商品条码", "Sptm"},
        {"商品产地", "Spcd"}, {"规格型号", "Ggxh"},   {"基本单位", "Bzjldw"}, {"单位", "Jldw"},
        {"包装率", "Dwbl"},   {"数量", "Gjsl"},       {"无税进价", "Gjdj"},   {"无税金额", "Gjje"},
        {"含税进价", "Hsdj"}, {"含税金额", "Hsje"},   {"进项税金", "Gjsj"},   {"税率", "Sl"},
        {"售价", "Lsdj"},     {"售价金额", "Lsje"},   {"进销差价", "Jxcj"},   {"到期日期", "Dqrq"},
        {"生产日期", "Scrq"}, {"原因编码", "Thyybm"}, {"原因内容", "Yynl"},   {"验收备注", "Ysbz"},
        {"商品批号", "Spph"}, {"子码编码", "Zmbm"},   {"子码名称", "Zmmc"},
    };
    const auto line = [](const char* label, const QString& item) {
        return QString::fromUtf8(label) + QStringLiteral("  : ") + item;
    };
    QStringList lines{QStringLiteral("可输出项(报表名称为代配单)：")};
    for (const auto& v : variables)
        lines << line(v[0], QLatin1Char('[') + QLatin1String(v[1]) + QLatin1Char(']'));
    for (const auto& f : fields)
        lines << line(f[0], QStringLiteral("[Cdsprint.\"f_%1\"]").arg(QLatin1String(f[1])));
    lines << extraFields;
    lines << line("页码", QStringLiteral("[Page#]")) << line("总页数", QStringLiteral("[TotalPages]"));
    return lines;
}

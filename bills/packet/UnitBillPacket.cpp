/*
 * Turns the lines of a purchase bill into the cdsPass transfer packet and back, and wraps the host
 * calls that save and delete it. A layout picks one of three field lists; DefineBillPacketFields
 * must run before BuildBillPacket, whose CreateDataSet builds the empty set from those
 * definitions. CompleteBillLines stamps the header and derived amounts onto each line before the
 * save. BuildBillPacket then writes each line through the lineWriters table, and TBillLineReader
 * reads a loaded packet back, caching field lookups. After a new bill is saved,
 * ApplySavedBillNumbers spreads the host's answered number or numbers over the lines.
 */
#include "UnitBillPacket.h"

#include "ClientDataSet.h"
#include "SysUtils.h"
#include "UnitBillpub.h"
#include "UnitColorScheme.h"
#include "UnitFzhsClass.h"
#include "global.h"

#include <cmath>
#include <functional>

namespace {

// One declared field; Size is the string length and is 0 for the integer and float fields.
struct TFieldSpec {
    const char* Name;
    TFieldType Type;
    int Size;
};

// One-letter aliases keep the field tables below in aligned columns.
constexpr TFieldType S = ftString, I = ftInteger, F = ftFloat;

using TFieldSpecs = std::vector<TFieldSpec>;

// Takes a by value and appends b, so the shared parts can be combined at static initialisation
// without changing them.
TFieldSpecs operator+(TFieldSpecs a, const TFieldSpecs& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The declared fields of each layout, in order: the three begin alike, and the two that load a bill
// share their middle part.
const TFieldSpecs HeadFields = {
    {"f_spbm", S, 20}, {"f_sphh", S, 20},   {"f_spmc", S, 60},   {"f_sptm", S, 20},  {"f_spcd", S, 12},
    {"f_ggxh", S, 20}, {"f_bzjldw", S, 20}, {"f_bzq", I, 0},     {"f_zhjj", F, 0},   {"f_gjlx", S, 1},
    {"f_djh", S, 10},  {"f_Dnxh", I, 0},    {"f_zdrq", S, 8},    {"f_rzrq", S, 8},   {"f_zdrbm", S, 8},
    {"f_zdrmc", S, 8}, {"f_fhrbm", S, 8},   {"f_fhrmc", S, 8},   {"f_bmbm", S, 20},  {"f_bmmc", S, 20},
    {"f_yhdh", S, 12}, {"f_gysbm", S, 12},  {"f_gyszjf", S, 20}, {"f_gysmc", S, 60},
};

// Used by the changed-bill and viewer layouts only; the new-bill layout lists its own amounts and
// lacks f_xskz and f_zghdjj, so those writers find no field there and are skipped.
const TFieldSpecs LoadedFields = {
    {"f_jldwlx", I, 0}, {"f_jldw", S, 20},  {"f_dwbl", F, 0},   {"f_gjsl", F, 0},  {"f_gjdj", F, 0},
    {"f_gjje", F, 0},   {"f_gjsj", F, 0},   {"f_sl", F, 0},     {"f_lsdj", F, 0},  {"f_lsje", F, 0},
    {"f_dqrq", S, 8},   {"f_thyybm", S, 4}, {"f_yyzjf", S, 20}, {"f_yynl", S, 30}, {"f_ysbz", S, 60},
    {"f_scrq", S, 10},  {"f_xskz", I, 0},   {"f_zghdjj", F, 0}, {"f_jxcj", F, 0},
};

// f_ydjrq, f_ydjh, f_zzfs and f_ddlx have no entry in lineWriters, so a new bill always saves them
// null.
const TFieldSpecs NewBillFields =
    HeadFields +
    TFieldSpecs{
        {"f_zrrbm", S, 8},  {"f_zrrmc", S, 8},  {"f_jldwlx", I, 0}, {"f_jldw", S, 20},    {"f_dwbl", F, 0},
        {"f_gjsl", F, 0},   {"f_gjje", F, 0},   {"f_gjsj", F, 0},   {"f_sl", F, 0},       {"f_lsdj", F, 0},
        {"f_lsje", F, 0},   {"f_dqrq", S, 8},   {"f_hth", S, 12},   {"f_htdnxh", I, 0},   {"f_htbz", S, 60},
        {"f_thyybm", S, 4}, {"f_yyzjf", S, 20}, {"f_yynl", S, 30},  {"f_ydjrq", S, 8},    {"f_ydjh", S, 10},
        {"f_ysbz", S, 60},  {"f_scrq", S, 10},  {"f_jxcj", F, 0},   {"f_zzfs", I, 0},     {"f_dhbm", S, 15},
        {"f_ddlx", S, 2},   {"f_gjdj", F, 0},   {"f_zpbz", S, 1},   {"f_dpgysbm", S, 30}, {"f_spfl", S, 1},
    };

// f_spfl, f_dhbm and f_htbz come last so that a changed bill keeps the stored values its lines were
// loaded with.
const TFieldSpecs ChangedBillFields =
    HeadFields + LoadedFields +
    TFieldSpecs{
        {"f_cskzbz", I, 0},   {"f_zpbz", S, 1},  {"f_dpgysbm", S, 30}, {"f_nbgysbm", S, 50},
        {"f_nbgysmc", S, 50}, {"f_hth", S, 30},  {"f_htdnxh", I, 0},   {"f_spfl", S, 1},
        {"f_dhbm", S, 15},    {"f_htbz", S, 60},
    };

// The viewer carries no f_hth, f_htdnxh, f_htbz, f_dhbm or f_spfl, so reading a viewer packet
// leaves those line members as they were.
const TFieldSpecs ViewerFields =
    HeadFields + LoadedFields + TFieldSpecs{{"f_zpbz", S, 1}, {"f_nbgysbm", S, 50}, {"f_nbgysmc", S, 50}};

// A difference of two amounts, without the binary remainder a subtraction leaves (21.599999999999994),
// so that a bill saved again unchanged stores the same figure.
double amountDiff(double a, double b) {
    // Example: 121.6 - 100.0 gives 21.599999999999994, which rounds to 21.6.
    return RoundHalfUp(2, a - b);
}

// An empty text becomes a null QVariant instead of an empty string.
QVariant textOrNull(const QString& s) {
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// What a save writes into each field, by field name in lower case. Fields without an entry stay
// null. The order link and the ordering department go out null when the line has none, so that a
// bill stores the same whichever form saved it last.
using TLineValue = std::function<QVariant(const TInCounterRecord&, const QString& internalSupplier)>;
// A function-local static, built on first use; BuildBillPacket keeps pointers into it, which stay
// valid because the vector never changes. f_zhjj writes FSpecialPrice rather than FZhjj, and
// f_dpgysbm takes the caller's internal supplier instead of a line value.
const std::vector<std::pair<const char*, TLineValue>>& lineWriters() {
    static const std::vector<std::pair<const char*, TLineValue>> writers = {
        {"f_spbm", [](auto& l, auto&) { return QVariant(l.FSpbm); }},
        {"f_sphh", [](auto& l, auto&) { return QVariant(l.FSphh); }},
        {"f_spmc", [](auto& l, auto&) { return QVariant(l.FSpmc); }},
        {"f_sptm", [](auto& l, auto&) { return QVariant(l.FSptm); }},
        {"f_spcd", [](auto& l, auto&) { return QVariant(l.FSpcd); }},
        {"f_ggxh", [](auto& l, auto&) { return QVariant(l.FGgxh); }},
        {"f_bzjldw", [](auto& l, auto&) { return QVariant(l.FBzjldw); }},
        {"f_bzq", [](auto& l, auto&) { return QVariant(l.FBzq); }},
        {"f_zhjj", [](auto& l, auto&) { return QVariant(l.FSpecialPrice); }},
        {"f_gjlx", [](auto& l, auto&) { return QVariant(l.FGjlx); }},
        {"f_djh", [](auto& l, auto&) { return QVariant(l.FDjh); }},
        {"f_dnxh", [](auto& l, auto&) { return QVariant(l.FDnxh); }},
        {"f_zdrq", [](auto& l, auto&) { return QVariant(l.FZdrq); }},
        {"f_rzrq", [](auto& l, auto&) { return QVariant(l.FRzrq); }},
        {"f_zdrbm", [](auto& l, auto&) { return QVariant(l.FZdrbm); }},
        {"f_zdrmc", [](auto& l, auto&) { return QVariant(l.FZdrmc); }},
        {"f_fhrbm", [](auto& l, auto&) { return QVariant(l.FFhrbm); }},
        {"f_fhrmc", [](auto& l, auto&) { return QVariant(l.FFhrmc); }},
        {"f_bmbm", [](auto& l, auto&) { return QVariant(l.FBmbm); }},
        {"f_bmmc", [](auto& l, auto&) { return QVariant(l.FBmmc); }},
        {"f_yhdh", [](auto& l, auto&) { return QVariant(l.FYhdh); }},
        {"f_gysbm", [](auto& l, auto&) { return QVariant(l.FGysbm); }},
        {"f_gyszjf", [](auto& l, auto&) { return QVariant(l.FGyszjf); }},
        {"f_gysmc", [](auto& l, auto&) { return QVariant(l.FGysmc); }},
        {"f_zrrbm", [](auto& l, auto&) { return QVariant(l.FZrrbm); }},
        {"f_zrrmc", [](auto& l, auto&) { return QVariant(l.FZrrmc); }},
        {"f_jldwlx", [](auto& l, auto&) { return QVariant(l.FJldwlx); }},
        {"f_jldw", [](auto& l, auto&) { return QVariant(l.FJldw); }},
        {"f_dwbl", [](auto& l, auto&) { return QVariant(l.FDwbl); }},
        {"f_gjsl", [](auto& l, auto&) { return QVariant(l.FGjsl); }},
        {"f_gjdj", [](auto& l, auto&) { return QVariant(l.FGjdj); }},
        {"f_gjje", [](auto& l, auto&) { return QVariant(l.FGjje); }},
        {"f_gjsj", [](auto& l, auto&) { return QVariant(l.FGjsj); }},
        // percent; rounded so that a rate read back as a fraction goes out as it was stored
        {"f_sl", [](auto& l, auto&) { return QVariant(RoundHalfUp(6, l.FSl * 100)); }},
        {"f_lsdj", [](auto& l, auto&) { return QVariant(l.FLsdj); }},
        {"f_lsje", [](auto& l, auto&) { return QVariant(l.FLsje); }},
        {"f_dqrq", [](auto& l, auto&) { return QVariant(l.FDqrq); }},
        {"f_hth", [](auto& l, auto&) { return textOrNull(l.FHth); }},
        {"f_htdnxh", [](auto& l, auto&) { return l.FHth.isEmpty() ? QVariant() : QVariant(l.FHtdnxh); }},
        {"f_htbz", [](auto& l, auto&) { return textOrNull(l.FHtbz); }},
        {"f_thyybm", [](auto& l, auto&) { return QVariant(l.FThyybm); }},
        {"f_yyzjf", [](auto& l, auto&) { return QVariant(l.FYyzjf); }},
        {"f_yynl", [](auto& l, auto&) { return QVariant(l.FYynl); }},
        {"f_ysbz", [](auto& l, auto&) { return QVariant(l.FYsbz); }},
        {"f_scrq", [](auto& l, auto&) { return QVariant(l.FScrq); }},
        {"f_jxcj", [](auto& l, auto&) { return QVariant(amountDiff(Round2(l.FLsje), Round2(l.FGjje))); }},
        {"f_dhbm", [](auto& l, auto&) { return textOrNull(l.FDhbm); }},
        {"f_zpbz",
         [](auto& l, auto&) { return QVariant(l.FZpbz ? QStringLiteral("1") : QStringLiteral("0")); }},
        {"f_dpgysbm", [](auto&, auto& internalSupplier) { return QVariant(internalSupplier); }},
        {"f_spfl", [](auto& l, auto&) { return QVariant(l.FSpfl); }},
        {"f_xskz", [](auto& l, auto&) { return QVariant(l.FXskz); }},
        {"f_zghdjj", [](auto& l, auto&) { return QVariant(l.FZghdjj); }},
    };
    return writers;
}

} // namespace

// Any layout other than NewBill or ChangedBill gets the viewer fields; the set is closed before
// its definitions are cleared.
void DefineBillPacketFields(TClientDataSet& cdsPass, TBillLayout layout) {
    const TFieldSpecs& specs = layout == TBillLayout::NewBill       ? NewBillFields
                               : layout == TBillLayout::ChangedBill ? ChangedBillFields
                                                                    : ViewerFields;
    cdsPass.Close();
    cdsPass.FieldDefs.Clear();
    for (const TFieldSpec& f : specs)
        cdsPass.FieldDefs.Add(QString::fromLatin1(f.Name), f.Type, f.Size);
}

// The checks run in a fixed order and the first missing value wins: with both department and
// supplier empty the answer is Department. Trim makes a value of blanks count as missing.
THeaderFault CheckBillHeader(const QString& postingDateText, const TBillHeader& header, QString& message) {
    struct Check {
        bool Missing;
        THeaderFault Fault;
        const QString& Text;
    };
    const Check checks[] = {
        {Trim(postingDateText).isEmpty(), THeaderFault::PostingDate, BillText::PostingDateEmpty},
        {Trim(header.DeptCode).isEmpty(), THeaderFault::Department, BillText::DepartmentEmpty},
        {Trim(header.SupplierCode).isEmpty(), THeaderFault::Supplier, BillText::SupplierEmpty},
        {Trim(header.BillNo).isEmpty(), THeaderFault::BillNo, BillText::BillNoEmpty},
    };
    for (const Check& c : checks)
        if (c.Missing) {
            message = c.Text;
            return c.Fault;
        }
    // On success the message is left empty, so a caller never shows a stale warning.
    message.clear();
    return THeaderFault::None;
}

void CompleteBillLines(TInCounterRecords& lines, const TBillHeader& header, TBillLayout layout) {
    // Computed once for all lines; a blank or non-numeric box makes StrToInt64 raise before any
    // line is touched.
    const QString billNo = ZeroPad(10, true, StrToInt64(Trim(header.BillNo)));
    const QString waybill = Trim(header.Waybill);
    for (int i = 0; i < lines.Count(); ++i) {
        TInCounterRecord& l = *lines.Items(i);
        l.FGjlx = QStringLiteral("5");
        l.FDjh = billNo;
        // Line numbers follow the current order of the list, from 0.
        l.FDnxh = i;
        l.FZdrq = header.BillDate;
        l.FRzrq = header.PostingDate;
        l.FZdrbm = header.MakerCode;
        l.FZdrmc = header.MakerName;
        l.FBmbm = header.DeptCode;
        l.FBmmc = header.DeptName;
        l.FGysbm = header.SupplierCode;
        l.FGyszjf = header.SupplierMnemonic;
        l.FGysmc = header.SupplierName;
        // Zeroing here, before the tax step, makes a gift line end with zero tax too: its
        // tax-inclusive price is then 0.
        if (l.FZpbz) {
            l.FGjdj = 0;
            l.FSpecialPrice = 0;
            l.FGjje = 0;
            l.FGjsj = 0;
        }
        // Tax is the tax-inclusive amount minus the amount. Example: FSl 0.13, FGjdj 10, FGjsl 3,
        // FGjje 30 gives a price of 11.3, an amount of 33.9 and FGjsj 3.9. With RoundPriceFirst
        // the price is rounded to cents before the multiplication.
        if (l.FLsdj > 0) {
            const double taxPrice = (l.FSl + 1) * l.FGjdj;
            const double taxAmount = RoundPriceFirst ? RoundHalfUp(2, RoundHalfUp(2, taxPrice) * l.FGjsl)
                                                     : RoundHalfUp(2, taxPrice * l.FGjsl);
            l.FGjsj = amountDiff(taxAmount, l.FGjje);
            l.FLsje = Round2(l.FGjsl * l.FLsdj);
        } else {
            // The tax and retail amount of such a line are left as they came.
            l.FGjdj = 0; // an amounts-only line keeps only its amounts
        }
        l.FYhdh = waybill;
        // Only a new bill clears these; a changed bill keeps the stored responsible person.
        if (layout == TBillLayout::NewBill) {
            l.FZrrbm.clear();
            l.FZrrmc.clear();
        }
    }
}

QByteArray BuildBillPacket(TClientDataSet& cdsPass, const TInCounterRecords& lines,
                           const QString& internalSupplierCode, TFZHSClass* aux) {
    // Close followed by CreateDataSet discards earlier records, so every call starts from an empty
    // set.
    cdsPass.Close();
    cdsPass.CreateDataSet();
    // the fields this layout carries, found once
    std::vector<std::pair<TField*, const TLineValue*>> targets;
    // Writers whose field this layout lacks are dropped here; fields without a writer stay null in
    // every record.
    for (const auto& [name, value] : lineWriters())
        if (TField* f = cdsPass.FindField(QLatin1String(name)))
            targets.emplace_back(f, &value);
    for (int i = 0; i < lines.Count(); ++i) {
        const TInCounterRecord& line = *lines.Items(i);
        cdsPass.Append();
        for (const auto& [field, value] : targets)
            field->SetValue((*value)(line, internalSupplierCode));
        // The auxiliary service writes after the table, so its values land in the same record
        // before Post.
        if (aux)
            aux->CopyToPacket(&line, &cdsPass);
        cdsPass.Post();
    }
    // Merging the change log makes the appended records plain data before the packet is taken. An
    // empty line list still yields a packet with all the fields.
    cdsPass.MergeChangeLog();
    return cdsPass.Data();
}

const TField* TBillLineReader::Field(const char* name) {
    // Keyed by the literal's address: each name is looked up once per data set.
    auto it = FFields.find(name);
    // A field the set lacks is cached as null, so later reads skip it without another lookup.
    if (it == FFields.end())
        it = FFields.insert(name, FDs.FindField(QLatin1String(name)));
    return it.value();
}

void ReadBillLine(const TClientDataSet& ds, TInCounterRecord& l) {
    // A temporary reader means the cache lasts one call; to read many records, keep one
    // TBillLineReader.
    TBillLineReader(ds).Read(l);
}

// Each helper assigns only when the field exists, so a field the packet lacks leaves the line's
// earlier value untouched.
void TBillLineReader::Read(TInCounterRecord& l) {
    const auto text = [&](const char* name, QString& to) {
        if (const TField* f = Field(name))
            to = f->AsString();
    };
    const auto integer = [&](const char* name, int& to) {
        if (const TField* f = Field(name))
            to = f->AsInteger();
    };
    const auto number = [&](const char* name, double& to) {
        if (const TField* f = Field(name))
            to = f->AsFloat();
    };
    text("f_spbm", l.FSpbm);
    text("f_sphh", l.FSphh);
    text("f_spmc", l.FSpmc);
    text("f_sptm", l.FSptm);
    text("f_spcd", l.FSpcd);
    text("f_ggxh", l.FGgxh);
    text("f_bzjldw", l.FBzjldw);
    number("f_zhjj", l.FZhjj);
    l.FSpecialPrice = l.FZhjj;
    // Any nonzero stored f_zhjj switches the special price on; 0 means none.
    l.FSpecialPriceOn = l.FSpecialPrice != 0;
    text("f_gjlx", l.FGjlx);
    text("f_djh", l.FDjh);
    integer("f_dnxh", l.FDnxh);
    text("f_zdrq", l.FZdrq);
    text("f_rzrq", l.FRzrq);
    text("f_zdrbm", l.FZdrbm);
    text("f_zdrmc", l.FZdrmc);
    text("f_fhrbm", l.FFhrbm);
    text("f_fhrmc", l.FFhrmc);
    text("f_bmbm", l.FBmbm);
    text("f_bmmc", l.FBmmc);
    text("f_yhdh", l.FYhdh);
    text("f_gysbm", l.FGysbm);
    text("f_gyszjf", l.FGyszjf);
    text("f_gysmc", l.FGysmc);
    text("f_zrrbm", l.FZrrbm);
    text("f_zrrmc", l.FZrrmc);
    integer("f_jldwlx", l.FJldwlx);
    text("f_jldw", l.FJldw);
    number("f_dwbl", l.FDwbl);
    number("f_gjsl", l.FGjsl);
    number("f_gjdj", l.FGjdj);
    number("f_gjje", l.FGjje);
    number("f_gjsj", l.FGjsj);
    // The inverse of the writer: a stored 13 becomes 0.13.
    if (const TField* f = Field("f_sl"))
        l.FSl = f->AsFloat() / 100;
    number("f_lsdj", l.FLsdj);
    number("f_lsje", l.FLsje);
    text("f_dqrq", l.FDqrq);
    text("f_scrq", l.FScrq);
    integer("f_bzq", l.FBzq);
    text("f_thyybm", l.FThyybm);
    text("f_yyzjf", l.FYyzjf);
    text("f_yynl", l.FYynl);
    text("f_ysbz", l.FYsbz);
    integer("f_xskz", l.FXskz);
    number("f_zghdjj", l.FZghdjj);
    text("f_hth", l.FHth);
    integer("f_htdnxh", l.FHtdnxh);
    text("f_htbz", l.FHtbz);
    text("f_dhbm", l.FDhbm);
    text("f_spfl", l.FSpfl);
    // Only the text "1" marks a gift; any other value, including empty, clears the flag.
    if (const TField* f = Field("f_zpbz"))
        l.FZpbz = f->AsString() == QLatin1String("1");
    // Derived from the values just read, unrounded: with FSl 0.13 and FGjdj 10, FHsdj is 11.3;
    // FHsje adds the tax to the amount.
    l.FHsdj = (l.FSl + 1) * l.FGjdj;
    l.FHsje = l.FGjje + l.FGjsj;
}

// ---- host calls -------------------------------------------------------------------------------------

QString NewBillCommand(const QString& period) {
    return MakeCommand({period, QStringLiteral("0")});
}

QString ChangedBillCommand(const QString& period) {
    return MakeCommand({period, QString(), QString(), QString()});
}

QString DeleteBillCommand(const QString& department, const QString& billNo) {
    return MakeCommand({department, billNo});
}

// answer is in and out: it carries the packet to the host and comes back with the answer or the
// error list. Every layout other than NewBill is saved as modified.
bool SendBill(const ICoorDisp& server, TBillLayout layout, const QString& period, const QByteArray& packet,
              QVariant& answer) {
    answer = packet;
    if (layout == TBillLayout::NewBill)
        return server.SaveBill(bskSaveNew, answer, NewBillCommand(period));
    return server.SaveBill(bskSaveModified, answer, ChangedBillCommand(period));
}

bool DeleteBill(const ICoorDisp& server, const QString& department, const QString& billNo, QVariant& errors) {
    // Cleared first so that answer-only content from the host ends up in errors.
    errors = QVariant();
    return server.SaveBill(bskDelete, errors, DeleteBillCommand(department, billNo));
}

QString ApplySavedBillNumbers(TInCounterRecords& lines, const QString& answer, bool dztqy,
                              const QString& shownBillNo) {
    // An empty answer changes no line and keeps the shown number.
    if (answer.isEmpty())
        return shownBillNo;
    if (!dztqy) {
        const QString number = Trim(answer);
        for (int i = 0; i < lines.Count(); ++i)
            lines.Items(i)->FDjh = number;
        return answer;
    }
    QString first, second;
    SplitPair(answer, first, second);
    // Copying second into first makes every line take the same number whatever its class.
    if (!answer.contains(QLatin1Char(',')))
        first = second; // one number: the host kept the bill whole
    // A class-"0" line takes the first number unless it is empty, in which case the line keeps its
    // FDjh; any other class, including an empty one, takes the second. Example: for "101,102", a
    // class-"0" line gets 101 and a class-"1" line gets 102.
    for (int i = 0; i < lines.Count(); ++i) {
        TInCounterRecord& l = *lines.Items(i);
        if (l.FSpfl != QLatin1String("0"))
            l.FDjh = second;
        else if (!first.isEmpty())
            l.FDjh = first;
    }
    // With dztqy the box keeps the number it showed, since the bill may now have two.
    return shownBillNo;
}

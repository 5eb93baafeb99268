#include "ListRowRules.h"

#include "SysUtils.h"

namespace {

// A rule: "F=V" items, F the field number with "i" (integer) or "n" (double) after it for a number and
// "?" for a field written only when the list shows more than two columns; V is C (the caption), Sn
// (further column n, from 1) or K (the code the list is about).
struct TRowRule {
    TListKind Kind;
    const char* Writes;
    bool AsIs; // Space writes it too
};

const TRowRule Rules[] = {
    {TListKind::Hsda, "1=C 2=S1", false},
    {TListKind::Hsmxda, "1=C 2=S1", false},
    {TListKind::Employee, "1=C 2=S1", false},
    {TListKind::PdDjh, "1=C", false},
    {TListKind::Km, "1=C 2=S1 3=S2 4=S3", false},
    {TListKind::Zy, "1=C 2=S1", false},
    {TListKind::Jsfs, "1=C 2=S1", false},
    {TListKind::Sfwl, "1=C 2=S1", false},
    {TListKind::Dyccy, "1=C 3=S1 2=S2", true},
    {TListKind::Ypjx, "1=C 2=S1 3=S2", true},
    {TListKind::Dycl, "1=C 2=S1 3=S2 4=S3", true},
    {TListKind::Emulant, "1=C 2=S1 3=S2", true},
    {TListKind::Mdkh, "1=C 2=S1", true},
    {TListKind::Jkfs, "1=C 2=S1", true},
    {TListKind::Zjrzxm, "1=C 2=S1", true},
    {TListKind::OperationGroup, "1=C 2=S1", true},
    {TListKind::Diversity, "1=C 2=S1", true},
    {TListKind::Cwid, "1=C 2n=S1 3=S2", false},
    {TListKind::Spsx, "1i=C 2=S1 3=S2", false},
    {TListKind::Hsdwda, "1=C 2=S1", false},
    {TListKind::Spstorage, "1=C 2=S1", true},
    {TListKind::Gysdz, "1=K 2=C 3=S1 4n=S6", false},
    {TListKind::Paymode, "1=C 2=S1", false},
    {TListKind::ClientClassPlain, "1=C 2=S1", false},
    {TListKind::JobStorage, "1=C 2=S1 3n?=S2", false},
    {TListKind::Payinout, "1=C 2=S1", false},
    {TListKind::Jsfksp, "1=C 2=S1 3=S2", false},
    {TListKind::TDspdh, "1=C 2=S1 3=S2", false},
    // its record: the fourth field, a double after it and three texts after that
    {TListKind::WhShdh, "4=C 5n=S4 6=S1 7=S2 8=S3", false},
    {TListKind::Tdda, "1=C 2=S1", true},
    {TListKind::PPda, "1=C 2=S1", true},
    {TListKind::Period, "1=C 2=S1 3=S2", true},
    {TListKind::Khjyzedszkh1, "1=C 2=S1", true},
    {TListKind::Khjyzedszzq, "1=C 2=S1 3i=S2", false},
    {TListKind::Area, "1=C 2=S1", false},
    {TListKind::Flag, "1=C 2=S1", false},
    {TListKind::Yhdqm, "2=C 1=S1", false},
    {TListKind::Cwda, "1=C 2=S1 4=S1", false},
    {TListKind::SpGys, "3=C 4=S1 1=S2 2=S3", false},
    {TListKind::Zqfa, "1=C 2=S1", false},
};

} // namespace

bool WriteListRowByRule(TListKind kind, const QString& caption, const QStringList& subItems, int columnCount,
                        const QString& contextCode, bool asIs, TListRecord& out) {
    const TRowRule* rule = nullptr;
    for (const TRowRule& r : Rules)
        if (r.Kind == kind)
            rule = &r;
    if (!rule || (asIs && !rule->AsIs))
        return false;
    for (const QString& write : QString::fromLatin1(rule->Writes).split(QLatin1Char(' '))) {
        const QString target = write.section(QLatin1Char('='), 0, 0);
        const QString source = write.section(QLatin1Char('='), 1);
        if (target.endsWith(QLatin1Char('?')) && columnCount <= 2)
            continue;
        const QString value = source == QLatin1String("C")   ? caption
                              : source == QLatin1String("K") ? contextCode
                                                             : subItems.value(source.mid(1).toInt() - 1);
        const int field = target.left(1).toInt();
        if (target.contains(QLatin1Char('i')))
            out[field] = StrToInt(value);
        else if (target.contains(QLatin1Char('n')))
            out[field] = StrToFloat(value);
        else
            out[field] = value;
    }
    if (kind == TListKind::Hsda && caption == QStringLiteral("不启用")) {
        out[1] = QString();
        out[2] = QString();
    }
    if (kind == TListKind::Tdda)
        out[3] = subItems.value(1) == QStringLiteral("实物") ? QStringLiteral("1") : QStringLiteral("0");
    return true;
}

/*
 * Fills a TsysmsgInfo with the system settings a caller asks for by item number. LoadSystemParams
 * first answers items 1 to 4 from separate server calls, then, unless nothing outside 1, 3 and 4
 * was asked for, loads the parameter table into FDataSet, reads the unit type and walks ParamRows
 * in order, handing each requested row to ReadParam. ReadParam looks the key up through
 * TParamTable and applies the row's rule, converting through Assign by the target member's type.
 * Failures are thrown as Exception through Fail or Require and caught once in LoadSystemParams,
 * which turns them into errorText and false.
 */
#include "UnitVeyraClass.h"

#include "SysUtils.h"

#include <optional>
#include <variant>

namespace {

// The first five rules are generic and write through the row's member pointer; the rules after
// them write fixed fields by name in ReadParam and ignore the row's Field.
enum TParamRule {
    prRequired,       // missing: Text is the message
    prDefault,        // missing: Text stands for the value
    prDefaultIfEmpty, // missing or empty: Text stands for the value
    prDefaultIfBlank, // missing, empty or blank: Text stands for the value
    prDefaultFirst,   // the field takes Text before the value is read, so a bad value leaves Text
    // Rules of their own, each handled by name below.
    prDybm,     // required for chain units only; Text is the message
    prSljd,     // required, becomes a number format; Text is the message
    prYsqr,     // required, anything but "1" is "0"; Text is the message
    prYpthphkz, // key compared with case, anything but "1" is "0"; Text stands for a missing value
    prSphsfs,   // missing is 1 for unit type "00", else Text is the message
    prMdzdysj,  // fills two flags
};

using TParamField =
    std::variant<QString TsysmsgInfo::*, int TsysmsgInfo::*, bool TsysmsgInfo::*, double TsysmsgInfo::*>;

// One setting of the parameter table. A value of Text (or from the table) converts by the field's
// type: text as it is, integers and floats strictly, flags true for "1" only.
struct TParamRow {
    // Matched against the caller's requested items; a row is read only when its number is in the
    // set.
    TSysParamItem Item;
    // Looked up in the table's f_Csmc column without regard to case, except for the prYpthphkz
    // rule.
    const char16_t* Key;
    TParamField Field;
    TParamRule Rule;
    // Message or default according to Rule; null only for the prMdzdysj row, which ReadParam turns
    // into a null QString it never uses.
    const char16_t* Text;
};

// In the order they are read: the first missing required key is the one reported.
const TParamRow ParamRows[] = {
    {0, u"qyny", &TsysmsgInfo::FQyny, prRequired, u"没有可利用的启用年月！"},
    {39, u"rqssj", &TsysmsgInfo::FRqssj, prRequired, u"取得日起始时间时出错！"},
    {13, u"dybm", &TsysmsgInfo::FDybm, prDybm, u"没有可利用的连锁编码及前台销售柜组编码！"},
    {5, u"dwmc", &TsysmsgInfo::FDwmc, prRequired, u"没有可利用的单位名称！"},
    {74, u"ysjscdjdbm", &TsysmsgInfo::FYsjscdjdbm, prRequired, u"没有可利用的验收价生成定价单部门！"},
    {71, u"sjkbbh", &TsysmsgInfo::FSjkbbh, prRequired, u"没有可利用的数据库版本号！"},
    {70, u"hykls", &TsysmsgInfo::FHykls, prRequired, u"没有可利用的会员卡连锁！"},
    {76, u"djfgfs", &TsysmsgInfo::FDjfgfs, prDefault, u"0"},
    {11, u"ysqr", &TsysmsgInfo::FYsqr, prYsqr, u"没有可利用的验收确认！"},
    {22, u"ypthphkz", &TsysmsgInfo::FYpthphkz, prYpthphkz, u"1"},
    {6, u"sh", &TsysmsgInfo::FSh, prRequired, u"没有可利用的税号！"},
    {7, u"dz", &TsysmsgInfo::FDz, prRequired, u"没有可利用的单位地址！"},
    {18, u"fgckjb", &TsysmsgInfo::FFgckjb, prRequired, u"没有可利用的分割仓库级别！"},
    {19, u"sphsfs", &TsysmsgInfo::FSphsfs, prSphsfs, u"没有可利用的商品核算方式！"},
    {61, u"jsxtfs", &TsysmsgInfo::FJsxtfs, prRequired, u"没有可利用的结算系统方式！"},
    {62, u"pslssj", &TsysmsgInfo::FPslssj, prDefault, u"0"},
    {20, u"jjcbhsff", &TsysmsgInfo::FJjcbhsff, prRequired, u"没有可利用的进价成本核算方法！"},
    {21, u"sjcbhsff", &TsysmsgInfo::FSjcbhsff, prRequired, u"没有可利用的售价成本核算方法！"},
    {77, u"psxzsl", &TsysmsgInfo::FPsxzsl, prDefaultIfBlank, u"100000"},
    {78, u"xsxzsl", &TsysmsgInfo::FXsxzsl, prDefaultIfBlank, u"100000"},
    {79, u"jhxzsl", &TsysmsgInfo::FJhxzsl, prDefaultIfBlank, u"100000"},
    {23, u"cbjzfs", &TsysmsgInfo::FCbjzfs, prRequired, u"没有可利用的成本结转方式！"},
    {8, u"lxdh", &TsysmsgInfo::FLxdh, prRequired, u"没有可利用的联系电话！"},
    {9, u"khh", &TsysmsgInfo::FKhh, prRequired, u"没有可利用的开户行！"},
    {10, u"zh", &TsysmsgInfo::FZh, prRequired, u"没有可利用的账号！"},
    {14, u"sljd", &TsysmsgInfo::FSljd, prSljd, u"没有可利用的数量精度！"},
    {16, u"jjkz", &TsysmsgInfo::FJjkz, prDefault, u"0"},
    {15, u"lskz", &TsysmsgInfo::FLskz, prRequired, u"没有可利用的连锁控制！"},
    {73, u"kpyxcfsp", &TsysmsgInfo::FKpyxcfsp, prDefault, u"1"},
    {31, u"cpzkspyzbkz", &TsysmsgInfo::FCpzkspyzbkz, prDefault, u"0"},
    {40, u"jzscltjbc", &TsysmsgInfo::FJzscltjbc, prDefault, u"0"},
    {41, u"jzsclyxjjsxzpzdp", &TsysmsgInfo::FJzsclyxjjsxzpzdp, prDefault, u"0"},
    {72, u"psysjscdjd", &TsysmsgInfo::FPsysjscdjd, prRequired, u"没有可利用的配送验收价生成定价单！"},
    {17, u"cskz", &TsysmsgInfo::FCskz, prRequired, u"没有可利用的厂商控制！"},
    {25, u"zrrkz", &TsysmsgInfo::FZrrkz, prRequired, u"没有可利用的责任人控制！"},
    {26, u"dddyhs", &TsysmsgInfo::FDddyhs, prRequired, u"没有可利用的订货单打印行数！"},
    {75, u"spfzflx", &TsysmsgInfo::FSpfzflx, prDefaultIfEmpty, u"0"},
    {27, u"brddyhs", &TsysmsgInfo::FBrddyhs, prRequired, u"没有可利用的拨入单打印行数！"},
    {28, u"brdhscfs", &TsysmsgInfo::FBrdhscfs, prRequired, u"没有可利用的拨入单号生成方式！"},
    {80, u"dddysjj", &TsysmsgInfo::FDddysjj, prDefault, u"0"},
    {50, u"psdahsfg", &TsysmsgInfo::FPsdahsfg, prDefault, u"1"},
    {51, u"ysdahsfg", &TsysmsgInfo::FYsdahsfg, prDefault, u"1"},
    {52, u"xsdahsfg", &TsysmsgInfo::FXsdahsfg, prDefault, u"1"},
    {29, u"bcddyhs", &TsysmsgInfo::FBcddyhs, prRequired, u"没有可利用的拨出单打印行数！"},
    {60, u"tjddyhs", &TsysmsgInfo::FTjddyhs, prRequired, u"没有可利用的调价单打印行数！"},
    {30, u"bcdhscfs", &TsysmsgInfo::FBcdhscfs, prRequired, u"没有可利用的拨出单号生成方式！"},
    {37, u"sgddyhs", &TsysmsgInfo::FSgddyhs, prRequired, u"没有可利用的上柜（直配）单打印行数！"},
    {38, u"sgdhscfs", &TsysmsgInfo::FSgdhscfs, prRequired, u"没有可利用的上柜（直配）单号生成方式！"},
    {44, u"ykddyhs", &TsysmsgInfo::FYkddyhs, prRequired, u"没有可利用的移库单打印行数！"},
    {45, u"ykdhscfs", &TsysmsgInfo::FYkdhscfs, prRequired, u"没有可利用的移库单号生成方式！"},
    {33, u"dbddyhs", &TsysmsgInfo::FDbddyhs, prRequired, u"没有可利用的调拨单打印行数！"},
    {34, u"dbdhscfs", &TsysmsgInfo::FDbdhscfs, prRequired, u"没有可利用的调拨单号生成方式！"},
    {35, u"jgddyhs", &TsysmsgInfo::FJgddyhs, prRequired, u"没有可利用的加工单打印行数！"},
    {36, u"jgdhscfs", &TsysmsgInfo::FJgdhscfs, prRequired, u"没有可利用的加工单号生成方式！"},
    {42, u"tbddyhs", &TsysmsgInfo::FTbddyhs, prRequired, u"没有可利用的退补单打印行数！"},
    {43, u"tbdhscfs", &TsysmsgInfo::FTbdhscfs, prRequired, u"没有可利用的退补单号生成方式！"},
    {46, u"syddyhs", &TsysmsgInfo::FSyddyhs, prRequired, u"没有可利用的损溢单打印行数！"},
    {47, u"sydhscfs", &TsysmsgInfo::FSydhscfs, prRequired, u"没有可利用的损溢单号生成方式！"},
    {48, u"ysddyhs", &TsysmsgInfo::FYsddyhs, prRequired, u"没有可利用的验收单打印行数！"},
    {49, u"ysdhscfs", &TsysmsgInfo::FYsdhscfs, prRequired, u"没有可利用的验收单号生成方式！"},
    {54, u"pdbdyhs", &TsysmsgInfo::FPdbdyhs, prRequired, u"没有可利用的盘点单打印行数！"},
    {53, u"pdbhscfs", &TsysmsgInfo::FPdbhscfs, prRequired, u"没有可利用的盘点单号生成方式！"},
    {55, u"thddyhs", &TsysmsgInfo::FThddyhs, prRequired, u"没有可利用的提货单打印行数！"},
    {56, u"ptfpdyhs", &TsysmsgInfo::FPtfpdyhs, prRequired, u"没有可利用的普通发票打印行数！"},
    {57, u"thcpbxxdythqd", &TsysmsgInfo::FThcpbxxdythqd, prRequired,
     u"没有可利用的退货出票必须先打印退货清单！"},
    {58, u"zjdyfs", &TsysmsgInfo::FZjdyfs, prRequired, u"没有可利用的整件打印方式！"},
    {59, u"ddysfs", &TsysmsgInfo::FDdysfs, prRequired, u"没有可利用的订单验收方式！"},
    {63, u"hsdwh", &TsysmsgInfo::FHsdwh, prRequired, u"没有可利用的核算单位号！"},
    {64, u"dpckbm", &TsysmsgInfo::FDpckbm, prRequired, u"没有可利用的代配仓库编码！"},
    {65, u"dpjfs", &TsysmsgInfo::FDpjfs, prRequired, u"没有可利用的代配价方式！"},
    {66, u"thjjclfs", &TsysmsgInfo::FThjjclfs, prRequired, u"没有可利用的退货进价处理方式！"},
    {67, u"ddyszzfs", &TsysmsgInfo::FDdyszzfs, prRequired, u"没有可利用的订单验收终止方式！"},
    {68, u"ddyxrqqy", &TsysmsgInfo::FDdyxrqqy, prRequired, u"没有可利用的订单有效日期启用！"},
    {69, u"ysfs", &TsysmsgInfo::FYsfs, prRequired, u"没有可利用的验收方式！"},
    {81, u"khzqqy", &TsysmsgInfo::FKhzqqy, prRequired, u"没有可利用的客户账期启用！"},
    {82, u"zkhwlqy", &TsysmsgInfo::FZkhwlqy, prRequired, u"没有可利用的总客户往来启用！"},
    {83, u"hykxc", &TsysmsgInfo::FHykxc, prDefaultIfEmpty, u"0"},
    {84, u"xsfkz", &TsysmsgInfo::FXsfkz, prRequired, u"没有可利用的小数分控制！"},
    {85, u"kckz", &TsysmsgInfo::FKckz, prDefault, u"1"},
    {86, u"hyklwms", &TsysmsgInfo::FHyklwms, prRequired, u"没有可利用的会员卡联网模式！"},
    {87, u"yckqzj", &TsysmsgInfo::FYckqzj, prRequired, u"没有可利用的远程卡前置机！"},
    {89, u"mdzdysj", &TsysmsgInfo::FMdzdysj, prMdzdysj, nullptr},
    {90, u"dchy", &TsysmsgInfo::FDchy, prDefault, u"0"},
    {91, u"xstbqyrq", &TsysmsgInfo::FXstbqyrq, prDefault, u""},
    {92, u"ddbrkz", &TsysmsgInfo::FDdbrkz, prDefault, u"0"},
    {93, u"ypphqy", &TsysmsgInfo::FYpphqy, prDefault, u"0"},
    {94, u"zmqy", &TsysmsgInfo::FZmqy, prDefault, u"0"},
    {95, u"djphmrz", &TsysmsgInfo::FDjphmrz, prDefault, u"0"},
    {96, u"ypphchsclfs", &TsysmsgInfo::FYpphchsclfs, prDefault, u"0"},
    {97, u"sxcycbft", &TsysmsgInfo::FSxcycbft, prDefault, u"0"},
    {98, u"sxqmpkc", &TsysmsgInfo::FSxqmpkc, prDefault, u"0"},
    {99, u"xpdjmrsl", &TsysmsgInfo::FXpdjmrsl, prDefault, u"17"},
    {100, u"zbbm", &TsysmsgInfo::FZbbm, prDefault, u""},
    {101, u"dztqy", &TsysmsgInfo::FDztqy, prDefault, u"0"},
    {102, u"ddzxqy", &TsysmsgInfo::FDdzxqy, prDefault, u"0"},
    {103, u"psfpbdyhs", &TsysmsgInfo::FPsfpbdyhs, prDefault, u"25"},
    {104, u"jjbkzzxzbjj", &TsysmsgInfo::FJjbkzzxzbjj, prDefault, u"0"},
    {105, u"fmlspyjzdsy", &TsysmsgInfo::FFmlspyjzdsy, prDefault, u"0"},
    {106, u"sxpdsyflfs", &TsysmsgInfo::FSxpdsyflfs, prDefault, u"0"},
    {107, u"sxpdsyfzfl", &TsysmsgInfo::FSxpdsyfzfl, prDefaultIfBlank, u"0"},
    {108, u"ddzxyslxsl", &TsysmsgInfo::FDdzxyslxsl, prDefault, u"0"},
    {109, u"ddsczb", &TsysmsgInfo::FDdsczb, prDefault, u"0"},
    {110, u"pdyxcfsp", &TsysmsgInfo::FPdyxcfsp, prDefault, u"1"},
    {32, u"ysxzpssp", &TsysmsgInfo::FYsxzpssp, prDefault, u"0"},
    {111, u"jekzsptj", &TsysmsgInfo::FJekzsptj, prDefault, u"0"},
    {112, u"mdqyrjxstb", &TsysmsgInfo::FMdqyrjxstb, prDefault, u"0"},
    {113, u"jzsjzdtj", &TsysmsgInfo::FJzsjzdtj, prDefault, u"0"},
    {114, u"tyspddcsf", &TsysmsgInfo::FTyspddcsf, prDefault, u"0"},
    {115, u"jhddyhs", &TsysmsgInfo::FJhddyhs, prRequired, u"没有可利用的拣货单打印行数！"},
    {116, u"ycspl", &TsysmsgInfo::FYcspl, prDefault, u""},
    {117, u"hykcszt", &TsysmsgInfo::FHykcszt, prDefault, u"0"},
    {118, u"ddzxsqdtqhb", &TsysmsgInfo::FDdzxsqdtqhb, prDefault, u"1"},
    {119, u"typdrfbmjz", &TsysmsgInfo::FTypdrfbmjz, prDefault, u"0"},
    {121, u"hykkhxe", &TsysmsgInfo::FHykkhxe, prDefault, u"0"},
    {122, u"dcjdbzrck", &TsysmsgInfo::FDcjdbzrck, prDefault, u""},
    {123, u"Psdjzycts", &TsysmsgInfo::FPsdjzycts, prDefault, u"0"},
    {124, u"bbcszbsz", &TsysmsgInfo::FBbcszbsz, prDefault, u"0"},
    {125, u"djbzkz", &TsysmsgInfo::FDjbzkz, prDefault, u"0"},
    {126, u"zysqzlyx", &TsysmsgInfo::FZysqzlyx, prDefault, u"1"},
    {129, u"cgthsqsh", &TsysmsgInfo::FCgthsqsh, prDefault, u"0"},
    {130, u"jzspzbz", &TsysmsgInfo::FJzspzbz, prDefault, u"0"},
    {127, u"dddxsj", &TsysmsgInfo::FDddxsj, prDefault, u"0"},
    {128, u"tmzbmcqz", &TsysmsgInfo::FTmzbmcqz, prDefaultIfBlank, u"2"},
    {131, u"BalanceWorkFlow", &TsysmsgInfo::FBalanceWorkFlow, prDefaultFirst, u"0"},
    {132, u"SpecialAuditCyc", &TsysmsgInfo::FSpecialAuditCyc, prDefaultFirst, u"0"},
};

// Messages thrown when one of the server calls in LoadSystemParams reports failure.
const char16_t* const MsgPeriodFailed = u"取得当前年月时出错！";
const char16_t* const MsgDateTimeFailed = u"取得当前日期时间时出错！";
const char16_t* const MsgDateFailed = u"取得当前日期时出错！";
const char16_t* const MsgOperatorFailed = u"取得制单人名称时出错！！";
const char16_t* const MsgParamsFailed = u"取得系统参数时出错！";
const char16_t* const MsgNoUnitType = u"没有可利用的单位类型！";

// The throws in this code all go through here and are caught in LoadSystemParams.
[[noreturn]] void Fail(const char16_t* message) {
    throw Exception(QString::fromUtf16(message));
}

void Require(bool ok, const char16_t* message) {
    if (!ok)
        Fail(message);
}

// std::visit calls the lambda with whichever member pointer the row holds; if constexpr picks the
// conversion from the member's type at compile time, with double taking the last branch through
// StrToFloat. For a bool field "1" gives true, and "true" or "0" give false.
void Assign(TsysmsgInfo& info, const TParamField& field, const QString& text) {
    std::visit(
        [&](auto member) {
            using T = std::remove_reference_t<decltype(info.*member)>;
            if constexpr (std::is_same_v<T, QString>)
                info.*member = text;
            else if constexpr (std::is_same_v<T, int>)
                info.*member = StrToInt(text);
            else if constexpr (std::is_same_v<T, bool>)
                info.*member = text == QLatin1String("1");
            else
                info.*member = StrToFloat(text);
        },
        field);
}

// The parameter packet loaded into a data set, read by key.
class TParamTable {
public:
    explicit TParamTable(TClientDataSet& data) : FData(data) {}
    // Locate moves the data set's cursor to a record whose f_Csmc matches key, and the value comes
    // from f_csz of that record. An absent key gives nullopt, while a present key with an empty
    // value gives an empty string, which the IfEmpty and IfBlank rules tell apart from missing.
    std::optional<QString> Find(const QString& key, bool caseSensitive = false) const {
        if (!FData.Locate(QStringLiteral("f_Csmc"), {key}, !caseSensitive))
            return std::nullopt;
        return FData.FieldByName(QStringLiteral("f_csz"))->AsString();
    }

private:
    TClientDataSet& FData;
};

// Unit types "01", "02" and "11" are the ones for which prDybm insists on a value.
bool IsChainUnit(const QString& unitType) {
    return unitType == QLatin1String("01") || unitType == QLatin1String("02") ||
           unitType == QLatin1String("11");
}

// Builds a format with one zero per decimal: 3 gives "0.000", and zero or a negative count gives
// "0.".
QString QuantityFormat(int decimals) {
    return QStringLiteral("0.") + QString(qMax(decimals, 0), QLatin1Char('0'));
}

// row.Text goes through QString::fromUtf16 only when present. The lookup is case-sensitive only
// for prYpthphkz.
void ReadParam(const TParamTable& table, const TParamRow& row, TsysmsgInfo& info) {
    const QString key = QString::fromUtf16(row.Key);
    const QString text = row.Text ? QString::fromUtf16(row.Text) : QString();
    const std::optional<QString> value = table.Find(key, row.Rule == prYpthphkz);
    switch (row.Rule) {
    case prRequired:
        // Require throws when the key is missing, so the dereference below runs only on a found
        // value.
        Require(value.has_value(), row.Text);
        Assign(info, row.Field, *value);
        break;
    case prDefault:
        Assign(info, row.Field, value.value_or(text));
        break;
    case prDefaultFirst:
        Assign(info, row.Field, text);
        if (value)
            Assign(info, row.Field, *value);
        break;
    case prDefaultIfEmpty:
        // A found but empty spfzflx gives "0" while a found " " is kept; under prDefaultIfBlank
        // below, " " is replaced too, since Trim leaves it empty.
        Assign(info, row.Field, value && !value->isEmpty() ? *value : text);
        break;
    case prDefaultIfBlank:
        Assign(info, row.Field, value && !Trim(*value).isEmpty() ? *value : text);
        break;
    // Relies on info.FDwlx, set from dwlx before the row loop; for other unit types a missing key
    // leaves FDybm empty.
    case prDybm:
        if (IsChainUnit(info.FDwlx))
            Require(value.has_value(), row.Text);
        info.FDybm = value.value_or(QString());
        break;
    case prSljd:
        Require(value.has_value(), row.Text);
        // The found value is read as the number of decimals, so "2" stores "0.00".
        info.FSljd = QuantityFormat(StrToInt(*value));
        break;
    case prYsqr:
        Require(value.has_value(), row.Text);
        // "1" is kept, while "2" or "" become "0".
        info.FYsqr = *value == QLatin1String("1") ? *value : QStringLiteral("0");
        break;
    case prYpthphkz:
        // A missing key counts as "1" here, so only a found value other than "1" gives "0".
        info.FYpthphkz = !value || *value == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
        break;
    // A found value is converted as an integer; a missing one becomes 1 only for unit type "00"
    // and otherwise throws row.Text.
    case prSphsfs:
        if (value)
            info.FSphsfs = StrToInt(*value);
        else if (info.FDwlx == QLatin1String("00"))
            info.FSphsfs = 1;
        else
            Fail(row.Text);
        break;
    case prMdzdysj:
        // The stores' own purchase prices count only where they set their own retail prices.
        info.FMdzdysj = value == QLatin1String("1");
        // mdzdyjj has no row of its own; it is looked up only when FMdzdysj is true, since &&
        // stops first, and a missing key compares unequal and gives false.
        info.FMdzdyjj = info.FMdzdysj && table.Find(QStringLiteral("mdzdyjj")) == QLatin1String("1");
        break;
    }
}

} // namespace

// Returns true once every requested field has been filled, or false with errorText; on false,
// fields assigned before the failure keep their values. FData serves as both argument and result
// of the server calls, and FDataSet is overwritten with the operator and parameter packets,
// replacing whatever rows it held.
bool TVeyraClass::LoadSystemParams(TsysmsgInfo& info, const TSysParamItems& items, QString& errorText) {
    try {
        info.FDbType = FDatabaseKind;

        // Items 1 to 3 each ask the server for one value into FData, and a failed call throws its
        // message; item 3 keeps only the first eight characters of the date text.
        if (items.Contains(1)) {
            Require(FContext.Server.GetCurrentPeriod(FData), MsgPeriodFailed);
            info.FDqny = FData.toString();
        }
        if (items.Contains(2)) {
            Require(FContext.Server.GetCurrentDateTime(FData), MsgDateTimeFailed);
            info.FDqsj = FData.toString();
        }
        if (items.Contains(3)) {
            Require(FContext.Server.GetCurrentDate(FData), MsgDateFailed);
            info.FDqrq = FData.toString().left(8);
        }
        // Item 4 is skipped when there is no operator code; the code is passed in FData, the reply
        // packet replaces FDataSet's contents, and an empty packet gives an empty name.
        if (items.Contains(4) && !info.FZybm.isEmpty()) {
            FData = info.FZybm;
            Require(FContext.Server.GetOperator(opkByCode, FData), MsgOperatorFailed);
            FDataSet->SetData(FData.toByteArray());
            info.FZymc =
                FDataSet->IsEmpty() ? QString() : FDataSet->FieldByName(QStringLiteral("f_zymc"))->AsString();
        }
        // Stops before loading the parameter table when no item outside 1, 3 and 4 was requested:
        // {1, 4} returns here, while {1, 5} goes on.
        if ((items - TSysParamItems{1, 3, 4}).IsEmpty())
            return true;

        Require(FContext.Server.GetSystemParams(FData), MsgParamsFailed);
        FDataSet->SetData(FData.toByteArray());
        const TParamTable table(*FDataSet);

        // The unit type is required whatever items were asked for, and is stored in info and
        // FUnitType before the rows, because prDybm and prSphsfs read info.FDwlx.
        const std::optional<QString> unitType = table.Find(QStringLiteral("dwlx"));
        Require(unitType.has_value(), MsgNoUnitType);
        info.FDwlx = *unitType;
        FUnitType = *unitType;

        // Rows are read in table order, so the first missing required key in that order is the one
        // reported and later rows stay unset.
        for (const TParamRow& row : ParamRows)
            if (items.Contains(row.Item))
                ReadParam(table, row, info);
        return true;
    } catch (const Exception& e) {
        errorText = e.Message();
    } catch (const std::exception& e) {
        errorText = QString::fromUtf8(e.what());
    }
    return false;
}

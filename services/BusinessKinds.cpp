/*
 * Decides whether an item's business flags allow each requested kind of business, and gives the
 * refusal message of the first kind they do not allow. ReadBusinessFlags turns a dataset's flag
 * columns into optional numbers, absent where the field is null or not numeric. BusinessRefusal
 * checks those flags against a fixed table with one row per kind; each row is a conjunction of
 * clauses, and each clause is a disjunction of equal or not-equal terms. The table's order decides
 * which message wins when several requested kinds fail.
 */
#include "BusinessKinds.h"

#include "ClientDataSet.h"

#include <vector>

namespace {

// Column names in TBusinessFlag order: column i is read into flags[i], so this array and the enum
// must keep the same order and length BusinessFlagCount.
const char* const FlagColumns[BusinessFlagCount] = {"f_yxxs", "f_yxxsth", "f_yxjh", "f_yxjhth",
                                                    "f_yxps", "f_yxzp",   "f_yxdp", "f_yxsfdp",
                                                    "f_yxzl", "f_zykz",   "f_thtj"};

// flag = value, or flag <> value when Equal is false.
struct TFlagTerm {
    TBusinessFlag Flag;
    bool Equal;
    int Value;

    // An absent flag equals nothing, so Eq fails on it and Ne holds; e.g. Ne(bfYxjh, 0) holds when
    // that column was null.
    bool Holds(const TBusinessFlags& flags) const {
        const std::optional<double>& v = flags[Flag];
        // Compares the stored double with the int exactly: 1.0 equals 1, while 0.5 equals neither
        // 0 nor 1.
        const bool equal = v.has_value() && *v == Value;
        return Equal ? equal : !equal;
    }
};

constexpr TFlagTerm Eq(TBusinessFlag f, int v) {
    return {f, true, v};
}
constexpr TFlagTerm Ne(TBusinessFlag f, int v) {
    return {f, false, v};
}

// A kind passes when every clause holds; a clause holds when any of its terms does.
using TClause = std::vector<TFlagTerm>;

// One kind, the clauses its flags must all satisfy, and the message returned when they do not.
struct TKindRow {
    TBusinessKind Kind;
    std::vector<TClause> Passes;
    QString Refusal;
};

// Holds for 0 or 1; an absent flag fails both terms.
const TClause Thtj01 = {Eq(bfThtj, 0), Eq(bfThtj, 1)};
// Holds when any of the four flags is not 0, with an absent flag counting as not 0.
const TClause AnyFlowAllowed = {Ne(bfYxxs, 0), Ne(bfYxxsth, 0), Ne(bfYxjh, 0), Ne(bfYxjhth, 0)};

// In the order the kinds are tested.
const std::vector<TKindRow>& KindRows() {
    // Built once, on the first call, and kept from then on. Several rows share clauses and even
    // messages, but each row is checked only for its own kind.
    static const std::vector<TKindRow> rows = {
        {bkDirectAccept, {{Eq(bfYxjh, 1)}, {Eq(bfYxzp, 1)}}, QStringLiteral("该商品不能直配验收！")},
        {bkDirectReturnAccept,
         {{Eq(bfYxjhth, 1)}, {Eq(bfYxzp, 1)}, Thtj01},
         QStringLiteral("该商品不能直配退货验收！")},
        {bkSubdistAccept, {{Eq(bfYxjh, 1)}, {Eq(bfYxdp, 1)}}, QStringLiteral("该商品不能代配验收！")},
        {bkSubdistReturnAccept,
         {{Eq(bfYxjhth, 1)}, {Eq(bfYxdp, 1)}, Thtj01},
         QStringLiteral("该商品不能代配退货验收！")},
        {bkThreePartyAccept,
         {{Eq(bfYxjh, 1)}, {Eq(bfYxsfdp, 1)}},
         QStringLiteral("该商品不能三方代配验收！")},
        {bkThreePartyReturnAccept,
         {{Eq(bfYxjhth, 1)}, {Eq(bfYxsfdp, 1)}, Thtj01},
         QStringLiteral("该商品不能三方代配退货验收！")},
        {bkRestrictedDistAccept,
         {{Eq(bfYxjh, 1)}, {Eq(bfYxps, 0)}},
         QStringLiteral("验收限制配送商品,该商品不能配送验收！")},
        {bkRestrictedDistReturnAccept,
         {{Eq(bfYxjhth, 1)}, {Eq(bfYxps, 0)}},
         QStringLiteral("验收限制配送商品,该商品不能配送验收退货！")},
        {bkDistAccept, {{Eq(bfYxjh, 1)}}, QStringLiteral("该商品不能配送验收！")},
        {bkDistReturnAccept, {{Eq(bfYxjhth, 1)}}, QStringLiteral("该商品不能配送退货验收！")},
        {bkDistAcceptEither, {{Eq(bfYxjh, 1), Eq(bfYxjhth, 1)}}, QStringLiteral("该商品不能配送验收！")},
        {bkSale, {{Eq(bfYxxs, 1)}}, QStringLiteral("该商品不能销售！")},
        {bkSaleReturn, {{Eq(bfYxxsth, 1)}}, QStringLiteral("该商品不能销售退货！")},
        {bkTransferOut, {{Eq(bfYxxs, 1)}}, QStringLiteral("该商品不能调出方调拨！")},
        {bkTransferOutReturn, {{Eq(bfYxxsth, 1)}}, QStringLiteral("该商品不能调出方退货调拨！")},
        {bkTransferIn,
         {{Eq(bfYxjh, 1)}, {Eq(bfYxps, 1), Eq(bfYxzl, 1)}},
         QStringLiteral("该商品不能调入方调拨！")},
        {bkTransferInReturn, {{Eq(bfYxjhth, 1)}}, QStringLiteral("该商品不能调入方退货调拨！")},
        {bkDirectOrder, {{Eq(bfYxjh, 1)}, {Eq(bfYxzp, 1)}}, QStringLiteral("该商品不能直配订货！")},
        {bkDirectReturnOrder,
         {{Eq(bfYxjhth, 1)}, {Eq(bfYxzp, 1)}, Thtj01},
         QStringLiteral("该商品不能直配退货订货！")},
        {bkDirectOrderAny, {{Eq(bfYxzp, 1)}, Thtj01}, QStringLiteral("该商品不能直配订货！")},
        {bkSubdistOrder, {{Eq(bfYxjh, 1)}, {Eq(bfYxdp, 1)}}, QStringLiteral("该商品不能代配订货！")},
        {bkSubdistReturnOrder,
         {{Eq(bfYxjhth, 1)}, {Eq(bfYxdp, 1)}, Thtj01},
         QStringLiteral("该商品不能代配退货订货！")},
        {bkSubdistOrderAny, {{Eq(bfYxdp, 1)}, Thtj01}, QStringLiteral("该商品不能代配订货！")},
        {bkThreePartyOrder, {{Eq(bfYxjh, 1)}, {Eq(bfYxsfdp, 1)}}, QStringLiteral("该商品不能三方代配订货！")},
        {bkThreePartyReturnOrder,
         {{Eq(bfYxjhth, 1)}, {Eq(bfYxsfdp, 1)}, Thtj01},
         QStringLiteral("该商品不能三方代配退货订货！")},
        {bkThreePartyOrderAny, {{Eq(bfYxsfdp, 1)}, Thtj01}, QStringLiteral("该商品不能三方代配订货！")},
        {bkDistOrder, {{Eq(bfYxjh, 1)}, {Eq(bfYxps, 1)}}, QStringLiteral("该商品不能配送订货！")},
        {bkDistReturnOrder, {{Eq(bfYxjhth, 1)}}, QStringLiteral("该商品不能配送退货订货！")},
        {bkDistOrderSaleSide, {{Eq(bfYxxs, 1)}}, QStringLiteral("该商品不能配送订货！")},
        {bkStoreDistOrder, {{Eq(bfYxxs, 1)}}, QStringLiteral("该商品不能配送订货！")},
        {bkStoreDistReturnOrder, {{Eq(bfYxxsth, 1)}}, QStringLiteral("该商品不能配送退货订货！")},
        {bkStoreDistReturnRequest,
         {{Eq(bfYxjhth, 1)}, {Eq(bfThtj, 0), Eq(bfThtj, 2)}},
         QStringLiteral("该商品不能门店配送退货申请！")},
        {bkCentralOrder, {{Eq(bfYxjh, 1)}}, QStringLiteral("该商品不能中央控制订货！")},
        {bkCentralReturnOrder, {{Eq(bfYxjhth, 1)}}, QStringLiteral("该商品不能中央控制退货订货！")},
        {bkRestrictedPurchaseOrder,
         {{Eq(bfYxjh, 1)}, {Eq(bfYxps, 0)}},
         QStringLiteral("验收限制配送商品,该商品不能采购订货！")},
        {bkRestrictedReturnOrder,
         {{Eq(bfYxjhth, 1)}, {Eq(bfYxps, 0)}},
         QStringLiteral("验收限制配送商品,该商品不能退货订货！")},
        {bkRestrictedDistPurchaseOrder,
         {{Eq(bfYxjh, 1), Eq(bfYxjhth, 1)}, {Eq(bfYxps, 0)}},
         QStringLiteral("该商品不能限制配送采购订货！")},
        {bkPurchaseOrder, {{Eq(bfYxjh, 1)}}, QStringLiteral("该商品不能采购订货！")},
        {bkPurchaseReturnOrder, {{Eq(bfYxjhth, 1)}}, QStringLiteral("该商品不能采购退货订货！")},
        {bkPurchaseOrderEither, {{Eq(bfYxjh, 1), Eq(bfYxjhth, 1)}}, QStringLiteral("该商品不能采购订货！")},
        {bkMixedOrder, {{Eq(bfYxjh, 1)}}, QStringLiteral("该商品不能混合订货！")},
        {bkMixedReturnOrder, {{Eq(bfYxjhth, 1)}}, QStringLiteral("该商品不能混合退货订货！")},
        {bkCrossDockOrder, {{Eq(bfYxjh, 1)}, {Eq(bfYxzl, 1)}}, QStringLiteral("该商品不能直流订货！")},
        {bkCrossDockReturnOrder,
         {{Eq(bfYxjhth, 1)}, {Eq(bfYxzl, 1)}},
         QStringLiteral("该商品不能直流订货！")},
        {bkLossGain, {AnyFlowAllowed}, QStringLiteral("该商品不能损溢！")},
        {bkProcessing, {{Eq(bfYxxs, 1)}}, QStringLiteral("该商品不能加工！")},
        {bkProcessMaterial, {AnyFlowAllowed}, QStringLiteral("该商品不能被加工！")},
        {bkRequisition, {AnyFlowAllowed}, QStringLiteral("该商品不能领用！")},
        {bkPurchaseControl, {{Ne(bfYxjh, 0)}}, QStringLiteral("该商品进货控制！")},
        {bkDelisting, {{Ne(bfYxjh, 0), Ne(bfYxxs, 0)}}, QStringLiteral("该商品下架！")},
    };
    return rows;
}

// An empty clause never holds, so it fails its row, while a row with no clauses passes. E.g. for
// bkTransferIn with bfYxjh 1, bfYxps 0 and bfYxzl 1, the first clause holds, the second holds
// through its bfYxzl term, and the row passes.
bool Passes(const TKindRow& row, const TBusinessFlags& flags) {
    for (const TClause& clause : row.Passes) {
        bool holds = false;
        for (const TFlagTerm& term : clause)
            holds = holds || term.Holds(flags);
        if (!holds)
            return false;
    }
    return true;
}

} // namespace

TBusinessFlags ReadBusinessFlags(const TClientDataSet& ds) {
    TBusinessFlags flags;
    for (int i = 0; i < BusinessFlagCount; ++i) {
        const QVariant v = ds.FieldByName(QLatin1String(FlagColumns[i]))->Value();
        bool ok = false;
        // A null field leaves ok false, so its flag stays absent rather than 0; text that is not a
        // number does the same.
        const double d = v.isNull() ? 0 : v.toDouble(&ok);
        if (ok)
            flags[size_t(i)] = d;
    }
    return flags;
}

// Rows are walked in table order and kinds not in kinds are skipped, so the first failing
// requested kind supplies the message. E.g. kinds holding only bkSale, with bfYxxs 0 or absent,
// returns bkSale's refusal; when no requested kind fails, the result is empty.
std::optional<QString> BusinessRefusal(const TBusinessKinds& kinds, const TBusinessFlags& flags) {
    for (const TKindRow& row : KindRows())
        if (kinds.Contains(row.Kind) && !Passes(row, flags))
            return row.Refusal;
    return std::nullopt;
}

#pragma once
// Business kinds: one bill kind in one direction each. A goods' business status (its flags in
// tbspjyztda) allows a kind or refuses it with the kind's own text.

#include <QString>
#include <QtGlobal>

class TClientDataSet;

#include <array>
#include <initializer_list>
#include <optional>

enum TBusinessKind : quint8 {
    bkDirectAccept = 0,
    bkDirectReturnAccept = 1,
    bkSubdistAccept = 2,
    bkSubdistReturnAccept = 3,
    bkThreePartyAccept = 4,
    bkThreePartyReturnAccept = 5,
    bkDistAccept = 6,
    bkDistReturnAccept = 7,
    bkDistAcceptEither = 8,
    bkSale = 9,
    bkSaleReturn = 10,
    bkRestrictedDistAccept = 11,
    bkRestrictedDistReturnAccept = 12,
    bkRestrictedPurchaseOrder = 13,
    bkRestrictedReturnOrder = 14,
    bkTransferOut = 15,
    bkTransferOutReturn = 16,
    bkTransferIn = 17,
    bkTransferInReturn = 18,
    bkDirectOrder = 19,
    bkDirectReturnOrder = 20,
    bkDirectOrderAny = 21,
    bkSubdistOrder = 22,
    bkSubdistReturnOrder = 23,
    bkSubdistOrderAny = 24,
    bkThreePartyOrder = 25,
    bkThreePartyReturnOrder = 26,
    bkThreePartyOrderAny = 27,
    bkDistOrder = 28,
    bkDistReturnOrder = 29,
    bkDistOrderSaleSide = 30,
    bkStoreDistOrder = 31,
    bkStoreDistReturnOrder = 32,
    bkStoreDistReturnRequest = 33,
    bkCentralOrder = 34,
    bkCentralReturnOrder = 35,
    bkPurchaseOrder = 36,
    bkPurchaseReturnOrder = 37,
    bkPurchaseOrderEither = 38,
    bkRestrictedDistPurchaseOrder = 39,
    bkMixedOrder = 40,
    bkMixedReturnOrder = 41,
    bkCrossDockOrder = 42,
    bkCrossDockReturnOrder = 43,
    bkLossGain = 44,
    bkProcessing = 46,
    bkProcessMaterial = 47,
    bkRequisition = 49,
    bkPurchaseControl = 50,
    bkDelisting = 51,
};
// Ordinals run from 0 to 55; those without a row in the kinds table pass every status.
constexpr int BusinessKindCount = 56;

class TBusinessKinds {
public:
    constexpr TBusinessKinds() = default;
    constexpr TBusinessKinds(std::initializer_list<TBusinessKind> kinds) {
        for (TBusinessKind k : kinds)
            Include(k);
    }
    constexpr void Include(TBusinessKind k) { FBits |= bit(k); }
    constexpr bool Contains(TBusinessKind k) const { return (FBits & bit(k)) != 0; }
    constexpr bool ContainsAny(std::initializer_list<TBusinessKind> kinds) const {
        for (TBusinessKind k : kinds)
            if (Contains(k))
                return true;
        return false;
    }

private:
    static constexpr quint64 bit(TBusinessKind k) { return k < BusinessKindCount ? quint64(1) << k : 0; }
    quint64 FBits = 0;
};

// What CheckGoodsBusiness concluded. NotChecked: the check itself failed (the host refused a query,
// or the control table is empty), so the goods was neither allowed nor refused.
enum class TBusinessAnswer : quint8 { Allowed, Refused, NotChecked };

// The flags of a business status, each read as a number.
enum TBusinessFlag : quint8 {
    bfYxxs,
    bfYxxsth,
    bfYxjh,
    bfYxjhth,
    bfYxps,
    bfYxzp,
    bfYxdp,
    bfYxsfdp,
    bfYxzl,
    bfZykz,
    bfThtj
};
constexpr int BusinessFlagCount = 11;

// A flag is none when it is NULL or no number; none equals no number.
using TBusinessFlags = std::array<std::optional<double>, BusinessFlagCount>;

// The flags of the current record of a business query.
TBusinessFlags ReadBusinessFlags(const TClientDataSet& ds);

// The refusal text of the first kind of `kinds`, in the order of the kinds table, whose test the
// flags fail; none when every kind passes.
std::optional<QString> BusinessRefusal(const TBusinessKinds& kinds, const TBusinessFlags& flags);

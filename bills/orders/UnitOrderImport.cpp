/*
 * Builds bill lines from an order's lines and keeps the return-price history of one line.
 * FillLinesFromOrder walks the order data set once. Each row is skipped as fully or over-received,
 * or else filled and priced by PriceLine. It must then pass, in turn, the price ceiling, the
 * host's business check and the sale-based and bundled checks before it is appended.
 * TReturnPriceHistory::Query sends Command to the host and hands the returned packet to TakeRows,
 * which rebuilds the listed prices and their maximum. TakePrice writes a chosen price into FLine,
 * which the panel points to without owning, so that line must stay alive while the panel is open.
 */
#include "UnitOrderImport.h"

#include "BillLineEntry.h"
#include "BusinessKinds.h"
#include "HostAbi.h"
#include "SysUtils.h"
#include "UnitBillpub.h"
#include "UnitFzhsClass.h"
#include "UnitVeyraClass.h"
#include "global.h"

#include <QDate>

#include <cmath>

namespace {

const QString FullyReceivedText = QStringLiteral("订货数量已全部入库");
const QString OverReceivedText = QStringLiteral("入库数量已超过订货数量");

// A column missing from the packet reads as an empty string instead of failing.
QString Text(const TClientDataSet& ds, const char* field) {
    const TField* f = ds.FindField(QLatin1String(field));
    return f ? f->AsString() : QString();
}

// A missing or null column reads as 0, so an order without f_lxsl imports its whole ordered
// quantity.
double Number(const TClientDataSet& ds, const char* field) {
    const TField* f = ds.FindField(QLatin1String(field));
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

// The expiry date of a batch produced on `production`, or empty without a shelf life or a date.
QString ExpiryOf(const QString& production, int shelfLife) {
    // A shelf life of 0 or below, or a production text not in yyyyMMdd form, gives no expiry;
    // otherwise the expiry is the production day plus FBzq days.
    const QDate made = QDate::fromString(production, QStringLiteral("yyyyMMdd"));
    if (shelfLife < 1 || !made.isValid())
        return QString();
    return made.addDays(shelfLife).toString(QStringLiteral("yyyyMMdd"));
}

// The line's price when it has a retail price: the order price, or the supplier's last purchase price
// under dddysjj "1"; a special purchase price valid today applies over either, as in line entry.
void PriceLine(TInCounterRecord* line, double orderPrice, const TOrderImportEnv& env) {
    // Under dddysjj "1" the order price is ignored and FZhjj is passed as the fallback.
    line->FGjdj = env.SysInfo.FDddysjj == QLatin1String("1")
                      ? env.LastPurchasePriceOr(line->FSpbm, line->FGysbm, line->FZhjj)
                      : orderPrice;
    const double special = env.Service->GetSpecialPurchasePrice(env.SysInfo.FDqrq, line->FSpbm, QString(),
                                                                line->FGysbm, line->FZhjj);
    // The answer counts as a special price only when it differs from Round2(FZhjj) by at least
    // 0.005. For example, FZhjj 3.456 rounds to 3.46, so an answer of 3.46 leaves the special
    // price off.
    line->FSpecialPriceOn = std::fabs(special - Round2(line->FZhjj)) >= 0.005;
    line->FSpecialPrice = line->FSpecialPriceOn ? special : 0;
    if (line->FSpecialPriceOn)
        line->FGjdj = special;
    // FSl is already a fraction (f_sl / 100). FGjdj 10 at f_sl 13 gives FHsdj 10 × 1.13 = 11.3,
    // unrounded.
    line->FHsdj = line->FGjdj * (1 + line->FSl);
}

} // namespace

int FillLinesFromOrder(TClientDataSet& orderLines, const QString& orderDept, const TOrderImportEnv& env,
                       TInCounterRecords& lines, QStringList& skipped) {
    int added = 0;
    // An inactive data set appends nothing and adds nothing to `skipped`.
    if (!orderLines.Active())
        return 0;
    // Only unit types "10" and "11" take the receiving department from the order line.
    const bool deptUnit =
        env.SysInfo.FDwlx == QLatin1String("10") || env.SysInfo.FDwlx == QLatin1String("11");
    // The loop moves the order data set's own cursor and leaves it at Eof.
    for (orderLines.First(); !orderLines.Eof(); orderLines.Next()) {
        const TClientDataSet& o = orderLines;
        const QString goods = Text(o, "f_spbm");
        // The row number shown is f_dnxh + 1. FieldByName is used here, so the packet must carry
        // f_dnxh.
        auto skip = [&](const QString& reason) {
            skipped << QStringLiteral("订单第%1行 %2 %3：%4")
                           .arg(o.FieldByName(QStringLiteral("f_dnxh"))->AsInteger() + 1)
                           .arg(goods, Text(o, "f_spmc"), reason);
        };
        const double ordered = Number(o, "f_dhsl");
        // remaining is ordered minus already received: ordered 10 with 4 received leaves 6, while
        // 10 received skips the line as fully received.
        const double remaining = ordered - Number(o, "f_lxsl");
        if (std::fabs(remaining) < 0.005) {
            skip(FullyReceivedText);
            continue;
        }
        // more received than ordered is no return to import
        if ((remaining > 0) != (ordered > 0)) {
            skip(OverReceivedText);
            continue;
        }

        TInCounterRecord line;
        line.FSpbm = goods;
        line.FSphh = Text(o, "f_sphh");
        line.FSpmc = Text(o, "f_spmc");
        line.FSptm = Text(o, "f_sptm");
        line.FSpcd = Text(o, "f_spcd");
        line.FGgxh = Text(o, "f_ggxh");
        line.FSpfl = Text(o, "f_spfl");
        line.FBzjldw = Text(o, "f_bzjldw");
        line.FBzq = int(Number(o, "f_bzq"));
        line.FZhjj = Number(o, "f_zhjj");
        if (deptUnit) {
            line.FBmbm = Text(o, "f_rhbm");
            line.FBmmc = Text(o, "f_rhbmmc");
        }
        line.FXskz = int(Number(o, "f_xskz"));
        line.FGysbm = Text(o, "f_chbm");
        line.FGyszjf = Text(o, "f_chzjf");
        line.FGysmc = Text(o, "f_chbmmc");
        line.FJldwlx = int(Number(o, "f_jldwlx"));
        line.FJldw = Text(o, "f_jldw");
        line.FDwbl = Number(o, "f_dwbl");
        line.FLsdj = Number(o, "f_lsdj");
        line.FSl = Number(o, "f_sl") / 100;
        line.FZghdjj = Number(o, "f_zghdjj");
        line.FZpbz = Text(o, "f_zpbz") == QLatin1String("1");
        // The auxiliary values are read from the order data set as it stands on the current row.
        env.FAux->CopyFromPacket(&line, &orderLines);
        // Production and expiry dates are taken only for batch-tracked goods (FPhhs 1) while the
        // batch switch is on; otherwise any batch number FSpph holds is cleared.
        if (line.FPhhs == 1 && env.FAux->FBatchOn) {
            line.FScrq = Text(o, "f_scrq");
            line.FDqrq = ExpiryOf(line.FScrq, line.FBzq);
        } else {
            line.FSpph.clear();
        }

        // A line with a retail price is priced per unit on the remaining quantity; a line without
        // one takes a share of the order's amounts.
        if (line.FLsdj != 0) {
            line.FGjsl = remaining;
            // a gift costs nothing, whatever the order or a special price says
            if (!line.FZpbz)
                PriceLine(&line, Number(o, "f_dhdj"), env);
            // Amounts are rounded to cents: 6 units at 2.345 give 14.07.
            line.FGjje = Round2(line.FGjsl * line.FGjdj);
            line.FHsje = Round2(line.FHsdj * line.FGjsl);
            line.FLsje = Round2(line.FGjsl * line.FLsdj);
        } else {
            // an order line kept by amounts brings the share of what is still to come
            const double share = remaining / ordered;
            line.FGjje = Round2(Number(o, "f_dhje") * share);
            line.FHsje = Round2(Number(o, "f_dhhsje") * share);
            line.FLsje = Round2(Number(o, "f_lsje") * share);
        }
        // The tax is what the amount with tax exceeds the amount without it.
        line.FGjsj = line.FHsje - line.FGjje;

        // the ceiling is tested on the price the line takes
        if (line.FZghdjj > 0 && remaining > 0) {
            const double price = Round2(ConvertTaxPrice(false, line.FGjdj, line.FSl));
            const double ceiling = Round2(ConvertTaxPrice(false, line.FZghdjj, line.FSl));
            // Both prices go through the same conversion at the line's rate and are rounded first,
            // so only a difference above half a cent refuses the line.
            if (price - ceiling > 0.005) {
                skip(PriceAboveCeilingText);
                continue;
            }
        }
        const bool batched = line.FPhhs == 1 && env.FAux->FBatchOn;
        // The direction of the line picks the business kind the host checks: acceptance for
        // receipts, return acceptance for returns.
        const TBusinessKinds kinds =
            remaining > 0 ? TBusinessKinds{bkSubdistAccept} : TBusinessKinds{bkSubdistReturnAccept};
        QString refusal;
        // Batch number and production date are sent only for batched lines, so other lines are
        // checked without them.
        if (env.Service->CheckGoodsBusiness(
                goods, Text(o, "f_rhbm"), kinds, batched ? 1 : 0, batched ? line.FSpph : QString(),
                batched ? line.FScrq : QString(), refusal) != TBusinessAnswer::Allowed) {
            skip(refusal);
            continue;
        }
        bool saleCheckFailed = false;
        // A check that fails is a refusal too, reported with its own text.
        if (env.Service->IsSaleBasedGoods(goods, QString(), true, 1, &saleCheckFailed) || saleCheckFailed) {
            skip(saleCheckFailed ? SaleBasedCheckFailedText : SaleBasedGoodsText);
            continue;
        }
        // An answer of 1 means bundled goods; any other nonzero answer is reported as a failed
        // check.
        if (const quint8 bundled = env.Service->IsBundledGoods(goods); bundled != 0) {
            skip(bundled == 1 ? BundledGoodsText : BundledCheckFailedText);
            continue;
        }

        // The back-references to the order are set only after every check has passed.
        line.FHth = Text(o, "f_djh");
        line.FHtdnxh = int(Number(o, "f_dnxh"));
        line.FHtbz = Text(o, "f_dhbz");
        line.FYsbz = line.FHtbz;
        line.FDhbm = orderDept;
        if (!line.FZmbm.isEmpty())
            env.Service->GetSubCodeBarcode(goods, line.FZmbm, line.FSptm);
        *lines.Add() = line;
        ++added;
    }
    return added;
}

// ---- return-price history ------------------------------------------------------------------------

QString TReturnPriceHistory::Command(const QString& period, const QString& supplier, int months) const {
    // The fields are tab-separated: period, supplier, goods code (empty while no line is open),
    // months and the constant "5".
    const QChar tab(u'\t');
    return period + tab + supplier + tab + (FLine ? FLine->FSpbm : QString()) + tab +
           QString::number(months) + tab + QStringLiteral("5");
}

bool TReturnPriceHistory::Query(const ICoorDisp& server, const QString& period, const QString& supplier,
                                int months, QVariant& errors, TClientDataSet* rows) {
    QVariant result;
    // On failure the host's answer is the error list, passed back through `errors`.
    if (!server.QueryGoodsHistory(ghkPurchasePrices, result, Command(period, supplier, months))) {
        errors = result;
        return false;
    }
    TClientDataSet own;
    // Without `rows`, the packet is loaded into a local data set that is dropped on return.
    TClientDataSet& loaded = rows ? *rows : own;
    // Closing first makes the new packet replace whatever `rows` held.
    loaded.Close();
    loaded.SetData(result.toByteArray());
    TakeRows(loaded);
    return true;
}

void TReturnPriceHistory::TakeRows(TClientDataSet& rows) {
    // FItems and FMaxPrice are reset only once at least one row is present.
    if (!rows.Active() || rows.RecordCount() == 0)
        return;
    FItems.clear();
    FMaxPrice = 0;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        // The maximum is taken over every row, duplicates included.
        const double price = Number(rows, "f_gjdj");
        if (price > FMaxPrice)
            FMaxPrice = price;
        // Prices are compared by their FloatToStr text, so only the first row of each price is
        // listed and it supplies the date.
        const QString text = FloatToStr(price);
        bool listed = false;
        for (const TPriceHistoryItem& item : FItems)
            listed = listed || item.Price == text;
        if (listed)
            continue;
        const QString day = Text(rows, "f_zdrq");
        // f_zdrq is read as yyyyMMdd and cut into YYYY-MM-DD; a shorter text gives shorter parts.
        FItems.append({day.left(4) + QLatin1Char('-') + day.mid(4, 2) + QLatin1Char('-') + day.mid(6, 2),
                       text, FormatFloat(QStringLiteral("0.00"), Number(rows, "f_hsgjdj"))});
    }
}

void TReturnPriceHistory::TakePrice(double price) {
    // With the panel closed the price is dropped.
    if (!FLine)
        return;
    FLine->FGjdj = price;
    FLine->FHsdj = ConvertTaxPrice(false, price, FLine->FSl);
}

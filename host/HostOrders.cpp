// The order operations of the server object: open orders, order lines, weighted allocation.
#include "HostMessages.h"
#include "HostPackets.h"
#include "HostSchema.h"
#include "HostServerImpl.h"

#include <QMap>

#include <algorithm>
#include <cmath>

namespace {

bool orderExists(TSqliteDb& db, const QString& number, const QString& department) {
    return !db.Query(QStringLiteral("select 1 from tbddzb where f_djh=? and (?='' or f_dhbm=?)"),
                     {number, department, department})
                .Rows.isEmpty();
}

} // namespace

// Param: period; supplier; purpose; and on a reload: picker parameter; department; "A"; two flags.
// Lists the open, unexpired orders of the supplier that still have something to receive.
QByteArray THostServer::Impl::OrderList(const QStringList& param) {
    ValidPeriod(Field(param, 0));
    const QString supplier = Field(param, 1).trimmed();
    const QString department = Field(param, 4).trimmed();
    return PacketFromResult(Db.Query(
        QStringLiteral(
            "select zb.f_djh, zb.f_dhbm, dh.f_bmmc as f_dhbmmc, zb.f_chbm, cs.f_csmc as f_chbmmc, zb.f_rhbm,"
            " rh.f_bmmc as f_rhbmmc, zb.f_ddlx,"
            " case zb.f_ddlx when '0' then '采购订单' when '1' then '直配订单' when '2' then '配送订单'"
            " when '3' then '要货订单' when '4' then '销售订单' else '订单' end as f_ddmc, zb.f_zbdhbz"
            " from tbddzb zb left join tbbmda dh on dh.f_bmbm=zb.f_dhbm left join tbcsda cs on "
            "cs.f_csbm=zb.f_chbm"
            " left join tbbmda rh on rh.f_bmbm=zb.f_rhbm"
            " where zb.f_ddzt='1' and (zb.f_yxrq='' or zb.f_yxrq>=?) and (?='' or zb.f_chbm=?)"
            " and (?='' or zb.f_rhbm=?)"
            " and exists (select 1 from tbddcb cb where cb.f_djh=zb.f_djh and "
            "abs(cb.f_dhsl-cb.f_lxsl)>=0.005)"
            " order by zb.f_djh"),
        {Today(), supplier, supplier, department, department}));
}

// Param: period; ordering department; purpose; order number.
QByteArray THostServer::Impl::OrderLines(const QStringList& param) {
    ValidPeriod(Field(param, 0));
    const QString department = Field(param, 1).trimmed();
    const QString number = BillNumberText(Field(param, 3));
    if (!orderExists(Db, number, department))
        throw EHostError(HostMsg::OrderUnknown.arg(number));
    return PacketFromResult(Db.Query(
        QStringLiteral(
            "select cb.f_djh, cb.f_dnxh, cb.f_dhbz, cb.f_spbm, sp.f_sphh, sp.f_spmc,"
            " ifnull((select tm.f_sptm from tbsptm tm where tm.f_spbm=cb.f_spbm and tm.f_dwbl=1 and "
            "tm.f_sptm<>''"
            " order by tm.f_xh limit 1), '') as f_sptm,"
            " sp.f_spcd, sp.f_ggxh, sp.f_spfl, sp.f_jldw as f_bzjldw, sp.f_bzq,"
            " coalesce(gd.f_zhjj, sp.f_zhjj) as f_zhjj, sp.f_xskz,"
            " zb.f_chbm, cs.f_zjf as f_chzjf, cs.f_csmc as f_chbmmc, zb.f_rhbm, rh.f_bmmc as f_rhbmmc,"
            " cb.f_jldwlx, cb.f_jldw, cb.f_dwbl, cb.f_lsdj, cb.f_sl, cb.f_dhsl, cb.f_lxsl, cb.f_dhdj, "
            "cb.f_dhje,"
            " cb.f_dhhsje, cb.f_lsje, coalesce(gd.f_zghdjj, 0.0) as f_zghdjj, cb.f_zpbz, sp.f_phhs, "
            "sp.f_zmqy,"
            " cb.f_spph, cb.f_zmbm, ifnull(zm.f_zmmc, '') as f_zmmc, cb.f_scrq,"
            " zb.f_ddlx, dh.f_bmmc as f_dhbmmc, zb.f_dhrq, zb.f_yxrq, zb.f_zdrbm, zb.f_zdrmc"
            " from tbddcb cb join tbddzb zb on zb.f_djh=cb.f_djh join tbspda sp on sp.f_spbm=cb.f_spbm"
            " left join tbgysdz gd on gd.f_gysbm=zb.f_chbm and gd.f_spbm=cb.f_spbm"
            " left join tbcsda cs on cs.f_csbm=zb.f_chbm left join tbbmda rh on rh.f_bmbm=zb.f_rhbm"
            " left join tbbmda dh on dh.f_bmbm=zb.f_dhbm"
            " left join tbzmda zm on zm.f_spbm=cb.f_spbm and zm.f_zmbm=cb.f_zmbm"
            " where cb.f_djh=? order by cb.f_dnxh"),
        {number}));
}

// Param: period (empty: the current one); qzpbkc: "0" share the goods whose stock falls short, "1" those
// whose stock is over, "3" both; qzpbdd: "0" all orders, "1" the listed ones, "2" the selected ones.
// The available stock of each goods in the distribution warehouse (system parameter dpckbm) is shared
// among the open lines of the orders in proportion to what each line still waits for, in whole units,
// the units that rounding leaves going to the largest remainders; a goods that is not shared gets what
// it waits for. The result goes into the lines' f_pbsl. An empty packet under "0" takes every open
// distribution order.
void THostServer::Impl::WeightAllocation(const QByteArray& orders, const QStringList& param) {
    const QString period = Field(param, 0).trimmed().isEmpty() ? Period() : ValidPeriod(Field(param, 0));
    QString mode = Field(param, 1).trimmed();
    if (mode.isEmpty())
        mode = QStringLiteral("0");
    if (mode != QLatin1String("0") && mode != QLatin1String("1") && mode != QLatin1String("3"))
        throw EHostError(HostMsg::BadAllocationMode.arg(mode));
    const bool shareShort = mode != QLatin1String("1");
    const bool shareOver = mode != QLatin1String("0");

    const THostRecords records =
        PacketRecords(orders, {QStringLiteral("f_ddlx"), QStringLiteral("f_dhbm"), QStringLiteral("f_djh")});
    QStringList numbers;
    for (const THostRecord& order : records) {
        const QString number = BillNumberText(order.value(QStringLiteral("f_djh")).toString());
        if (!orderExists(Db, number, order.value(QStringLiteral("f_dhbm")).toString().trimmed()))
            throw EHostError(HostMsg::OrderUnknown.arg(number));
        numbers << number;
    }
    if (records.isEmpty() && Field(param, 2).trimmed() == QLatin1String("0")) {
        for (const QVariantList& row :
             Db.Query(QStringLiteral("select f_djh from tbddzb where f_ddlx='2' and f_ddzt='1' and "
                                     "(f_yxrq='' or f_yxrq>=?)"),
                      {Today()})
                 .Rows)
            numbers << row.value(0).toString();
    }
    if (numbers.isEmpty())
        return;

    struct TWait {
        QString Number;
        int Line = 0;
        double Wait = 0;
        double Share = 0;
    };
    QMap<QString, QList<TWait>> byGoods;
    QVariantList params;
    for (const QString& number : numbers)
        params << number;
    const QString marks = QStringList(numbers.size(), QStringLiteral("?")).join(QLatin1Char(','));
    for (const QVariantList& row :
         Db.Query(QStringLiteral("select f_spbm, f_djh, f_dnxh, f_dhsl-f_lxsl from tbddcb where f_djh in (%1)"
                                 " and f_dhsl-f_lxsl>=0.005 order by f_spbm, f_djh, f_dnxh")
                      .arg(marks),
                  params)
             .Rows)
        byGoods[row.value(0).toString()].append(
            {row.value(1).toString(), row.value(2).toInt(), row.value(3).toDouble()});

    const QString warehouse = SysParam(QStringLiteral("dpckbm"));
    const QString stockTable = MonthTable(period, QStringLiteral("_ckslyhj"));
    TTransaction transaction(Db);
    for (auto it = byGoods.begin(); it != byGoods.end(); ++it) {
        QList<TWait>& lines = it.value();
        double demand = 0;
        for (const TWait& w : lines)
            demand += w.Wait;
        double stock = 0;
        if (Db.TableExists(stockTable)) {
            const TSqlResult r = Db.Query(
                QStringLiteral("select f_qcsl+f_jhsl-f_pssl-f_xssl from %1 where f_ckbm=? and f_spbm=?")
                    .arg(stockTable),
                {warehouse, it.key()});
            if (!r.Rows.isEmpty())
                stock = std::max(0.0, std::floor(r.Rows[0].value(0).toDouble()));
        }
        const bool share = (stock < demand && shareShort) || (stock > demand && shareOver);
        double given = 0;
        for (TWait& w : lines) {
            w.Share = share ? std::floor(stock * w.Wait / demand) : w.Wait;
            given += w.Share;
        }
        if (share) {
            // the units rounding left over go to the largest remainders, the earlier line first on a tie
            QList<TWait*> order;
            for (TWait& w : lines)
                order << &w;
            std::stable_sort(order.begin(), order.end(), [&](const TWait* a, const TWait* b) {
                return stock * a->Wait / demand - a->Share > stock * b->Wait / demand - b->Share;
            });
            for (int i = 0; given < stock && i < order.size(); ++i, given += 1)
                order[i]->Share += 1;
        }
        for (const TWait& w : lines)
            Db.Exec(QStringLiteral("update tbddcb set f_pbsl=? where f_djh=? and f_dnxh=?"),
                    {w.Share, w.Number, w.Line});
    }
    transaction.Commit();
}

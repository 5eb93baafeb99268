// Goods and supplier checks; price, packaging and waybill queries of TVeyraClass.

#include "UnitVeyraClass.h"

#include "Dialogs.h"
#include "SysUtils.h"
#include "global.h"

#include <QDate>

#include <algorithm>

namespace {

// Answers per-goods questions for TVeyraClass: whether a department may carry an item, how a
// supplier handles it, whether it is bundled or sale-based, whether a business kind is allowed,
// and which barcode, price, largest pack or waybill applies. Every method builds SQL by joining
// fixed text with QuotedStr values, runs it through QueryOrRaise or RunServiceQuery, and reads the
// answer from the shared FDataSet, so each query replaces whatever the previous one left there.
// Several checks first run CurrentPeriodSql and stop unless exactly one row comes back. Failures
// surface in one of several ways, depending on the method: an ErrorBox with CheckFailed or -1, an
// out parameter or error text, or the caller's default value.
const QString DeptGoodsErrorText = QStringLiteral("取部门商品对照时出错！");
const QString SupplierGoodsErrorText = QStringLiteral("取供应商品对照时出错！");
const QString BundleErrorText = QStringLiteral("取商品捆绑表时出错！");
const QString PurchasePriceErrorText = QStringLiteral("取供应商品的最后进价时出错！");
const QString NotInCatalogueText = QStringLiteral("该商品不在目录！");
const QString ControlTableEmptyText = QStringLiteral("数据库系统忙,请稍后...");
const QString CentralControlText = QStringLiteral("该商品中央控制！");
const QString NoStatusCode = QStringLiteral("0000");

// ---- pieces of the business query; values go between them through QuotedStr --------------------------

const QString PieceA = QStringLiteral(
    " select kz.f_jyztbm,f_yxxs,f_yxxsth,f_yxjh,f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj "
    "from tblsdkz kz,tbspjyztda jyzt where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_bmlx=1 and kz.f_bmbm=");
const QString PieceB = QStringLiteral(" and kz.f_spbm=");
const QString PieceA10 = QStringLiteral(
    " select kz.f_jyztbm,f_yxxs,f_yxxsth,f_yxjh,f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj "
    "from tblsdkz kz,tbspjyztda jyzt where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_spbm=");
const QString PieceH1 = QStringLiteral(
    " select isnull(spph.f_jyztbm,kz.f_jyztbm) f_jyztbm,isnull(spph.f_yxxs,jyzt.f_yxxs) "
    "f_yxxs,isnull(spph.f_yxxsth,jyzt.f_yxxsth) f_yxxsth, isnull(spph.f_yxjh,jyzt.f_yxjh) "
    "f_yxjh,isnull(spph.f_yxjhth,jyzt.f_yxjhth) f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj  "
    "from tbspjyztda jyzt,tbLsdkz kz  left join (select "
    "a.f_spbm,a.f_jyztbm,b.f_yxxs,b.f_yxxsth,b.f_yxjh,b.f_yxjhth from tbSpph a,tbspjyztda b where "
    "a.f_jyztbm=b.f_jyztbm and     a.f_spbm=");
const QString PieceH2 = QStringLiteral(
    " select isnull(spyscm.f_jyztbm,kz.f_jyztbm) f_jyztbm,isnull(spyscm.f_yxxs,jyzt.f_yxxs) "
    "f_yxxs,isnull(spyscm.f_yxxsth,jyzt.f_yxxsth) f_yxxsth, isnull(spyscm.f_yxjh,jyzt.f_yxjh) "
    "f_yxjh,isnull(spyscm.f_yxjhth,jyzt.f_yxjhth) "
    "f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj  from tbspjyztda jyzt,tbLsdkz kz  left join "
    "(select a.f_spbm,a.f_jyztbm,b.f_yxxs,b.f_yxxsth,b.f_yxjh,b.f_yxjhth from tbSpyscm a,tbspjyztda b where "
    "a.f_jyztbm=b.f_jyztbm and     a.f_spbm=");
const QString PieceP1 = QStringLiteral(" and a.f_spph=");
const QString PieceP2 = QStringLiteral(" and a.f_ysbm=");
const QString PieceP3 = QStringLiteral(" and a.f_cmbm=");
const QString PieceJ1 = QStringLiteral(") spph on (spph.f_spbm=kz.f_spbm) ");
const QString PieceJ2 = QStringLiteral(") spyscm on (spyscm.f_spbm=kz.f_spbm) ");
const QString PieceW1 = QStringLiteral(" where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_bmlx=1 and kz.f_bmbm=");
const QString PieceW10 = QStringLiteral(" where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_spbm=");
const QString PieceU = QStringLiteral(
    "select "
    "kz.f_bmlx,kz.f_jyztbm,f_yxxs,f_yxxsth,f_yxjh,f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_"
    "thtj from tblsdkz kz,tbspjyztda jyzt where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_bmlx=1 and kz.f_bmbm=");
const QString PieceUA = QStringLiteral(" union all");
const QString PieceU0 = QStringLiteral(
    " select "
    "kz.f_bmlx,kz.f_jyztbm,f_yxxs,f_yxxsth,f_yxjh,f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_"
    "thtj from tblsdkz kz,tbspjyztda jyzt where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_bmlx=0 and kz.f_bmbm in ");
const QString PieceD = QStringLiteral("(select f_bmflbm from tbdjbmfldz where f_dzbm=");
const QString PieceE = QStringLiteral(") and kz.f_spbm=");
const QString PieceO = QStringLiteral(" order by f_bmlx Desc");
const QString PieceX1 =
    QStringLiteral(" select isnull(spph.f_jyztbm,xx.f_jyztbm) f_jyztbm,isnull(spph.f_yxxs,xx.f_yxxs) "
                   "f_yxxs,isnull(spph.f_yxxsth,xx.f_yxxsth) f_yxxsth, isnull(spph.f_yxjh,xx.f_yxjh) "
                   "f_yxjh,isnull(spph.f_yxjhth,xx.f_yxjhth) "
                   "f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj from (select "
                   "kz.f_bmlx,kz.f_spbm,kz.f_jyztbm,f_yxxs,f_yxxsth,f_yxjh,f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_"
                   "yxsfdp,f_yxzl,f_zykz,f_thtj from tblsdkz kz,tbspjyztda jyzt where "
                   "kz.f_jyztbm=jyzt.f_jyztbm and kz.f_bmlx=1 and kz.f_bmbm=");
const QString PieceX0 =
    QStringLiteral(" select "
                   "kz.f_bmlx,kz.f_spbm,kz.f_jyztbm,f_yxxs,f_yxxsth,f_yxjh,f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_"
                   "yxsfdp,f_yxzl,f_zykz,f_thtj from tblsdkz kz,tbspjyztda jyzt where "
                   "kz.f_jyztbm=jyzt.f_jyztbm and kz.f_bmlx=0 and kz.f_bmbm in ");
const QString PieceY1 =
    QStringLiteral(" select isnull(spyscm.f_jyztbm,xx.f_jyztbm) f_jyztbm,isnull(spyscm.f_yxxs,xx.f_yxxs) "
                   "f_yxxs,isnull(spyscm.f_yxxsth,xx.f_yxxsth) f_yxxsth, isnull(spyscm.f_yxjh,xx.f_yxjh) "
                   "f_yxjh,isnull(spyscm.f_yxjhth,xx.f_yxjhth) "
                   "f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj from (select "
                   "kz.f_spbm,kz.f_bmlx,kz.f_jyztbm,f_yxxs,f_yxxsth,f_yxjh,f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_"
                   "yxsfdp,f_yxzl,f_zykz,f_thtj from tblsdkz kz,tbspjyztda jyzt where "
                   "kz.f_jyztbm=jyzt.f_jyztbm and kz.f_bmlx=1 and kz.f_bmbm=");
const QString PieceY0 =
    QStringLiteral(" select "
                   "kz.f_spbm,kz.f_bmlx,kz.f_jyztbm,f_yxxs,f_yxxsth,f_yxjh,f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_"
                   "yxsfdp,f_yxzl,f_zykz,f_thtj from tblsdkz kz,tbspjyztda jyzt where "
                   "kz.f_jyztbm=jyzt.f_jyztbm and kz.f_bmlx=0 and kz.f_bmbm in ");
const QString PieceXX = QStringLiteral(") xx ");
const QString PieceL1 =
    QStringLiteral(" left join (select a.f_spbm,a.f_jyztbm,b.f_yxxs,b.f_yxxsth,b.f_yxjh,b.f_yxjhth from "
                   "tbSpph a,tbspjyztda b where a.f_jyztbm=b.f_jyztbm and ");
const QString PieceL2 =
    QStringLiteral(" left join (select a.f_spbm,a.f_jyztbm,b.f_yxxs,b.f_yxxsth,b.f_yxjh,b.f_yxjhth from "
                   "tbSpyscm a,tbspjyztda b where a.f_jyztbm=b.f_jyztbm and ");
const QString PieceLA = QStringLiteral("    a.f_spbm=");
const QString PieceO1 = QStringLiteral(") spph on (spph.f_spbm=xx.f_spbm) order by xx.f_bmlx Desc");
const QString PieceO2 = QStringLiteral(") spyscm on (spyscm.f_spbm=xx.f_spbm) order by xx.f_bmlx Desc");

// Builds the control query that CheckGoodsBusiness runs. For unit types "02" and "11" it filters
// on department and goods, and for "10" on goods only. Any other type unions the department's own
// rows (f_bmlx=1) with rows for its classes taken from tbdjbmfldz (f_bmlx=0). Mode 1 left-joins
// tbSpph on the first code, and mode 2 left-joins tbSpyscm on both codes, with isnull preferring
// the joined status fields over the control row's own. Any other mode adds no join.
QString BusinessQuery(const QString& unitType, quint8 mode, const QString& dept, const QString& goods,
                      const QString& first, const QString& second) {
    // All four values are quoted up front, even though the default mode uses only the department
    // and goods.
    const QString d = QuotedStr(dept), g = QuotedStr(goods), c1 = QuotedStr(first), c2 = QuotedStr(second);
    if (unitType == QLatin1String("02") || unitType == QLatin1String("11")) {
        switch (mode) {
        case 1:
            return PieceH1 + g + PieceP1 + c1 + PieceJ1 + PieceW1 + d + PieceB + g;
        case 2:
            return PieceH2 + g + PieceP2 + c1 + PieceP3 + c2 + PieceJ2 + PieceW1 + d + PieceB + g;
        default:
            return PieceA + d + PieceB + g;
        }
    }
    if (unitType == QLatin1String("10")) {
        switch (mode) {
        case 1:
            return PieceH1 + g + PieceP1 + c1 + PieceJ1 + PieceW10 + g;
        case 2:
            return PieceH2 + g + PieceP2 + c1 + PieceP3 + c2 + PieceJ2 + PieceW10 + g;
        default:
            return PieceA10 + g;
        }
    }
    // The department's own row sorts before the rows of its classes.
    switch (mode) {
    case 1:
        // The department code appears twice: once for its own rows and once inside the tbdjbmfldz
        // lookup of its classes. The goods code appears three times, because each half of the
        // union and the join filter on it separately.
        return PieceX1 + d + PieceB + g + PieceUA + PieceX0 + PieceD + d + PieceE + g + PieceXX + PieceL1 +
               PieceLA + g + PieceP1 + c1 + PieceO1;
    case 2:
        return PieceY1 + d + PieceB + g + PieceUA + PieceY0 + PieceD + d + PieceE + g + PieceXX + PieceL2 +
               PieceLA + g + PieceP2 + c1 + PieceP3 + c2 + PieceO2;
    default:
        return PieceU + d + PieceB + g + PieceUA + PieceU0 + PieceD + d + PieceE + g + PieceO;
    }
}

} // namespace

// ---- goods and supplier checks --------------------------------------------------------------------

quint8 TVeyraClass::CheckDeptGoods(const QString& goods, const QString& department, const QString& prefix) {
    // Returns 1 when tbBmspdz maps the department to the first n characters of the goods code, and
    // 0 when it does not or when no level-1 goods row is found. It returns CheckFailed, after an
    // ErrorBox, when there is no single current period or a std::exception is raised.
    try {
        QueryOrRaise(CurrentPeriodSql);
        if (FDataSet->RecordCount() != 1) {
            ErrorBox(NoCurrentPeriodText);
            return CheckFailed;
        }
        int n = 0;
        // With a prefix, n is the digit value of its last character. For example, prefix "ab3"
        // gives n=3, so goods "120045" is looked up as "120". A non-digit last character throws
        // EConvertError.
        if (!prefix.isEmpty()) {
            const QChar last = prefix.back();
            if (last < QLatin1Char('0') || last > QLatin1Char('9'))
                throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(last));
            // A final '0' gives n=0, so goods.left(0) is empty and the lookup is made with an
            // empty goods code.
            n = last.unicode() - '0';
        } else {
            // Without a prefix, n is the length of a level-1 goods code. For example, a level-1
            // code "12" gives n=2.
            QueryOrRaise(FDialect.FirstRow(QStringLiteral("select"),
                                           QStringLiteral("f_spbm from tbspda where f_jb=1")));
            // A missing or repeated level-1 row returns 0 quietly, with no ErrorBox.
            if (FDataSet->RecordCount() != 1)
                return 0;
            n = int(FDataSet->FieldByName(QStringLiteral("f_spbm"))->AsString().size());
        }
        QueryOrRaise(QStringLiteral("Select f_bmbm from tbBmspdz Where f_bmbm=") + QuotedStr(department) +
                     QStringLiteral(" and f_spbm=") + QuotedStr(goods.left(n)));
        return FDataSet->RecordCount() == 1 ? 1 : 0;
    } catch (const std::exception&) {
        ErrorBox(DeptGoodsErrorText);
        return CheckFailed;
    }
}

// Returns 1 with mode set from f_jyfs: codes 0, 1 and 2 each get their own text, and any other
// code gets the undetermined text. It returns 0 with the undetermined text when there is not
// exactly one supplier/goods row, and CheckFailed after an ErrorBox on a missing period or an
// exception.
quint8 TVeyraClass::GetSupplierGoodsMode(const QString& goods, const QString& supplier, QString& mode) {
    static const QString undetermined = QStringLiteral("末定");
    try {
        QueryOrRaise(CurrentPeriodSql);
        if (FDataSet->RecordCount() != 1) {
            ErrorBox(NoCurrentPeriodText);
            return CheckFailed;
        }
        QueryOrRaise(QStringLiteral("Select f_spbm,f_jyfs from tbgysdz Where f_gysbm=") +
                     QuotedStr(supplier) + QStringLiteral(" and f_spbm=") + QuotedStr(goods));
        // Duplicate tbgysdz rows for the pair are treated the same as no row.
        if (FDataSet->RecordCount() != 1) {
            mode = undetermined;
            return 0;
        }
        const QString jyfs = FDataSet->FieldByName(QStringLiteral("f_jyfs"))->AsString();
        if (jyfs == QLatin1String("0"))
            mode = QStringLiteral("经销");
        else if (jyfs == QLatin1String("1"))
            mode = QStringLiteral("代销");
        else if (jyfs == QLatin1String("2"))
            mode = QStringLiteral("联销");
        else
            mode = undetermined;
        return 1;
    } catch (const std::exception&) {
        ErrorBox(SupplierGoodsErrorText);
        return CheckFailed;
    }
}

// Any number of tbkbsp rows counts as bundled. On an exception it shows an ErrorBox and returns
// CheckFailed.
quint8 TVeyraClass::IsBundledGoods(const QString& goods) {
    try {
        QueryOrRaise(QStringLiteral("Select f_spbm from tbkbsp Where f_spbm=") + QuotedStr(goods));
        return FDataSet->RecordCount() > 0 ? 1 : 0;
    } catch (const std::exception&) {
        ErrorBox(BundleErrorText);
        return CheckFailed;
    }
}

// Returns true when tbyxjjsxda has a matching row. *failed is reset first, so a caller can tell a
// false caused by no row from a false caused by a query error; this method shows no ErrorBox.
bool TVeyraClass::IsSaleBasedGoods(const QString& goods, const QString& department, bool byKind, int kind,
                                   bool* failed) {
    if (failed)
        *failed = false;
    static const QString select = QStringLiteral(" select f_spbm from tbyxjjsxda where ");
    QString sql;
    // Without byKind, only the goods code is matched, and both department and kind are ignored.
    if (!byKind) {
        sql = select + QStringLiteral("f_spbm=") + QuotedStr(goods) + QLatin1Char(' ');
    } else {
        // Kind 1 accepts f_Lx 0, 1 or 5, kind 3 accepts 0 or 5, and every other kind accepts 0, 2
        // or 5.
        const QString kinds = kind == 1   ? QStringLiteral(" (f_Lx='0' or  f_Lx='1' or   f_Lx='5') ")
                              : kind == 3 ? QStringLiteral(" (f_Lx='0' or  f_Lx='5') ")
                                          : QStringLiteral(" (f_Lx='0' or  f_Lx='2' or  f_Lx='5') ");
        // With a department, rows qualify when they apply to all departments (f_Bmlx=0) or to this
        // department. Without one, f_Bmlx is not filtered at all.
        if (!department.isEmpty())
            sql = select + QStringLiteral("(f_spbm=") + QuotedStr(goods) + QStringLiteral(") and ") + kinds +
                  QStringLiteral(" and (f_Bmlx=0 or (f_Bmlx=1 and f_Bmbm=") + QuotedStr(department) +
                  QStringLiteral(")) ");
        else
            sql = select + QStringLiteral("f_spbm=") + QuotedStr(goods) + QStringLiteral(" and ") + kinds;
    }
    try {
        QueryOrRaise(sql);
        return FDataSet->RecordCount() > 0;
    } catch (const std::exception&) {
        if (failed)
            *failed = true;
        return false;
    }
}

TBusinessAnswer TVeyraClass::CheckGoodsBusiness(const QString& goods, const QString& department,
                                                const TBusinessKinds& kinds, quint8 mode,
                                                const QString& firstCode, const QString& secondCode,
                                                QString& errorText, bool queryOnly) {
    // Returns Allowed, Refused or NotChecked, filling errorText whenever the answer is not
    // Allowed. Any exception ends in NotChecked, with its message as errorText.
    try {
        // The "00" default is stored in FUnitType, so it sticks for later calls and also picks the
        // union form of BusinessQuery.
        if (FUnitType.isEmpty())
            FUnitType = QStringLiteral("00");
        // The level-1 department code length is looked up once and cached. For example, level-1
        // codes like "01" give 2, so department "0105" is queried as "01". When no length can be
        // read, 20 is used.
        if (FLevel1CodeLen == 0) {
            QueryOrRaise(FDialect.FirstRow(QStringLiteral("select"),
                                           QStringLiteral("len(f_bmbm) f_len from tbbmda where f_jb=1")));
            if (FDataSet->RecordCount() > 0)
                FLevel1CodeLen = FDataSet->FieldByName(QStringLiteral("f_len"))->AsInteger();
            if (FLevel1CodeLen == 0)
                FLevel1CodeLen = 20;
        }
        QueryOrRaise(
            BusinessQuery(FUnitType, mode, department.left(FLevel1CodeLen), goods, firstCode, secondCode));
        // queryOnly skips every check and leaves the control rows in FDataSet for the caller.
        if (queryOnly)
            return TBusinessAnswer::Allowed;

        // No control row is found for the goods. A second probe tells an empty control table,
        // where no decision can be made, apart from goods that are simply not in the catalogue.
        if (FDataSet->RecordCount() == 0) {
            // Whether the control table holds any row at all: an empty one means the check cannot be made.
            // The SQL Server form keeps its trailing blank.
            QueryOrRaise(FDialect.FirstRow(QStringLiteral("select"),
                                           QStringLiteral("f_spbm from tblsdkz kz,tbspjyztda jyzt "
                                                          "where kz.f_jyztbm=jyzt.f_jyztbm") +
                                               (IsSqlServer() ? QStringLiteral(" ") : QString())));
            if (FDataSet->RecordCount() == 0) {
                errorText = ControlTableEmptyText;
                return TBusinessAnswer::NotChecked;
            }
            errorText = NotInCatalogueText;
            return TBusinessAnswer::Refused;
        }
        // Only the first row decides. In the union form this is the department's own row when one
        // exists, because of the descending f_bmlx order.
        FDataSet->First();
        // A "0000" status is refused exactly like goods that are absent from the catalogue.
        if (FDataSet->FieldByName(QStringLiteral("f_jyztbm"))->AsString() == NoStatusCode) {
            errorText = NotInCatalogueText;
            return TBusinessAnswer::Refused;
        }
        const bool ordering =
            kinds.ContainsAny({bkDirectOrder, bkSubdistOrder, bkThreePartyOrder, bkDistOrder,
                               bkStoreDistOrder, bkCentralOrder, bkPurchaseOrder, bkMixedOrder});
        const bool returnOrdering = kinds.ContainsAny(
            {bkDirectReturnOrder, bkSubdistReturnOrder, bkThreePartyReturnOrder, bkDistReturnOrder,
             bkStoreDistReturnOrder, bkCentralReturnOrder, bkPurchaseReturnOrder, bkMixedReturnOrder});
        const TBusinessFlags flags = ReadBusinessFlags(*FDataSet);
        // Flags are compared exactly with 1.0, so any other stored value counts as not set.
        const bool central = flags[bfZykz] == 1.0;
        // Units other than "00" refuse every ordering kind on centrally controlled goods. A "00"
        // unit instead allows at once when the goods are central and the matching order or return
        // flag is set, which skips BusinessRefusal.
        if (FUnitType != QLatin1String("00")) {
            if (ordering && central) {
                errorText = CentralControlText;
                return TBusinessAnswer::Refused;
            }
        } else if ((ordering && central && flags[bfYxjh] == 1.0) ||
                   (returnOrdering && central && flags[bfYxjhth] == 1.0)) {
            return TBusinessAnswer::Allowed;
        }
        // Every remaining case is settled by BusinessRefusal, which examines the requested kinds
        // against the row's flags.
        if (const std::optional<QString> refusal = BusinessRefusal(kinds, flags)) {
            errorText = *refusal;
            return TBusinessAnswer::Refused;
        }
        return TBusinessAnswer::Allowed;
    } catch (const Exception& e) {
        errorText = e.Message();
    } catch (const std::exception& e) {
        errorText = QString::fromUtf8(e.what());
    }
    return TBusinessAnswer::NotChecked;
}

// A blank subCode or a failed RunServiceQuery leaves barcode as the caller passed it.
void TVeyraClass::GetSubCodeBarcode(const QString& goods, const QString& subCode, QString& barcode) {
    if (subCode.trimmed().isEmpty())
        return;
    if (!RunServiceQuery(QStringLiteral("Select f_sptm from tbSptm where f_spbm=") + QuotedStr(goods) +
                             QStringLiteral(" and f_zmbm=") + QuotedStr(subCode),
                         false))
        return;
    // The barcode recorded for this exact sub-code wins when one exists.
    if (FDataSet->RecordCount() > 0) {
        FDataSet->First();
        barcode = FDataSet->FieldByName(QStringLiteral("f_sptm"))->AsString();
        return;
    }
    // No barcode of its own: the goods' barcode of the smallest package.
    if (!RunServiceQuery(QStringLiteral("Select f_sptm from tbSptm where f_spbm=") + QuotedStr(goods) +
                             QStringLiteral(" and f_sptm<>'' order by f_dwbl"),
                         false))
        return;
    // The barcode is cleared only after the fallback query succeeds, so it ends empty when the
    // goods has no non-empty barcode.
    barcode.clear();
    if (FDataSet->RecordCount() > 0) {
        FDataSet->First();
        barcode = FDataSet->FieldByName(QStringLiteral("f_sptm"))->AsString();
    }
}

// ---- price, packaging and waybill queries ---------------------------------------------------------

double TVeyraClass::GetSupplierPurchasePrice(const QString& goods, const QString& supplier, int whichPrice) {
    // whichPrice 0 reads f_zhjj, and any other value reads f_zghdjj. It returns -1 after an
    // ErrorBox on failure, and 0 when the pair does not have exactly one row, so a stored 0 looks
    // the same as a missing row.
    try {
        QueryOrRaise(CurrentPeriodSql);
        if (FDataSet->RecordCount() != 1) {
            ErrorBox(NoCurrentPeriodText);
            return -1.0;
        }
        const QString column = whichPrice == 0 ? QStringLiteral("f_zhjj") : QStringLiteral("f_zghdjj");
        QueryOrRaise(QStringLiteral("Select ") + column + QStringLiteral(" from tbgysdz Where f_gysbm=") +
                     QuotedStr(supplier) + QStringLiteral(" and f_spbm=") + QuotedStr(goods));
        if (FDataSet->RecordCount() != 1)
            return 0.0;
        return FDataSet->FieldByName(column)->AsFloat();
    } catch (const std::exception&) {
        ErrorBox(PurchasePriceErrorText);
        return -1.0;
    }
}

// With a department the price comes from tbbmgysdz, filtered by f_bmbm as well. Without one it
// comes from tbgysdz. The date goes in as a quoted literal tested with between against the start
// and end columns.
double TVeyraClass::GetSpecialPurchasePrice(const QString& date, const QString& goods,
                                            const QString& department, const QString& supplier,
                                            double defaultPrice) {
    QString sql = QStringLiteral("Select f_tgjqsrq,f_tgjjsrq,f_tgj from ") +
                  (department.isEmpty() ? QStringLiteral("tbgysdz") : QStringLiteral("tbbmgysdz")) +
                  QStringLiteral(" where f_spbm=") + QuotedStr(goods) + QStringLiteral(" and f_gysbm=") +
                  QuotedStr(supplier);
    if (!department.isEmpty())
        sql += QStringLiteral(" and f_bmbm=") + QuotedStr(department);
    sql += QStringLiteral(" and ") + QuotedStr(date) + QStringLiteral(" between f_tgjqsrq and f_tgjjsrq ");
    try {
        QueryOrRaise(sql);
        // Only the first matching row is read. A zero price, no row, or a query exception all fall
        // back to defaultPrice without any message.
        if (FDataSet->RecordCount() > 0) {
            FDataSet->First();
            const double price = FDataSet->FieldByName(QStringLiteral("f_tgj"))->AsFloat();
            if (price != 0)
                return price;
        }
    } catch (const std::exception&) {
    }
    return defaultPrice;
}

// Reads the goods' base row, left-joined to its barcode for unit ratio 1, and copies only barcode,
// f_bzq and f_spbz into info. When there is not exactly one row those three are reset. It returns
// false only when an exception is raised.
bool TVeyraClass::GetBaseUnitInfo(const QString& period, TMorePackInfo& info) {
    try {
        // isnull gives an empty barcode when the goods has no ratio-1 barcode row, so FSptm
        // becomes empty rather than null.
        const QString rest =
            QStringLiteral(
                "da.f_spbm,isnull(tm.f_sptm,'') f_sptm,isnull(f_xh,1) f_xh,isnull(tm.f_jldw,'') "
                "f_jldw_,isnull(tm.f_dwbl,1) f_dwbl,da.f_xsdj f_xsdj_,da.f_bzq,da.f_spbz from tbspda da "
                "left join tbsptm tm on da.f_spbm=tm.f_spbm and f_dwbl=1 where da.f_spbm=") +
            QuotedStr(info.FSpbm);
        QueryOrRaise(FDialect.FirstRow(QStringLiteral("Select"), rest));
        if (FDataSet->RecordCount() == 1) {
            info.FSptm = FDataSet->FieldByName(QStringLiteral("f_Sptm"))->AsString();
            info.FBzq = FDataSet->FieldByName(QStringLiteral("f_bzq"))->AsInteger();
            info.FSpbz = FDataSet->FieldByName(QStringLiteral("f_spbz"))->AsString();
        } else {
            info.FSptm.clear();
            info.FBzq = 0;
            info.FSpbz.clear();
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Replaces info's goods, barcode, f_xh, unit and ratio with the tbsptm row of the largest ratio
// above 1. For example, packs with ratios 1, 6 and 24 give the 24 pack.
bool TVeyraClass::GetLargestPack(const QString& period, TMorePackInfo& info) {
    try {
        const QString goods = QuotedStr(info.FSpbm);
        const QString rest =
            QStringLiteral("f_spbm,f_sptm,f_xh,f_jldw f_jldw_,f_dwbl from tbsptm where "
                           "f_dwbl=(select max(f_dwbl) from tbsptm where f_dwbl>1 and f_spbm=") +
            goods + QStringLiteral(") and f_spbm=") + goods;
        QueryOrRaise(FDialect.FirstRow(QStringLiteral("Select"), rest));
        // If the goods has no pack above ratio 1, max() yields no value, no row matches, and info
        // is left as it was.
        if (FDataSet->RecordCount() != 1)
            return false;
        // Fields are read into a copy first, so a failed read leaves info untouched when the catch
        // returns false.
        TMorePackInfo pack = info;
        pack.FSpbm = FDataSet->FieldByName(QStringLiteral("f_Spbm"))->AsString();
        pack.FSptm = FDataSet->FieldByName(QStringLiteral("f_Sptm"))->AsString();
        pack.FXh = FDataSet->FieldByName(QStringLiteral("f_xh"))->AsInteger();
        pack.FJldw = FDataSet->FieldByName(QStringLiteral("f_jldw_"))->AsString();
        pack.FDwbl = FDataSet->FieldByName(QStringLiteral("f_dwbl"))->AsFloat();
        info = pack;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Sets found to the first matching f_Yhdh from this period's and the previous month's purchase
// tables, or to empty when not exactly one row comes back. An invalid period or any exception
// leaves found unchanged.
void TVeyraClass::FindWaybillNo(const QString& period, const QString& waybill, int purchaseType,
                                QString& found) {
    // The period names a table, so it must be a month of digits.
    if (!IsMonthCode(period) ||
        !std::all_of(period.begin(), period.end(), [](QChar c) { return c.isDigit(); }))
        return;
    // For example, period "202401" becomes 2024-01-01, and the previous month is "202312", which
    // crosses the year boundary.
    const QDate month = QDate::fromString(period + QStringLiteral("01"), QStringLiteral("yyyyMMdd"));
    if (!month.isValid())
        return;
    const QString previous = month.addMonths(-1).toString(QStringLiteral("yyyyMM"));
    const auto monthSearch = [&](const QString& m) {
        return QStringLiteral("select f_yhdh from tb") + m + QStringLiteral("_spgjzb where f_yhdh=") +
               QuotedStr(waybill) + QStringLiteral(" and f_gjlx=") + QString::number(purchaseType);
    };
    const QString both = monthSearch(period) + QStringLiteral(" union ") + monthSearch(previous);
    try {
        // On SQL Server the previous month's table is checked in SysObjects first. When it is
        // absent, only the current month is searched.
        if (IsSqlServer()) {
            QueryOrRaise(QStringLiteral("If Exists(Select Name From SysObjects Where Name=") +
                         QuotedStr(QStringLiteral("tb") + previous + QStringLiteral("_spgjzb")) +
                         QStringLiteral(") Select top 1 dd.f_Yhdh from (") + both +
                         QStringLiteral(") dd else Select top 1 dd.f_Yhdh from (") + monthSearch(period) +
                         QStringLiteral(") dd "));
        } else if (!RunServiceQuery(QStringLiteral("Select dd.f_Yhdh from (") + both +
                                        QStringLiteral(") dd fetch first 1 row only "),
                                    false)) {
            // The previous month's table may not exist (the first month of use).
            QueryOrRaise(QStringLiteral("Select dd.f_Yhdh from (") + monthSearch(period) +
                         QStringLiteral(") dd fetch first 1 row only "));
        }
        // More than one row also gives an empty result, though top 1 and fetch first limit the
        // result to a single row.
        found = FDataSet->RecordCount() == 1 ? FDataSet->FieldByName(QStringLiteral("f_Yhdh"))->AsString()
                                             : QString();
    } catch (const std::exception&) {
    }
}

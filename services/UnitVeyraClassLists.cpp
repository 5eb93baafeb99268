// The pick lists of the service: the shared mechanism (opening, placing, searching, taking a row,
// keys, accepting and drilling down, the form's wait) and the supplier, department, goods,
// packaging-unit, reason, batch and sub-code lists.
#include "UnitVeyraClass.h"

#include "Dialogs.h"
#include "Forms.h"
#include "ListView.h"
#include "SysUtils.h"
#include "global.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

const QString kNoPeriod = QStringLiteral("没有可利用的系统当前年月！");
const QString kLevelZero = QStringLiteral("按编码联想时，取最小级别是为0！");

QString Text(const TClientDataSet& ds, const QString& field) {
    return ds.FieldByName(field)->AsString();
}
int Int(const TClientDataSet& ds, const QString& field) {
    TField* f = ds.FieldByName(field);
    return f->IsNull() ? 0 : f->AsInteger();
}
double Float(const TClientDataSet& ds, const QString& field) {
    return ds.FieldByName(field)->AsFloat();
}

QString Level(int level) {
    return QString::number(level);
}
// 'text%': the search text as a prefix.
QString Prefix(const QString& text) {
    return QuotedStr(text + QLatin1Char('%'));
}
// '%text%': the search text anywhere.
QString Anywhere(const QString& text) {
    return QuotedStr(QLatin1Char('%') + text + QLatin1Char('%'));
}

// A period names month tables, so it must be a month and nothing else.
const QString& MonthOfTable(const QString& period) {
    const bool month = period.size() == 6 && std::all_of(period.begin(), period.end(), [](QChar c) {
                           return c >= QLatin1Char('0') && c <= QLatin1Char('9');
                       });
    if (!month)
        throw Exception(QStringLiteral("会计年月不正确：") + period);
    return period;
}

} // namespace

// ---- the mechanism ------------------------------------------------------------------------------

void TVeyraClass::ShowListError(const QString& text) {
    MessageBoxA(FOwnerHandle, text, QStringLiteral("错误"), MB_OK | MB_ICONERROR);
    EndListWithoutChoice();
}

bool TVeyraClass::RunListQuery(const QString& sql) {
    if (RunServiceQuery(sql))
        return true;
    EndListWithoutChoice();
    return false;
}

bool TVeyraClass::ReadCurrentPeriod() {
    if (!RunListQuery(QStringLiteral("Select f_Csz from tbSysMsg Where f_Csmc='dqny'")))
        return false;
    if (FDataSet->IsEmpty()) {
        ShowListError(kNoPeriod);
        return false;
    }
    FCurrentPeriod = Text(*FDataSet, QStringLiteral("f_csz"));
    return true;
}

void TVeyraClass::PrepareListView(QWidget* parent, const QColor& color, const QString& listKind) {
    FListView->SetParentControl(parent);
    FListKind = listKind;
    FListView->ClearColumns();
    FListView->SetColor(color);
}

void TVeyraClass::AddListColumn(const QString& caption, int widthInA) {
    FListView->AddColumn(caption, widthInA * FListView->CharWidth());
}

void TVeyraClass::SetListWidth(int widthInA) {
    FListView->resize(widthInA * FListView->CharWidth(), FListView->height());
}

void TVeyraClass::PlaceListView(int left, int top, int height, int width) {
    FListView->resize(width != 0 ? width : FListView->width(), height != 0 ? height : FListView->height());
    FListView->PlaceClamped(left, top);
}

int TVeyraClass::LowestListLevel(const QString& sql) {
    if (!RunListQuery(sql))
        return -1;
    if (FDataSet->IsEmpty() || FDataSet->FieldByName(QStringLiteral("m_jb"))->IsNull()) {
        EndListWithoutChoice();
        return -1;
    }
    const int level = Int(*FDataSet, QStringLiteral("m_jb"));
    if (level <= 0) {
        ShowListError(kLevelZero);
        return 0;
    }
    FDrillLevel = level;
    return level;
}

void TVeyraClass::TakeListRowAtOnce() {
    FClosePending = true;
    if (FTargetGrid)
        FTargetGrid->setFocus();
    FListView->hide();
    FDrillLevel = 0;
    FClosePending = false;
}

void TVeyraClass::EndListWithoutChoice() {
    if (FListView->isVisible()) {
        if (FListView->hasFocus() && FTargetEdit)
            FTargetEdit->setFocus();
        FListView->hide();
    }
    FDrillLevel = 0;
    FClosePending = false;
}

void TVeyraClass::ShowListRows() {
    TListView* lv = FListView.get();
    lv->show();
    lv->raise();
    lv->setFocus();
    lv->SelectItem(0);
    lv->OnKeyDown = [this, lv](int& key, Qt::KeyboardModifiers shift) {
        GuardEvent(lv, [&] { OnListKeyDown(lv, key, shift); });
    };
    lv->OnDblClick = [this, lv] { GuardEvent(lv, [&] { OnListDblClick(lv); }); };
    lv->OnExit = [this, lv] { GuardEvent(lv, [&] { OnListExit(lv); }); };
}

void TVeyraClass::ListQueryRows(const QString& sql,
                                const std::function<bool(const TClientDataSet&)>& takeSingle,
                                const std::function<QStringList(const TClientDataSet&)>& rowTexts) {
    if (!RunListQuery(sql))
        return;
    TClientDataSet& ds = *FDataSet;
    if (ds.IsEmpty()) {
        EndListWithoutChoice();
        return;
    }
    if (ds.RecordCount() == 1 && takeSingle(ds)) {
        TakeListRowAtOnce();
        return;
    }
    QList<QTreeWidgetItem*> items;
    items.reserve(ds.RecordCount());
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const QStringList texts = rowTexts(ds);
        items << TListView::MakeItem(texts.first(), texts.mid(1));
    }
    FListView->AddItems(items);
    ShowListRows();
}

void TVeyraClass::ChooseListRow(TListView* sender) {
    QPointer<TListView> alive(sender);
    if (sender->Selected()) {
        AcceptListRow(sender);
        if (!alive)
            return;
        if (FClosePending && FTargetGrid)
            FTargetGrid->setFocus();
    } else if (FTargetEdit) {
        FTargetEdit->setFocus();
    }
    if (FClosePending) {
        sender->hide();
        FDrillLevel = 0;
        FClosePending = false;
    }
}

void TVeyraClass::OnListKeyDown(TListView* sender, int& key, Qt::KeyboardModifiers) {
    FClosePending = true;
    QPointer<TListView> alive(sender);
    QCoreApplication::processEvents();
    if (!alive)
        return;
    if (key == TListView::VK_RETURN) {
        ChooseListRow(sender);
    } else if (key == TListView::VK_ESCAPE) {
        // Focus first: a hidden focus widget hands the focus to the next control of the tab order.
        if (FTargetEdit)
            FTargetEdit->setFocus();
        sender->hide();
        FDrillLevel = 0;
        FClosePending = false;
    }
}

void TVeyraClass::OnListDblClick(TListView* sender) {
    FClosePending = true;
    QPointer<TListView> alive(sender);
    QCoreApplication::processEvents();
    if (alive)
        ChooseListRow(sender);
}

void TVeyraClass::OnListExit(TListView* sender) {
    sender->hide();
    FDrillLevel = 0;
    FClosePending = false;
}

bool TVeyraClass::WaitForPickList(TVeyraClass* service) {
    if (!service)
        return false;
    // The list view lives as long as its service: once it is gone, so is the service.
    QPointer<TListView> list(service->FListView.get());
    while (list && list->isVisible())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return !list.isNull();
}

void TVeyraClass::DrillDown(const QString& code, int level) {
    FDrillLevel = level + 1;
    FClosePending = false;
    FSearchText = code;
    const QColor white(Qt::white);
    if (FListKind == QLatin1String("manufacturer"))
        ShowSupplierList(FSupplierMode, nullptr, 0, 0, 0, 0, white, *FSupplierOut, FSearchText, nullptr,
                         nullptr);
    else if (FListKind == QLatin1String("department"))
        ShowDepartmentList(FDepartmentMode, nullptr, 0, 0, 0, 0, white, *FDepartmentOut, FSearchText, nullptr,
                           nullptr, QString(), QString(), QStringLiteral("0"), QString());
    else if (FListKind == QLatin1String("goods"))
        ShowGoodsList(FGoodsMode, nullptr, 0, 0, 0, 0, white, *FGoodsOut, FSearchText, nullptr, nullptr,
                      FGoodsDepartment, false, FGoodsOption);
}

void TVeyraClass::AcceptListRow(TListView* sender) {
    QTreeWidgetItem* item = sender->Selected();
    const QString caption = TListView::Caption(item);
    const auto sub = [item](int n) { return TListView::SubItem(item, n); };
    TClientDataSet& ds = *FDataSet;
    // A lookup that fails has shown the host's errors; one that finds nothing writes nothing.
    const auto lookup = [this](const QString& sql) { return RunServiceQuery(sql) && !FDataSet->IsEmpty(); };

    if (FListKind == QLatin1String("reason")) {
        FReasonOut->FYybm = caption;
        FReasonOut->FZjf = sub(0);
        FReasonOut->FYymc = sub(1);
    } else if (FListKind == QLatin1String("spph")) {
        FBatchOut->FSpph = caption;
        FBatchOut->FScrq = sub(0);
    } else if (FListKind == QLatin1String("department")) {
        if (!lookup(QStringLiteral("select f_bmbm,f_bmmc,f_bmlx,f_jb,f_mj,f_pszq from tbbmda where f_bmbm=") +
                    QuotedStr(caption) + QStringLiteral(" order by f_bmbm")))
            return;
        if (Int(ds, QStringLiteral("f_mj")) != 0 || Int(ds, QStringLiteral("f_jb")) == 0) {
            FDepartmentOut->FBmbm = caption;
            FDepartmentOut->FBmmc = sub(0);
            FDepartmentOut->FPszq = Int(ds, QStringLiteral("f_pszq"));
            FDepartmentOut->FBmlx = Text(ds, QStringLiteral("f_bmlx"));
        } else {
            DrillDown(caption, Int(ds, QStringLiteral("f_jb")));
        }
    } else if (FListKind == QLatin1String("manufacturer")) {
        if (!lookup(QStringLiteral("select f_csbm,f_csmc,f_zjf,f_jb,f_kzbz,f_lxr,f_dh,f_dz,f_sh,f_mj from "
                                   "tbcsda where f_csbm=") +
                    QuotedStr(caption)))
            return;
        if (Int(ds, QStringLiteral("f_mj")) != 0) {
            TManufacturerInfo& m = *FSupplierOut;
            m.FCsbm = caption;
            m.FCsmc = sub(0);
            m.FZjf = Text(ds, QStringLiteral("f_zjf"));
            m.FKzbz = Int(ds, QStringLiteral("f_kzbz"));
            m.FLxr = Text(ds, QStringLiteral("f_lxr"));
            m.FDh = Text(ds, QStringLiteral("f_dh"));
            m.FDz = Text(ds, QStringLiteral("f_dz"));
            m.FSh = Text(ds, QStringLiteral("f_sh"));
        } else {
            DrillDown(caption, Int(ds, QStringLiteral("f_jb")));
        }
    } else if (FListKind == QLatin1String("goods")) {
        AcceptGoodsRow(sender);
    } else if (FListKind == QLatin1String("morepack")) {
        AcceptMorePackRow(sender);
    } else if (FListKind == QLatin1String("zm")) {
        FSubCodeOut->FZmbm = caption;
        FSubCodeOut->FZmmc = sub(0);
        FSubCodeOut->FGgxh = sub(1);
    }
}

// ---- supplier list ------------------------------------------------------------------------------

void TVeyraClass::ShowSupplierList(quint8 mode, QWidget* parent, int left, int top, int height, int width,
                                   const QColor& color, TManufacturerInfo& out, const QString& searchText,
                                   QWidget* editCtrl, QWidget* focusCtrl) {
    if (FDrillLevel == 0) {
        FTargetEdit = editCtrl;
        FTargetGrid = focusCtrl;
        FSupplierMode = mode;
        FSearchText = searchText;
        FSupplierOut = &out;
        FFilter.clear();
        // Cleared before anything can end the call, so an earlier choice is never taken again.
        out.FCsbm.clear();
        out.FCsmc.clear();
        out.FZjf.clear();
        if (!ReadCurrentPeriod())
            return;
        PrepareListView(parent, color, QStringLiteral("manufacturer"));
        if (mode > 14) {
            ShowListError(QStringLiteral("没有可利用的厂商类型！"));
            return;
        }
        struct PartyType {
            const char16_t* Filter;
            const char16_t* Code;
            const char16_t* Name;
        };
        static const PartyType types[] = {
            {u"f_cslx='0' or f_cslx='1' or f_cslx='2'", u"厂商编码", u"厂商名称"},
            {u"f_cslx='0'", u"供应商编码", u"供应商名称"},
            {u"f_cslx='1'", u"客户编码", u"客户名称"},
            {u"f_cslx='2'", u"生产厂商编码", u"生产厂商名称"},
            {u"f_cslx='0'  or f_cslx='2'", u"供应商(生产厂商)编码", u"供应商(生产厂商)名称"},
        };
        const PartyType& t = types[mode / 3];
        AddListColumn(QString::fromUtf16(t.Code), 14);
        AddListColumn(QString::fromUtf16(t.Name), 22);
        SetListWidth(45);
        FFilter = QString::fromUtf16(t.Filter);
        if (mode % 3 == 2) {
            AddListColumn(QStringLiteral("助记符"), 10);
            SetListWidth(55);
        }
        if (mode % 3 != 0) {
            AddListColumn(QStringLiteral("地址"), 42);
            AddListColumn(QStringLiteral("电话"), 15);
            SetListWidth(101);
        }
        PlaceListView(left, top, height, width);
    }
    FListView->ClearItems();

    const QString columns = QStringLiteral("f_csbm,f_csmc,f_zjf,f_mj,f_kzbz,f_lxr,f_dh,f_dz,f_Cz,f_sh");
    const int field = FSupplierMode % 3;
    QString sql;
    if (FDrillLevel == 0 && field != 0) {
        const QString where =
            QStringLiteral(" from tbcsda where (") + FFilter +
            (field == 1 ? QStringLiteral(") and  f_csmc Like ") : QStringLiteral(") and  f_zjf Like ")) +
            Anywhere(FSearchText);
        sql = IsSqlServer()
                  ? QStringLiteral("Select top 1000 ") + columns + where + QStringLiteral(" order by f_csbm ")
                  : QStringLiteral("Select ") + columns + where +
                        QStringLiteral(" order by f_csbm fetch first 1000 row only");
    } else {
        if (FDrillLevel == 0 &&
            LowestListLevel(QStringLiteral("Select min(f_jb) as m_jb from tbcsda where (") + FFilter +
                            QStringLiteral(") and f_csbm Like ") + Prefix(FSearchText)) <= 0)
            return;
        sql = QStringLiteral("Select ") + columns + QStringLiteral(" from tbcsda where (") + FFilter +
              QStringLiteral(") and f_jb=") + Level(FDrillLevel) + QStringLiteral(" and  f_csbm Like ") +
              Prefix(FSearchText) + QStringLiteral(" order by f_csbm ");
    }
    ListQueryRows(
        sql,
        [this](const TClientDataSet& ds) {
            if (Int(ds, QStringLiteral("f_mj")) != 1)
                return false;
            TManufacturerInfo& m = *FSupplierOut;
            m.FCsbm = Text(ds, QStringLiteral("f_csbm"));
            m.FCsmc = Text(ds, QStringLiteral("f_csmc"));
            m.FZjf = Text(ds, QStringLiteral("f_zjf"));
            m.FKzbz = Int(ds, QStringLiteral("f_kzbz"));
            m.FLxr = Text(ds, QStringLiteral("f_lxr"));
            m.FDh = Text(ds, QStringLiteral("f_dh"));
            m.FDz = Text(ds, QStringLiteral("f_dz"));
            m.FCz = Text(ds, QStringLiteral("f_Cz"));
            m.FSh = Text(ds, QStringLiteral("f_sh"));
            return true;
        },
        [field](const TClientDataSet& ds) {
            QStringList texts{Text(ds, QStringLiteral("f_csbm")), Text(ds, QStringLiteral("f_csmc"))};
            if (field == 2)
                texts << Text(ds, QStringLiteral("f_zjf"));
            if (field != 0)
                texts << Text(ds, QStringLiteral("f_dz")) << Text(ds, QStringLiteral("f_dh"));
            return texts;
        });
}

// ---- department list ----------------------------------------------------------------------------

void TVeyraClass::ShowDepartmentList(quint8 mode, QWidget* parent, int left, int top, int height, int width,
                                     const QColor& color, TDepartmentInfo& out, const QString& searchText,
                                     QWidget* editCtrl, QWidget* focusCtrl, const QString& deptType,
                                     const QString& unit, const QString& controlFlag, const QString&) {
    if (FDrillLevel == 0) {
        FTargetEdit = editCtrl;
        FTargetGrid = focusCtrl;
        FDepartmentMode = mode;
        FSearchText = searchText;
        FDepartmentOut = &out;
        FFilter.clear();
        out.FBmbm.clear();
        out.FBmmc.clear();
        if (!ReadCurrentPeriod())
            return;
        FUnitFilter = unit;
        if (!RunListQuery(
                IsSqlServer()
                    ? QStringLiteral("select top 1 len(f_bmbm) f_len from tbbmda where f_jb=1")
                    : QStringLiteral(
                          "select len(f_bmbm) f_len from tbbmda where f_jb=1 fetch first 1 row only")))
            return;
        if (!FDataSet->IsEmpty())
            FLevel1CodeLen = Int(*FDataSet, QStringLiteral("f_len"));
        PrepareListView(parent, color, QStringLiteral("department"));
        if (mode > 21) {
            ShowListError(QStringLiteral("没有可利用的部门类型！"));
            return;
        }
        struct DeptType {
            const char16_t* Filter;
            const char16_t* Code;
            int CodeWidth;
            const char16_t* Name;
            int ListWidth;
        };
        static const DeptType types[] = {
            {u"f_bmlx='00' or f_bmlx='01' or f_bmlx='02' or f_bmlx='03' or f_bmlx='04' or f_bmlx='10' or "
             u"f_bmlx='11' or f_bmlx='12'",
             u"部门编码", 12, u"部门名称", 36},
            {u"f_bmlx='01' or f_bmlx='02' or f_bmlx='03' or f_bmlx='04' or f_bmlx='10' or f_bmlx='11' ",
             u"部门编码", 12, u"部门名称", 36},
            {u"f_bmlx='00'", u"配送中心编码", 16, u"配送中心名称", 40},
            {u"f_bmlx='01'", u"连锁店编码", 14, u"连锁店名称", 38},
            {u"f_bmlx='02'", u"便利店编码", 14, u"便利店名称", 38},
            {u"f_bmlx='03'", u"卖场编码", 12, u"卖场名称", 36},
            {u"f_bmlx='04'", u"加盟店编码", 14, u"加盟店名称", 38},
            {u"f_bmlx='10'", u"分商场(部门)编码", 18, u"分商场(部门)名称", 42},
            {u"f_bmlx='11'", u"柜组编码", 12, u"柜组名称", 36},
            {u"f_bmlx='12'", u"仓库编码", 12, u"仓库名称", 36},
            {u"f_bmlx='11' or f_bmlx='12'", u"柜组仓库编码", 16, u"柜组仓库名称", 40},
        };
        const DeptType& t = types[mode / 2];
        AddListColumn(QString::fromUtf16(t.Code), t.CodeWidth);
        AddListColumn(QString::fromUtf16(t.Name), 20);
        SetListWidth(t.ListWidth);
        FFilter = QString::fromUtf16(t.Filter);
        PlaceListView(left, top, height, width);
    }
    if (!deptType.isEmpty())
        FFilter = QStringLiteral("f_bmlx=") + QuotedStr(deptType) + QLatin1Char(' ');
    FListView->ClearItems();

    const QString tail = (FUnitFilter.trimmed().isEmpty() ? QStringLiteral(" ")
                                                          : QStringLiteral(" And f_Hsdwh = ") +
                                                                QuotedStr(FUnitFilter) + QLatin1Char(' ')) +
                         (controlFlag.trimmed().isEmpty()
                              ? QStringLiteral(" ")
                              : QStringLiteral(" And f_kzbz =") + QuotedStr(controlFlag) + QLatin1Char(' ')) +
                         QLatin1Char(' ');
    QString sql;
    if (FDrillLevel == 0 && FDepartmentMode % 2 == 1) {
        const QString where = QStringLiteral(" from tbbmda where (") + FFilter +
                              QStringLiteral(") and  f_bmmc Like ") + Anywhere(FSearchText);
        sql = IsSqlServer() ? QStringLiteral("Select Top 1000 *") + where + tail
                            : QStringLiteral("Select *") + where + QLatin1Char(' ') + tail +
                                  QStringLiteral("order by f_bmbm fetch first 1000 row only");
    } else {
        if (FDrillLevel == 0 &&
            LowestListLevel(QStringLiteral("Select min(f_jb) as m_jb from tbbmda where (") + FFilter +
                            QStringLiteral(") and f_bmbm Like ") + Prefix(FSearchText) + tail) <= 0)
            return;
        sql = QStringLiteral("Select * from tbbmda where (") + FFilter + QStringLiteral(") and f_jb=") +
              Level(FDrillLevel) + QStringLiteral(" and  f_bmbm Like ") + Prefix(FSearchText) +
              QLatin1Char(' ') + tail + QStringLiteral(" order by f_bmbm");
    }
    ListQueryRows(
        sql,
        [this](const TClientDataSet& ds) {
            if (Int(ds, QStringLiteral("f_mj")) != 1 && Int(ds, QStringLiteral("f_jb")) != 0)
                return false;
            TDepartmentInfo& d = *FDepartmentOut;
            d.FBmbm = Text(ds, QStringLiteral("f_bmbm"));
            d.FBmmc = Text(ds, QStringLiteral("f_bmmc"));
            d.FPszq = Int(ds, QStringLiteral("f_pszq"));
            d.FBmlx = Text(ds, QStringLiteral("f_bmlx"));
            return true;
        },
        [](const TClientDataSet& ds) {
            return QStringList{Text(ds, QStringLiteral("f_bmbm")), Text(ds, QStringLiteral("f_bmmc"))};
        });
}

// ---- goods list ---------------------------------------------------------------------------------

namespace {

const QString kGoodsColumns = QStringLiteral(
    "da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,da.f_ggxh,da.f_sl,da.f_xxsl,da.f_jldw,da.f_sccsbm,"
    "da.f_bzq,da.f_xsdj,da.f_hyj,da.f_zhjj,da.f_zdsj,da.f_zgsj,da.f_zgkc,da.f_zdkc,da.f_jdrq,da.f_xskz,da.f_"
    "spfl,"
    "da.f_mj,da.f_jb");

// Fills the goods record from the current row, the package values by its ratio; the sub-code
// fields are left to the caller.
void FillGoods(TGoodsInfo& g, const TClientDataSet& ds) {
    g.FSpbm = Text(ds, QStringLiteral("f_Spbm"));
    g.FSphh = Text(ds, QStringLiteral("f_sphh"));
    g.FSpmc = Text(ds, QStringLiteral("f_spmc"));
    g.FPhhs = Int(ds, QStringLiteral("f_phhs"));
    g.FZmqy = Int(ds, QStringLiteral("f_zmqy"));
    g.FSpcd = Text(ds, QStringLiteral("f_spcd"));
    g.FGgxh = Text(ds, QStringLiteral("f_ggxh"));
    g.FSl = Float(ds, QStringLiteral("f_sl"));
    g.FXxsl = Float(ds, QStringLiteral("f_xxsl"));
    g.FJldw = Text(ds, QStringLiteral("f_jldw"));
    g.FSccsbm = Text(ds, QStringLiteral("f_sccsbm"));
    g.FBzq = Int(ds, QStringLiteral("f_bzq"));
    g.FXsdj = Float(ds, QStringLiteral("f_xsdj"));
    g.FHyj = Float(ds, QStringLiteral("f_hyj"));
    g.FZhjj = Float(ds, QStringLiteral("f_zhjj"));
    g.FZdsj = Float(ds, QStringLiteral("f_zdsj"));
    g.FZgsj = Float(ds, QStringLiteral("f_zgsj"));
    g.FZgkc = Float(ds, QStringLiteral("f_zgkc"));
    g.FZdkc = Float(ds, QStringLiteral("f_zdkc"));
    g.FJdrq = Text(ds, QStringLiteral("f_jdrq"));
    g.FXskz = Int(ds, QStringLiteral("f_xskz"));
    g.FJb = Int(ds, QStringLiteral("f_jb"));
    g.FSptm = Text(ds, QStringLiteral("f_sptm"));
    g.FXh = Int(ds, QStringLiteral("f_xh"));
    const double ratio = Float(ds, QStringLiteral("f_dwbl"));
    if (ratio > 1) {
        g.FJldw_ = Text(ds, QStringLiteral("f_jldw_"));
        g.FDwbl = ratio;
        g.FXsdj_ = Float(ds, QStringLiteral("f_xsdj_"));
    } else {
        g.FJldw_.clear();
        g.FDwbl = 1.0;
        g.FXsdj_ = 0.0;
    }
    g.FSpfl = Text(ds, QStringLiteral("f_spfl"));
}

// The sub-code size and model of a barcode row, kept with the list item (the list does not show it).
constexpr int kSubCodeSpecRole = Qt::UserRole + 1;

// The stock of the goods in the departments under the prefix; 0 when it cannot be had. Reads into
// a data set of its own: the list is still reading the service's.
double GetGoodsStock(TVeyraClass& service, const QString& period, const QString& deptPrefix,
                     const QString& goodsCode) {
    try {
        const QString sql =
            QStringLiteral("Select isnull(sum(f_qcsl+f_jhsl+f_yrsl+f_brsl+f_sysl+f_pssl-f_xssl-"
                           "f_ycsl-f_bcsl-f_shsl-f_phsl),0) f_sl from tb") +
            MonthOfTable(period) + QStringLiteral("_ckslyhj where f_ckbm like ") + Prefix(deptPrefix) +
            QStringLiteral(" and f_spbm=") + QuotedStr(goodsCode);
        if (!service.FServer.RunQuery(sql, service.FData))
            return 0;
        TClientDataSet stock;
        stock.SetData(service.FData.toByteArray());
        if (stock.IsEmpty())
            return 0;
        return Float(stock, QStringLiteral("f_sl"));
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace

void TVeyraClass::ShowGoodsList(quint8 mode, QWidget* parent, int left, int top, int height, int width,
                                const QColor& color, TGoodsInfo& out, const QString& searchText,
                                QWidget* editCtrl, QWidget* focusCtrl, const QString& stockDept,
                                bool baseUnitOnly, bool showOrigin) {
    if (FDrillLevel == 0) {
        FTargetEdit = editCtrl;
        FTargetGrid = focusCtrl;
        FGoodsMode = mode;
        FSearchText = searchText;
        FGoodsOut = &out;
        FFilter.clear();
        const QString spfl = out.FSpfl;
        out = TGoodsInfo();
        out.FSpfl = spfl;
        if (!RunListQuery(
                QStringLiteral("Select f_csmc,f_Csz from tbSysMsg Where f_Csmc='dqny' or f_Csmc='lxckkc' ")))
            return;
        const QString key = QStringLiteral("f_Csmc");
        if (!FDataSet->Locate(key, {QStringLiteral("dqny")}, true)) {
            ShowListError(kNoPeriod);
            return;
        }
        FCurrentPeriod = Text(*FDataSet, QStringLiteral("f_csz"));
        FShowStock = FDataSet->Locate(key, {QStringLiteral("lxckkc")}, true)
                         ? Text(*FDataSet, QStringLiteral("f_csz"))
                         : QStringLiteral("0");
        FGoodsDepartment = stockDept;
        FGoodsOption = showOrigin;
        PrepareListView(parent, color, QStringLiteral("goods"));
        if ((mode == 0 || mode == 2 || mode == 3) && searchText.isEmpty()) {
            EndListWithoutChoice();
            return;
        }
        const bool stock = FShowStock == QLatin1String("1");
        if (mode > 3) {
            ShowListError(QStringLiteral("没有可利用的商品联想方式！"));
            return;
        }
        QList<std::pair<QString, int>> columns = {{QStringLiteral("商品编码"), 15}};
        if (mode == 2)
            columns << std::pair(QStringLiteral("商品货号"), 15);
        if (mode == 3)
            columns << std::pair(QStringLiteral("商品条码"), 15);
        columns << std::pair(QStringLiteral("商品名称"), 25);
        if (mode == 3)
            columns << std::pair(QStringLiteral("子码编码"), 6) << std::pair(QStringLiteral("子码名称"), 18);
        columns << std::pair(QStringLiteral("商品规格"), 20) << std::pair(QStringLiteral("零售单价"), 10);
        if (mode != 3)
            columns << std::pair(QStringLiteral("生产厂商"), 20);
        if (stock)
            columns << std::pair(QStringLiteral("库存数量"), 10);
        if (showOrigin)
            columns << std::pair(QStringLiteral("商品产地"), 10);
        for (const auto& [caption, widthInA] : columns)
            AddListColumn(caption, widthInA);
        // With stock and origin / with neither / otherwise.
        static const int listWidths[4][3] = {
            {114, 94, 104}, {114, 94, 104}, {128, 109, 119}, {125, 105, 115}};
        SetListWidth(listWidths[mode][stock && showOrigin                               ? 0
                                      : FShowStock == QLatin1String("0") && !showOrigin ? 1
                                                                                        : 2]);
        PlaceListView(left, top, height, width);
    }
    FListView->ClearItems();

    const bool sqlServer = IsSqlServer();
    const QString base = baseUnitOnly ? QStringLiteral(" and tm.f_dwbl=1") : QString();
    const QString& text = FSearchText;
    QString sql;
    if (FDrillLevel > 0 || FGoodsMode == 0) {
        if (FDrillLevel == 0 &&
            LowestListLevel(QStringLiteral("Select min(f_jb) as m_jb from tbspda where f_spbm Like ") +
                            Prefix(text)) <= 0)
            return;
        sql = FGoodsMode == 3
                  ? QStringLiteral(
                        "Select distinct da.f_spbm,da.f_spmc,f_phhs,f_zmqy,da.f_ggxh,da.f_spcd,da.f_mj,"
                        "da.f_xsdj,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_zmbm,'') "
                        "f_zmbm,isnull(zm.f_zmmc,'') "
                        "f_zmmc,isnull(zm.f_ggxh,'') f_zmgg from tbspda da  left join tbsptm tm on "
                        "da.f_spbm=tm.f_spbm  left join tbzmda zm on tm.f_spbm=zm.f_spbm and "
                        "tm.f_zmbm=zm.f_zmbm   where da.f_jb=") +
                        Level(FDrillLevel) + base + QStringLiteral(" and da.f_spbm Like ") + Prefix(text) +
                        QStringLiteral(" order by da.f_spbm")
                  : QStringLiteral(
                        "Select distinct f_spbm,f_spmc,isnull(cs.f_csmc,'') f_csmc,f_phhs,f_zmqy,f_sphh,"
                        "f_ggxh,f_spcd,da.f_mj,f_xsdj from tbspda da left join tbcsda cs on "
                        "da.f_sccsbm=cs.f_csbm where da.f_jb=") +
                        Level(FDrillLevel) + QStringLiteral(" and f_spbm Like ") + Prefix(text) +
                        QStringLiteral(" order by f_spbm");
    } else if (FGoodsMode == 1) {
        sql =
            sqlServer
                ? QStringLiteral("Select distinct top 1000 f_spbm,f_spmc,isnull(cs.f_csmc,'') f_csmc,f_phhs,"
                                 "f_zmqy,f_ggxh,f_spcd,da.f_mj,f_xsdj,' ' f_zmbm,' ' f_zmmc,' ' f_zmgg,' ' "
                                 "f_sptm  from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm where "
                                 "f_spmc Like ") +
                      Anywhere(text) + QStringLiteral(" order by f_spmc")
                : QStringLiteral("Select distinct f_spbm,f_spmc,isnull(cs.f_csmc,'') f_csmc,f_phhs,f_zmqy,"
                                 "f_ggxh,f_spcd,da.f_mj,f_xsdj,' ' f_sptm,' ' f_zmbm,' ' f_zmmc,' ' f_zmgg "
                                 "from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm where f_spmc "
                                 "Like ") +
                      Anywhere(text) + QStringLiteral(" order by f_spmc fetch first 1000 row only");
    } else if (FGoodsMode == 2) {
        const QString head =
            (sqlServer ? QStringLiteral("Select distinct top 1000 ") : QStringLiteral("Select distinct ")) +
            QStringLiteral(
                "f_spbm,f_sphh,f_spmc,isnull(cs.f_csmc,'') f_csmc,f_phhs,f_zmqy,f_ggxh,f_spcd,da.f_mj,"
                "f_xsdj,' ' f_sptm,' ' f_zmbm,' ' f_zmmc,' ' f_zmgg from tbspda da left join tbcsda cs on "
                "da.f_sccsbm=cs.f_csbm where da.f_mj=1 and f_sphh ");
        const QString order = sqlServer ? QStringLiteral(" order by f_sphh")
                                        : QStringLiteral(" order by f_sphh fetch first 1000 row only");
        if (!RunListQuery(head + QStringLiteral("= ") + QuotedStr(text) + order))
            return;
        if (FDataSet->RecordCount() != 1)
            sql = head + QStringLiteral("Like ") + Prefix(text) + order;
    } else {
        sql = (sqlServer ? QStringLiteral(
                               "Select distinct top 1000 tm.f_spbm,tm.f_sptm,tm.f_zmbm,isnull(zm.f_zmmc,'') "
                               "f_zmmc,isnull(zm.f_ggxh,'') f_zmgg,")
                         : QStringLiteral(
                               "Select distinct tm.f_spbm,tm.f_sptm,tm.f_zmbm,zm.f_zmmc,zm.f_ggxh f_zmgg,")) +
              QStringLiteral(
                  "da.f_spmc,f_phhs,f_zmqy,da.f_ggxh,da.f_spcd,da.f_mj,da.f_xsdj  from tbsptm tm left join "
                  "tbzmda zm on tm.f_spbm=zm.f_spbm and tm.f_zmbm=zm.f_zmbm,tbspda da where "
                  "tm.f_spbm=da.f_spbm ") +
              base + QStringLiteral(" and tm.f_sptm Like ") + Prefix(text) +
              (sqlServer ? QStringLiteral(" order by tm.f_sptm")
                         : QStringLiteral(" order by tm.f_sptm fetch first 1000 row only"));
    }
    if (!sql.isEmpty() && !RunListQuery(sql))
        return;

    TClientDataSet& ds = *FDataSet;
    if (ds.RecordCount() == 1) {
        const QString key = Text(ds, FGoodsMode == 3 ? QStringLiteral("f_sptm") : QStringLiteral("f_Spbm"));
        QString whole;
        if (FGoodsMode == 3) {
            whole = QStringLiteral(
                        "Select da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,da.f_ggxh,da.f_sl,"
                        "da.f_xxsl,da.f_jldw,da.f_sccsbm,da.f_bzq,da.f_xsdj,da.f_hyj,da.f_zhjj,da.f_zdsj,"
                        "da.f_zgsj,da.f_zgkc,da.f_zdkc,da.f_jdrq,da.f_xskz,da.f_spfl,da.f_jb,da.f_mj,tm.f_"
                        "sptm,tm.f_zmbm,isnull(zm.f_zmmc,'') f_zmmc,"
                        "isnull(zm.f_ggxh,'') f_zmgg,tm.f_xh,tm.f_jldw f_jldw_,tm.f_dwbl,da.f_xsdj f_xsdj_ "
                        "from tbspda da ,tbsptm tm left join tbzmda zm on tm.f_spbm=zm.f_spbm and "
                        "zm.f_zmbm=tm.f_zmbm where da.f_spbm=tm.f_spbm ") +
                    base + QStringLiteral(" and tm.f_sptm =") + QuotedStr(key);
        } else if (sqlServer) {
            whole =
                QStringLiteral(
                    "Select top 1 da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,isnull(cs.f_csmc,'') "
                    "f_csmc,da.f_ggxh,da.f_sl,da.f_xxsl,da.f_jldw,da.f_sccsbm,da.f_bzq,da.f_xsdj,da.f_hyj,"
                    "da.f_zhjj,da.f_zdsj,da.f_zgsj,da.f_zgkc,da.f_zdkc,da.f_jdrq,da.f_xskz,da.f_spfl,da.f_jb,"
                    "da.f_mj,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(tm.f_zmmc,'') "
                    "f_zmmc,"
                    "isnull(tm.f_ggxh,'') f_zmgg,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_xh,0) f_xh,"
                    "isnull(tm.f_jldw,'') f_jldw_,isnull(tm.f_dwbl,1) f_dwbl,isnull(da.f_xsdj,0) f_xsdj_ "
                    "from "
                    "tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm left join (Select Top 1 "
                    "a.*,zm.f_zmmc,zm.f_ggxh f_zmgg from tbsptm a left join tbzmda zm  on a.f_zmbm=zm.f_zmbm "
                    "and "
                    "a.f_spbm=zm.f_spbm where a.f_spbm =") +
                QuotedStr(key) +
                QStringLiteral(
                    " and a.f_sptm<>''  order by f_Dwbl) tm on da.f_spbm=tm.f_spbm  where da.f_spbm =") +
                QuotedStr(key);
        } else {
            whole =
                QStringLiteral(
                    "Select da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,isnull(cs.f_csmc,'') "
                    "f_csmc,"
                    "isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(tm.f_zmmc,'') f_zmmc,"
                    "isnull(tm.f_ggxh,'') f_zmgg,da.f_ggxh,da.f_sl,da.f_xxsl,da.f_jldw,da.f_sccsbm,da.f_bzq,"
                    "da.f_xsdj,da.f_hyj,da.f_zhjj,da.f_zdsj,da.f_zgsj,da.f_zgkc,da.f_zdkc,da.f_jdrq,da.f_"
                    "xskz,"
                    "da.f_spfl,da.f_jb,da.f_mj,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_xh,0) f_xh,"
                    "isnull(tm.f_jldw,'') f_jldw_,isnull(tm.f_dwbl,1) f_dwbl,isnull(da.f_xsdj,0) f_xsdj_ "
                    "from "
                    "tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm left join (Select "
                    "a.*,zm.f_zmmc,zm.f_ggxh f_zmgg from tbsptm a left join tbzmda zm  on a.f_zmbm=zm.f_zmbm "
                    "and "
                    "a.f_spbm=zm.f_spbm where a.f_spbm =") +
                QuotedStr(key) +
                QStringLiteral(" and a.f_sptm<>''  order by f_Dwbl fetch first 1 rows only) tm on "
                               "da.f_spbm=tm.f_spbm where da.f_spbm =") +
                QuotedStr(key) + QLatin1Char(' ');
        }
        if (!RunListQuery(whole))
            return;
        if (!ds.IsEmpty() && Int(ds, QStringLiteral("f_mj")) == 1) {
            TGoodsInfo& g = *FGoodsOut;
            FillGoods(g, ds);
            g.FZmbm = Text(ds, QStringLiteral("f_zmbm"));
            g.FZmmc = Text(ds, QStringLiteral("f_zmmc"));
            g.FZmgg = Text(ds, QStringLiteral("f_zmgg"));
            TakeListRowAtOnce();
            return;
        }
    }
    if (ds.IsEmpty()) {
        EndListWithoutChoice();
        return;
    }

    const bool stock = FShowStock == QLatin1String("1");
    const QString zero = QStringLiteral("0.00");
    QList<QTreeWidgetItem*> items;
    std::vector<double> shownStock; // per item, for the ordering
    items.reserve(ds.RecordCount());
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const bool leaf = Int(ds, QStringLiteral("f_mj")) == 1;
        const QString code = Text(ds, QStringLiteral("f_spbm"));
        QStringList subs;
        if (FGoodsMode == 2)
            subs << Text(ds, QStringLiteral("f_sphh"));
        if (FGoodsMode == 3)
            subs << Text(ds, QStringLiteral("f_sptm"));
        subs << Text(ds, QStringLiteral("f_spmc"));
        if (FGoodsMode == 3)
            subs << Text(ds, QStringLiteral("f_zmbm")) << Text(ds, QStringLiteral("f_zmmc"));
        subs << Text(ds, QStringLiteral("f_ggxh"));
        subs << (leaf ? FormatFloat(zero, Float(ds, QStringLiteral("f_xsdj"))) : zero);
        if (FGoodsMode != 3)
            subs << Text(ds, QStringLiteral("f_csmc"));
        double qty = 0;
        if (stock) {
            const QString shown =
                leaf ? FormatFloat(zero, GetGoodsStock(*this, FCurrentPeriod, FGoodsDepartment, code)) : zero;
            qty = StrToFloat(shown);
            subs << shown;
        }
        if (FGoodsOption)
            subs << Text(ds, QStringLiteral("f_spcd"));
        QTreeWidgetItem* item = TListView::MakeItem(code, subs);
        if (FGoodsMode == 3)
            item->setData(0, kSubCodeSpecRole, Text(ds, QStringLiteral("f_zmgg")));
        // Leaf goods stand in descending order of stock; equal stock keeps the order of the result.
        qsizetype at = items.size();
        if (stock && leaf) {
            for (qsizetype i = 0; i < items.size(); ++i) {
                if (shownStock[size_t(i)] < qty) {
                    at = i;
                    break;
                }
            }
        }
        items.insert(at, item);
        shownStock.insert(shownStock.begin() + at, qty);
    }
    FListView->AddItems(items);
    ShowListRows();
}

void TVeyraClass::AcceptGoodsRow(TListView* sender) {
    QTreeWidgetItem* item = sender->Selected();
    const QString code = TListView::Caption(item);
    QString sql;
    if (FGoodsMode == 3) {
        sql = QStringLiteral("Select distinct ") + kGoodsColumns +
              QStringLiteral(
                  ",tm.f_sptm,tm.f_xh,tm.f_jldw f_jldw_,tm.f_dwbl,da.f_xsdj f_xsdj_ from tbspda da ,tbsptm "
                  "tm where da.f_spbm=tm.f_spbm and tm.f_sptm=") +
              QuotedStr(TListView::SubItem(item, 0)) + QStringLiteral(" and tm.f_spbm =") + QuotedStr(code);
    } else {
        sql = (IsSqlServer() ? QStringLiteral("Select top 1 ") : QStringLiteral("Select ")) + kGoodsColumns +
              QStringLiteral(
                  ",isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_xh,0) f_xh,isnull(tm.f_jldw,'') "
                  "f_jldw_,isnull(tm.f_dwbl,1) f_dwbl,isnull(da.f_xsdj,0) f_xsdj_ from tbspda da left join "
                  "tbsptm tm on (da.f_spbm=tm.f_spbm and tm.f_dwbl=1 and tm.f_sptm<>'')  where da.f_spbm =") +
              QuotedStr(code) + (IsSqlServer() ? QString() : QStringLiteral(" fetch first 1 row only"));
    }
    if (!RunServiceQuery(sql) || FDataSet->IsEmpty())
        return;
    const TClientDataSet& ds = *FDataSet;
    if (Int(ds, QStringLiteral("f_mj")) != 0 || Int(ds, QStringLiteral("f_jb")) == 0) {
        TGoodsInfo& g = *FGoodsOut;
        FillGoods(g, ds);
        if (FGoodsMode == 3) {
            // The barcode row names its sub-code, as a single barcode match does.
            g.FZmbm = TListView::SubItem(item, 2);
            g.FZmmc = TListView::SubItem(item, 3);
            g.FZmgg = item->data(0, kSubCodeSpecRole).toString();
        }
    } else {
        DrillDown(code, Int(ds, QStringLiteral("f_jb")));
    }
}

// ---- packaging-unit list ------------------------------------------------------------------------

void TVeyraClass::ShowMorePackList(int packagesOnly, const QString& goodsCode, QWidget* parent, int left,
                                   int top, int height, int width, const QColor& color, TMorePackInfo& out,
                                   QWidget* editCtrl, QWidget* focusCtrl) {
    FMorePackOut = &out;
    out.FSpbm.clear();
    out.FSptm.clear();
    out.FJldw.clear();
    out.FXh = -1;
    out.FDwbl = 0;
    FContextCode = goodsCode;
    if (goodsCode.trimmed().isEmpty()) {
        ShowListError(QStringLiteral("联想多包装率时，商品编码不能为空！"));
        return;
    }
    FTargetEdit = editCtrl;
    FTargetGrid = focusCtrl;
    FFilter.clear();
    if (!ReadCurrentPeriod())
        return;
    PrepareListView(parent, color, QStringLiteral("morepack"));
    AddListColumn(QStringLiteral("序号"), 6);
    AddListColumn(QStringLiteral("计量单位"), 10);
    AddListColumn(QStringLiteral("与标准单位比率"), 16);
    SetListWidth(36);
    PlaceListView(left, top, height, width);
    FListView->ClearItems();

    const QString goods = QuotedStr(goodsCode);
    QString sql =
        QStringLiteral(
            "Select f_spbm,f_sptm,f_xh,f_jldw f_jldw_,f_dwbl from tbsptm where f_dwbl>1 and f_spbm=") +
        goods;
    if (packagesOnly == 0) {
        // The base unit as sequence 0, carrying the barcode of a package where the goods has one.
        const QString packageBarcode =
            IsSqlServer()
                ? QStringLiteral("(Select top 1 f_sptm from tbsptm where f_dwbl>1 and f_spbm=da.f_spbm)")
                : QStringLiteral("(Select f_sptm from tbsptm where f_dwbl>1 and f_spbm=da.f_spbm fetch first "
                                 "1 row only)");
        sql +=
            QStringLiteral(" union all Select da.f_spbm,isnull(") + packageBarcode +
            QStringLiteral(",'') f_sptm,0 f_xh,da.f_jldw f_jldw_,1 f_dwbl from tbspda da where da.f_spbm=") +
            goods;
    }
    ListQueryRows(
        sql + QStringLiteral(" order by f_xh"),
        [&out](const TClientDataSet& ds) {
            out.FSpbm = Text(ds, QStringLiteral("f_Spbm"));
            out.FSptm = Text(ds, QStringLiteral("f_Sptm"));
            out.FXh = Int(ds, QStringLiteral("f_xh"));
            out.FJldw = Text(ds, QStringLiteral("f_jldw_"));
            out.FDwbl = Float(ds, QStringLiteral("f_dwbl"));
            return true;
        },
        [](const TClientDataSet& ds) {
            return QStringList{Text(ds, QStringLiteral("f_xh")), Text(ds, QStringLiteral("f_jldw_")),
                               Text(ds, QStringLiteral("f_dwbl"))};
        });
}

void TVeyraClass::AcceptMorePackRow(TListView* sender) {
    QTreeWidgetItem* item = sender->Selected();
    const QString caption = TListView::Caption(item);
    TMorePackInfo& p = *FMorePackOut;
    const QString goods = QuotedStr(FContextCode);
    if (caption != QLatin1String("0")) {
        if (!RunServiceQuery(
                QStringLiteral("Select f_spbm,f_sptm,f_xh,f_jldw f_jldw_,f_dwbl from tbsptm where f_xh=") +
                SqlNumber(caption, QStringLiteral("包装序号")) + QStringLiteral(" and f_spbm=") + goods) ||
            FDataSet->IsEmpty())
            return;
        const TClientDataSet& ds = *FDataSet;
        p.FSpbm = Text(ds, QStringLiteral("f_Spbm"));
        p.FSptm = Text(ds, QStringLiteral("f_Sptm"));
        p.FXh = Int(ds, QStringLiteral("f_xh"));
        p.FJldw = Text(ds, QStringLiteral("f_jldw_"));
        p.FDwbl = Float(ds, QStringLiteral("f_dwbl"));
        return;
    }
    const QString sql =
        IsSqlServer()
            ? QStringLiteral("Select Top 1 f_spbm,f_sptm from tbsptm where f_dwbl>1 and f_spbm=") + goods
            : QStringLiteral("Select f_spbm,f_sptm from tbsptm where f_dwbl>1 and f_spbm=") + goods +
                  QStringLiteral(" fetch first 1 row only");
    if (!RunServiceQuery(sql))
        return;
    p.FSpbm = FContextCode;
    if (FDataSet->IsEmpty())
        p.FSpbm.clear();
    else
        p.FSptm = Text(*FDataSet, QStringLiteral("f_Sptm"));
    p.FXh = 0;
    p.FJldw = TListView::SubItem(item, 0);
    p.FDwbl = 1.0;
}

// ---- reason, sub-code and batch lists -----------------------------------------------------------

void TVeyraClass::OpenFlatList(QWidget* parent, const QColor& color, const QString& listKind,
                               QWidget* editCtrl, QWidget* focusCtrl, const QString& searchText) {
    FTargetEdit = editCtrl;
    FTargetGrid = focusCtrl;
    FSearchText = searchText;
    FFilter.clear();
    PrepareListView(parent, color, listKind);
}

void TVeyraClass::ShowReasonList(quint8 mode, QWidget* parent, int left, int top, int height, int width,
                                 const QColor& color, TReasonInfo& out, const QString& searchText,
                                 QWidget* editCtrl, QWidget* focusCtrl) {
    FReasonMode = mode;
    FReasonOut = &out;
    out.FYybm.clear();
    out.FZjf.clear();
    out.FYymc.clear();
    OpenFlatList(parent, color, QStringLiteral("reason"), editCtrl, focusCtrl, searchText);
    AddListColumn(QStringLiteral("原因编码"), 10);
    AddListColumn(QStringLiteral("助记符"), 8);
    AddListColumn(QStringLiteral("原因内容"), 20);
    SetListWidth(40);
    PlaceListView(left, top, height, width);
    FListView->ClearItems();

    const QString sql = QStringLiteral("Select f_yybm,f_zjf,f_yymc from tbYyda where f_yybm<'9000' and ") +
                        (mode == 1 ? QStringLiteral(" f_zjf Like ") : QStringLiteral("f_yybm Like ")) +
                        Prefix(searchText);
    ListQueryRows(
        sql,
        [&out](const TClientDataSet& ds) {
            out.FYybm = Text(ds, QStringLiteral("f_yybm"));
            out.FZjf = Text(ds, QStringLiteral("f_zjf"));
            out.FYymc = Text(ds, QStringLiteral("f_yymc"));
            return true;
        },
        [](const TClientDataSet& ds) {
            return QStringList{Text(ds, QStringLiteral("f_yybm")), Text(ds, QStringLiteral("f_zjf")),
                               Text(ds, QStringLiteral("f_yymc"))};
        });
}

void TVeyraClass::ShowSubCodeList(quint8 mode, QWidget* parent, int left, int top, int height, int width,
                                  const QColor& color, TZmInfo& out, const QString& searchText,
                                  QWidget* editCtrl, QWidget* focusCtrl, const QString& goodsCode) {
    FSubCodeMode = mode;
    FSubCodeOut = &out;
    out.FZmbm.clear();
    out.FZmmc.clear();
    out.FGgxh.clear();
    OpenFlatList(parent, color, QStringLiteral("zm"), editCtrl, focusCtrl, searchText);
    AddListColumn(QStringLiteral("子码编码"), 14);
    AddListColumn(QStringLiteral("子码名称"), 20);
    AddListColumn(QStringLiteral("规格型号"), 20);
    SetListWidth(58);
    PlaceListView(left, top, height, width);
    FListView->ClearItems();

    const QString sql =
        QStringLiteral(" select f_zmbm,f_zmmc,f_ggxh from tbZmda  where f_spbm=") + QuotedStr(goodsCode) +
        (mode == 0 ? QStringLiteral(" and f_zmbm Like ") : QStringLiteral(" and f_zmmc Like ")) +
        Prefix(searchText) + QStringLiteral(" order by f_zmbm");
    ListQueryRows(
        sql,
        [&out](const TClientDataSet& ds) {
            out.FZmbm = Text(ds, QStringLiteral("f_zmbm"));
            out.FZmmc = Text(ds, QStringLiteral("f_zmmc"));
            out.FGgxh = Text(ds, QStringLiteral("f_Ggxh"));
            return true;
        },
        [](const TClientDataSet& ds) {
            return QStringList{Text(ds, QStringLiteral("f_zmbm")), Text(ds, QStringLiteral("f_zmmc")),
                               Text(ds, QStringLiteral("f_Ggxh"))};
        });
}

namespace {

// Per batch of the goods: the warehouse's month quantity plus the positive or returned quantities
// of the waiting table.
QString BatchStockSQL(const QString& period, const QString& dept, const QString& goods,
                      const QString& warehouse) {
    const QString where = QStringLiteral("f_ckbm=") + QuotedStr(warehouse) + QStringLiteral(" and f_spbm=") +
                          QuotedStr(goods) + QStringLiteral(" and f_bmbm=") + QuotedStr(dept);
    return QStringLiteral(" Select f_spbm,f_spph,sum(f_cpsl) f_kcsl from (") +
           QStringLiteral(
               " Select f_spbm,f_spph,(f_qcsl+f_jhsl+f_yrsl+f_brsl+f_sysl+f_pssl-f_xssl-f_ycsl-f_bcsl-f_shsl-"
               "f_phsl) f_cpsl  from tb") +
           period + QStringLiteral("_Ckslfzyhj  where f_spph<>'' and ") + where +
           QStringLiteral(" Union All ") +
           QStringLiteral(" Select f_spbm,f_spph, IsNull(Sum(f_Cpsl),0) f_Cpsl From ( Select f_spbm,f_spph,"
                          "IsNull(sum(f_xpsl),0) f_cpsl from tbwcpmx where ") +
           where +
           QStringLiteral(
               " and (f_xpsl>0 or f_thqdh<>'') group by f_spbm,f_spph  ) A group by f_spbm,f_spph  ") +
           QStringLiteral(") kc group by f_spbm,f_spph ");
}

} // namespace

void TVeyraClass::ShowBatchList(quint8 mode, QWidget* parent, int left, int top, int height, int width,
                                const QColor& color, TSpphInfo& out, const QString& searchText,
                                QWidget* editCtrl, QWidget* focusCtrl, const QString& period,
                                const QString& deptCode, const QString& goodsCode, const QString& scope,
                                const QString& supplierCode, const QString& storeCode,
                                const QString& stockWarehouse, const QString& splitWarehouse) {
    FBatchMode = mode;
    FBatchOut = &out;
    out.FSpph.clear();
    out.FScrq.clear();
    OpenFlatList(parent, color, QStringLiteral("spph"), editCtrl, focusCtrl, searchText);
    const bool quantity = scope == QLatin1String("0") || scope == QLatin1String("2") ||
                          (scope == QLatin1String("1") && !stockWarehouse.isEmpty());
    AddListColumn(QStringLiteral("商品批号"), 15);
    AddListColumn(QStringLiteral("到期日期"), 15);
    if (quantity)
        AddListColumn(QStringLiteral("可用数量"), 10);
    SetListWidth(quantity ? 55 : 40);
    PlaceListView(left, top, height, width);
    FListView->ClearItems();

    const QString& p = MonthOfTable(period);
    QString mapping;
    if (scope == QLatin1String("0") || scope == QLatin1String("1")) {
        const bool store = scope == QLatin1String("0");
        mapping = QStringLiteral(" and f_spph in (select f_spph from ") +
                  (store ? QStringLiteral("tbmdphdz") : QStringLiteral("tbgysphdz")) +
                  QStringLiteral(" a  where a.f_spbm=yhj.f_spbm and ") +
                  (store ? QStringLiteral("f_bmbm") : QStringLiteral("f_gysbm")) + QLatin1Char('=') +
                  QuotedStr(store ? storeCode : supplierCode) + QLatin1Char(')');
    }
    const QString dept =
        deptCode.isEmpty() ? QString() : QStringLiteral(" and f_bmbm=") + QuotedStr(deptCode);
    const QString goods =
        goodsCode.isEmpty() ? QString() : QStringLiteral(" and f_spbm=") + QuotedStr(goodsCode);
    QString sql =
        QStringLiteral("Select distinct ") + QuotedStr(goodsCode) +
        (mode == 0 ? QStringLiteral(" f_spbm, f_spph,f_scrq,")
                   : QStringLiteral(" f_spbm, f_spph,f_spph,f_scrq,")) +
        QStringLiteral("(f_qcsl+f_jhsl+f_brsl+f_sysl+f_pssl-f_xssl-f_bcsl-f_shsl-f_phsl) f_kcsl from tb") +
        p + QStringLiteral("_Fzyhj yhj ") +
        (mode == 0 ? QStringLiteral("where f_spph<>'' and  f_spph Like ")
                   : QStringLiteral("where f_scrq<>'' and  f_scrq Like ")) +
        Prefix(searchText) + dept + goods + mapping;
    if (!splitWarehouse.isEmpty()) {
        const QString split = QuotedStr(splitWarehouse);
        if (!RunListQuery(IsSqlServer()
                              ? QStringLiteral("select top 1 f_zybm from tbzyfgck where f_zybm=") + split
                              : QStringLiteral("select f_zybm from tbzyfgck where f_zybm=") + split +
                                    QStringLiteral(" fetch first 1 row only")))
            return;
        if (!FDataSet->IsEmpty())
            sql += QStringLiteral(" and f_spph in (select f_spph from tb") + p +
                   QStringLiteral(
                       "_ckslfzyhj ckyhj,tbzyfgck zyfgck  where left(ckyhj.f_ckbm,len(zyfgck.f_ckbm))="
                       "zyfgck.f_ckbm  and zyfgck.f_zybm=") +
                   split + QLatin1Char(' ') + dept + goods + QLatin1Char(')');
    }
    if (scope == QLatin1String("1"))
        sql = QStringLiteral("Select a.f_spph,a.f_scrq,isnull(b.f_kcsl,0) f_kcsl from (") + sql +
              QStringLiteral(") a left join (") + BatchStockSQL(p, deptCode, goodsCode, stockWarehouse) +
              QStringLiteral(") b on a.f_spbm=b.f_spbm and a.f_spph=b.f_spph order by a.f_spph ,f_kcsl");
    ListQueryRows(
        sql,
        [&out](const TClientDataSet& ds) {
            out.FSpph = Text(ds, QStringLiteral("f_spph"));
            out.FScrq = Text(ds, QStringLiteral("f_scrq"));
            return true;
        },
        [quantity](const TClientDataSet& ds) {
            QStringList texts{Text(ds, QStringLiteral("f_spph")), Text(ds, QStringLiteral("f_scrq"))};
            if (quantity)
                texts << FormatFloat(QStringLiteral("0.00"), Float(ds, QStringLiteral("f_kcsl")));
            return texts;
        });
}

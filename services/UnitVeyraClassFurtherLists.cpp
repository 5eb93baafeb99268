// The further lists of the service, which no form of the module opens: the plain tree lists
// (department classes, districts, second-scheme department classes, clients, client classes,
// stock-taking areas), goods classes, warehouses with the split-warehouse level, display items and
// channel-fee items.
#include "UnitVeyraClass.h"

#include "ListView.h"
#include "SysUtils.h"
#include "VeyraListSupport.h"

using namespace VeyraList;

// A tree list of codes and names: its columns and the texts of its queries and of its accept's lookup.
struct TPlainTreeList {
    TListKind Kind;
    const char16_t* CodeCaption;
    int CodeWidth;
    const char16_t* NameCaption;
    int NameWidth;
    int ListWidth;
    const char16_t* CodeField;
    const char16_t* NameField;
    const char16_t* NameVerb;   // opens the name search
    bool NameLimited;           // the name search lists the first 1000 rows
    const char16_t* NameSearch; // the name search up to its pattern
    const char16_t* Lowest;     // the lowest-level query up to its pattern
    const char16_t* LevelHead;  // the level query up to the level
    const char16_t* LevelCode;  // the level query's code condition up to its pattern
    const char16_t* LevelName;  // a levelled fresh call's name condition up to its pattern
    const char16_t* LevelTail;  // what ends the level query
    const char16_t* Lookup;     // the accept's lookup up to the quoted code
    bool LeafAtLevel0;          // the accept writes a row of level 0 as a leaf
};

namespace {

const TPlainTreeList DeptClassList = {TListKind::DeptClass,
                                      u"部门分类编码",
                                      16,
                                      u"部门分类名称",
                                      20,
                                      40,
                                      u"f_bmflbm",
                                      u"f_bmflmc",
                                      u"Select ",
                                      true,
                                      u"f_bmflbm,f_bmflmc,f_mj from tbbmflda where f_bmflmc Like ",
                                      u"Select min(f_jb) as m_jb from tbbmflda where f_bmflbm Like ",
                                      u"Select f_bmflbm,f_bmflmc,f_mj from tbbmflda where f_jb=",
                                      u" and  f_bmflbm Like ",
                                      u" and  f_bmflmc Like ",
                                      u"",
                                      u"select f_bmflbm,f_bmflmc,f_jb,f_mj from tbbmflda where f_bmflbm=",
                                      true};

const TPlainTreeList DistrictList = {TListKind::District,
                                     u"商圈编码",
                                     16,
                                     u"商圈名称",
                                     20,
                                     40,
                                     u"f_sqbm",
                                     u"f_sqmc",
                                     u"Select ",
                                     true,
                                     u"f_sqbm,f_sqmc,f_mj from tbsqda where f_sqmc Like ",
                                     u"Select min(f_jb) as m_jb from tbsqda where f_sqbm Like ",
                                     u"Select f_sqbm,f_sqmc,f_mj from tbsqda where f_jb=",
                                     u" and  f_sqbm Like ",
                                     u" and  f_sqmc Like ",
                                     u"",
                                     u"select f_sqbm,f_sqmc,f_jb,f_mj from tbsqda where f_sqbm=",
                                     false};

const TPlainTreeList DjDeptClassList = {TListKind::DjDeptClass,
                                        u"部门分类编码",
                                        16,
                                        u"部门分类名称",
                                        20,
                                        40,
                                        u"f_bmflbm",
                                        u"f_bmflmc",
                                        u"Select ",
                                        true,
                                        u"f_bmflbm,f_bmflmc,f_mj from tbdjbmflda where f_bmflmc Like ",
                                        u"Select min(f_jb) as m_jb from tbdjbmflda where f_bmflbm Like ",
                                        u"Select f_bmflbm,f_bmflmc,f_mj from tbdjbmflda where f_jb=",
                                        u" and  f_bmflbm Like ",
                                        u"",
                                        u"",
                                        u"select f_bmflbm,f_bmflmc,f_jb,f_mj from tbdjbmflda where f_bmflbm=",
                                        false};

const TPlainTreeList ClientList = {
    TListKind::Client,
    u"客户编码",
    16,
    u"客户名称",
    20,
    40,
    u"f_csbm",
    u"f_csmc",
    u"SELECT ",
    false,
    u"f_csbm, f_csmc, f_mj FROM tbcsda WHERE f_cslx in('1', '2') AND f_csmc like ",
    u"SELECT min(f_jb) as m_jb FROM tbcsda WHERE f_cslx in('1', '2') AND f_csbm like ",
    u"SELECT f_csbm ,f_csmc,f_mj FROM tbcsda WHERE f_cslx in('1', '2') AND f_jb = ",
    u" AND f_csbm like ",
    u"",
    u"",
    u"SELECT f_csbm, f_csmc, f_jb,f_mj FROM tbcsda WHERE f_cslx in('1', '2') AND f_csbm = ",
    true};

const TPlainTreeList ClientClassList = {TListKind::ClientClass,
                                        u"客户分类编码",
                                        16,
                                        u"客户分类名称",
                                        20,
                                        40,
                                        u"f_khflbm",
                                        u"f_khflmc",
                                        u"Select ",
                                        true,
                                        u"f_khflbm,f_khflmc,f_mj from tbfxkhflda where f_khflmc Like ",
                                        u"Select min(f_jb) as m_jb from tbfxkhflda where f_khflbm Like ",
                                        u"Select f_khflbm,f_khflmc,f_mj from tbfxkhflda where f_jb=",
                                        u" and  f_khflbm Like ",
                                        u"",
                                        u"",
                                        u"select f_khflbm,f_khflmc,f_jb,f_mj from tbfxkhflda where f_khflbm=",
                                        false};

const TPlainTreeList AreaList = {TListKind::CheckArea,
                                 u"区域编码",
                                 15,
                                 u"区域名称",
                                 15,
                                 40,
                                 u"f_qybm",
                                 u"f_qymc",
                                 u"Select ",
                                 false,
                                 u"distinct f_qybm,f_qymc,f_jb,f_mj from tbpdqy where f_qymc Like ",
                                 u"Select min(f_jb) as m_jb from tbpdqy where f_qybm Like ",
                                 u"Select * from tbpdqy where  f_jb=",
                                 u" and  f_qybm Like ",
                                 u"",
                                 u"  order by f_qybm",
                                 u" select * from tbpdqy where f_qybm=",
                                 false};

const QString kNotFree = QStringLiteral("非空闲");
const QString kFree = QStringLiteral("空闲");

QString S(const char16_t* text) {
    return QString::fromUtf16(text);
}

// YYYYMMDD as YYYY-MM-DD.
QString Dashed(const QString& date) {
    return date.mid(0, 4) + QLatin1Char('-') + date.mid(4, 2) + QLatin1Char('-') + date.mid(6, 2);
}

qint64 DateNumber(const QString& date) {
    return date.trimmed().toLongLong();
}

} // namespace

// ---- plain tree lists -----------------------------------------------------------------------------

void TVeyraClass::ShowPlainTreeList(const TPlainTreeList& list, quint8 mode, QWidget* parent, int left,
                                    int top, int height, int width, const QColor& color, TCodeNameInfo& out,
                                    const QString& searchText, QWidget* editCtrl, QWidget* focusCtrl,
                                    qint32 level, const QString& prefix) {
    const bool fresh = FList.DrillLevel == 0;
    if (fresh) {
        StartList(list.Kind, editCtrl, focusCtrl, searchText, mode, &out);
        out = TCodeNameInfo();
        PrepareListView(parent, color);
        AddListColumn(S(list.CodeCaption), list.CodeWidth);
        AddListColumn(S(list.NameCaption), list.NameWidth);
        SetListWidth(list.ListWidth);
        PlaceListView(left, top, height, width);
    }
    FListView->ClearItems();

    const QString& text = FList.SearchText;
    QString sql;
    if (fresh && level != 0) {
        sql = S(list.LevelHead) + Level(level) + (mode == 1 ? S(list.LevelName) : S(list.LevelCode)) +
              Prefix(text) + S(list.LevelCode) + Prefix(prefix);
    } else if (fresh && mode == 1) {
        sql = list.NameLimited ? S(list.NameVerb) + FDialect.Top(1000, QStringLiteral("Top")) +
                                     S(list.NameSearch) + Anywhere(text) + FDialect.FetchFirst(1000)
                               : S(list.NameVerb) + S(list.NameSearch) + Anywhere(text);
    } else {
        if (fresh && LowestListLevel(S(list.Lowest) + Prefix(text)) <= 0)
            return;
        sql = S(list.LevelHead) + Level(FList.DrillLevel) + S(list.LevelCode) + Prefix(text) +
              S(list.LevelTail);
    }
    const QString code = S(list.CodeField);
    const QString name = S(list.NameField);
    ListQueryRows(
        sql,
        [&](const TClientDataSet& ds) {
            if (Int(ds, QStringLiteral("f_mj")) != 1)
                return false;
            TCodeNameInfo& o = Out<TCodeNameInfo>();
            o.FCode = Text(ds, code);
            o.FName = Text(ds, name);
            return true;
        },
        [&](const TClientDataSet& ds) {
            return QStringList{Text(ds, code), Text(ds, name)};
        });
}

void TVeyraClass::AcceptPlainTreeRow(const TPlainTreeList& list, const QString& caption, const QString& name,
                                     bool asIs) {
    // Space takes the row as shown, without a lookup.
    if (!asIs) {
        if (!RunServiceQuery(S(list.Lookup) + QuotedStr(caption)) || FDataSet->IsEmpty())
            return;
        const int level = Int(*FDataSet, QStringLiteral("f_jb"));
        if (Int(*FDataSet, QStringLiteral("f_mj")) == 0 && (!list.LeafAtLevel0 || level != 0)) {
            DrillDown(caption, level);
            return;
        }
    }
    TCodeNameInfo& o = Out<TCodeNameInfo>();
    o.FCode = caption;
    o.FName = name;
}

void TVeyraClass::ShowDeptClassList(quint8 mode, QWidget* parent, int left, int top, int height, int width,
                                    const QColor& color, TCodeNameInfo& out, const QString& searchText,
                                    QWidget* editCtrl, QWidget* focusCtrl, qint32 level,
                                    const QString& prefix) {
    ShowPlainTreeList(DeptClassList, mode, parent, left, top, height, width, color, out, searchText, editCtrl,
                      focusCtrl, level, prefix);
}

void TVeyraClass::ShowDistrictList(quint8 mode, QWidget* parent, int left, int top, int height, int width,
                                   const QColor& color, TCodeNameInfo& out, const QString& searchText,
                                   QWidget* editCtrl, QWidget* focusCtrl, qint32 level,
                                   const QString& prefix) {
    ShowPlainTreeList(DistrictList, mode, parent, left, top, height, width, color, out, searchText, editCtrl,
                      focusCtrl, level, prefix);
}

void TVeyraClass::ShowDjDeptClassList(quint8 mode, QWidget* parent, int left, int top, int height, int width,
                                      const QColor& color, TCodeNameInfo& out, const QString& searchText,
                                      QWidget* editCtrl, QWidget* focusCtrl) {
    ShowPlainTreeList(DjDeptClassList, mode, parent, left, top, height, width, color, out, searchText,
                      editCtrl, focusCtrl, 0, QString());
}

void TVeyraClass::ShowClientList(quint8 mode, QWidget* parent, int left, int top, int height, int width,
                                 const QColor& color, TCodeNameInfo& out, const QString& searchText,
                                 QWidget* editCtrl, QWidget* focusCtrl) {
    ShowPlainTreeList(ClientList, mode, parent, left, top, height, width, color, out, searchText, editCtrl,
                      focusCtrl, 0, QString());
}

void TVeyraClass::ShowClientClassList(quint8 mode, QWidget* parent, int left, int top, int height, int width,
                                      const QColor& color, TCodeNameInfo& out, const QString& searchText,
                                      QWidget* editCtrl, QWidget* focusCtrl) {
    ShowPlainTreeList(ClientClassList, mode, parent, left, top, height, width, color, out, searchText,
                      editCtrl, focusCtrl, 0, QString());
}

void TVeyraClass::ShowAreaList(quint8 mode, QWidget* parent, int left, int top, int height, int width,
                               const QColor& color, TCodeNameInfo& out, const QString& searchText,
                               QWidget* editCtrl, QWidget* focusCtrl) {
    ShowPlainTreeList(AreaList, mode, parent, left, top, height, width, color, out, searchText, editCtrl,
                      focusCtrl, 0, QString());
}

// ---- goods classes --------------------------------------------------------------------------------

namespace {

void AddGoodsClassColumns(TListView& view, int charWidth) {
    view.AddColumn(QStringLiteral("分类编码"), 10 * charWidth);
    view.AddColumn(QStringLiteral("分类名称"), 20 * charWidth);
}

bool TakeGoodsClass(TGoodsClassInfo& o, const TClientDataSet& ds) {
    o.FFlbm = Text(ds, QStringLiteral("f_flbm"));
    o.FFlmc = Text(ds, QStringLiteral("f_flmc"));
    o.FJb = Int(ds, QStringLiteral("f_jb"));
    return true;
}

QStringList GoodsClassTexts(const TClientDataSet& ds) {
    return {Text(ds, QStringLiteral("f_flbm")), Text(ds, QStringLiteral("f_flmc"))};
}

} // namespace

void TVeyraClass::ShowGoodsClassList(quint8 mode, QWidget* parent, qint32 classId, qint32 level, int left,
                                     int top, int height, int width, const QColor& color,
                                     TGoodsClassInfo& out, const QString& searchText, QWidget* editCtrl,
                                     QWidget* focusCtrl) {
    if (FList.DrillLevel == 0) {
        StartList(TListKind::GoodsClass, editCtrl, focusCtrl, searchText, mode, &out);
        FList.ClassId = classId;
        FList.ClassLevel = level;
        out = TGoodsClassInfo();
        PrepareListView(parent, color);
        AddGoodsClassColumns(*FListView, FListView->CharWidth());
        SetListWidth(30);
        PlaceListView(left, top, height, width);
    }
    FListView->ClearItems();

    const QString levelCondition = FList.ClassLevel == -1
                                       ? QStringLiteral(" and f_mj=1")
                                       : QStringLiteral(" and f_jb=") + Level(FList.ClassLevel);
    const QString sql =
        QStringLiteral("Select f_id,f_flbm,f_flmc,f_jb from tbspfzfl where f_id=") +
        QString::number(FList.ClassId) + levelCondition +
        (FList.Mode != 0 ? QStringLiteral(" and f_flmc Like ") : QStringLiteral(" and f_flbm Like ")) +
        Prefix(FList.SearchText);
    ListQueryRows(
        sql, [this](const TClientDataSet& ds) { return TakeGoodsClass(Out<TGoodsClassInfo>(), ds); },
        GoodsClassTexts);
}

void TVeyraClass::ShowGoodsClassListById(quint8 mode, QWidget* parent, qint32 classId, int left, int top,
                                         int height, int width, const QColor& color, TGoodsClassInfo& out,
                                         const QString& searchText, QWidget* editCtrl, QWidget* focusCtrl) {
    const bool fresh = FList.DrillLevel == 0;
    if (fresh) {
        StartList(TListKind::GoodsClassById, editCtrl, focusCtrl, searchText, mode, &out);
        out = TGoodsClassInfo();
    } else {
        FList.TargetEdit = editCtrl;
        FList.TargetGrid = focusCtrl;
        FList.Mode = mode;
        FList.SearchText = searchText;
        FList.Out = &out;
    }
    FList.ClassId = classId;
    FList.Parent = parent;
    PrepareListView(parent, color);
    AddGoodsClassColumns(*FListView, FListView->CharWidth());
    SetListWidth(30);
    if (left != 0 && top != 0)
        PlaceListView(left, top, height, width);
    FListView->ClearItems();

    const QString id = QString::number(classId);
    if (fresh && LowestListLevel(QStringLiteral("Select min(f_jb) as m_jb from tbSpfzfl where f_ID = ") + id +
                                 QStringLiteral(" And f_Flbm Like ") + Prefix(searchText)) <= 0)
        return;
    ListQueryRows(
        QStringLiteral("Select * from tbSpfzfl where f_ID = ") + id + QStringLiteral(" And f_Jb=") +
            Level(FList.DrillLevel) + QStringLiteral(" and  f_Flbm Like ") + Prefix(searchText) +
            QStringLiteral(" order by f_Flbm"),
        [this](const TClientDataSet& ds) {
            return Int(ds, QStringLiteral("f_Mj")) == 1 && TakeGoodsClass(Out<TGoodsClassInfo>(), ds);
        },
        GoodsClassTexts);
}

// ---- warehouses -----------------------------------------------------------------------------------

bool TVeyraClass::SplitWarehouseLevel(qint32& codeLength, qint32& level, const QString&, QString& errorText) {
    if (!RunServiceQuery(QStringLiteral("select f_csz from tbsysmsg where f_csmc='fgckjb'"), false)) {
        errorText = QStringLiteral("取得系统参数时出错！");
        return false;
    }
    if (FDataSet->IsEmpty()) {
        errorText = QStringLiteral("没有可利用的分割仓库级别！");
        return false;
    }
    level = StrToInt(Trim(Text(*FDataSet, QStringLiteral("f_csz"))));
    if (!RunServiceQuery(QStringLiteral("select isnull(max(f_jb),0) f_jb from tbckda where f_mj=1"), false)) {
        errorText = QStringLiteral("取仓库档案最大级别时出错！");
        return false;
    }
    const int deepest = FDataSet->IsEmpty() ? 0 : Int(*FDataSet, QStringLiteral("f_jb"));
    if (level < 0 || level > deepest) {
        errorText = QStringLiteral("分割仓库级别应在0到") + QString::number(deepest) +
                    QStringLiteral("之间(0为最末级)！");
        return false;
    }
    if (!RunServiceQuery(
            QStringLiteral("select distinct isnull(len(f_ckbm),20) f_len from tbckda where f_jb=") +
                Level(level),
            false)) {
        errorText = QStringLiteral("取分割仓库级别对应的仓库编码长度时出错！");
        return false;
    }
    codeLength = FDataSet->IsEmpty() ? 20 : Int(*FDataSet, QStringLiteral("f_len"));
    return true;
}

void TVeyraClass::ShowWarehouseList(const QString& goodsCode, quint8 mode, QWidget* parent, int left, int top,
                                    int height, int width, const QColor& color, TWarehouseInfo& out,
                                    const QString& searchText, QWidget* editCtrl, QWidget* focusCtrl) {
    const bool fresh = FList.DrillLevel == 0;
    if (fresh) {
        StartList(TListKind::Storage, editCtrl, focusCtrl, searchText, mode, &out);
        FList.ContextCode = goodsCode.trimmed();
        if (!ReadCurrentPeriod())
            return;
        if (FStorageLevelOnly) {
            qint32 codeLength = 0;
            QString error;
            if (!SplitWarehouseLevel(codeLength, FStorageLevel, FCurrentPeriod, error)) {
                ShowListError(error);
                return;
            }
            if (FStorageLevel == 0)
                FStorageLevelOnly = false;
        }
        PrepareListView(parent, color);
        AddListColumn(QStringLiteral("仓库编码"), 12);
        AddListColumn(QStringLiteral("仓库名称"), 30);
        SetListWidth(44);
        if (!FList.ContextCode.isEmpty()) {
            AddListColumn(QStringLiteral("库存数量"), 10);
            SetListWidth(54);
        }
        out = TWarehouseInfo();
        PlaceListView(left, top, height, width);
    } else {
        FList.ContextCode = goodsCode.trimmed();
    }
    FListView->ClearItems();

    const QString& text = FList.SearchText;
    const QString& goods = FList.ContextCode;
    const QString upTo = FStorageLevelOnly ? QStringLiteral(" and f_jb<=") + Level(FStorageLevel) : QString();
    QString sql;
    if (fresh && FList.Mode == 1) {
        // The level condition stands before the DB2 text's ordering and row limit.
        sql = IsSqlServer()
                  ? QStringLiteral("Select Top 1000 f_ckbm,f_ckmc,f_mj from tbckda where f_ckmc Like ") +
                        Anywhere(text) + upTo
                  : QStringLiteral("Select f_ckbm,f_ckmc,f_mj from tbckda where f_ckmc Like ") +
                        Anywhere(text) + (upTo.isEmpty() ? QString() : upTo + QLatin1Char(' ')) +
                        QStringLiteral("order by f_ckbm fetch first 1000 row only");
    } else {
        if (fresh &&
            LowestListLevel(QStringLiteral("Select min(f_jb) as m_jb from tbckda where f_ckbm Like ") +
                            Prefix(text) + upTo) <= 0)
            return;
        const QString where = QStringLiteral(" where ckda.f_jb=") + Level(FList.DrillLevel);
        sql = goods.isEmpty()
                  ? QStringLiteral("Select ckda.f_ckbm,ckda.f_ckmc,ckda.f_mj from tbckda ckda") + where +
                        QStringLiteral(" and ckda.f_ckbm Like ") + Prefix(text)
                  : QStringLiteral(
                        "Select ckda.f_ckbm,ckda.f_ckmc,ckda.f_mj,isnull(cksl.f_qcsl+cksl.f_jhsl+cksl.f_yrsl+"
                        "cksl.f_brsl+cksl.f_sysl+cksl.f_pssl-cksl.f_xssl-cksl.f_ycsl-cksl.f_bcsl-cksl.f_"
                        "shsl-cksl.f_phsl,0) f_hjsl from tbckda ckda left join tb") +
                        MonthOfTable(FCurrentPeriod) +
                        QStringLiteral("_ckslyhj cksl on (ckda.f_ckbm=cksl.f_ckbm and cksl.f_spbm=") +
                        QuotedStr(goods) + QLatin1Char(')') + where +
                        QStringLiteral(" and  ckda.f_ckbm Like ") + Prefix(text);
        if (FStorageLevelOnly)
            sql += QStringLiteral(" and ckda.f_jb<=") + Level(FStorageLevel);
    }
    // A name search reads no stock; its rows show none.
    const auto stock = [](const TClientDataSet& ds) {
        return ds.FindField(QStringLiteral("f_hjsl")) ? Float(ds, QStringLiteral("f_hjsl")) : 0.0;
    };
    ListQueryRows(
        sql,
        [&](const TClientDataSet& ds) {
            if (!FStorageLevelOnly && Int(ds, QStringLiteral("f_mj")) != 1)
                return false;
            TWarehouseInfo& o = Out<TWarehouseInfo>();
            o.FCkbm = Text(ds, QStringLiteral("f_ckbm"));
            o.FCkmc = Text(ds, QStringLiteral("f_ckmc"));
            if (!goods.isEmpty())
                o.FKcsl = stock(ds);
            return true;
        },
        [&](const TClientDataSet& ds) {
            QStringList texts{Text(ds, QStringLiteral("f_ckbm")), Text(ds, QStringLiteral("f_ckmc"))};
            if (!goods.isEmpty())
                texts << FormatFloat(QStringLiteral("0.00"), stock(ds));
            return texts;
        });
}

// ---- display items --------------------------------------------------------------------------------

void TVeyraClass::ShowExhibitItemList(const QString& channel, quint8 mode, QWidget* parent, int left, int top,
                                      int height, int width, const QColor& color, TExhibitInfo& out,
                                      const QString& searchText, const QString& billNo, const QString& date,
                                      const QString& unit, const QString& deptUnit, QWidget* editCtrl,
                                      QWidget* focusCtrl) {
    const bool fresh = FList.DrillLevel == 0;
    if (fresh) {
        StartList(TListKind::Exhibit, editCtrl, focusCtrl, searchText, mode, &out);
        out = TExhibitInfo();
        PrepareListView(parent, color);
        AddListColumn(QStringLiteral("陈列项目编码"), 14);
        AddListColumn(QStringLiteral("陈列项目名称"), 20);
        AddListColumn(QStringLiteral("核算单位"), 20);
        AddListColumn(QStringLiteral("项目属性"), 10);
        FListView->AddColumn(QStringLiteral("状态"), 50);
        AddListColumn(QStringLiteral("最后结束日期"), 12);
        SetListWidth(70);
        PlaceListView(left, top, height, width);
    }
    FList.ExhibitArgs = {channel, billNo, date, unit, deptUnit};
    FListView->ClearItems();

    const QString& text = FList.SearchText;
    const QString join =
        QStringLiteral(",(select max(zb.f_jsrq) from tbTdspzb zb,tbTdspcb cb where zb.f_Tdbm = ") +
        QuotedStr(channel) +
        QStringLiteral(
            " and zb.f_hsdwh=cb.f_hsdwh and cb.f_hsdwh=da.f_hsdwh And zb.f_djh=cb.f_djh and zb.f_djh<>") +
        QuotedStr(billNo) +
        QStringLiteral(
            " and cb.f_xmbm=da.f_clxmbm and zb.f_zt in ('1','2')) f_maxjsrq,da.f_mj from tbTdclxmda da "
            "where da.f_Tdbm = ") +
        QuotedStr(channel);
    const auto filters = [&](bool closedByBlank) {
        QString f;
        if (!deptUnit.isEmpty() && deptUnit != unit)
            f += QStringLiteral(
                     "and (da.f_bmbm='' or da.f_bmbm in (select f_bmbm from tbbmda where f_hsdwh=") +
                 QuotedStr(deptUnit) + QStringLiteral("))");
        if (!unit.isEmpty())
            f += QStringLiteral("and da.f_hsdwh=") + QuotedStr(unit) +
                 (closedByBlank ? QStringLiteral(" ") : QString());
        return f;
    };
    const QString order = QStringLiteral(" order by da.f_clxmbm");
    QString sql;
    if (fresh && FList.Mode == 1) {
        const QString condition = QStringLiteral(" And da.f_ztbz='0' and da.f_clxmmc Like ") +
                                  Anywhere(text) + QLatin1Char(' ') + filters(!IsSqlServer());
        sql =
            IsSqlServer()
                ? QStringLiteral("Select Top 1000 da.f_clxmbm,da.f_hsdwh,da.f_clxmmc,da.f_sfbz,da.f_xmsx,"
                                 "da.f_xmzt") +
                      join + condition + order
                : QStringLiteral("Select da.f_clxmbm,da.f_clxmmc,da.f_hsdwh,da.f_sfbz,da.f_xmsx,da.f_xmzt") +
                      join + condition + order + QStringLiteral(" ") + FDialect.FetchFirst(1000);
    } else {
        // The accounting unit narrows the lowest level only where one is given, as it does the rows.
        if (fresh &&
            LowestListLevel(
                QStringLiteral("Select min(f_jb) as m_jb from tbTdclxmda where f_clxmbm Like ") +
                Prefix(text) +
                (unit.isEmpty() ? QString()
                                : QStringLiteral(" and f_hsdwh=") + QuotedStr(unit) + QLatin1Char(' '))) <= 0)
            return;
        sql = QStringLiteral("Select da.f_clxmbm,da.f_clxmmc,da.f_sfbz,da.f_hsdwh,da.f_xmsx,da.f_xmzt") +
              join + QStringLiteral(" And da.f_ztbz='0' and da.f_jb=") + Level(FList.DrillLevel) +
              QStringLiteral(" and  da.f_clxmbm Like ") + Prefix(text) + QLatin1Char(' ') + filters(true) +
              order;
    }
    const qint64 day = DateNumber(date);
    ListQueryRows(
        sql,
        [&](const TClientDataSet& ds) {
            if (Int(ds, QStringLiteral("f_mj")) != 1)
                return false;
            TExhibitInfo& o = Out<TExhibitInfo>();
            o.FClxmbm = Text(ds, QStringLiteral("f_clxmbm"));
            o.FClxmmc = Text(ds, QStringLiteral("f_clxmmc"));
            o.FSfbz = Float(ds, QStringLiteral("f_sfbz"));
            o.FXmsx = Text(ds, QStringLiteral("f_xmsx"));
            o.FXmzt = Text(ds, QStringLiteral("f_xmzt"));
            o.FHsdwh = Text(ds, QStringLiteral("f_hsdwh"));
            const QString last = Trim(Text(ds, QStringLiteral("f_maxjsrq")));
            o.FJsrq = o.FXmzt != QLatin1String("0") && !last.isEmpty() ? Dashed(last) : QString();
            if (o.FJsrq.isEmpty() || DateNumber(last) < day)
                o.FXmzt = QStringLiteral("0");
            return true;
        },
        [&](const TClientDataSet& ds) {
            const QString last = Trim(Text(ds, QStringLiteral("f_maxjsrq")));
            QString state = kFree;
            QString shown;
            if (Text(ds, QStringLiteral("f_xmzt")) != QLatin1String("0") && !last.isEmpty()) {
                state = DateNumber(last) < day ? kFree : kNotFree;
                shown = Dashed(last);
            }
            return QStringList{Text(ds, QStringLiteral("f_clxmbm")),
                               Text(ds, QStringLiteral("f_clxmmc")),
                               Text(ds, QStringLiteral("f_hsdwh")),
                               Text(ds, QStringLiteral("f_xmsx")) == QLatin1String("0")
                                   ? QStringLiteral("独占")
                                   : QStringLiteral("非独占"),
                               state,
                               shown};
        });
}

// ---- channel-fee items ----------------------------------------------------------------------------

void TVeyraClass::ShowChannelFeeList(quint8 mode, QWidget* parent, int left, int top, int height, int width,
                                     const QColor& color, TChannelFeeInfo& out, const QString& searchText,
                                     QWidget* editCtrl, QWidget* focusCtrl) {
    const bool fresh = FList.DrillLevel == 0;
    if (fresh) {
        StartList(TListKind::ChannelFee, editCtrl, focusCtrl, searchText, mode, &out);
        out = TChannelFeeInfo();
        if (!ReadCurrentPeriod())
            return;
        PrepareListView(parent, color);
        if (mode > 1) {
            ShowListError(NoPartyTypeText);
            return;
        }
        AddListColumn(QStringLiteral("通道费用编码"), 14);
        AddListColumn(QStringLiteral("通道费用名称"), 22);
        SetListWidth(45);
        PlaceListView(left, top, height, width);
    }
    FListView->ClearItems();

    const QString& text = FList.SearchText;
    QString sql;
    if (fresh && FList.Mode == 1) {
        sql =
            QStringLiteral("select ") + FDialect.Top(1000) +
            QStringLiteral("f_clxmbm,f_clxmmc,f_sfbz,f_mj,f_jb from tbtdclxmda xm,tbtdda td where f_mj=1 and "
                           "xm.f_tdbm=td.f_tdbm and f_clxmmc like ") +
            Anywhere(text) + QStringLiteral(" order by f_clxmbm ") + FDialect.FetchFirst(1000).trimmed();
    } else {
        if (fresh &&
            LowestListLevel(QStringLiteral("Select min(f_jb) as m_jb from tbtdclxmda where f_clxmbm like ") +
                            Prefix(text)) <= 0)
            return;
        sql = QStringLiteral(" select f_clxmbm,f_clxmmc,f_sfbz,f_mj from tbtdclxmda xm,tbtdda td where "
                             "xm.f_tdbm=td.f_tdbm and xm.f_jb=") +
              Level(FList.DrillLevel) + QStringLiteral(" and f_clxmbm like ") + Prefix(text) +
              QStringLiteral(" order by f_clxmbm");
    }
    ListQueryRows(
        sql,
        [this](const TClientDataSet& ds) {
            if (Int(ds, QStringLiteral("f_mj")) != 1)
                return false;
            TChannelFeeInfo& o = Out<TChannelFeeInfo>();
            o.FClxmbm = Text(ds, QStringLiteral("f_clxmbm"));
            o.FClxmmc = Text(ds, QStringLiteral("f_clxmmc"));
            o.FSfbz = Float(ds, QStringLiteral("f_sfbz"));
            return true;
        },
        [](const TClientDataSet& ds) {
            return QStringList{Text(ds, QStringLiteral("f_clxmbm")), Text(ds, QStringLiteral("f_clxmmc"))};
        });
}

// ---- accepting a row of a further list -------------------------------------------------------------

void TVeyraClass::AcceptFurtherRow(TListView* sender, bool asIs) {
    QTreeWidgetItem* item = sender->Selected();
    const QString caption = TListView::Caption(item);
    const auto sub = [item](int n) { return TListView::SubItem(item, n); };
    const auto lookup = [this](const QString& sql) { return RunServiceQuery(sql) && !FDataSet->IsEmpty(); };
    const auto leaf = [this] { return Int(*FDataSet, QStringLiteral("f_mj")) != 0; };
    const auto level = [this] { return Int(*FDataSet, QStringLiteral("f_jb")); };
    switch (FList.Kind) {
    case TListKind::GoodsClass:
    case TListKind::GoodsClassById: {
        // The same code can stand in several class tables: the row is looked up in its own.
        if (!lookup(QStringLiteral("select f_flbm,f_flmc,f_jb,f_mj from tbspfzfl where f_flbm=") +
                    QuotedStr(caption) + QStringLiteral(" and f_id=") + QString::number(FList.ClassId)))
            return;
        if (!asIs && !leaf() && level() != 0) {
            DrillDown(caption, level());
            return;
        }
        TGoodsClassInfo& o = Out<TGoodsClassInfo>();
        o.FFlbm = caption;
        o.FFlmc = sub(0);
        if (asIs || FList.Kind == TListKind::GoodsClassById)
            o.FJb = level();
        return;
    }
    case TListKind::Storage: {
        if (!lookup(QStringLiteral("select f_ckbm,f_ckmc,f_jb,f_mj from tbckda where f_ckbm=") +
                    QuotedStr(caption)))
            return;
        if (!asIs && !leaf()) {
            DrillDown(caption, level());
            return;
        }
        TWarehouseInfo& o = Out<TWarehouseInfo>();
        o.FCkbm = caption;
        o.FCkmc = sub(0);
        if (asIs ? !FList.ContextCode.isEmpty() : sender->columnCount() > 2)
            o.FKcsl = StrToFloat(sub(1));
        return;
    }
    case TListKind::Exhibit: {
        TExhibitInfo& o = Out<TExhibitInfo>();
        if (asIs) {
            o.FClxmbm = caption;
            o.FClxmmc = sub(0);
            return;
        }
        if (!lookup(QStringLiteral(
                        "select f_clxmbm,f_clxmmc,f_sfbz,f_xmsx,f_xmzt,f_jb,f_mj,f_hsdwh from tbTdclxmda "
                        "where f_clxmbm=") +
                    QuotedStr(caption) + QStringLiteral("  order by f_clxmbm")))
            return;
        if (!leaf()) {
            DrillDown(caption, level());
            return;
        }
        o.FClxmbm = caption;
        o.FClxmmc = sub(0);
        o.FSfbz = Float(*FDataSet, QStringLiteral("f_sfbz"));
        o.FXmsx = Text(*FDataSet, QStringLiteral("f_xmsx"));
        o.FXmzt = sub(3) == kFree ? QStringLiteral("0") : QStringLiteral("1");
        o.FJsrq = sub(4);
        o.FHsdwh = sub(1);
        return;
    }
    case TListKind::ChannelFee: {
        if (!lookup(QStringLiteral(
                        " select f_clxmbm,f_clxmmc,f_sfbz,f_jb,f_mj from tbtdclxmda xm,tbtdda td where "
                        "xm.f_tdbm=td.f_tdbm and f_clxmbm=") +
                    QuotedStr(caption) + QStringLiteral("  order by f_clxmbm")))
            return;
        if (!asIs && !leaf()) {
            DrillDown(caption, level());
            return;
        }
        TChannelFeeInfo& o = Out<TChannelFeeInfo>();
        o.FClxmbm = caption;
        o.FClxmmc = sub(0);
        o.FSfbz = Float(*FDataSet, QStringLiteral("f_sfbz"));
        return;
    }
    case TListKind::DeptClass:
        AcceptPlainTreeRow(DeptClassList, caption, sub(0), asIs);
        return;
    case TListKind::District:
        AcceptPlainTreeRow(DistrictList, caption, sub(0), asIs);
        return;
    case TListKind::DjDeptClass:
        AcceptPlainTreeRow(DjDeptClassList, caption, sub(0), asIs);
        return;
    case TListKind::Client:
        AcceptPlainTreeRow(ClientList, caption, sub(0), asIs);
        return;
    case TListKind::ClientClass:
        AcceptPlainTreeRow(ClientClassList, caption, sub(0), asIs);
        return;
    case TListKind::CheckArea:
        AcceptPlainTreeRow(AreaList, caption, sub(0), asIs);
        return;
    default:
        return;
    }
}

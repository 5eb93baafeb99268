// The tree lists of codes and names that no form of the module opens (department classes, districts,
// second-scheme department classes, clients, client classes, stock-taking areas) and the goods classes.
#include "UnitVeyraClass.h"

#include "ListView.h"
#include "VeyraListSupport.h"

using namespace VeyraList;

struct TPlainTreeList {
    TListKind Kind;
    const char16_t* CodeCaption;
    // Both widths are passed as they stand to AddListColumn, and ListWidth goes to SetListWidth;
    // every table below sets 40 for the list.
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

// Reached with the caller's level and prefix, and its LevelName is set, so it can serve a levelled
// name search; its name search is capped at 1000 rows, and on accept a row at level 0 is taken
// even when its f_mj is 0.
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

// Shaped like the department-class table but on its own table; on accept, a level-0 row whose f_mj
// is 0 still drills down.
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

// Shown only through FromTop, so its empty LevelName is never read; on accept, a row whose f_mj is
// 0 drills down at any level.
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

// Every query keeps only rows whose f_cslx is '1' or '2'; the name search has no 1000-row cap, and
// on accept a level-0 row is taken as a leaf.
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

// Built like the second-scheme department table but on its own table: shown from the top, name
// search capped at 1000 rows, and no level-0 leaf rule.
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

// Unlike the others, its level query selects every column and LevelTail orders it by code; its
// name search is distinct and also returns f_jb, and the name search is not capped.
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

// The empty pieces in the tables become empty strings, so concatenating them adds nothing to a
// query.
QString S(const char16_t* text) {
    return QString::fromUtf16(text);
}

// The lists without a level choice always start at the top level.
TPickListRequest FromTop(TPickListRequest request) {
    // With Level 0, ShowPlainTreeList never takes its level branch, so the tables with an empty
    // LevelName never have it read; clearing Prefix also drops the caller's code prefix.
    request.Level = 0;
    request.Prefix.clear();
    return request;
}

} // namespace

// ---- plain tree lists -----------------------------------------------------------------------------

void TVeyraClass::ShowPlainTreeList(const TPlainTreeList& list, const TPickListRequest& request,
                                    TCodeNameInfo& out) {
    // Taken before StartList, so a call made while a drill level is set reuses the open view and
    // its out record and only requeries.
    const bool fresh = FList.DrillLevel == 0;
    if (fresh) {
        StartList(list.Kind, request.EditCtrl, request.FocusCtrl, request.SearchText, request.Mode, &out);
        // Reset after StartList has been given &out, so the record starts empty and is filled only
        // when a row is taken.
        out = TCodeNameInfo();
        PrepareListView(request.Parent, request.Color);
        AddListColumn(S(list.CodeCaption), list.CodeWidth);
        AddListColumn(S(list.NameCaption), list.NameWidth);
        SetListWidth(list.ListWidth);
        PlaceListView(request.Left, request.Top, request.Height, request.Width);
    }
    // Cleared on both paths, so a drill replaces the rows rather than adding to them; each early
    // return below leaves the list empty.
    ListView()->ClearItems();

    // The text held in FList is used, not the request's, so a drill searches with the same text as
    // the call that opened the list.
    const QString& text = FList.SearchText;
    QString sql;
    // A fresh call with a chosen level lists that level directly: the search text is matched
    // against the name in Mode 1 and against the code otherwise, and the request's Prefix is
    // matched against the code. Example: department classes at level 2 in Mode 1 give LevelHead +
    // Level(2) + the name condition on the text + the code condition on Prefix. Only the
    // department-class and district tables get here, and both set LevelName.
    if (fresh && request.Level != 0) {
        sql = S(list.LevelHead) + Level(request.Level) +
              (request.Mode == 1 ? S(list.LevelName) : S(list.LevelCode)) + Prefix(text) + S(list.LevelCode) +
              Prefix(request.Prefix);
    } else if (fresh && request.Mode == 1) {
        // A fresh name search matches the text anywhere in the name rather than as a prefix. With
        // NameLimited, the dialect's Top and FetchFirst pieces, both given 1000, go before the
        // columns and at the end.
        sql = list.NameLimited ? S(list.NameVerb) + FDialect.Top(1000, QStringLiteral("Top")) +
                                     S(list.NameSearch) + Anywhere(text) + FDialect.FetchFirst(1000)
                               : S(list.NameVerb) + S(list.NameSearch) + Anywhere(text);
    } else {
        // A fresh code search first asks for the lowest level among codes matching the text and
        // lists nothing when that is 0 or less. The level query then reads FList.DrillLevel rather
        // than the returned value. A drill takes this branch without the check.
        if (fresh && LowestListLevel(S(list.Lowest) + Prefix(text)) <= 0)
            return;
        sql = S(list.LevelHead) + Level(FList.DrillLevel) + S(list.LevelCode) + Prefix(text) +
              S(list.LevelTail);
    }
    const QString code = S(list.CodeField);
    const QString name = S(list.NameField);
    // The first callback writes a row into the out record and returns whether it was taken; the
    // second gives the code and name texts shown for the row.
    ListQueryRows(
        sql,
        [&](const TClientDataSet& ds) {
            // Rows whose f_mj is not 1 are refused here, and the record is left as it is.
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

// Writes the chosen row into the list's out record, or drills one level below it when the lookup
// finds the row with f_mj 0.
void TVeyraClass::AcceptPlainTreeRow(const TPlainTreeList& list, const QString& caption, const QString& name,
                                     bool asIs) {
    // Space takes the row as shown, without a lookup.
    if (!asIs) {
        // The code is quoted onto the Lookup piece. A failed query, or no matching row, returns
        // without writing anything.
        if (!RunServiceQuery(S(list.Lookup) + QuotedStr(caption)) || FDataSet->IsEmpty())
            return;
        const int level = Int(*FDataSet, QStringLiteral("f_jb"));
        // A row with f_mj 0 drills down unless the table sets LeafAtLevel0 and the row is at level
        // 0. Example: an f_mj 0 row at f_jb 0 is taken in the department-class and client lists
        // but drills in the district list; at f_jb 1 it drills in every list.
        if (Int(*FDataSet, QStringLiteral("f_mj")) == 0 && (!list.LeafAtLevel0 || level != 0)) {
            // The row's own level from f_jb is passed on, and the out record stays untouched.
            DrillDown(caption, level);
            return;
        }
    }
    // The code and name written are the ones shown in the row, not the lookup's values.
    TCodeNameInfo& o = Out<TCodeNameInfo>();
    o.FCode = caption;
    o.FName = name;
}

// The department-class and district lists pass the request as given, so they honour Level and
// Prefix; the other four go through FromTop.
void TVeyraClass::ShowDeptClassList(const TPickListRequest& request, TCodeNameInfo& out) {
    ShowPlainTreeList(DeptClassList, request, out);
}

void TVeyraClass::ShowDistrictList(const TPickListRequest& request, TCodeNameInfo& out) {
    ShowPlainTreeList(DistrictList, request, out);
}

void TVeyraClass::ShowDjDeptClassList(const TPickListRequest& request, TCodeNameInfo& out) {
    ShowPlainTreeList(DjDeptClassList, FromTop(request), out);
}

void TVeyraClass::ShowClientList(const TPickListRequest& request, TCodeNameInfo& out) {
    ShowPlainTreeList(ClientList, FromTop(request), out);
}

void TVeyraClass::ShowClientClassList(const TPickListRequest& request, TCodeNameInfo& out) {
    ShowPlainTreeList(ClientClassList, FromTop(request), out);
}

void TVeyraClass::ShowAreaList(const TPickListRequest& request, TCodeNameInfo& out) {
    ShowPlainTreeList(AreaList, FromTop(request), out);
}

namespace {

// A linear search of the six tables by Kind; it returns nullptr for any other kind, including both
// goods-class kinds.
const TPlainTreeList* PlainTreeListOf(TListKind kind) {
    for (const TPlainTreeList* list :
         {&DeptClassList, &DistrictList, &DjDeptClassList, &ClientList, &ClientClassList, &AreaList})
        if (list->Kind == kind)
            return list;
    return nullptr;
}

} // namespace

// Accepts the row only when the kind belongs to one of the six tables, and returns whether it did.
bool TVeyraClass::AcceptPlainTreeKind(TListKind kind, const QString& caption, const QString& name,
                                      bool asIs) {
    const TPlainTreeList* list = PlainTreeListOf(kind);
    if (list)
        AcceptPlainTreeRow(*list, caption, name, asIs);
    return list != nullptr;
}

bool TVeyraClass::DrillPlainTreeKind(TListKind kind) {
    const TPlainTreeList* list = PlainTreeListOf(kind);
    if (list)
        ShowPlainTreeList(*list, {.Mode = FList.Mode, .SearchText = FList.SearchText}, Out<TCodeNameInfo>());
    return list != nullptr;
}

// ---- goods classes --------------------------------------------------------------------------------

namespace {

// Widths are 10 and 20 times the view's character width, for example 80 and 160 for a width of 8.
void AddGoodsClassColumns(TListView& view, int charWidth) {
    view.AddColumn(QStringLiteral("分类编码"), 10 * charWidth);
    view.AddColumn(QStringLiteral("分类名称"), 20 * charWidth);
}

// Fills code, name and level and always accepts; the by-id list puts its own f_Mj test in front.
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

void TVeyraClass::ShowGoodsClassList(const TPickListRequest& request, TGoodsClassInfo& out) {
    if (FList.DrillLevel == 0) {
        StartList(TListKind::GoodsClass, request.EditCtrl, request.FocusCtrl, request.SearchText,
                  request.Mode, &out);
        // Kept in FList on a fresh call so that drills, which skip this block, query the same
        // class id and start level.
        FList.ClassId = request.ClassId;
        FList.ClassLevel = request.Level;
        out = TGoodsClassInfo();
        PrepareListView(request.Parent, request.Color);
        AddGoodsClassColumns(*ListView(), ListView()->CharWidth());
        SetListWidth(30);
        PlaceListView(request.Left, request.Top, request.Height, request.Width);
    }
    ListView()->ClearItems();

    // A drill goes one level down under the chosen class, found by its code.
    const bool drilled = FList.DrillLevel != 0;
    // Three cases: a drill lists FList.DrillLevel; otherwise ClassLevel -1 lists only rows with
    // f_mj 1 at any level, and any other ClassLevel lists that level. Example: ClassLevel 2 gives
    // " and f_jb=" + Level(2).
    const QString levelCondition = drilled ? QStringLiteral(" and f_jb=") + Level(FList.DrillLevel)
                                   : FList.ClassLevel == -1
                                       ? QStringLiteral(" and f_mj=1")
                                       : QStringLiteral(" and f_jb=") + Level(FList.ClassLevel);
    // Names are searched only on a fresh list with Mode not 0, and a drill always matches the
    // code. The pattern is FList.SearchText, so a drill keeps the text of the first call.
    const QString sql = QStringLiteral("Select f_id,f_flbm,f_flmc,f_jb from tbspfzfl where f_id=") +
                        QString::number(FList.ClassId) + levelCondition +
                        (FList.Mode != 0 && !drilled ? QStringLiteral(" and f_flmc Like ")
                                                     : QStringLiteral(" and f_flbm Like ")) +
                        Prefix(FList.SearchText);
    // TakeGoodsClass always accepts, so any listed row can be taken whatever its f_mj.
    ListQueryRows(
        sql, [this](const TClientDataSet& ds) { return TakeGoodsClass(Out<TGoodsClassInfo>(), ds); },
        GoodsClassTexts);
}

// On a drill, this list takes the target controls, mode, search text and out record again from the
// request instead of keeping those of the first call.
void TVeyraClass::ShowGoodsClassListById(const TPickListRequest& request, TGoodsClassInfo& out) {
    const bool fresh = FList.DrillLevel == 0;
    if (fresh) {
        StartList(TListKind::GoodsClassById, request.EditCtrl, request.FocusCtrl, request.SearchText,
                  request.Mode, &out);
        // Only a fresh call clears the record; on a drill the given out is registered but not
        // cleared.
        out = TGoodsClassInfo();
    } else {
        FList.TargetEdit = request.EditCtrl;
        FList.TargetGrid = request.FocusCtrl;
        FList.Mode = request.Mode;
        FList.SearchText = request.SearchText;
        FList.Out = &out;
    }
    FList.ClassId = request.ClassId;
    FList.Parent = request.Parent;
    // The view is prepared and its columns are added on every call, drills included.
    PrepareListView(request.Parent, request.Color);
    AddGoodsClassColumns(*ListView(), ListView()->CharWidth());
    SetListWidth(30);
    // The view is placed only when both Left and Top are nonzero; a request with either at 0 skips
    // placing.
    if (request.Left != 0 && request.Top != 0)
        PlaceListView(request.Left, request.Top, request.Height, request.Width);
    ListView()->ClearItems();

    const QString id = QString::number(request.ClassId);
    // A fresh call stops with an empty list when the lowest level among codes matching the search
    // text is 0 or less.
    if (fresh && LowestListLevel(QStringLiteral("Select min(f_jb) as m_jb from tbSpfzfl where f_ID = ") + id +
                                 QStringLiteral(" And f_Flbm Like ") + Prefix(request.SearchText)) <= 0)
        return;
    // The level comes from FList.DrillLevel as it stands after the check, and rows are ordered by
    // code.
    ListQueryRows(
        QStringLiteral("Select * from tbSpfzfl where f_ID = ") + id + QStringLiteral(" And f_Jb=") +
            Level(FList.DrillLevel) + QStringLiteral(" and  f_Flbm Like ") + Prefix(request.SearchText) +
            QStringLiteral(" order by f_Flbm"),
        [this](const TClientDataSet& ds) {
            // Only rows with f_Mj 1 are taken; && stops before TakeGoodsClass writes anything for
            // the others.
            return Int(ds, QStringLiteral("f_Mj")) == 1 && TakeGoodsClass(Out<TGoodsClassInfo>(), ds);
        },
        GoodsClassTexts);
}

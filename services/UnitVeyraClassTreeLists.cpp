// The tree lists over parties and departments: the supplier and department pick lists.
#include "UnitVeyraClass.h"

#include "ListView.h"
#include "VeyraListSupport.h"

using namespace VeyraList;

namespace {

// Takes code and name from the caller rather than from ds, so a row accepted from the list keeps
// the texts the list showed; the period goes through Int, which reads a null f_pszq as 0.
void FillDepartment(TDepartmentInfo& d, const TClientDataSet& ds, const QString& code, const QString& name) {
    d.FBmbm = code;
    d.FBmmc = name;
    d.FPszq = Int(ds, QStringLiteral("f_pszq"));
    d.FBmlx = Text(ds, QStringLiteral("f_bmlx"));
}

} // namespace

// Opens or redraws the party pick list. At DrillLevel 0 it starts the list, clears the out-record
// and builds the columns and filter from request.Mode; deeper levels skip that setup and list
// again with what FList kept. Mode/3 picks the party type and Mode%3 the search: 0 is a code
// prefix walked level by level, 1 the name anywhere, 2 the mnemonic anywhere. Example: Mode 7
// gives type 2 (f_cslx='1', customer captions) with a name search.
void TVeyraClass::ShowSupplierList(const TPickListRequest& request, TManufacturerInfo& out) {
    if (FList.DrillLevel == 0) {
        StartList(TListKind::Manufacturer, request.EditCtrl, request.FocusCtrl, request.SearchText,
                  request.Mode, &out);
        // Cleared before anything can end the call, so an earlier choice is never taken again.
        out.FCsbm.clear();
        out.FCsmc.clear();
        out.FZjf.clear();
        // Without a current period the call ends before any view is prepared, with the code, name
        // and mnemonic of out already cleared.
        if (!ReadCurrentPeriod())
            return;
        PrepareListView(request.Parent, request.Color);
        // The five types take three modes each, 0 to 14; mode 15 would read types[5], one past the
        // table.
        if (request.Mode > 14) {
            ShowListError(NoPartyTypeText);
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
        // Example: Mode 13 reads types[4], suppliers or manufacturers, and 13 % 3 = 1 chooses the
        // name search.
        const PartyType& t = types[request.Mode / 3];
        AddListColumn(QString::fromUtf16(t.Code), 14);
        AddListColumn(QString::fromUtf16(t.Name), 22);
        SetListWidth(45);
        FList.Filter = QString::fromUtf16(t.Filter);
        // Mode%3 == 2 gets both extra blocks and ends at the width 101 set later; mode%3 == 1
        // skips the mnemonic and goes from 45 to 101; mode%3 == 0 keeps 45.
        if (request.Mode % 3 == 2) {
            AddListColumn(QStringLiteral("助记符"), 10);
            SetListWidth(55);
        }
        if (request.Mode % 3 != 0) {
            AddListColumn(QStringLiteral("地址"), 42);
            AddListColumn(QStringLiteral("电话"), 15);
            SetListWidth(101);
        }
        PlaceListView(request.Left, request.Top, request.Height, request.Width);
    }
    // Runs on every call, so each drill level replaces the rows of the one before.
    ListView()->ClearItems();

    const QString columns = QStringLiteral("f_csbm,f_csmc,f_zjf,f_mj,f_kzbz,f_lxr,f_dh,f_dz,f_Cz,f_sh");
    // Read from FList rather than from the request, since drill levels skip StartList and must
    // keep the search kind of the first call.
    const int field = FList.Mode % 3;
    QString sql;
    // Name and mnemonic searches at the top level list matches from all levels at once, anywhere
    // in the text, at most 1000 rows in code order; SQL Server caps with top, the other dialects
    // with fetch first.
    if (FList.DrillLevel == 0 && field != 0) {
        const QString where =
            QStringLiteral(" from tbcsda where (") + FList.Filter +
            (field == 1 ? QStringLiteral(") and  f_csmc Like ") : QStringLiteral(") and  f_zjf Like ")) +
            Anywhere(FList.SearchText);
        sql = IsSqlServer()
                  ? QStringLiteral("Select top 1000 ") + columns + where + QStringLiteral(" order by f_csbm ")
                  : QStringLiteral("Select ") + columns + where +
                        QStringLiteral(" order by f_csbm fetch first 1000 row only");
    } else {
        // Code searches and every drill level go level by level; at level 0 the lowest f_jb among
        // codes with the search prefix is asked for first, and a result of 0 or less ends the call
        // with the view already cleared.
        if (FList.DrillLevel == 0 &&
            LowestListLevel(QStringLiteral("Select min(f_jb) as m_jb from tbcsda where (") + FList.Filter +
                            QStringLiteral(") and f_csbm Like ") + Prefix(FList.SearchText)) <= 0)
            return;
        // Lists only the rows of the current level whose code starts with FList.SearchText, in
        // code order.
        sql = QStringLiteral("Select ") + columns + QStringLiteral(" from tbcsda where (") + FList.Filter +
              QStringLiteral(") and f_jb=") + Level(FList.DrillLevel) + QStringLiteral(" and  f_csbm Like ") +
              Prefix(FList.SearchText) + QStringLiteral(" order by f_csbm ");
    }
    ListQueryRows(
        sql,
        [this](const TClientDataSet& ds) {
            // Only leaf rows (f_mj 1) are written to the out-record; a null f_mj reads as 0, so
            // such a row is treated like a branch and left unwritten.
            if (Int(ds, QStringLiteral("f_mj")) != 1)
                return false;
            TManufacturerInfo& m = Out<TManufacturerInfo>();
            FillSupplierRow(m, ds);
            m.FCz = Text(ds, QStringLiteral("f_Cz"));
            return true;
        },
        [field](const TClientDataSet& ds) {
            // Texts follow the columns added at setup: code and name always, the mnemonic for a
            // mnemonic search, then address before phone for any non-code search.
            QStringList texts{Text(ds, QStringLiteral("f_csbm")), Text(ds, QStringLiteral("f_csmc"))};
            if (field == 2)
                texts << Text(ds, QStringLiteral("f_zjf"));
            if (field != 0)
                texts << Text(ds, QStringLiteral("f_dz")) << Text(ds, QStringLiteral("f_dh"));
            return texts;
        });
}

// ---- department list ----------------------------------------------------------------------------

void TVeyraClass::ShowDepartmentList(const TPickListRequest& request, TDepartmentInfo& out) {
    // Department counterpart of the supplier list: Mode/2 picks one of eleven department types and
    // Mode%2 the search, 0 a code prefix walked level by level, 1 the name anywhere. Example: Mode
    // 5 reads types[2], the distribution centre with code width 16 and list width 40, and searches
    // by name.
    if (FList.DrillLevel == 0) {
        StartList(TListKind::Department, request.EditCtrl, request.FocusCtrl, request.SearchText,
                  request.Mode, &out);
        out.FBmbm.clear();
        out.FBmmc.clear();
        if (!ReadCurrentPeriod())
            return;
        // Kept in FList because drill levels skip this block; later calls read the unit from
        // FList, not from the request.
        FList.UnitFilter = request.Unit;
        // Fetches one row with the length of a level-1 department code; a failed query ends the
        // call, and an empty answer leaves FLevel1CodeLen as it was.
        if (!RunListQuery(FDialect.FirstRow(QStringLiteral("select"),
                                            QStringLiteral("len(f_bmbm) f_len from tbbmda where f_jb=1"))))
            return;
        if (!FDataSet->IsEmpty())
            FLevel1CodeLen = Int(*FDataSet, QStringLiteral("f_len"));
        PrepareListView(request.Parent, request.Color);
        // Eleven types at two modes each span 0 to 21; 22 would read types[11], past the table.
        if (request.Mode > 21) {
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
        const DeptType& t = types[request.Mode / 2];
        AddListColumn(QString::fromUtf16(t.Code), t.CodeWidth);
        AddListColumn(QString::fromUtf16(t.Name), 20);
        SetListWidth(t.ListWidth);
        FList.Filter = QString::fromUtf16(t.Filter);
        PlaceListView(request.Left, request.Top, request.Height, request.Width);
    }
    // A non-empty DeptType replaces the filter from the mode table on every call, drill levels
    // included, so the list shows only that f_bmlx.
    if (!request.DeptType.isEmpty())
        FList.Filter = QStringLiteral("f_bmlx=") + QuotedStr(request.DeptType) + QLatin1Char(' ');
    ListView()->ClearItems();

    // The accounting-unit and control-flag conditions join only when their text is not blank after
    // trimming; the unit comes from FList so drill levels keep it, while the flag is read from
    // each request.
    const QString tail =
        (FList.UnitFilter.trimmed().isEmpty()
             ? QStringLiteral(" ")
             : QStringLiteral(" And f_Hsdwh = ") + QuotedStr(FList.UnitFilter) + QLatin1Char(' ')) +
        (request.ControlFlag.trimmed().isEmpty()
             ? QStringLiteral(" ")
             : QStringLiteral(" And f_kzbz =") + QuotedStr(request.ControlFlag) + QLatin1Char(' ')) +
        QLatin1Char(' ');
    QString sql;
    // A name search at the top level lists matches from every level, at most 1000 rows; FDialect
    // supplies the row limit for the dialect.
    if (FList.DrillLevel == 0 && FList.Mode % 2 == 1) {
        const QString where = QStringLiteral(" from tbbmda where (") + FList.Filter +
                              QStringLiteral(") and  f_bmmc Like ") + Anywhere(FList.SearchText);
        // SQL Server lists without an order; the other kinds order before their row limit
        sql = QStringLiteral("Select ") + FDialect.Top(1000, QStringLiteral("Top")) + QLatin1Char('*') +
              where +
              (IsSqlServer()
                   ? tail
                   : QLatin1Char(' ') + tail + QStringLiteral("order by f_bmbm") + FDialect.FetchFirst(1000));
    } else {
        // The lowest-level probe carries the same unit and flag conditions as the listing, so it
        // finds levels only among rows the list could show.
        if (FList.DrillLevel == 0 &&
            LowestListLevel(QStringLiteral("Select min(f_jb) as m_jb from tbbmda where (") + FList.Filter +
                            QStringLiteral(") and f_bmbm Like ") + Prefix(FList.SearchText) + tail) <= 0)
            return;
        sql = QStringLiteral("Select * from tbbmda where (") + FList.Filter + QStringLiteral(") and f_jb=") +
              Level(FList.DrillLevel) + QStringLiteral(" and  f_bmbm Like ") + Prefix(FList.SearchText) +
              QLatin1Char(' ') + tail + QStringLiteral(" order by f_bmbm");
    }
    ListQueryRows(
        sql,
        [this](const TClientDataSet& ds) {
            // Unlike suppliers, a row is written when it is a leaf or sits at level 0; only branch
            // rows above level 0 return false.
            if (Int(ds, QStringLiteral("f_mj")) != 1 && Int(ds, QStringLiteral("f_jb")) != 0)
                return false;
            FillDepartment(Out<TDepartmentInfo>(), ds, Text(ds, QStringLiteral("f_bmbm")),
                           Text(ds, QStringLiteral("f_bmmc")));
            return true;
        },
        [](const TClientDataSet& ds) {
            // Two texts for the two columns every department type adds.
            return QStringList{Text(ds, QStringLiteral("f_bmbm")), Text(ds, QStringLiteral("f_bmmc"))};
        });
}

// The supplier's fields of a row of tbcsda, but the fax, which only the list's own query reads.
void TVeyraClass::FillSupplierRow(TManufacturerInfo& m, const TClientDataSet& ds) {
    m.FCsbm = Text(ds, QStringLiteral("f_csbm"));
    m.FCsmc = Text(ds, QStringLiteral("f_csmc"));
    m.FZjf = Text(ds, QStringLiteral("f_zjf"));
    // Read through Int, so a null control flag becomes 0.
    m.FKzbz = Int(ds, QStringLiteral("f_kzbz"));
    m.FLxr = Text(ds, QStringLiteral("f_lxr"));
    m.FDh = Text(ds, QStringLiteral("f_dh"));
    m.FDz = Text(ds, QStringLiteral("f_dz"));
    m.FSh = Text(ds, QStringLiteral("f_sh"));
}

// ---- accepting a row ------------------------------------------------------------------------------

void TVeyraClass::AcceptSupplierRow(const QString& caption, const QString& name) {
    // A lookup that fails has shown the host's errors; one that finds nothing writes nothing.
    if (!RunServiceQuery(
            QStringLiteral("select f_csbm,f_csmc,f_zjf,f_jb,f_kzbz,f_lxr,f_dh,f_dz,f_sh,f_mj from "
                           "tbcsda where f_csbm=") +
            QuotedStr(caption)) ||
        FDataSet->IsEmpty())
        return;
    const TClientDataSet& ds = *FDataSet;
    // f_mj 0 marks a branch: the list drills into it at the row's own level and nothing is
    // written; a null f_mj also reads 0 and drills.
    if (Int(ds, QStringLiteral("f_mj")) == 0) {
        DrillDown(caption, Int(ds, QStringLiteral("f_jb")));
        return;
    }
    TManufacturerInfo& m = Out<TManufacturerInfo>();
    FillSupplierRow(m, ds);
    // Code and name are overwritten with the chosen row's caption and text after FillSupplierRow
    // read them from tbcsda; the fax is not among the selected columns and keeps whatever value it
    // had.
    m.FCsbm = caption;
    m.FCsmc = name;
}

void TVeyraClass::AcceptDepartmentRow(const QString& caption, const QString& name) {
    if (!RunServiceQuery(
            QStringLiteral("select f_bmbm,f_bmmc,f_bmlx,f_jb,f_mj,f_pszq from tbbmda where f_bmbm=") +
            QuotedStr(caption) + QStringLiteral(" order by f_bmbm")) ||
        FDataSet->IsEmpty())
        return;
    const TClientDataSet& ds = *FDataSet;
    // Drills only into branches above level 0, matching the list's row callback, which also takes
    // level-0 rows as choices; every other row is written through FillDepartment with the caption
    // and name.
    if (Int(ds, QStringLiteral("f_mj")) == 0 && Int(ds, QStringLiteral("f_jb")) != 0)
        DrillDown(caption, Int(ds, QStringLiteral("f_jb")));
    else
        FillDepartment(Out<TDepartmentInfo>(), ds, caption, name);
}

/*
 * Batch entry of one goods by sub-code. When shown, the dialog reads the goods' size and colour
 * groups and its sub-code list from the server. It then fills one grid row per size/colour
 * combination and lets whole and loose quantities be typed only on rows whose combination maps to
 * exactly one sub-code. FormShow reads the goods fields, so they must be set before ShowModal, and
 * a failed load closes the dialog with BatchEntryCancel. Save and exit set ModalResult and close,
 * but closing only hides the window, so the caller can still read the grid through sgdInput and
 * SubCodeOfRow.
 */
#include "UnitFzhsBInput.h"

#include "ui_UnitFzhsBInput.h"

#include "AdvColumnGrid.h"
#include "BatchEntryDialogKit.h"
#include "ColumnLayout.h"
#include "Dialogs.h"
#include "Forms.h"
#include "SysUtils.h"
#include "Troppop.h"
#include "UnitBillpub.h"
#include "global.h"

#include <QTimer>

namespace {

// The column order is fixed. FillRows writes the size code and name into columns 2 and 3, the
// colour code and name into 4 and 5, and the units into 6 and 8; columns 0 and 1 are the ones
// FormShow hides.
const QString Headers[10] = {QStringLiteral("商品批号"), QStringLiteral("生产日期"),
                             QStringLiteral("尺码编码"), QStringLiteral("尺码名称"),
                             QStringLiteral("颜色编码"), QStringLiteral("颜色名称"),
                             QStringLiteral("整件单位"), QStringLiteral("整件数量"),
                             QStringLiteral("零头单位"), QStringLiteral("零头数量")};
constexpr int ColWholeUnit = 6;
constexpr int ColWhole = 7;
constexpr int ColBaseUnit = 8;
constexpr int ColLoose = 9;

// Both flag queries return the same five columns, so LoadGroups can join them with union. The last
// column tells which query a row came from, '0' or '1'.
const QString SubCodeFlagsSql =
    QStringLiteral(" select f_Spbm,f_Ysbm f_FirstBm,f_Cmbm f_SecondBm,f_Kzbz,'0' f_phcm from tbSpyscm ");
const QString BatchFlagsSql =
    QStringLiteral(" select f_spbm,f_Spph f_FirstBm,'' f_Secondbm,f_Kzbz,'1' f_phcm from tbSpph ");
// These queries end in "=", so the caller appends a quoted group or goods code.
const QString SizesSql = QStringLiteral("select dz.f_cmbm,da.f_cmmc from tbCmzcmdz dz left join tbcmda da on "
                                        "dz.f_cmbm=da.f_cmbm where dz.f_cmzbm=");
const QString ColoursSql =
    QStringLiteral("select dz.f_ysbm,da.f_ysmc from tbyszysdz dz left join tbysda da on "
                   "dz.f_ysbm=da.f_ysbm where dz.f_yszbm=");
const QString GoodsGroupsSql = QStringLiteral(" select f_cmzbm,f_yszbm,f_yshs from tbspda where f_spbm=");
const QString GoodsSubCodesSql =
    QStringLiteral(" select cm.f_zmbm,cm.f_cmbm,cm.f_ysbm,zm.f_zmmc from tbSpyscm cm left join tbzmda zm on "
                   "cm.f_spbm=zm.f_spbm and cm.f_zmbm=zm.f_zmbm where cm.f_spbm=");

const QString SizesFailed = QStringLiteral("读取尺码信息时出错！");
const QString ColoursFailed = QStringLiteral("读取颜色信息时出错！");

// Returns false when the server query fails, when a std::exception is thrown, or when the dataset
// is not active after loading. Other exception types are not caught.
bool RunInto(const ICoorDisp& server, const QString& sql, TClientDataSet& ds) {
    try {
        QVariant data;
        if (!server.RunQuery(sql, data))
            return false;
        ds.SetData(data.toByteArray());
        return ds.Active();
    } catch (const std::exception&) {
        return false;
    }
}

struct TCodeName {
    QString Code;
    QString Name;
};

// Takes the first two fields of every record, trimmed. An inactive dataset gives an empty list.
std::vector<TCodeName> Rows(TClientDataSet& ds) {
    std::vector<TCodeName> out;
    if (!ds.Active())
        return out;
    for (ds.First(); !ds.Eof(); ds.Next())
        out.push_back({Trim(ds.Fields(0)->AsString()), Trim(ds.Fields(1)->AsString())});
    return out;
}

} // namespace

TFrmFzhsBInput::TFrmFzhsBInput(QWidget* owner)
    : TFrmBase(owner), RopHelp(new TRopWin(this)), ui(new Ui::TFrmFzhsBInput) {
    ui->setupUi(PanelMain());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("辅助核算－批录入"));
    // The window is fixed to the size of the designed panel.
    setFixedSize(PanelMain()->size());
    CentreOnScreen(this);
    RopHelp->Lines = BatchEntryHelpLines;

    TAdvColumnGrid* g = ui->sgdInput;
    g->SetColCount(10);
    SetUpBatchEntryGrid(g);
    for (int c = 0; c < 10; ++c) {
        g->Columns()[c]->SetHeader(Headers[c]);
        g->Columns()[c]->SetColor(BatchEntryCellColour);
    }
    // A row with no sub-code cannot be edited. This covers the header row, rows whose combination
    // is not offered and the spare rows below the last one.
    g->OnCanEditCell = [this](TAdvColumnGrid*, int row, int, bool& canEdit) {
        QString code, name;
        if (!SubCodeOfRow(row, code, name))
            canEdit = false;
    };
    // The brace order follows TBatchEntryControls, so btnYy is the options button and btnhandle is
    // the help button. The row count is read from FRowCount on every selection, so it reflects the
    // last FillRows.
    WireBatchEntryDialog({this, g, ui->btnSaveBill, ui->btnYy, ui->btnhandle, ui->btnExit, RopHelp,
                          [this] { btnSaveBillClick(); }, [this] { btnExitClick(); }},
                         {ColWhole, ColLoose}, [this] { return FRowCount; });
}

TFrmFzhsBInput::~TFrmFzhsBInput() {
    delete ui;
}

TAdvColumnGrid* TFrmFzhsBInput::sgdInput() const {
    return ui->sgdInput;
}

// Row is a grid row counted from 1 and maps to FRowSubCodes[row - 1]. An empty code there marks a
// combination that is not offered.
bool TFrmFzhsBInput::SubCodeOfRow(int row, QString& code, QString& name) const {
    if (row < 1 || row > int(FRowSubCodes.size()) || FRowSubCodes[row - 1].Code.isEmpty())
        return false;
    code = FRowSubCodes[row - 1].Code;
    name = FRowSubCodes[row - 1].Name;
    return true;
}

int TFrmFzhsBInput::ShowModal() {
    // ModalResult is reset first, so closing from the title-bar button returns 0.
    ModalResult = 0;
    RunModalWindow(this);
    return ModalResult;
}

void TFrmFzhsBInput::showEvent(QShowEvent* e) {
    TFrmBase::showEvent(e);
    // FormShow runs after the base show handling.
    GuardEvent(this, [this] { FormShow(); });
}

// An empty text shows no message.
void TFrmFzhsBInput::Fail(const QString& text) {
    if (!text.isEmpty())
        MessageBoxA(WindowHandle(this), text, QStringLiteral("提示"), MB_OK | MB_ICONERROR);
}

void TFrmFzhsBInput::FormShow() {
    setWindowTitle(BatchEntryCaption(FGoodsName, FGoodsCode, FArticleNo, FBarcode));
    TAdvColumnGrid* g = ui->sgdInput;
    // The saved column layout is applied before any data is loaded.
    LoadColumnLayout(*g, IniFileName, FIniSection);
    if (!LoadGroups()) {
        ModalResult = BatchEntryCancel;
        // closed once the show has finished
        QTimer::singleShot(0, this, [this] { GuardEvent(this, [this] { Close(); }); });
        return;
    }
    g->FloatingFooter().SetColumnCalc(ColLoose, acSum);
    g->FloatingFooter().SetColumnCalc(ColWhole, acSum);
    FillRows();
    // Columns 0 and 1 are hidden and tagged 1, and they are editable only when FBatchFlag is 1.
    for (int c : {0, 1}) {
        g->Columns()[c]->SetVisible(false);
        g->Columns()[c]->SetTag(1);
    }
    // With a ratio of 1 the whole-quantity column is read-only, so only loose quantities can be
    // typed.
    g->Columns()[ColWhole]->SetReadOnly(FRatio == 1);
    g->Columns()[0]->SetReadOnly(FBatchFlag != 1);
    g->Columns()[1]->SetReadOnly(FBatchFlag != 1);
    for (int c : {2, 3, 4, 5, ColWholeUnit, ColBaseUnit})
        g->Columns()[c]->SetReadOnly(true);
    g->setFocus();
    // The cursor starts on the first data row, then moves past any read-only columns.
    g->MoveTo(2, 1);
    SkipReadOnlyCols(g);
}

// When the goods has no record in the groups query, the group codes and FColourFlag keep their
// earlier values. The sub-code list is loaded into CdsZm either way, and FColourFlag is set to 1
// only when f_yshs is 1.
bool TFrmFzhsBInput::ReadGoodsGroups() {
    TClientDataSet groups;
    if (!RunInto(FServer, GoodsGroupsSql + QuotedStr(FGoodsCode), groups))
        return false;
    if (groups.RecordCount() > 0) {
        groups.First();
        FSizeGroup = Trim(groups.FieldByName(QStringLiteral("f_cmzbm"))->AsString());
        FColourGroup = Trim(groups.FieldByName(QStringLiteral("f_yszbm"))->AsString());
        FColourFlag = groups.FieldByName(QStringLiteral("f_yshs"))->AsInteger() == 1 ? 1 : 0;
    }
    return RunInto(FServer, GoodsSubCodesSql + QuotedStr(FGoodsCode), CdsZm);
}

// When both flags are 0, loading stops before any query and without a message, so the dialog
// closes silently. CdsKzbz is fetched once and reused while it stays active; the size and colour
// lists are closed and fetched again on every load.
bool TFrmFzhsBInput::LoadGroups() {
    CdsCm.Close();
    CdsYs.Close();
    if (FSubCodeFlag == 0 && FColourFlag == 0)
        return false;
    if (!CdsKzbz.Active()) {
        const bool codes = FSubCodeFlag == 1 || FColourFlag == 1;
        QString sql;
        if (codes && FBatchFlag == 1)
            sql = SubCodeFlagsSql + QStringLiteral(" union") + BatchFlagsSql;
        else if (codes)
            sql = SubCodeFlagsSql;
        else if (FBatchFlag == 1)
            sql = BatchFlagsSql;
        if (sql.isEmpty()) {
            CdsKzbz.Close();
            return false;
        }
        if (!RunInto(FServer, sql, CdsKzbz))
            return false;
    }
    // The groups are read only when both group codes are empty. A failure there reports the size
    // error message.
    if (FSizeGroup.isEmpty() && FColourGroup.isEmpty() && !ReadGoodsGroups()) {
        Fail(SizesFailed);
        return false;
    }
    // Sizes are read only when FSubCodeFlag is 1, and colours only when FColourFlag is 1, each
    // from its own group code.
    if (FSubCodeFlag == 1 && !RunInto(FServer, SizesSql + QuotedStr(FSizeGroup), CdsCm)) {
        Fail(SizesFailed);
        return false;
    }
    if (FColourFlag == 1 && !RunInto(FServer, ColoursSql + QuotedStr(FColourGroup), CdsYs)) {
        Fail(ColoursFailed);
        return false;
    }
    return true;
}

bool TFrmFzhsBInput::IsCombinationOffered(const QString& size, const QString& colour, QString& code,
                                          QString& name) {
    // A size without colours stands for a sub-code only when the goods has exactly one of that size:
    // otherwise the line would lose the colour that tells them apart.
    int found = 0;
    // Every CdsZm record is scanned, and code and name keep the last match. When FColourFlag is 0
    // the colour is ignored. For example, size M recorded once with red and once with blue counts
    // 2 matches, so M is not offered.
    if (CdsZm.Active()) {
        for (CdsZm.First(); !CdsZm.Eof(); CdsZm.Next()) {
            if (Trim(CdsZm.FieldByName(QStringLiteral("f_cmbm"))->AsString()) != size)
                continue;
            if (FColourFlag == 1 && Trim(CdsZm.FieldByName(QStringLiteral("f_ysbm"))->AsString()) != colour)
                continue;
            ++found;
            code = Trim(CdsZm.FieldByName(QStringLiteral("f_zmbm"))->AsString());
            name = Trim(CdsZm.FieldByName(QStringLiteral("f_zmmc"))->AsString());
        }
    }
    return found == 1;
}

// When there are both sizes and colours, rows are their cross product with the colour changing
// slowest: 2 colours and 3 sizes give 6 rows, sizes 1 to 3 with colour 1 and then with colour 2.
// Otherwise the sizes come first, each alone, followed by the colours, each alone.
void TFrmFzhsBInput::FillRows() {
    const std::vector<TCodeName> sizes = FSubCodeFlag == 1 ? Rows(CdsCm) : std::vector<TCodeName>();
    const std::vector<TCodeName> colours = FColourFlag == 1 ? Rows(CdsYs) : std::vector<TCodeName>();
    std::vector<std::pair<TCodeName, TCodeName>> combos; // size, colour
    if (!sizes.empty() && !colours.empty()) {
        for (const TCodeName& colour : colours)
            for (const TCodeName& size : sizes)
                combos.push_back({size, colour});
    } else {
        for (const TCodeName& size : sizes)
            combos.push_back({size, {}});
        for (const TCodeName& colour : colours)
            combos.push_back({{}, colour});
    }
    // FRowCount counts every combination, offered or not. The grid grows to that count plus 2
    // rows, one for the header and one spare.
    FRowCount = int(combos.size());
    TAdvColumnGrid* g = ui->sgdInput;
    if (g->RowCount() < FRowCount + 2)
        g->SetRowCount(FRowCount + 2);
    FRowSubCodes.assign(combos.size(), {});
    for (int n = 1; n <= FRowCount; ++n) {
        const auto& [size, colour] = combos[n - 1];
        QString code, name;
        // Rows that are not offered are left blank and keep an empty code, which also blocks
        // editing them.
        if (!IsCombinationOffered(size.Code, colour.Code, code, name))
            continue;
        // When the sub-code has no name, the row's name becomes the size name followed by the
        // colour name.
        FRowSubCodes[n - 1] = {code, name.isEmpty() ? size.Name + colour.Name : name};
        g->SetCells(ColWholeUnit, n, FWholeUnit);
        g->SetCells(ColBaseUnit, n, FBaseUnit);
        g->SetCells(2, n, size.Code);
        g->SetCells(3, n, size.Name);
        g->SetCells(4, n, colour.Code);
        g->SetCells(5, n, colour.Name);
    }
}

void TFrmFzhsBInput::FormClose(TCloseAction& action) {
    // The column layout is saved on every close, including the close that follows a failed load.
    SaveColumnLayout(*ui->sgdInput, IniFileName, FIniSection);
    // The caller reads the grid and then frees the dialog.
    action = caHide;
}

void TFrmFzhsBInput::btnSaveBillClick() {
    // Save only sets the result and closes; reading the typed quantities is left to the caller.
    ModalResult = BatchEntryOk;
    Close();
}

void TFrmFzhsBInput::btnExitClick() {
    ModalResult = BatchEntryCancel;
    Close();
}

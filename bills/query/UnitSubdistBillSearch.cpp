/*
 * Runs the posted-bill query in detail or in one of several summaries and shows the rows in the
 * grid dgdView over the data set cdspass. The constructor builds cdspass's fixed fields and the
 * grid columns. FormCreate then loads the system parameters, adds the auxiliary columns and
 * restores the saved layout of the current mode. 重查 checks the date range, lets the grid collect
 * conditions, builds SQL from a TBillSearchRequest and loads the answer into cdspass, then
 * refreshes the footer count and totals, the cost masks and the condition memo. Filter, preview
 * and print work on what cdspass holds, and the mode combo swaps saved column layouts.
 */
#include "UnitSubdistBillSearch.h"

#include "AdvColumnGrid.h"
#include "AdvDBEh.h"
#include "BillColumns.h"
#include "Dialogs.h"
#include "FlatControls.h"
#include "FormClicks.h"
#include "Forms.h"
#include "Troppop.h"
#include "UnitColorScheme.h"
#include "UnitFzhsClass.h"
#include "UnitHint.h"
#include "UnitSubdistSearch.h"
#include "UnitVeyraClass.h"
#include "global.h"
#include "ui_UnitSubdistBillSearch.h"

#include <QApplication>
#include <QDate>
#include <QKeyEvent>
#include <QMenu>
#include <QToolButton>

#include <optional>

// Global handle to the form; as a QPointer it reads null once the form is destroyed.
QPointer<TFrmSubdist2BillSearch> FrmSubdist2BillSearch;

namespace {

const QString FormCaption = QStringLiteral("代配单明细查询");
const QString ErrorCaption = QStringLiteral("错误");
const QString WarningCaption = QStringLiteral("警告");
const QString InfoCaption = QStringLiteral("提示");
// The three warnings of btnSearchClick's date checks, given in the order the checks run.
const QString BeforeStartMonthText = QStringLiteral("起始入账年月不能小于启用年月!");
const QString AfterTodayText = QStringLiteral("结束入账日期不能大于当前日期!");
const QString StartAfterEndText = QStringLiteral("起始入账日期不能大于结束入账日期!");
const QString NoDialectText = QStringLiteral("明细查询不支持此数据库类型:");
const QString UnspecifiedError = QStringLiteral("未指定的错误");
// Appended only when a caught exception's text equals UnspecifiedError.
const QString TooMuchDataSuffix = QStringLiteral(",可能原因数据量较大,请分段查询！");
const QString PrintConfirmText = QStringLiteral("请准备好打印机，进行打印!");
// The right code passed to CheckUserRight in StartUp; holders see cost prices and amounts in every
// mode.
const QString CostRight = QStringLiteral("9001");
const QString DateFormat = QStringLiteral("yyyy-MM-dd");

// Caption, field map, aliases and help passed together to the grid's query-condition dialog in
// btnSearchClick.
const QString QueryCaption = QStringLiteral("代配单查询条件设置：");
// Maps the output names f_gysmc and f_nbgysmc to f_csmc, the column that csda and nbgys supply
// under those names in the SQL.
const QString QueryFieldMap = QStringLiteral("f_gysmc:=f_csmc;f_nbgysmc:=f_csmc");
// Field tags line up with 1-based positions in this list: f_djh's 1 is zb, f_spmc's 3 is spda,
// f_bmmc's 4 is bmda, f_nbgysmc's 6 is nbgys.
const QString QueryAliases = QStringLiteral("zb,cb,spda,bmda,csda,nbgys,ysda,cmda,yszda,cmzda");
const QString QueryHelp = QStringLiteral("批号核算: 1 是;0 否\r颜色核算: 1 是;0 否\r尺码核算: 1 是;0 否");
const QString FilterCaption = QStringLiteral("代配单过滤");

// Row backgrounds alternate between these two by record number in OnGetCellParams.
constexpr TColor OddRowColour = 16762052;
constexpr TColor EvenRowColour = 16768477;
constexpr TColor TitleColour = clGreen;

// The lines of the help popup that btnHandClick opens.
const QStringList HelpLines = {
    QStringLiteral("快捷键："),           QStringLiteral("    重  查: F2"),
    QStringLiteral("    选  项: F3"),     QStringLiteral("    条  件: Ctrl+S(显示查询条件)"),
    QStringLiteral("    预  览: Ctrl+V"), QStringLiteral("    打  印: Ctrl+P"),
    QStringLiteral("    退  出: ESC")};

enum TKindOfField { kString, kInteger, kFloat };

// One fixed field of cdspass: Size matters only for string fields, and Visible sets both the
// field's and its grid column's visibility.
struct TQueryField {
    const char* Name;
    const char* Label;
    TKindOfField Kind;
    int Size;
    const char* Format; // "q": the quantity format
    int Tag;
    bool Visible;
};

// The order here is the data set's field order; the grid's column order comes from GridColumns
// instead.
const TQueryField QueryFields[] = {
    {"f_djh", "单据号", kString, 10, "", 1, true},
    {"f_spbm", "商品编码", kString, 20, "", 2, true},
    {"f_spmc", "商品名称", kString, 60, "", 3, true},
    {"f_sphh", "商品货号", kString, 20, "", 3, true},
    {"f_zdrq", "制单日期", kString, 8, "", 1, true},
    {"f_rzrq", "入账日期", kString, 8, "", 1, false},
    {"f_zdrbm", "制单人编码", kString, 8, "", 1, true},
    {"f_zdrmc", "制单人名称", kString, 8, "", 1, true},
    {"f_bmbm", "部门编码", kString, 20, "", 1, true},
    {"f_bmmc", "部门名称", kString, 20, "", 4, true},
    {"f_yhdh", "运货单号", kString, 12, "", 1, true},
    {"f_gysbm", "供应商编码", kString, 12, "", 1, true},
    {"f_gysmc", "供应商名称", kString, 60, "", 5, true},
    {"f_jldw", "计量单位", kString, 20, "", 0, false},
    {"f_gjzsl", "购进数量|整件", kInteger, 0, "", 0, false},
    {"f_gjlsl", "购进数量|零头", kFloat, 0, "q", 0, false},
    {"f_gjsl", "购进数量|合计", kFloat, 0, "q", 2, true},
    {"f_gjdj", "无税进价", kFloat, 0, "0.0000", 2, false},
    {"f_gjje", "无税金额", kFloat, 0, "0.00", 2, false},
    {"f_hsdj", "含税进价", kFloat, 0, "0.00", 0, false},
    {"f_hsje", "含税金额", kFloat, 0, "0.00", 0, false},
    {"f_jxcj", "进销差价", kFloat, 0, "0.00", 0, false},
    {"f_sl", "税率", kFloat, 0, "#.##%", 2, true},
    {"f_lsdj", "零售单价", kFloat, 0, "0.0000", 2, false},
    {"f_lsje", "零售金额", kFloat, 0, "0.00", 2, false},
    {"f_scrq", "生产日期", kString, 10, "", 2, true},
    {"f_dqrq", "到期日期", kString, 8, "", 2, true},
    {"f_thyybm", "退货原因编码", kString, 4, "", 2, false},
    {"f_yymc", "原因内容", kString, 60, "", 0, false},
    {"f_ysbz", "验收备注", kString, 60, "", 2, true},
    {"f_zpbz", "赠品标志", kString, 5, "", 2, true},
    {"f_nbgysbm", "内部供应商编码", kString, 15, "", 1, true},
    {"f_nbgysmc", "内部供应商名称", kString, 50, "", 6, true},
};

// The grid's columns before the auxiliary columns go in; f_zpbz is hidden.
const char* const GridColumns[] = {
    "f_djh",  "f_spbm",    "f_spmc",    "f_sphh", "f_zdrq",  "f_rzrq",  "f_zdrbm", "f_zdrmc", "f_bmbm",
    "f_bmmc", "f_nbgysbm", "f_nbgysmc", "f_yhdh", "f_gysbm", "f_gysmc", "f_jldw",  "f_gjzsl", "f_gjlsl",
    "f_gjsl", "f_gjdj",    "f_gjje",    "f_hsdj", "f_hsje",  "f_jxcj",  "f_sl",    "f_lsdj",  "f_lsje",
    "f_scrq", "f_dqrq",    "f_thyybm",  "f_yymc", "f_ysbz",  "f_zpbz"};
// These columns get sum footers, recomputed by SumListRecalc after each query and each filter.
const char* const SumColumns[] = {"f_gjzsl", "f_gjlsl", "f_gjsl", "f_gjje", "f_hsje", "f_jxcj", "f_lsje"};

// The auxiliary descriptors the query shows, and the alias position of each descriptor's conditions.
const int AuxDescriptors[] = {1, 2, 4, 7, 8};
// Indexed by descriptor number minus one, so only entries 1, 2, 4, 7 and 8 are read: descriptor 7
// takes 2 (cb), descriptor 8 takes 8 (cmda).
const int AuxTags[] = {3, 3, 3, 2, 3, 3, 2, 8, 2, 7, 10, 9};

} // namespace

// The output is written only on success, and as eight fixed-width digits, so later plain string
// comparisons order dates correctly.
bool ReadBillSearchDate(const QString& text, QString& yyyymmdd) {
    QDate d;
    if (!TFlatDateTimePicker::ReadDate(text, d))
        return false;
    yyyymmdd = d.toString(QStringLiteral("yyyyMMdd"));
    return true;
}

// Builds everything that needs no server; ReportTitle starts at the title of mode 0, matching the
// combo's first item.
TFrmSubdist2BillSearch::TFrmSubdist2BillSearch(QWidget* owner)
    : TFrmBase(owner), ui(new Ui::TFrmSubdist2BillSearch), PrintSource(nullptr),
      ReportTitle(BillSearchReportTitles()[0]) {
    ui->setupUi(PanelMain());
    // Assigned here, not in the initializer list, because dgdView exists only after setupUi.
    PrintSource = TRMDBGridEhSource(ui->dgdView);
    // A printout continued across pages repeats what names each line.
    PrintSource.KeyFields = {QStringLiteral("f_djh"), QStringLiteral("f_spbm"), QStringLiteral("f_spmc")};
    PrintDG.Grid = &PrintSource;
    PrintDG.PreviewOwner = this;
    setWindowTitle(FormCaption);

    // Print menu: each action's data (1 all, 2 sums only) tells MAllClick which one fired; with
    // MenuButtonPopup the button itself prints and its arrow opens the menu.
    MenuDyfs = new QMenu(this);
    MAll = MenuDyfs->addAction(QStringLiteral("标准打印"));
    MAll->setData(1);
    MAll->setCheckable(true);
    Msum = MenuDyfs->addAction(QStringLiteral("只打合计"));
    Msum->setData(2);
    Msum->setCheckable(true);
    ui->btnPrint->setMenu(MenuDyfs);
    ui->btnPrint->setPopupMode(QToolButton::MenuButtonPopup);
    // Checkable so its pressed state can mirror whether the condition memo is shown.
    ui->btnShow->setCheckable(true);

    ui->CBselect->addItems(BillSearchModeNames());
    ui->CBselect->setCurrentIndex(0);
    ui->MemoCondition->setVisible(false);

    TAdvDBGridEh* g = ui->dgdView;
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setFixedColor(TitleColour);
    g->setTitleFontColor(clWhite);
    // One footer row: column 0 later shows the record count, the SumColumns show totals.
    g->SetFooterRowCount(1);
    g->setFooterColor(clYellow);
    g->SortMarking = true;
    g->MultiSortMarking = true;
    g->AutoSorted = true;

    RopHelp = new TRopWin(this);
    RopHelp->Lines = HelpLines;

    // Fields and columns first; ConnectHandlers then filters every widget that setupUi created.
    CreateQueryFields();
    ConnectHandlers();
}

TFrmSubdist2BillSearch::~TFrmSubdist2BillSearch() {
    ui->dgdView->SetDataSet(nullptr);
    delete ui;
}

// Each field's kind maps to ftString, ftInteger or ftFloat. Columns are then added in GridColumns
// order, each looking up its definition by name for label and visibility: f_rzrq has Visible
// false, so its column starts hidden, while f_zpbz is hidden explicitly although its field is
// visible.
void TFrmSubdist2BillSearch::CreateQueryFields() {
    for (const TQueryField& f : QueryFields) {
        const TFieldType type = f.Kind == kString ? ftString : f.Kind == kInteger ? ftInteger : ftFloat;
        TField* field = cdspass.AddField(QLatin1String(f.Name), type, f.Size);
        field->DisplayLabel = QString::fromUtf8(f.Label);
        field->DisplayFormat = QString::fromUtf8(f.Format);
        field->Tag = f.Tag;
        field->Visible = f.Visible;
    }
    TAdvDBGridEh* g = ui->dgdView;
    g->SetDataSet(&cdspass);
    for (const char* name : GridColumns) {
        const TQueryField* def = nullptr;
        for (const TQueryField& f : QueryFields)
            if (qstrcmp(f.Name, name) == 0)
                def = &f;
        TColumnEh* column = g->Columns().AddField(QLatin1String(name), QString::fromUtf8(def->Label), 80);
        column->SetVisible(def->Visible && qstrcmp(name, "f_zpbz") != 0);
        column->Title.Color = TitleColour;
    }
    for (const char* name : SumColumns)
        g->Columns().FindByFieldName(QLatin1String(name))->Footer.ValueType = fvtSum;
    // Column 0 stays f_djh, since auxiliary columns are moved no lower than position 4; its footer
    // receives the "合计:N条" text.
    g->Columns()[0]->Footer.ValueType = fvtStaticText;
}

void TFrmSubdist2BillSearch::ConnectHandlers() {
    ConnectClicks<TFrmSubdist2BillSearch>(this, {{ui->btnSearch, &TFrmSubdist2BillSearch::btnSearchClick},
                                                 {ui->ButFilter, &TFrmSubdist2BillSearch::ButFilterClick},
                                                 {ui->btnChoose, &TFrmSubdist2BillSearch::btnChooseClick},
                                                 {ui->btnShow, &TFrmSubdist2BillSearch::btnShowClick},
                                                 {ui->btnPreview, &TFrmSubdist2BillSearch::btnPreviewClick},
                                                 {ui->btnPrint, &TFrmSubdist2BillSearch::btnPrintClick},
                                                 {ui->btnHand, &TFrmSubdist2BillSearch::btnHandClick},
                                                 {ui->btnExit, &TFrmSubdist2BillSearch::btnExitClick}});
    // Both print actions share MAllClick, which tells them apart by the sender's data.
    for (QAction* item : {MAll, Msum})
        connect(item, &QAction::triggered, this, Guarded(this, [this, item](bool) { MAllClick(item); }));
    // activated fires only on a user's choice, so CBselectChange's own setCurrentIndex does not
    // re-enter it.
    connect(ui->CBselect, &QComboBox::activated, this, Guarded(this, [this](int) { CBselectChange(); }));
    // A day the calendar lacks is refused at once with the message the date check of 重查 gives.
    for (TFlatDateTimePicker* box : {ui->edtrzrq_b, ui->edtrzrq_e})
        connect(box, &TFlatDateTimePicker::dateRefused, this, Guarded(this, [this] {
                    MessageBoxA(WindowHandle(this), BadInputText, ErrorCaption, MB_OK | MB_ICONERROR);
                }));

    TAdvDBGridEh* g = ui->dgdView;
    g->OnDblClick = [this](TDBGridEh*) { dgdViewDblClick(); };
    // Odd record numbers take OddRowColour and even ones EvenRowColour: records 1 and 3 match, 2
    // and 4 match.
    g->OnGetCellParams = [](TDBGridEh*, TColumnEh*, int recNo, TColor& background) {
        background = recNo % 2 == 1 ? OddRowColour : EvenRowColour;
    };
    // Only widgets existing now get the filter; widgets added under PanelMain later bypass the key
    // preview.
    for (QWidget* w : PanelMain()->findChildren<QWidget*>())
        w->installEventFilter(this);
}

// FormKeyDown sets key to 0 when it handles a key; the event is then swallowed so the focused
// control does not act on it too, and any other key goes on to the base filter.
bool TFrmSubdist2BillSearch::eventFilter(QObject* watched, QEvent* e) {
    auto* control = qobject_cast<QWidget*>(watched);
    if (e->type() == QEvent::KeyPress && control && PanelMain()->isAncestorOf(control)) {
        auto* k = static_cast<QKeyEvent*>(e);
        int key = k->key();
        GuardEvent(this, [&] { FormKeyDown(key, k->modifiers()); });
        if (key == 0)
            return true;
    }
    return TFrmBase::eventFilter(watched, e);
}

// ---- start-up, showing and closing ------------------------------------------------------------------

void TFrmSubdist2BillSearch::FormCreate() {
    // An exception while starting closes the form with its message instead of leaving it half set up.
    try {
        StartUp();
    } catch (const std::exception& e) {
        ShowException(this, e);
        // FormShow sees this flag and closes the form once it has been shown.
        CreateFailed = true;
    }
}

// Reset first so a run that succeeds clears a failure left from before. FZybm is filled in before
// LoadSystemParams, which receives FSysInfo.
void TFrmSubdist2BillSearch::StartUp() {
    CreateFailed = false;
    Service = std::make_unique<TVeyraClass>(Context(), WindowHandle(this));
    FSysInfo.FZybm = Context().OperatorCode;
    QString errorText;
    // On failure the form keeps only its empty grid and closes at FormShow.
    if (!Service->LoadSystemParams(FSysInfo, SysParamsBillSearchForm, errorText)) {
        MessageBoxA(WindowHandle(this), errorText, ErrorCaption, MB_OK | MB_ICONERROR);
        CreateFailed = true;
        return;
    }
    // FDqrq is read as yyyyMMdd; both pickers start at the host's current date.
    const QDate today = QDate::fromString(FSysInfo.FDqrq, QStringLiteral("yyyyMMdd"));
    ui->edtrzrq_b->setDate(today);
    ui->edtrzrq_e->setDate(today);
    // Replaces the "q" placeholder of both quantity fields with the system's quantity format.
    cdspass.FindField(QStringLiteral("f_gjlsl"))->DisplayFormat = FSysInfo.FSljd;
    cdspass.FindField(QStringLiteral("f_gjsl"))->DisplayFormat = FSysInfo.FSljd;
    // The auxiliary columns must exist before LoadColumnLayout so the saved layout can place them
    // too.
    AddAuxQueryColumns();
    // Mode 0 reads section "Subdist2Bill0", mode 3 reads "Subdist2Bill3".
    ui->dgdView->LoadColumnLayout(IniFileName, BillSearchIniSection + QString::number(QueryMode), QString());
    MAll->setChecked(true);
    Msum->setChecked(false);
    CostVisible = Context().Server.CheckUserRight(Context().OperatorCode, CostRight);
    // The batch and sub-code options apply only to mode 1, the per-goods summary.
    ShowSummaryOptions(ui->CBselect->currentIndex() == 1);
    // Runs last so the auxiliary and layout-restored columns also get title buttons.
    SetTitleButtons();
}

// For each listed descriptor n it adds a string or integer field to cdspass, sets its tag from
// AuxTags[n-1] and its label when one is given, then adds a grid column and moves it to n+3:
// descriptors 1 and 2 land at 4 and 5, right after f_sphh, and descriptor 4 at 7, after f_zdrq.
void TFrmSubdist2BillSearch::AddAuxQueryColumns() {
    TFZHSClass aux(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), nullptr, nullptr);
    for (int n : AuxDescriptors) {
        TFzhsField def;
        aux.GetFieldDef(aux.FFields[n - 1], true, def);
        const int index = def.FieldType == FzhsStringField ? aux.AddStringField(&cdspass, def)
                                                           : aux.AddIntegerField(&cdspass, def);
        // The field is found through the name at the index the add call returned.
        TField* field = cdspass.FindField(cdspass.FieldDefs[index].Name);
        field->Tag = AuxTags[n - 1];
        if (!def.DisplayLabel.isEmpty())
            field->DisplayLabel = def.DisplayLabel;
        TColumnEh* column = ui->dgdView->Columns().AddField(def.FieldName, def.DisplayLabel, 80);
        column->Title.Color = TitleColour;
        ui->dgdView->Columns().Move(column->Index(), n + 3);
    }
}

void TFrmSubdist2BillSearch::SetTitleButtons() {
    for (int c = 0; c < ui->dgdView->Columns().Count(); ++c)
        ui->dgdView->Columns()[c]->Title.TitleButton = true;
}

// base is the bottom edge of the combo; shown options add the checkbox height and a 10-pixel
// margin, hidden ones only 5. With the combo at y 10 and height 20 and checkboxes 17 high, the
// panel gets 47 or 25.
void TFrmSubdist2BillSearch::ShowSummaryOptions(bool on) {
    const int base = ui->CBselect->y() + ui->CBselect->height();
    ui->ChkSpcm->setVisible(on);
    ui->ChkSpph->setVisible(on);
    ui->LabSphz->setVisible(on);
    ui->PanelYM->setFixedHeight(on ? base + ui->ChkSpph->height() + 10 : base + 5);
}

// FormShow runs on the first show only; showing the form again after a hide does not repeat it.
void TFrmSubdist2BillSearch::showEvent(QShowEvent* e) {
    TFrmBase::showEvent(e);
    if (FShownOnce)
        return;
    FShownOnce = true;
    FormShow();
}

void TFrmSubdist2BillSearch::FormShow() {
    if (CreateFailed) {
        // Queued so the close happens after the show event returns rather than inside it.
        QMetaObject::invokeMethod(
            this, [this] { Close(); }, Qt::QueuedConnection);
        return;
    }
    // The keys (F2, Esc...) work at once, without a click into the form first.
    ui->dgdView->setFocus();
}

void TFrmSubdist2BillSearch::FormClose(TCloseAction& action) {
    // The layout is taken from the grid as it stands without its data; the close goes on whatever the write
    // does.
    ui->dgdView->SetDataSet(nullptr);
    cdspass.Close();
    if (!CreateFailed)
        WriteSettingsOnClose([this] {
            ui->dgdView->SaveColumnLayout(IniFileName, BillSearchIniSection + QString::number(QueryMode),
                                          QString());
        });
    Service.reset();
    // Cleared only after the save above has used the current mode for its section name.
    QueryMode = 0;
    TFrmBase::FormClose(action);
}

// ---- commands -----------------------------------------------------------------------------------------

void TFrmSubdist2BillSearch::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
    const bool ctrl = shift & Qt::ControlModifier;
    // Ctrl combinations are tested before the plain keys.
    if (ctrl && key == Qt::Key_P)
        btnPrintClick();
    else if (ctrl && key == Qt::Key_V)
        btnPreviewClick();
    else if (key == Qt::Key_Escape)
        btnExitClick();
    else if (key == Qt::Key_F2)
        btnSearchClick();
    else if (key == Qt::Key_F3)
        btnChooseClick();
    else if (key == Qt::Key_F4 || (ctrl && key == Qt::Key_S)) // the help popup names Ctrl+S
        btnShowClick();
    else
        return;
    // Tells eventFilter the key was handled.
    key = 0;
}

QString TFrmSubdist2BillSearch::DateRangeText() const {
    // Empty until a query has succeeded, so conditions then print without a date line.
    if (StartDateText.isEmpty())
        return QString();
    return QStringLiteral("入账日期:") + StartDateText + QStringLiteral("至") + EndDateText;
}

QString TFrmSubdist2BillSearch::ConditionHeadingText() const {
    QString text;
    // The grid merges the date range with its own query and filter conditions into one text.
    ui->dgdView->ConditionText(DateRangeText(), text);
    return text;
}

void TFrmSubdist2BillSearch::SetCostFormats(int mode) {
    // Costs show when the user holds the right or the mode is 2 or above; without the right, modes
    // 0 and 1 get the masked formats. Mode 1 is masked, mode 3 shown.
    const bool show = CostVisible || mode >= 2;
    cdspass.FindField(QStringLiteral("f_gjdj"))->DisplayFormat = show ? PriceFormat : MaskedPrice;
    for (const char* name : {"f_gjje", "f_hsdj", "f_hsje", "f_jxcj"})
        cdspass.FindField(QLatin1String(name))->DisplayFormat = show ? AmountFormat : MaskedAmount;
}

void TFrmSubdist2BillSearch::btnSearchClick() {
    ui->dgdView->setFocus();
    QString s, e;
    if (!ReadBillSearchDate(ui->edtrzrq_b->text(), s) || !ReadBillSearchDate(ui->edtrzrq_e->text(), e)) {
        MessageBoxA(WindowHandle(this), BadInputText, ErrorCaption, MB_OK | MB_ICONERROR);
        return;
    }
    const auto warn = [this](const QString& text) {
        MessageBoxA(WindowHandle(this), text, WarningCaption, MB_OK | MB_ICONWARNING);
    };
    // The first six digits give the start month, compared as text with FQyny; equal-width digit
    // strings compare the way their numbers do.
    if (s.left(6) < FSysInfo.FQyny)
        return warn(BeforeStartMonthText);
    // FDqrq is the host's current date.
    if (e > FSysInfo.FDqrq)
        return warn(AfterTodayText);
    if (s > e)
        return warn(StartAfterEndText);
    // Without a head of its own dialect the text would be no query: refuse it plainly.
    if (!BillSearchDialectKnown(FSysInfo.FDbType))
        return warn(NoDialectText + FSysInfo.FDbType);

    TBillSearchRequest request;
    request.DbType = FSysInfo.FDbType;
    // qMax turns the -1 of an empty combo into mode 0.
    request.Mode = qMax(0, ui->CBselect->currentIndex());
    request.ByBatch = ui->ChkSpph->isChecked();
    request.BySubCode = ui->ChkSpcm->isChecked();
    request.StartDate = s;
    request.EndDate = e;

    try {
        // The dialog writes the conditions into request.Condition; a false return means no query
        // is run.
        if (!ui->dgdView->ExecuteQuery(request.Condition, QueryCaption, QueryAliases, QueryHelp,
                                       QueryFieldMap))
            return;
        const QString sql = BuildBillSearchSql(request);
        // The application window is told before the long query, and the form repaints so it is
        // drawn before the call blocks.
        SendMessageA(Context().AppHandle, WM_BEFORELONGQUERY, 0, 0);
        repaint();
        QVariant result;
        // Held in an optional so the wait notice can be dismissed before the error list shows;
        // otherwise it goes at the end of the try block.
        std::optional<TPleaseWait> wait(std::in_place, this);
        if (!Context().Server.OpenRecordset(sql, result)) {
            wait.reset();
            ShowErrorList(WindowHandle(this), result);
            return;
        }
        // The data set, holding the answer alone, takes its columns over instead of copying them.
        TRecordsetRef answer = VarToRecordset(result);
        result.clear();
        cdspass.SetRecordset(std::move(answer));
        // The masks and the texts that describe the rows change only with the rows themselves.
        SetCostFormats(request.Mode);
        // The dates shown in the condition text and the report are in yyyy-MM-dd form.
        StartDateText = QDate::fromString(s, QStringLiteral("yyyyMMdd")).toString(DateFormat);
        EndDateText = QDate::fromString(e, QStringLiteral("yyyyMMdd")).toString(DateFormat);
        ui->dgdView->AcceptQueryConditions();
        // Column 0's footer shows the row count, for example "合计:12条" for 12 rows.
        ui->dgdView->Columns()[0]->Footer.Value =
            QStringLiteral("合计:") + QString::number(cdspass.RecordCount()) + QStringLiteral("条");
        ui->dgdView->SumListRecalc();
        ui->MemoCondition->clear();
        ui->MemoCondition->appendPlainText(ConditionHeadingText());
    } catch (const std::exception& ex) {
        // A library Exception supplies its own message; any other exception's what() is read in
        // the local 8-bit encoding.
        const auto* x = dynamic_cast<const Exception*>(&ex);
        QString text = x ? x->Message() : QString::fromLocal8Bit(ex.what());
        if (text == UnspecifiedError)
            text += TooMuchDataSuffix;
        MessageBoxA(WindowHandle(this), text, ErrorCaption, MB_OK | MB_ICONERROR);
    }
}

// A cancelled filter changes nothing; otherwise the count, totals and condition memo are refreshed
// the same way as after a query.
void TFrmSubdist2BillSearch::ButFilterClick() {
    if (!ui->dgdView->ExecuteFilter(FilterCaption, QString(), false))
        return;
    ui->dgdView->Columns()[0]->Footer.Value =
        QStringLiteral("合计:") + QString::number(cdspass.RecordCount()) + QStringLiteral("条");
    ui->dgdView->SumListRecalc();
    ui->MemoCondition->clear();
    ui->MemoCondition->appendPlainText(ConditionHeadingText());
}

void TFrmSubdist2BillSearch::btnChooseClick() {
    ui->dgdView->ChooseColumns();
}

// The button's checked state follows the memo's visibility.
void TFrmSubdist2BillSearch::btnShowClick() {
    const bool show = !ui->MemoCondition->isVisible();
    ui->MemoCondition->setVisible(show);
    ui->btnShow->setChecked(show);
}

void TFrmSubdist2BillSearch::PrepareReportVariables() {
    // isHidden is true only when the memo was hidden explicitly, so the memo counts as shown even
    // while the form itself is not on screen.
    const bool withConditions = !ui->MemoCondition->isHidden();
    PrintDG.Variables.Set(QStringLiteral("Oper"), FSysInfo.FZymc);
    PrintDG.Variables.Set(QStringLiteral("Date"), FSysInfo.FDqrq);
    // The time of day, whether the host writes the date before it with separators or without.
    const QString& now = FSysInfo.FDqsj;
    // With a blank, the eight characters after it are taken ("yyyy-MM-dd hh:mm:ss"); without one,
    // characters 8 to 15 are taken ("yyyyMMddhh:mm:ss").
    const qsizetype blank = now.indexOf(QLatin1Char(' '));
    PrintDG.Variables.Set(QStringLiteral("Time"), blank >= 0 ? now.mid(blank + 1, 8) : now.mid(8, 8));
    PrintDG.Variables.Set(QStringLiteral("Title"), ReportTitle);
    PrintDG.Variables.Set(QStringLiteral("Condi"), withConditions ? ConditionHeadingText() : QString());
    // 18 pixels per memo line plus 28: three lines give 82; without conditions the header is 40.
    PrintDG.PageHeaderHeight = withConditions ? 18 * ui->MemoCondition->blockCount() + 28 : 40;
}

namespace {

// The titles print black on white paper; the screen keeps them white on green.
class TTitleFontForReport {
public:
    // Black titles last for the object's lifetime; the destructor restores white even when the
    // report call throws.
    explicit TTitleFontForReport(TDBGridEh* grid) : FGrid(grid) { FGrid->setTitleFontColor(clBlack); }
    ~TTitleFontForReport() { FGrid->setTitleFontColor(clWhite); }
    TTitleFontForReport(const TTitleFontForReport&) = delete;
    TTitleFontForReport& operator=(const TTitleFontForReport&) = delete;

private:
    TDBGridEh* FGrid;
};

} // namespace

void TFrmSubdist2BillSearch::btnPreviewClick() {
    // Nothing happens before a query has opened cdspass.
    if (!cdspass.Active())
        return;
    TTitleFontForReport black(ui->dgdView);
    PrepareReportVariables();
    // A preview always shows the full rows, whichever print item is checked.
    PrintDG.ShowMasterData = false;
    PrintDG.ShowReport();
}

void TFrmSubdist2BillSearch::btnPrintClick() {
    if (!cdspass.Active())
        return;
    if (MessageBoxA(WindowHandle(this), PrintConfirmText, InfoCaption, MB_OKCANCEL | MB_ICONINFORMATION) !=
        IDOK)
        return;
    TTitleFontForReport black(ui->dgdView);
    PrepareReportVariables();
    // Only the "只打合计" item prints the sums-only form.
    PrintDG.ShowMasterData = Msum->isChecked();
    PrintDG.PrintReport();
}

// Data 1 selects full printing and anything else sums only; the two items stay exclusive, and
// choosing either prints at once, after the usual confirmation.
void TFrmSubdist2BillSearch::MAllClick(QAction* sender) {
    const bool all = sender->data().toInt() == 1;
    MAll->setChecked(all);
    Msum->setChecked(!all);
    btnPrintClick();
}

void TFrmSubdist2BillSearch::btnHandClick() {
    RopHelp->Execute();
}

void TFrmSubdist2BillSearch::btnExitClick() {
    Close();
}

// A blank choice falls back to mode 0. The old mode's layout is saved before QueryMode changes and
// the new one is loaded after: going from 0 to 3 saves "Subdist2Bill0" and loads "Subdist2Bill3".
void TFrmSubdist2BillSearch::CBselectChange() {
    if (ui->CBselect->currentText().trimmed().isEmpty())
        ui->CBselect->setCurrentIndex(0);
    ui->dgdView->SaveColumnLayout(IniFileName, BillSearchIniSection + QString::number(QueryMode), QString());
    QueryMode = ui->CBselect->currentIndex();
    ui->dgdView->LoadColumnLayout(IniFileName, BillSearchIniSection + QString::number(QueryMode), QString());
    ReportTitle = BillSearchReportTitles()[QueryMode];
    ShowSummaryOptions(QueryMode == 1);
}

void TFrmSubdist2BillSearch::dgdViewDblClick() {
    // Only mode 0 (detail) and mode 2 (per bill) keep f_djh, f_bmbm and f_rzrq on their rows.
    if ((QueryMode != 0 && QueryMode != 2) || !cdspass.Active() || cdspass.IsEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor whichever way the method is left, after the modal viewer closes.
    struct TRestoreCursor {
        ~TRestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restore;
    // The viewer takes the current row's department, bill number and posting month, the first six
    // characters of f_rzrq.
    std::unique_ptr<TFrmSubdist2Search> viewer(TFrmSubdist2Search::CreateModal(
        this, SharedContext(), cdspass.FieldByName(QStringLiteral("f_bmbm"))->AsString(),
        cdspass.FieldByName(QStringLiteral("f_djh"))->AsString(),
        cdspass.FieldByName(QStringLiteral("f_rzrq"))->AsString().left(6)));
    ApplyColourScheme(viewer.get());
    viewer->ShowModal();
}

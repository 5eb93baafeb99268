// The viewer's start-up, showing, closing, keys, layout and commands.
#include "UnitSubdistSearch.h"

#include "AdvColumnGrid.h"
#include "BillFormParts.h"
#include "BillHeaderPanel.h"
#include "BillLineDetails.h"
#include "ColumnLayout.h"
#include "Dialogs.h"
#include "FormClicks.h"
#include "Forms.h"
#include "Troppop.h"
#include "UnitBillPacket.h"
#include "UnitBillPrint.h"
#include "UnitChooseFields.h"
#include "UnitColorScheme.h"
#include "UnitSelectBm.h"
#include "UnitVeyraClass.h"
#include "global.h"
#include "ui_UnitSubdistSearch.h"

#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <QToolButton>

// A QPointer clears itself when the form it points at is destroyed, so testing it against null
// shows whether that viewer still exists.
QPointer<TFrmSubdist2Search> FrmSubdist2Search;

namespace {

// The embedded viewer's caption; CreateModal replaces it with ModalCaption only after its bill has
// loaded.
const QString ViewerCaption = QStringLiteral("代配单查询");
const QString ModalCaption = QStringLiteral("代配单显示");
// Both create functions show this when start-up throws, and then mark the form as failed.
const QString StartFailedText = QStringLiteral("代配单查询初始化失败！");
// The key under SearchIniSection that holds the index of the chosen print template; FormShow reads
// it and FormClose writes it back.
const QString PrintTemplateKey = QStringLiteral("PrintTemplate");

// The design columns; the auxiliary-accounting columns go in at 4.
const QStringList DesignColumns = {
    QStringLiteral("商品编码"), QStringLiteral("商品货号"),   QStringLiteral("商品条码"),
    QStringLiteral("商品名称"), QStringLiteral("整件单位"),   QStringLiteral("整件数量"),
    QStringLiteral("零头单位"), QStringLiteral("零头数量"),   QStringLiteral("无税进价"),
    QStringLiteral("无税金额"), QStringLiteral("含税进价"),   QStringLiteral("含税金额"),
    QStringLiteral("进项税金"), QStringLiteral("售价金额"),   QStringLiteral("进销差价"),
    QStringLiteral("原因编码"), QStringLiteral("原因助记符"), QStringLiteral("原因内容"),
    QStringLiteral("验收备注")};
// Pairs with DesignColumns by position, and both hold 19 entries: the constructor indexes this
// array with each column's index, so a column added to one list must be added to the other.
const int DesignWidths[] = {70, 70, 100, 140, 60, 60, 60, 60, 70, 70, 70, 70, 70, 70, 70, 60, 70, 100, 100};

// The grid's row count including the fixed header row; ClearBill has its own constant with the
// same value, so the two must change together.
constexpr int GridRows = 32;
constexpr int ModalWidth = 744;
constexpr int ModalHeight = 470;
// At the modal viewer's width the whole tool bar fits with a narrower template list.
constexpr int ModalTemplateWidth = 120;

// The keys listed are the ones FormKeyDown handles: F3 calls btnYyClick, F9 to F12 navigate, and
// Ctrl+V or Ctrl+P preview or print. A binding changed there needs its line changed here.
const QStringList HelpKeys = {QStringLiteral("快捷键："),           QStringLiteral("    选  项: F3"),
                              QStringLiteral("    首  张: F9"),     QStringLiteral("    前一张: F10"),
                              QStringLiteral("    下一张: F11"),    QStringLiteral("    末  张: F12"),
                              QStringLiteral("    预  览: Ctrl+V"), QStringLiteral("    打  印: Ctrl+P"),
                              QStringLiteral("    退  出: ESC")};

} // namespace

// Builds only the design. The constructor is private, so CreateEmbedded or CreateModal must build
// the viewer and give it its context, service and data.
TFrmSubdist2Search::TFrmSubdist2Search(QWidget* owner)
    : TBillView(owner), ui(new Ui::TFrmSubdist2Search), FNav(*this) {
    // The design is set up on PanelMain, not on the form itself, so PanelMainResize places the
    // widgets by the panel's size.
    ui->setupUi(PanelMain());
    setWindowTitle(ViewerCaption);
    ui->pnlTemplate->setMinimumSize(150, 36);
    // A tool bar that is not flat: its buttons stand out with their outline, as the other forms' do.
    for (QToolButton* button : ui->Toolbar->findChildren<QToolButton*>())
        button->setAutoRaise(false);
    SetToolVisible(ui->btndep, false);

    TAdvColumnGrid* g = ui->sgdInput;
    // Dropping every column first leaves the design columns as the only ones; SetUpFzhs adds the
    // rest during StartUp.
    g->SetColCount(0);
    for (int c = 0; c < DesignColumns.size(); ++c) {
        TGridColumnItem* col = g->Columns().Add();
        col->SetHeader(DesignColumns[c]);
        col->SetWidth(DesignWidths[c]);
    }
    AlignBillGridColumns(g);
    // Row 0 becomes the header row, so data rows start at 1. SetRow(1) and ShowLineDetails'
    // mapping from row to line both depend on this.
    g->SetFixedRows(1);
    g->SetDefaultRowHeight(19);
    g->FloatingFooter().SetVisible(true);
    g->SetRowCount(GridRows);

    // Rrt reads its data through RrtDataSet, which the header binds to cdsPrint, so templates see
    // whatever FillPrintData put there.
    Rrt.DataSet = &RrtDataSet;
    Rrt.PreviewOwner = this;
    RopHelp = new TRopWin(this);
    RopHelp->Lines = PrintHelpLines() + HelpKeys;

    // With this filter in place, each resize of the main panel runs PanelMainResize (see
    // eventFilter).
    PanelMain()->installEventFilter(this);
    // Runs after the grid is built, because the handlers attach to the grid's events.
    ConnectHandlers();
}

TFrmSubdist2Search::~TFrmSubdist2Search() {
    delete ui;
}

void TFrmSubdist2Search::ConnectHandlers() {
    ConnectClicks<TFrmSubdist2Search>(this, {{ui->btnFirst, &TFrmSubdist2Search::btnFirstClick},
                                             {ui->btnPrev, &TFrmSubdist2Search::btnPrevClick},
                                             {ui->btnNext, &TFrmSubdist2Search::btnNextClick},
                                             {ui->btnLast, &TFrmSubdist2Search::btnLastClick},
                                             {ui->btnBillNo, &TFrmSubdist2Search::btnBillNoClick},
                                             {ui->btnDate, &TFrmSubdist2Search::btnDateClick},
                                             {ui->btnYM, &TFrmSubdist2Search::btnYMClick},
                                             {ui->btndep, &TFrmSubdist2Search::btndepClick},
                                             {ui->btnYy, &TFrmSubdist2Search::btnYyClick},
                                             {ui->btnPreview, &TFrmSubdist2Search::btnPreviewClick},
                                             {ui->btnPrint, &TFrmSubdist2Search::btnPrintClick},
                                             {ui->btnhand, &TFrmSubdist2Search::btnhandClick},
                                             {ui->btnExit, &TFrmSubdist2Search::btnExitClick}});

    TAdvColumnGrid* g = ui->sgdInput;
    // Every cell selection refreshes the detail panel for the selected row. sgdInputSelectCell
    // skips this until the form is visible and has a service.
    g->OnSelectCell = [this](TAdvColumnGrid*, int col, int row, bool& canSelect) {
        sgdInputSelectCell(col, row, canSelect);
    };
    // The viewer is read-only: the grid refuses to edit any cell.
    g->OnCanEditCell = [](TAdvColumnGrid*, int, int, bool& canEdit) { canEdit = false; };
    // Only the header row gets an alignment here; data cells keep the grid's default.
    g->OnGetAlignment = [](TAdvColumnGrid*, int row, int, Qt::Alignment& alignment) {
        if (row == 0)
            alignment = Qt::AlignCenter;
    };
    // With key preview on, FormKeyDown sees each key before the focused control does. A key it
    // sets to 0 counts as handled.
    SetKeyPreview(this, {[this](QWidget*, int& key, Qt::KeyboardModifiers shift) {
                             GuardEvent(this, [&] { FormKeyDown(key, shift); });
                         },
                         nullptr});
}

// A widget of the tool bar shows and hides through its action.
void TFrmSubdist2Search::SetToolVisible(QWidget* tool, bool visible) {
    // A widget added to a QToolBar is shown and hidden through its QAction, so this finds every
    // action whose widget is tool and sets that action's visibility.
    for (QAction* a : ui->Toolbar->actions())
        if (ui->Toolbar->widgetForAction(a) == tool)
            a->setVisible(visible);
}

// ---- start-up ---------------------------------------------------------------------------------------

TFrmSubdist2Search* TFrmSubdist2Search::CreateEmbedded(QWidget* owner,
                                                       std::shared_ptr<TModuleContext> context) {
    // Every way out returns the form, even a failed one; CreateFailed then tells FormShow to close
    // it once it is shown.
    auto* form = new TFrmSubdist2Search(owner);
    form->SetContext(std::move(context));
    form->FormCreate();
    try {
        // Set before StartUp, because StartUp hands FNav.FServerRef to the auxiliary-accounting
        // binding.
        form->FNav.FServerRef = form->Context().Server;
        form->CreateFailed = false;
        // StartUp has already set CreateFailed when it returns false.
        if (!form->StartUp())
            return form;
        TsysmsgInfo& sys = form->FSysInfo;
        // The branch depends on FDwlx. "02" fixes the department to FDybm. "00" shows the
        // department button and makes the user pick one, and start-up fails if nothing is picked.
        // Any other value leaves the department empty.
        if (sys.FDwlx == QLatin1String("02")) {
            form->ui->pnlHeader->edtbmbm()->setText(sys.FDybm);
            form->FNav.FDepartment.FBmbm = sys.FDybm;
        } else if (sys.FDwlx == QLatin1String("00")) {
            form->SetToolVisible(form->ui->btndep, true);
            QString department;
            if (!form->PickDepartment(department, sys.FDqny)) {
                form->CreateFailed = true;
                return form;
            }
            form->FNav.FDepartment.FBmbm = department;
        }
        // Browsing starts in the current period, FDqny.
        form->FNav.BrowsePeriod = sys.FDqny;
        // Without templates, start-up fails and the form closes on show.
        if (!form->ReadTemplates(form->ui->lblTitle->text(), form->ui->ChkTemplate)) {
            form->CreateFailed = true;
            return form;
        }
        // With no department, and an FDwlx other than "10" or "11", the viewer starts on an empty
        // bill. Otherwise it opens the last bill. For example, FDwlx "02" with a non-empty FDybm
        // goes to Last.
        if (form->FNav.FDepartment.FBmbm.isEmpty() && sys.FDwlx != QLatin1String("10") &&
            sys.FDwlx != QLatin1String("11"))
            form->ClearBill();
        else
            form->FNav.Last();
    } catch (const std::exception&) {
        // Any std::exception from the steps above ends here; the form is still returned, marked as
        // failed.
        MessageBoxA(WindowHandle(form), StartFailedText, BillText::CaptionError, MB_OK | MB_ICONWARNING);
        form->CreateFailed = true;
    }
    return form;
}

TFrmSubdist2Search* TFrmSubdist2Search::CreateModal(QWidget* owner, std::shared_ptr<TModuleContext> context,
                                                    const QString& department, const QString& billNo,
                                                    const QString& period) {
    auto* form = new TFrmSubdist2Search(owner);
    form->SetContext(std::move(context));
    form->FormCreate();
    // Modal changes how FormClose ends and stops eventFilter from passing the owner's resizes to
    // the base form.
    form->Modal = true;
    form->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // A dialog's border: the window manager offers neither resizing nor maximizing.
    form->setFixedSize(ModalWidth, ModalHeight);
    // The main panel gets the same fixed size, so PanelMainResize lays out for 744 by 470.
    form->PanelMain()->resize(ModalWidth, ModalHeight);
    // The label and the template list each get the panel width minus twice their left offset,
    // which leaves equal margins. For example, a control at x = 5 becomes 110 wide.
    form->ui->pnlTemplate->setFixedWidth(ModalTemplateWidth);
    for (QWidget* w :
         {static_cast<QWidget*>(form->ui->lblTemplate), static_cast<QWidget*>(form->ui->ChkTemplate)})
        w->setFixedWidth(ModalTemplateWidth - 2 * w->x());
    try {
        form->FNav.FServerRef = form->Context().Server;
        form->CreateFailed = false;
        if (!form->StartUp())
            return form;
        // The caller supplies department and period directly, so the FDwlx branching of the
        // embedded viewer does not apply.
        form->FNav.FDepartment.FBmbm = department;
        form->FNav.BrowsePeriod = period;
        if (!form->ReadTemplates(form->ui->lblTitle->text(), form->ui->ChkTemplate)) {
            form->CreateFailed = true;
            return form;
        }
        // A bill that does not load fails the whole viewer; the caller still gets the form back to
        // free it.
        if (!form->LoadBill(billNo, department)) {
            form->CreateFailed = true;
            return form;
        }
        // FBillNo is recorded only after the bill has loaded, so navigation starts from the bill
        // on show.
        form->FNav.FBillNo = billNo;
        form->setWindowTitle(ModalCaption);
    } catch (const std::exception&) {
        MessageBoxA(WindowHandle(form), StartFailedText, BillText::CaptionError, MB_OK | MB_ICONWARNING);
        form->CreateFailed = true;
    }
    return form;
}

// Both create functions call this after setting FNav.FServerRef. It fails when the service does
// not start or the period check does not pass.
bool TFrmSubdist2Search::StartUp() {
    if (!StartService(SysParamsSearchForm) || !PeriodCarriedOver()) {
        CreateFailed = true;
        return false;
    }
    // The month box shows the period followed by a dash, in the same form ShowBrowsePeriod uses.
    ui->pnlHeader->edtMonth()->setText(FSysInfo.FDqny + QLatin1Char('-'));
    ui->pnlHeader->edtRzrq()->setText(FormatDashedDate(FSysInfo.FDqrq));
    // CostVisible must be known before the binding and the column hiding below, since both read
    // it.
    CostVisible = OperatorSeesCosts();
    ui->PanelB->edtzdr()->setText(FSysInfo.FZymc);

    // The packet and print field definitions come before SetUpFzhs, which gets these data sets
    // through the binding.
    DefineBillPacketFields(cdsPass, TBillLayout::Viewer);
    DefinePrintFields(cdsPrint, true);
    TFzhsFormBinding binding;
    binding.OwnerHandle = WindowHandle(this);
    binding.Server = FNav.FServerRef;
    binding.ExpiryEdit = ui->PanelB->edtdqrq_();
    binding.MainPanel = PanelMain();
    binding.CostVisible = CostVisible;
    binding.PlainDataSets = {&cdsPass};
    binding.PrintDataSets = {&cdsPrint};
    binding.LayoutSection = SearchIniSection;
    FAux = SetUpFzhs(FSysInfo, &BillLines, ui->sgdInput, binding);

    // The footer sums are set only after SetUpFzhs has added its columns to the grid.
    SetFooterSums();
    // The input tax gives the cost away as well as the prices do.
    RightHiddenColumns =
        HideCostColumns(ui->sgdInput, {BillCol::Price, BillCol::Amount, BillCol::TaxPrice, BillCol::TaxAmount,
                                       BillCol::InputTax, BillCol::Margin});
    return true;
}

// ---- showing and closing ------------------------------------------------------------------------------

void TFrmSubdist2Search::showEvent(QShowEvent* e) {
    TFrmBase::showEvent(e);
    // A show event arrives every time the window is shown again; FormShow runs only on the first.
    if (FShownOnce)
        return;
    FShownOnce = true;
    GuardEvent(this, [this] { FormShow(); });
}

void TFrmSubdist2Search::FormShow() {
    if (CreateFailed) {
        // Closed once the show has finished, as a form closing itself from its show handler is.
        QTimer::singleShot(0, this, [this] { GuardEvent(this, [this] { Close(); }); });
        return;
    }
    // The layout runs before focusing and selecting a row, so the grid already has its final size.
    PanelMainResize();
    ui->sgdInput->setFocus();
    ui->sgdInput->SetRow(1);
    ui->sgdInput->GotoEditableCol(0);
    // A stored value that is not an integer, or is negative, counts as 0. An index at or past the
    // list's end selects nothing (-1). For example, "5" with three templates gives -1, and "abc"
    // gives 0.
    QString stored = IniReadString(IniFileName, SearchIniSection, PrintTemplateKey, QStringLiteral("0"));
    if (!IsIntegerStr(stored) || stored.toLongLong() < 0)
        stored = QStringLiteral("0");
    const qint64 index = stored.toLongLong();
    ui->ChkTemplate->setCurrentIndex(index < ui->ChkTemplate->count() ? int(index) : -1);
    SetFooterSums();
}

// Runs a local event loop until the form is hidden or destroyed. The QPointer notices destruction
// during the loop, so the loop never touches a deleted form. It always returns 0.
int TFrmSubdist2Search::ShowModal() {
    setWindowModality(Qt::ApplicationModal);
    // Centred over the form that opened it, as a dialog stands.
    if (QWidget* owner = parentWidget())
        move(owner->mapToGlobal(owner->rect().center()) - rect().center());
    QEventLoop loop;
    QPointer<TFrmSubdist2Search> self(this);
    show();
    while (self && isVisible())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    return 0;
}

void TFrmSubdist2Search::FormClose(TCloseAction& action) {
    // A refused start never loaded the user's settings: writing back would overwrite them with design values.
    if (!CreateFailed)
        WriteSettingsOnClose([this] {
            SaveColumnLayout(*ui->sgdInput, IniFileName, SearchIniSection, QString(), RightHiddenColumns);
            IniWriteString(IniFileName, SearchIniSection, PrintTemplateKey,
                           QString::number(ui->ChkTemplate->currentIndex()));
        });
    // After the reset, sgdInputSelectCell stops showing details, because it checks Service.
    Service.reset();
    FreeFzhs(FAux);
    if (Modal) {
        // The caller frees the modal viewer; the host never heard of it.
        action = caHide;
        return;
    }
    // Only the embedded viewer takes the base form's close path.
    TFrmBase::FormClose(action);
}

// ---- keys and layout ------------------------------------------------------------------------------------

void TFrmSubdist2Search::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
    // The key is copied because key is set to 0 as soon as a branch handles it.
    const int pressed = key;
    // Only Ctrl+P and Ctrl+V look at modifiers. The switch below ignores them, so Shift+F9 goes to
    // the first bill just as F9 does.
    if (shift.testFlag(Qt::ControlModifier) && (pressed == Qt::Key_P || pressed == Qt::Key_V)) {
        key = 0;
        pressed == Qt::Key_P ? btnPrintClick() : btnPreviewClick();
        return;
    }
    switch (pressed) {
    case Qt::Key_Escape:
        key = 0;
        btnExitClick();
        break;
    case Qt::Key_F3:
        key = 0;
        btnYyClick();
        break;
    case Qt::Key_F9:
        key = 0;
        btnFirstClick();
        break;
    case Qt::Key_F10:
        key = 0;
        btnPrevClick();
        break;
    case Qt::Key_F11:
        key = 0;
        btnNextClick();
        break;
    case Qt::Key_F12:
        key = 0;
        btnLastClick();
        break;
    default:
        break;
    }
}

bool TFrmSubdist2Search::eventFilter(QObject* watched, QEvent* e) {
    // Each resize of the main panel lays out the panel again.
    if (watched == PanelMain() && e->type() == QEvent::Resize)
        GuardEvent(this, [this] { PanelMainResize(); });
    // The modal viewer is a dialog of its own size, not a form filling its owner.
    if (Modal && watched == parentWidget() && e->type() == QEvent::Resize)
        return false;
    // All other events go to the base form.
    return TFrmBase::eventFilter(watched, e);
}

void TFrmSubdist2Search::keyPressEvent(QKeyEvent* e) {
    // The keys the other controls leave; the grid asks the key preview itself.
    int key = e->key();
    // FormKeyDown may set key to 0; the event then stops here and the base never sees it.
    GuardEvent(this, [&] { FormKeyDown(key, e->modifiers()); });
    if (key != 0)
        TFrmBase::keyPressEvent(e);
}

// The layout, from top to bottom: tool bar, centred title, then the input panel. Inside the input
// panel are the header, the grid and PanelB at the bottom.
void TFrmSubdist2Search::PanelMainResize() {
    QWidget* main = PanelMain();
    const int toolbarHeight = ui->Toolbar->height();
    ui->Toolbar->setGeometry(0, 0, main->width(), toolbarHeight);
    ui->lblTitle->adjustSize();
    ui->lblTitle->move((main->width() - ui->lblTitle->width()) / 2, toolbarHeight + 3);
    QWidget* input = ui->PnlInput;
    // The y value reduces to toolbar height plus title height. For example, with a 470-high panel,
    // a 30-high tool bar and a 20-high title, the input panel sits at y 50 and is 420 high.
    input->setGeometry(0, main->height() - (main->height() - toolbarHeight - ui->lblTitle->height()),
                       main->width(), main->height() - toolbarHeight - ui->lblTitle->height());
    ui->pnlHeader->Place(input->width());
    ui->PanelB->setGeometry(0, input->height() - ui->PanelB->height(), input->width(), ui->PanelB->height());
    const int h = input->height() - ui->PanelB->height() - ui->pnlHeader->pnlLeft()->height();
    // The grid's height is rounded down to whole 19-pixel rows, the default row height; for
    // example, 300 becomes 285, which is 15 rows. qMax keeps a tiny window from giving a negative
    // height.
    const int gridHeight = qMax(0, h - h % 19);
    // The grid sits directly above PanelB, with a 5-pixel margin on each side.
    ui->sgdInput->setGeometry(5, input->height() - ui->PanelB->height() - gridHeight,
                              qMax(0, input->width() - 10), gridHeight);
}

void TFrmSubdist2Search::sgdInputSelectCell(int, int row, bool&) {
    // Cell selections also happen during start-up, before show, and after close has reset Service;
    // details are shown only while the form is visible and has a service.
    if (isVisible() && Service)
        ShowLineDetails(row);
}

// ---- commands ------------------------------------------------------------------------------------------

void TFrmSubdist2Search::btnYyClick() {
    // Bound to F3.
    ChooseColumns(ui->sgdInput);
}

void TFrmSubdist2Search::btnhandClick() {
    // Shows the help lines built in the constructor: the print help followed by HelpKeys.
    RopHelp->Execute();
}

void TFrmSubdist2Search::btnExitClick() {
    // Leads through FormClose; the modal viewer hides, and the embedded one takes the base form's
    // close path.
    Close();
}

// Navigation belongs to FNav, which the constructor gave this form as its IBillBrowseForm; the
// interface overrides below are the form's side of that link.
void TFrmSubdist2Search::btnFirstClick() {
    FNav.First();
}

void TFrmSubdist2Search::btnPrevClick() {
    FNav.Prior();
}

void TFrmSubdist2Search::btnNextClick() {
    FNav.Next();
}

void TFrmSubdist2Search::btnLastClick() {
    FNav.Last();
}

void TFrmSubdist2Search::btnBillNoClick() {
    FNav.ByNumber();
}

void TFrmSubdist2Search::btnDateClick() {
    FNav.ByDate();
}

void TFrmSubdist2Search::btnYMClick() {
    // The third argument is true only when FDwlx is "00".
    FNav.ByMonth(FSysInfo.FQyny, FSysInfo.FDqny, FSysInfo.FDwlx == QLatin1String("00"));
}

void TFrmSubdist2Search::btndepClick() {
    // The constructor hides the department button, and only CreateEmbedded shows it, when FDwlx is
    // "00". The modal viewer never offers it.
    FNav.ByDepartment(FNav.BrowsePeriod);
}

bool TFrmSubdist2Search::PickDepartment(QString& department, const QString& period) {
    // The leading :: calls the free function of the same name rather than this member, which would
    // recurse.
    return ::PickDepartment(this, FNav.FServerRef, CdsMain, department, period, FNav.FCommand);
}

void TFrmSubdist2Search::ShowBrowsePeriod(const QString& period) {
    // Uses the same period-and-dash form that StartUp writes.
    ui->pnlHeader->edtMonth()->setText(period + QLatin1Char('-'));
}

void TFrmSubdist2Search::ShowDepartmentCode(const QString& code) {
    ui->pnlHeader->edtbmbm()->setText(code);
}

QString TFrmSubdist2Search::DepartmentBoxText() const {
    return ui->pnlHeader->edtbmbm()->text();
}

QString TFrmSubdist2Search::PostingDateText() const {
    return ui->pnlHeader->edtRzrq()->text();
}

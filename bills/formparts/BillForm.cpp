#include "BillForm.h"

#include "AdvColumnGrid.h"
#include "BillFormParts.h"
#include "BillHeaderPanel.h"
#include "BillLineDetails.h"
#include "BillLinePanels.h"
#include "FlatControls.h"
#include "Forms.h"
#include "RMReport.h"
#include "StorePricedGoods.h"
#include "Troppop.h"
#include "UnitBillPacket.h"
#include "UnitBillPrint.h"
#include "UnitChooseFields.h"
#include "UnitFzhsClass.h"
#include "UnitHint.h"
#include "UnitVeyraClass.h"
#include "global.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QShowEvent>
#include <QSpinBox>

TBillForm::TBillForm(QWidget* owner, const QString& purpose) : TBillView(owner), FPurpose(purpose) {}

TBillForm::~TBillForm() {
    // Children that outlive the form's own members (the service's list view) still pass through the
    // event filter while they go; it must not reach the components.
    C = {};
}

void TBillForm::BindControls(const TBillFormControls& controls) {
    C = controls;
}

void TBillForm::FormClose(TCloseAction& action) {
    // A refused start leaves the settings as they were: the form never showed them.
    if (!CreateFailed)
        WriteSettingsOnClose([this] { WriteSettings(); });
    FLineEntry->Veyra = nullptr;
    FLineEntry->Fzhs = nullptr;
    FStorePricedGoods.reset();
    Service.reset();
    FreeFzhs(FAux);
    TFrmBase::FormClose(action);
}

bool TBillForm::CloseQuery() {
    return ConfirmBillFormExit(this, TitleText() + FPurpose, BillLines.Count() > 0);
}

void TBillForm::btnExitClick() {
    if (CloseQuery())
        Close();
}

void TBillForm::btnYyClick() {
    ChooseColumns(C.sgdInput);
}

void TBillForm::btnhandClick() {
    RopHelp->Execute();
}

QString TBillForm::TitleText() const {
    return C.lblTitle->text();
}

// Tool bar on top, the title under it, the input panel below with the grid sized to whole rows above
// the line-detail panel.
void TBillForm::PanelMainResize() {
    QWidget* main = PanelMain();
    QWidget* toolbar = C.Toolbar;
    QWidget* title = C.lblTitle;
    title->move((main->width() - title->width()) / 2, toolbar->height() + 3);
    QWidget* input = C.PnlInput;
    const int inputHeight = std::max(0, main->height() - toolbar->height() - title->height());
    input->setGeometry(0, main->height() - inputHeight, main->width(), inputHeight);
    toolbar->resize(main->width(), toolbar->height());
    C.pnlHeader->Place(input->contentsRect().width());
    QWidget* details = C.PanelB;
    const int clientHeight = input->contentsRect().height();
    const int free = clientHeight - details->height() - C.pnlHeader->pnlLeft()->height();
    const int height = std::max(0, free - free % 19);
    details->setGeometry(0, clientHeight - details->height(), input->contentsRect().width(),
                         details->height());
    C.sgdInput->setGeometry(5, clientHeight - details->height() - height,
                            std::max(0, input->contentsRect().width() - 10), height);
}

bool TBillForm::ToolBarBlocked() const {
    return (Service && Service->ListOpen()) || C.pnlBzqInput->isVisible();
}

void TBillForm::showEvent(QShowEvent* e) {
    TFrmBase::showEvent(e);
    if (!FShown) {
        FShown = true;
        GuardEvent(this, [this] { FormShow(); });
    }
}

bool TBillForm::eventFilter(QObject* watched, QEvent* e) {
    if (!C.pnlHeader)
        return TFrmBase::eventFilter(watched, e);
    TBillFormEvents events;
    events.MainPanel = PanelMain();
    events.IsHeaderBox = [this](const QObject* o) { return C.pnlHeader->IsHeaderBox(o); };
    events.Resize = [this] { PanelMainResize(); };
    events.HeadRefresh = [this] { HeadRefresh(); };
    events.Keys = {
        [this](QWidget* sender, int& key, Qt::KeyboardModifiers shift) { HeadKeyDown(sender, key, shift); },
        [this](QWidget* sender, QChar& key) { HeadKeyPress(sender, key); }};
    return FilterBillFormEvent(this, watched, e, events) || TFrmBase::eventFilter(watched, e);
}

void TBillForm::HeadKeyPress(QWidget* Sender, QChar& Key) {
    const TBillHeaderPanel* h = C.pnlHeader;
    FilterHeaderChar(Sender == h->edtbmbm() || Sender == h->edtdjh() || Sender == h->edtGysbm(), Key);
}

// ---- grid and line panel ------------------------------------------------------------------------------

void TBillForm::SetRowColour(int row, TColor colour) {
    SetGridRowColour(C.sgdInput, row, colour);
}

void TBillForm::SetFooterSums() {
    SetBillFooterSums(C.sgdInput, CostVisible);
}

bool TBillForm::IsStorePricedGoods(const QString& goodsCode) const {
    return ::IsStorePricedGoods(FSysInfo, FStorePricedGoods.get(), goodsCode);
}

void TBillForm::sgdInputGetAlignment(int ARow, int, Qt::Alignment& Alignment) const {
    BillGridAlignment(ARow, Alignment);
}

// Opens the shelf-life panel for a line without expiry date when the control mode asks for it.
bool TBillForm::ShowShelfLifePanel(int row) {
    const TInCounterRecord* line = row >= 1 && row <= BillLines.Count() ? BillLines.Items(row - 1) : nullptr;
    bool applies = false;
    switch (C.FCzbqkz->currentIndex()) {
    case 1:
        applies = line && line->FDqrq.isEmpty() && line->FBzq > 0;
        break;
    case 2:
        applies = line && line->FDqrq.isEmpty();
        break;
    default:
        break;
    }
    if (!applies)
        return true;
    TAdvColumnGrid* grid = C.sgdInput;
    QWidget* panel = C.pnlBzqInput;
    const QString& today = FSysInfo.FDqrq;
    panel->move(grid->width() - panel->width(), grid->y() + grid->height() - panel->height());
    C.LblBzq->setText(QString::number(line->FBzq) + QStringLiteral("天"));
    C.SpeYear->setValue(today.mid(0, 4).toInt());
    C.SpeMonth->setValue(today.mid(4, 2).toInt());
    C.SpeDay->setValue(today.mid(6, 2).toInt());
    panel->show();
    panel->raise();
    LineState.ProbingCells = true;
    const bool lastColumn = IsLastEditableCol(grid);
    LineState.ProbingCells = false;
    FocusBox(C.SpeYear);
    return !lastColumn && grid->Row() <= BillLines.Count();
}

// ---- start-up -----------------------------------------------------------------------------------------

bool TBillForm::StartService(const TSysParamItems& items, QString& error) {
    const bool loaded = TBillView::StartService(items, error);
    FLineEntry->Veyra = Service.get();
    return loaded;
}

TFzhsFormBinding TBillForm::FormBinding() {
    TFzhsFormBinding binding;
    binding.OwnerHandle = WindowHandle(this);
    binding.Server = Context().Server;
    binding.ExpiryEdit = C.PanelB->edtdqrq_();
    binding.MainPanel = PanelMain();
    binding.InfoPanel = C.pnlInfo;
    binding.OkButton = C.btnOk;
    binding.InfoMemo = C.listInfo;
    binding.Gauge = C.Pbarrecord;
    binding.SampleButton = C.btnCj;
    binding.ShelfLifePanel = C.pnlBzqInput;
    binding.CostVisible = CostVisible;
    return binding;
}

QList<int> TBillForm::ApplySwitches() {
    const bool batches = FSysInfo.FYpphqy == QLatin1String("1");
    C.Panel5->setVisible(batches);
    if (!batches) {
        C.Label45->setFixedWidth(0);
        C.cmbRqkz->setFixedWidth(0);
        CloseUpToolbarGap(C.Panel5);
    }
    return HideCostColumns(C.sgdInput, {BillCol::Price, BillCol::TaxPrice, BillCol::Margin});
}

void TBillForm::LimitTexts() {
    LimitBillGridTexts(C.sgdInput, cdsPass);
    C.pnlHeader->LimitTexts(cdsPass);
}

TBillPanelControls TBillForm::PanelControls() const {
    TBillPanelControls c;
    c.ShelfLifePanel = C.pnlBzqInput;
    c.Year = C.SpeYear;
    c.Month = C.SpeMonth;
    c.Day = C.SpeDay;
    c.ShelfLife = C.LblBzq;
    c.ExpiryEdit = C.PanelB->edtdqrq_();
    c.DateMode = C.cmbRqkz;
    c.Sampling = C.btnCj;
    c.Waybill = C.pnlHeader->edtYhdh();
    return c;
}

// ---- header, save and print ---------------------------------------------------------------------------

TBillHeaderParties TBillForm::HeaderParties() {
    return {Service.get(),     WindowHandle(this),        &FSysInfo,  &FDepartment, &FSupplier,
            BillLines.Count(), [this] { HeadRefresh(); }, C.PnlInput, C.sgdInput};
}

bool TBillForm::ReadHeader(const QString& makerCode, const QString& postingDate, TBillHeader& header) {
    header = C.pnlHeader->Read(FSysInfo, makerCode, postingDate, FDepartment, FSupplier);
    return !C.pnlHeader->Refuse(WindowHandle(this), header);
}

bool TBillForm::SendBillLines(TBillLayout layout, const TBillHeader& header, QVariant& answer,
                              const std::function<void()>& saved) {
    TPleaseWait wait(this, BillText::Saving);
    CompleteBillLines(BillLines, header, layout);
    const QByteArray packet = BuildBillPacket(cdsPass, BillLines, InternalSupplierCode, FAux.get());
    FCommand =
        layout == TBillLayout::NewBill ? NewBillCommand(FSysInfo.FDqny) : ChangedBillCommand(FSysInfo.FDqny);
    const bool sent = SendBill(Context().Server, layout, FSysInfo.FDqny, packet, answer);
    if (sent && saved)
        saved();
    return sent;
}

TBillPrintJob TBillForm::PrintJob() {
    TBillPrintJob job;
    job.Report = Rrt.get();
    job.PrintData = &cdsPrint;
    job.Lines = &BillLines;
    job.Aux = FAux.get();
    job.Templates = &CdsTemplate;
    job.TemplateName = C.ChkTemplate->currentText();
    job.Settings.QtyFormat = FSysInfo.FSljd;
    job.Settings.LineCount = FSysInfo.FSgddyhs;
    job.Settings.InternalSupplierCode = InternalSupplierCode;
    job.Settings.InternalSupplierName = InternalSupplierName;
    job.Settings.CostVisible = CostVisible;
    job.Owner = WindowHandle(this);
    return job;
}

// ---- the line machinery's view of the form -------------------------------------------------------------

bool TBillFormLinePolicy::CostVisible() const {
    return F->CostVisible;
}
bool TBillFormLinePolicy::MultiPack() const {
    return F->C.Cbpack->isChecked();
}
bool TBillFormLinePolicy::Sampling() const {
    return F->C.btnCj->isChecked();
}
bool TBillFormLinePolicy::GiftDown() const {
    return F->C.btnpresent->isChecked();
}
void TBillFormLinePolicy::SetGiftDown(bool down) {
    F->C.btnpresent->setChecked(down);
}
int TBillFormLinePolicy::ShelfLifeMode() const {
    return F->C.FCzbqkz->currentIndex();
}
bool TBillFormLinePolicy::Showing() const {
    return F->isVisible();
}
void TBillFormLinePolicy::HideShelfLifePanel() {
    F->C.pnlBzqInput->hide();
}
void TBillFormLinePolicy::ShowLineDetails(int row) {
    F->ShowLineDetails(row);
}
void TBillFormLinePolicy::ShowTotalQuantity(const QString& text) {
    F->C.PanelB->edthjsl_()->setText(text);
}
void TBillFormLinePolicy::SetFooterSums() {
    F->SetFooterSums();
}
void TBillFormLinePolicy::MarkLineColour(int row, bool gift) {
    F->SetRowColour(row, gift ? FzhsGiftRowColour : F->RowColour);
}
bool TBillFormLinePolicy::PromptShelfLife(int row) {
    return F->ShowShelfLifePanel(row);
}
bool TBillFormLinePolicy::ApplyProductionDate(const QString& text, int row) {
    return F->FPanels->ApplyProductionDate(text, row);
}

/*
 * Gives a bill-entry form its start-up, layout, key routing, closing, save and print. FormCreate
 * runs StartUp in a fixed order: service, store-priced goods around the period check, header,
 * packet and print fields, auxiliary columns, switches, templates, internal supplier, then
 * StartBill for the first number. A failed start sets CreateFailed, and showEvent then closes the
 * form once it has shown. Controls arrive through BindControls into C; until C.pnlHeader is set,
 * the event filter passes everything on. Keys from panel widgets go through FormKeyDown and then
 * the header handlers, each key only once. TBillFormLinePolicy gives the line-entry code access to
 * the form's switches, panels and grid through F.
 */
#include "BillForm.h"

#include "AdvColumnGrid.h"
#include "BillBrowse.h"
#include "BillFormParts.h"
#include "BillHeaderPanel.h"
#include "BillLineDetails.h"
#include "BillLinePanels.h"
#include "Dialogs.h"
#include "FlatControls.h"
#include "Forms.h"
#include "KeyPreview.h"
#include "RMReport.h"
#include "StorePricedGoods.h"
#include "Troppop.h"
#include "UnitBillPacket.h"
#include "UnitBillPrint.h"
#include "UnitChooseFields.h"
#include "UnitColorScheme.h"
#include "UnitFzhsClass.h"
#include "UnitHint.h"
#include "UnitVeyraClass.h"
#include "global.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QShowEvent>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace {

const QString TitleOfBill = QStringLiteral("代配单");
const QString UnitTypeRefusedText = QStringLiteral("该单位类型时不可能做代配！");

// The grid columns whose text goes into a field of the bill packet.
const std::pair<int, const char*> PacketTextColumns[] = {
    {BillCol::Goods, "f_spbm"},      {BillCol::ArticleNo, "f_sphh"},    {BillCol::Barcode, "f_sptm"},
    {BillCol::Name, "f_spmc"},       {BillCol::Batch, "f_spph"},        {BillCol::ProdDate, "f_scrq"},
    {BillCol::SubCode, "f_zmbm"},    {BillCol::SubName, "f_zmmc"},      {BillCol::PackUnit, "f_jldw"},
    {BillCol::BaseUnit, "f_bzjldw"}, {BillCol::ReasonCode, "f_thyybm"}, {BillCol::ReasonMnemonic, "f_yyzjf"},
    {BillCol::ReasonText, "f_yynl"}, {BillCol::Remark, "f_ysbz"},
};

// Each grid column whose text the bill packet stores takes at most the bytes of its field.
void LimitBillGridTexts(TAdvColumnGrid* grid, const TClientDataSet& packet) {
    // Columns beyond the grid's count are skipped; each remaining text column gets an edit length
    // equal to its packet field's size.
    for (const auto& [col, field] : PacketTextColumns)
        if (col < grid->ColCount())
            grid->Columns()[col]->SetEditLength(BillFieldSize(packet, QLatin1String(field)));
}

void SetGridRowColour(TAdvColumnGrid* grid, int row, TColor colour) {
    for (int c = 0; c < grid->ColCount(); ++c)
        grid->SetCellColor(c, row, colour);
}

// The bill grid's header row is centred; other rows keep their column's alignment.
void BillGridAlignment(int row, Qt::Alignment& alignment) {
    if (row == 0)
        alignment = Qt::AlignCenter;
}

// Gives a tool-bar part of a fixed place the width 0, and moves what stands right of it in its row
// left by its width and gap, so that the bar closes up.
void CloseUpToolbarGap(QWidget* part) {
    // For example, a part at x 100 and 40 wide, with the nearest widget to its right at x 150:
    // each widget right of it on the same y moves left by 50.
    const QRect was = part->geometry();
    part->setFixedWidth(0);
    QList<QWidget*> right;
    // With nothing to the right, next stays INT_MAX and the moving loop has nothing to move.
    int next = INT_MAX;
    for (QWidget* w : part->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != part && w->y() == was.y() && w->x() > was.x()) {
            right << w;
            next = std::min(next, w->x());
        }
    for (QWidget* w : right)
        w->move(w->x() - (next - was.x()), w->y());
}

// The header's digit-only boxes take digits and backspace; Enter is never text.
void FilterHeaderChar(bool digitsOnly, QChar& key) {
    // A key set to a null QChar is swallowed: RouteKey returns true for it.
    if (key == QLatin1Char('\r'))
        key = QChar();
    else if (digitsOnly && !(key >= QLatin1Char('0') && key <= QLatin1Char('9')) && key != QChar(8))
        key = QChar();
}

// The exit question of a bill form ("你确认要退出" + what + "吗？"); true when the user answers Yes.
// While the bill has lines No is the default, so Esc followed by Enter keeps the bill.
bool ConfirmBillFormExit(QWidget* form, const QString& what, bool hasLines) {
    const UINT defaultButton = hasLines ? MB_DEFBUTTON2 : MB_DEFBUTTON1;
    return MessageBoxA(WindowHandle(form), QStringLiteral("你确认要退出") + what + QStringLiteral("吗？"),
                       QStringLiteral("提问"), MB_ICONQUESTION | MB_YESNO | defaultButton) == IDYES;
}

// The goods whose purchase price the stores set themselves; False when the host refused the query.
bool LoadStorePricedGoods(const ICoorDisp& server, std::unique_ptr<TClientDataSet>& goods) {
    // The data set is created even when the query is refused, so FStorePricedGoods is then empty
    // rather than null.
    goods = std::make_unique<TClientDataSet>();
    QVariant rows;
    if (!server.RunQuery(StorePricedGoodsSql, rows))
        return false;
    goods->SetData(rows.toByteArray());
    return true;
}

} // namespace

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
    // The line entry is unhooked from the service and the auxiliary columns before they are freed.
    FLineEntry->Service = nullptr;
    FLineEntry->FAux = nullptr;
    FStorePricedGoods.reset();
    Service.reset();
    FreeFzhs(FAux);
    TFrmBase::FormClose(action);
}

bool TBillForm::CloseQuery() {
    // The question names the title and the purpose, for example "代配单" followed by the form's
    // purpose.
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
    // RopHelp is the popup that SetUpPrinting fills with the print help and the key list.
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
    // The title is centred across the panel, 3 pixels below the tool bar.
    title->move((main->width() - title->width()) / 2, toolbar->height() + 3);
    QWidget* input = C.PnlInput;
    // The input panel takes the height left under the tool bar and title, never less than 0.
    const int inputHeight = std::max(0, main->height() - toolbar->height() - title->height());
    input->setGeometry(0, main->height() - inputHeight, main->width(), inputHeight);
    toolbar->resize(main->width(), toolbar->height());
    C.pnlHeader->Place(input->contentsRect().width());
    QWidget* details = C.PanelB;
    const int clientHeight = input->contentsRect().height();
    const int free = clientHeight - details->height() - C.pnlHeader->pnlLeft()->height();
    // The grid takes the space left above the detail panel and under the header, rounded down to a
    // multiple of 19: 200 free gives 190.
    const int height = std::max(0, free - free % 19);
    details->setGeometry(0, clientHeight - details->height(), input->contentsRect().width(),
                         details->height());
    // The grid sits right above the detail panel, with 5 pixels of margin on each side.
    C.sgdInput->setGeometry(5, clientHeight - details->height() - height,
                            std::max(0, input->contentsRect().width() - 10), height);
}

bool TBillForm::ToolBarBlocked() const {
    // The tool bar is blocked while the service's list is open or the shelf-life panel shows.
    return (Service && Service->ListOpen()) || C.pnlBzqInput->isVisible();
}

void TBillForm::showEvent(QShowEvent* e) {
    TFrmBase::showEvent(e);
    // Start-up and show handling run only on the first show.
    if (FShown)
        return;
    FShown = true;
    if (CreateFailed) {
        // Closed once the show has completed, so the host sees a form that opened and closed.
        QTimer::singleShot(0, this, [this] { GuardEvent(this, [this] { Close(); }); });
        return;
    }
    GuardEvent(this, [this] { FormShow(); });
}

bool TBillForm::eventFilter(QObject* watched, QEvent* e) {
    // Until BindControls has given a header panel, every event goes straight to the base filter.
    if (C.pnlHeader) {
        if (watched == PanelMain() && e->type() == QEvent::Resize) {
            GuardEvent(this, [this] { PanelMainResize(); });
        } else if (C.pnlHeader->IsHeaderBox(watched) &&
                   (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
            // Focus entering or leaving a header box refreshes the header.
            GuardEvent(this, [this] { HeadRefresh(); });
        } else if (e->type() == QEvent::KeyPress && watched->isWidgetType() &&
                   !MovesFocus(static_cast<QKeyEvent*>(e)) && !KeyPassingUp(watched, e)) {
            auto* widget = static_cast<QWidget*>(watched);
            // Only header boxes get the header key and character steps; other widgets get only the
            // form's keys.
            if (RouteKey(C.pnlHeader->IsHeaderBox(watched) ? widget : nullptr, static_cast<QKeyEvent*>(e)))
                return true;
        }
    }
    return TFrmBase::eventFilter(watched, e);
}

bool TBillForm::KeyPassingUp(QObject* watched, const QEvent* e) {
    auto* widget = static_cast<QWidget*>(watched);
    // Qt passes an unused key event up to the parent widgets, which this filter also watches. The
    // same event reaching an ancestor of the widget that already routed it is passed over, so each
    // key is routed once.
    if (e == FRoutedKey && FKeyReceiver && widget != FKeyReceiver && widget->isAncestorOf(FKeyReceiver))
        return true;
    FRoutedKey = e;
    FKeyReceiver = widget;
    return false;
}

bool TBillForm::RouteKey(QWidget* box, QKeyEvent* e) {
    int key = e->key();
    bool swallow = false;
    // A key set to 0 means it was handled: by FormKeyDown or the header handler, by the form
    // starting to close, or by an EAbort thrown from either.
    GuardEvent(this, [&] {
        try {
            FormKeyDown(key, e->modifiers());
            if (Closing())
                key = 0;
            if (key != 0 && box)
                HeadKeyDown(box, key, e->modifiers());
        } catch (const EAbort&) {
            key = 0;
        }
        swallow = key == 0;
    });
    // The character step runs only for a header box, only for a key not already swallowed, and
    // only when the key has text.
    if (swallow || !box || e->text().isEmpty())
        return swallow;
    QChar ch = e->text().at(0);
    GuardEvent(this, [&] { HeadKeyPress(box, ch); });
    return ch.isNull();
}

void TBillForm::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
    HeadKeyDown(this, key, shift);
}

void TBillForm::InstallFormKeys() {
    // The main panel is filtered for its resizes. Every child but the grid and its descendants is
    // filtered for keys, so keys typed in the grid never pass through RouteKey.
    PanelMain()->installEventFilter(this);
    SetKeyPreview(this,
                  {[this](QWidget*, int& key, Qt::KeyboardModifiers shift) { FormKeyDown(key, shift); }, {}});
    for (QWidget* w : PanelMain()->findChildren<QWidget*>()) {
        if (w == C.sgdInput || C.sgdInput->isAncestorOf(w))
            continue;
        w->installEventFilter(this);
    }
}

void TBillForm::HeadKeyPress(QWidget* Sender, QChar& Key) {
    const TBillHeaderPanel* h = C.pnlHeader;
    // Only the department code, the bill number and the supplier code boxes are limited to digits.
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
    // Mode 1 opens the panel only for a line without expiry date that has a shelf life above 0;
    // mode 2 opens it for any line without expiry date; other modes never open it.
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
    // When no panel applies, the result is true and nothing is shown.
    if (!applies)
        return true;
    TAdvColumnGrid* grid = C.sgdInput;
    QWidget* panel = C.pnlBzqInput;
    // Today's date, YYYYMMDD, is split into the year, month and day spinners.
    const QString& today = FSysInfo.FDqrq;
    // The panel opens in the lower right corner of the grid.
    panel->move(grid->width() - panel->width(), grid->y() + grid->height() - panel->height());
    C.LblBzq->setText(QString::number(line->FBzq) + QStringLiteral("天"));
    C.SpeYear->setValue(today.mid(0, 4).toInt());
    C.SpeMonth->setValue(today.mid(4, 2).toInt());
    C.SpeDay->setValue(today.mid(6, 2).toInt());
    panel->show();
    panel->raise();
    // ProbingCells is raised only for the IsLastEditableCol check and lowered right after it.
    LineState.ProbingCells = true;
    const bool lastColumn = IsLastEditableCol(grid);
    LineState.ProbingCells = false;
    FocusBox(C.SpeYear);
    // The result is false when the cursor is on the last editable column or below the bill's
    // lines.
    return !lastColumn && grid->Row() <= BillLines.Count();
}

// ---- start-up -----------------------------------------------------------------------------------------

void TBillForm::FormCreate() {
    const TBillStartUp form = StartUpSwitches();
    // The base form's create runs only when the switches ask for it.
    if (form.RunsBaseCreate)
        TFrmBase::FormCreate();
    LineState.Reset();
    CreateFailed = false;
    // EAbort ends the start silently; any other exception shows either the form's FailureText or
    // the exception itself, and both mark the start failed.
    try {
        CreateFailed = !StartUp(form);
    } catch (const EAbort&) {
        CreateFailed = true;
    } catch (const std::exception& e) {
        if (form.FailureText.isEmpty())
            ShowException(this, e);
        else
            MessageBoxA(WindowHandle(this), form.FailureText, BillText::CaptionError, MB_ICONWARNING);
        CreateFailed = true;
    }
}

bool TBillForm::StartUp(const TBillStartUp& form) {
    // Without the store-priced list the entry form only loses the exemption from masking.
    const auto readStorePricedGoods = [this, &form] {
        // Without the FMdzdyjj switch the list is never read, and the start goes on.
        if (!FSysInfo.FMdzdyjj || LoadStorePricedGoods(Context().Server, FStorePricedGoods))
            return true;
        MessageBoxA(WindowHandle(this), StorePricedGoodsFailedText, BrowseText::Info, MB_ICONINFORMATION);
        // A refused list stops the start only when the switches say StorePricedGoodsRefuse.
        return !form.StorePricedGoodsRefuse;
    };
    if (!StartService(form.Params))
        return false;
    // StorePricedGoodsFirst decides whether the list is read before or after the period check; it
    // is read exactly once either way.
    if (form.StorePricedGoodsFirst && !readStorePricedGoods())
        return false;
    if (!PeriodCarriedOver())
        return false;
    if (!form.StorePricedGoodsFirst && !readStorePricedGoods())
        return false;

    // CostVisible must be known before FormBinding copies it and before the cost columns are
    // hidden.
    CostVisible = OperatorSeesCosts();
    C.PanelB->edtzdr()->setText(FSysInfo.FZymc);
    if (!C.pnlHeader->ShowStart(FSysInfo, FDepartment)) {
        MessageBoxA(WindowHandle(this), UnitTypeRefusedText, BillText::CaptionError, MB_ICONERROR);
        return false;
    }
    C.lblTitle->setText(TitleOfBill);
    setWindowTitle(TitleOfBill + FPurpose);
    ShowFixedDepartment();

    // The packet fields must exist before SetUpFzhs binds cdsPass and LimitTexts reads their
    // sizes.
    DefineBillPacketFields(cdsPass, form.Layout);
    DefinePrintFields(cdsPrint, form.PrintsGoodsClass);
    TFzhsFormBinding binding = FormBinding();
    binding.PlainDataSets = form.MoreDataSets;
    binding.PlainDataSets.push_back(&cdsPass);
    binding.PrintDataSets = {&cdsPrint};
    binding.LayoutSection = form.SettingsSection;
    // FAux is bound to BillLines and the grid; the line entry, the packet and the print job all
    // use it after this point.
    FAux = SetUpFzhs(FSysInfo, &BillLines, C.sgdInput, binding);
    // Empty rows look as the rows that a reset or a load paints: the inserted columns too.
    C.sgdInput->setColumnsColor(RowColour);
    FLineEntry->FAux = FAux.get();
    SetFooterSums();

    // The hidden cost columns are kept for WriteSettings to pass to SaveColumnLayout.
    RightHiddenColumns = ApplySwitches();
    LimitTexts();
    ApplyOwnSwitches();

    // Missing templates stop the start only when the switches say TemplatesRefuse.
    if (!ReadTemplates(TitleText(), C.ChkTemplate) && form.TemplatesRefuse)
        return false;

    // A bill without its internal supplier cannot be saved right: refuse the start.
    QVariant supplier;
    FCommand = MakeCommand({FSysInfo.FDqny, FSysInfo.FDybm});
    if (!Context().Server.QueryBill(bqkInternalSupplier, supplier, FCommand)) {
        ShowErrorList(WindowHandle(this), supplier);
        return false;
    }
    // The answer splits into the code (part 0) and the name (part 1); PrintJob and the packet use
    // both later.
    InternalSupplierCode = PartOfCodeName(supplier.toString(), 0);
    InternalSupplierName = PartOfCodeName(supplier.toString(), 1);
    C.pnlHeader->edtnbgysbm()->setText(InternalSupplierCode);
    C.pnlHeader->edtnbgysmc()->setText(InternalSupplierName);

    return StartBill();
}

bool TBillForm::StartService(const TSysParamItems& items) {
    const bool loaded = TBillView::StartService(items);
    // The line entry gets the service even when loading failed; StartUp then stops on the false
    // result.
    FLineEntry->Service = Service.get();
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
    // Batch entry shows only when the FYpphqy switch is "1"; otherwise the date-control combo and
    // its label take no width, and the tool bar closes up.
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
    // Refuse shows its own message when the header is incomplete, so the caller only returns.
    return !C.pnlHeader->Refuse(WindowHandle(this), header);
}

bool TBillForm::SendBillLines(TBillLayout layout, const TBillHeader& header, QVariant& answer,
                              const std::function<void()>& saved) {
    TPleaseWait wait(this, BillText::Saving);
    // The lines take the header's values before they are packed.
    CompleteBillLines(BillLines, header, layout);
    const QByteArray packet = BuildBillPacket(cdsPass, BillLines, InternalSupplierCode, FAux.get());
    FCommand =
        layout == TBillLayout::NewBill ? NewBillCommand(FSysInfo.FDqny) : ChangedBillCommand(FSysInfo.FDqny);
    const bool sent = SendBill(Context().Server, layout, FSysInfo.FDqny, packet, answer);
    // The saved callback runs only on a successful send, before the caller sees the result.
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
    // The print uses the template chosen by name in the combo; derived forms add their own
    // settings to this job.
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
    // Gift rows take the auxiliary columns' gift colour; other rows take the form's row colour.
    F->SetRowColour(row, gift ? FzhsGiftRowColour : F->RowColour);
}
bool TBillFormLinePolicy::PromptShelfLife(int row) {
    // The answer is ShowShelfLifePanel's: true when no panel applies.
    return F->ShowShelfLifePanel(row);
}
bool TBillFormLinePolicy::ApplyProductionDate(const QString& text, int row) {
    return F->FPanels->ApplyProductionDate(text, row);
}

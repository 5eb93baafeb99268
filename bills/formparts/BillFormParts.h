#pragma once
// Pieces of the two bill-grid forms (entry and editing) that work on components both form resources
// name alike: the grid as designed, the bottom line panel, the shelf-life panel, the layout on resize
// and the arrow keys of the header. Templates over the generated form class, so each form passes its
// own.

#include "AdvColumnGrid.h"
#include "AnsiLengthValidator.h"
#include "BillLineEntry.h"
#include "BillLinePanels.h"
#include "BillLineState.h"
#include "ClientDataSet.h"
#include "Colors.h"
#include "Dialogs.h"
#include "Forms.h"
#include "StorePricedGoods.h"
#include "SysUtils.h"
#include "UnitBaseForm.h"
#include "UnitBillPacket.h"
#include "UnitBillPrint.h"
#include "UnitBillpub.h"
#include "UnitColorScheme.h"
#include "UnitFzhsClass.h"
#include "UnitSet.h"
#include "UnitVeyraClass.h"
#include "global.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QString>
#include <QWidget>
#include <functional>

// Sets the 19 design columns, 32 rows with one fixed row and the footer.
void SetUpBillGrid(TAdvColumnGrid* grid);
// The 19 design columns of a bill grid: text left-aligned, numbers right-aligned.
void AlignBillGridColumns(TAdvColumnGrid* grid);
// The footer of the quantity, amount, tax-amount and input-tax columns shows their sums (masked
// without cost visibility).
void SetBillFooterSums(TAdvColumnGrid* grid, bool costVisible);
void SetGridRowColour(TAdvColumnGrid* grid, int row, TColor colour);
// Gives a tool-bar part of a fixed place the width 0, and moves what stands right of it in its row
// left by its width and gap, so that the bar closes up.
void CloseUpToolbarGap(QWidget* part);
// The header's digit-only boxes take digits and backspace; Enter is never text.
void FilterHeaderChar(bool digitsOnly, QChar& key);
// The most bytes the field of a bill packet stores; 0 when it has no size (or no such field).
int BillFieldSize(const TClientDataSet& packet, const QString& field);
// Each grid column whose text the bill packet stores takes at most the bytes of its field.
void LimitBillGridTexts(TAdvColumnGrid* grid, const TClientDataSet& packet);
// The same for the grid and the header boxes: nothing typed is longer than what the save stores.
template <class U> void LimitBillTexts(U* ui, const TClientDataSet& packet) {
    LimitBillGridTexts(ui->sgdInput, packet);
    const std::pair<QLineEdit*, const char*> boxes[] = {{ui->edtbmbm, "f_bmbm"},
                                                        {ui->edtbmmc, "f_bmmc"},
                                                        {ui->edtYhdh, "f_yhdh"},
                                                        {ui->edtGysbm, "f_gysbm"},
                                                        {ui->edtGyszjf, "f_gyszjf"}};
    for (const auto& [box, field] : boxes)
        SetAnsiMaxLength(box, BillFieldSize(packet, QLatin1String(field)));
}

// The exit question of a bill form ("你确认要退出" + what + "吗？"); true when the user answers Yes.
// While the bill has lines No is the default, so Esc followed by Enter keeps the bill.
bool ConfirmBillFormExit(QWidget* form, const QString& what, bool hasLines);

// Fills the bottom line panel from `line`, or empties it when there is none. maskPrices shows the
// latest-price boxes as "*.****".
template <class U>
void ShowBillLineDetails(U* ui, int row, const TInCounterRecord* line, const QString& qtyFormat,
                         bool maskPrices) {
    const QList<QLineEdit*> boxes = {
        ui->edtshow1_, ui->edtshow2_, ui->edtspcd_, ui->edtggxh_,   ui->edtsl_,    ui->edtwszhjj_,
        ui->edtlsj_,   ui->edtdqrq_,  ui->edtyy_,   ui->edtzjbzl_,  ui->edthjsl_,  ui->edthszhjj_,
        ui->edtbz_,    ui->edtscrq_,  ui->edtspph_, ui->Edtspcmbm_, ui->Edtspcmmc_};
    if (!line) {
        for (QLineEdit* box : boxes)
            box->clear();
        return;
    }
    TAdvColumnGrid* grid = ui->sgdInput;
    grid->SetCells(0, row, line->FSpbm);
    grid->SetCells(1, row, line->FSphh);
    grid->SetCells(2, row, line->FSptm);
    grid->SetCells(3, row, line->FSpmc);
    ui->edtshow1_->setText(line->FSphh);
    ui->edtshow2_->setText(line->FSptm);
    ui->edtwszhjj_->setText(FormatFloat(PriceFormat, line->FZhjj));
    ui->edthszhjj_->setText(FormatFloat(PriceFormat, line->FZhjj * (1 + line->FSl)));
    ui->edtlsj_->setText(FormatFloat(AmountFormat, line->FLsdj));
    ui->edtdqrq_->setText(line->FDqrq);
    ui->edtscrq_->setText(line->FScrq);
    ui->edtspcd_->setText(line->FSpcd);
    ui->edtggxh_->setText(line->FGgxh);
    ui->edtsl_->setText(FormatFloat(QStringLiteral("0.##"), line->FSl * 100) + QLatin1Char('%'));
    ui->edtyy_->setText(line->FYynl);
    ui->edtbz_->setText(line->FYsbz);
    ui->edtspph_->setText(line->FSpph);
    ui->Edtspcmbm_->setText(line->FZmbm);
    ui->Edtspcmmc_->setText(line->FZmmc);
    ui->edtzjbzl_->setText(FormatFloat(QStringLiteral("0.##"), line->FDwbl));
    ui->edthjsl_->setText(FormatFloat(qtyFormat, line->FGjsl));
    if (maskPrices) {
        ui->edtwszhjj_->setText(MaskedPrice);
        ui->edthszhjj_->setText(MaskedPrice);
    }
}

// Opens the shelf-life panel for a line without expiry date when the control mode asks for it. False
// when the calling cell selection is to end quietly (the panel took the last editable column, or the
// row has no line).
template <class U>
bool ShowBillShelfLifePanel(U* ui, const TInCounterRecord* line, const QString& today, int lineCount,
                            TLineEntryState& state) {
    bool applies = false;
    switch (ui->FCzbqkz->currentIndex()) {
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
    TAdvColumnGrid* grid = ui->sgdInput;
    QWidget* panel = ui->pnlBzqInput;
    panel->move(grid->width() - panel->width(), grid->y() + grid->height() - panel->height());
    ui->LblBzq->setText(QString::number(line->FBzq) + QStringLiteral("天"));
    ui->SpeYear->setValue(today.mid(0, 4).toInt());
    ui->SpeMonth->setValue(today.mid(4, 2).toInt());
    ui->SpeDay->setValue(today.mid(6, 2).toInt());
    panel->show();
    panel->raise();
    state.ProbingCells = true;
    const bool lastColumn = IsLastEditableCol(grid);
    state.ProbingCells = false;
    ui->SpeYear->setFocus();
    return !lastColumn && grid->Row() <= lineCount;
}

// While a pick list or the shelf-life panel shows, a bill form's keys and tool-bar commands do
// nothing: the list or panel is about to write into the current line of the bill on screen.
template <class U> bool BillToolBarBlocked(const TVeyraClass* service, U* ui) {
    return (service && service->ListOpen()) || ui->pnlBzqInput->isVisible();
}

// Connects a tool button of a bill form to its handler; a command that `waits` does nothing while the
// form's tool bar is blocked.
template <class Form>
void ConnectBillToolButton(Form* form, QAbstractButton* button, void (Form::*handler)(), bool waits) {
    QObject::connect(button, &QAbstractButton::clicked, form, Guarded(form, [form, handler, waits](bool) {
                         if (waits && form->ToolBarBlocked())
                             return;
                         (form->*handler)();
                     }));
}

// What Enter in a header box of a bill form works on: the pick lists and the waybill check act only
// while the bill has no lines.
struct TBillHeaderParties {
    TVeyraClass* Veyra = nullptr;
    HWND Owner = 0;
    const TsysmsgInfo* Info = nullptr;
    TDepartmentInfo* Department = nullptr;
    TManufacturerInfo* Supplier = nullptr;
    int LineCount = 0;
    std::function<void()> Refresh; // the form's HeadRefresh
};

QString HeaderBoxText(const QWidget* box);

// A supplier marked as cleared is taken back and refused; the key ends there.
template <class U> void CheckBillSupplierCleared(U* ui, const TBillHeaderParties& p) {
    TManufacturerInfo& s = *p.Supplier;
    if (s.FKzbz != 1)
        return;
    s.FCsbm.clear();
    s.FZjf.clear();
    s.FCsmc.clear();
    ui->edtGysbm->clear();
    ui->edtGyszjf->clear();
    ui->meoGysmc->clear();
    MessageBoxA(p.Owner, QStringLiteral("该供应商已经清场!"), QStringLiteral("警告"), MB_ICONWARNING);
    ui->edtGysbm->setFocus();
    Abort();
}

template <class U>
void OpenBillSupplierList(U* ui, const TBillHeaderParties& p, QWidget* box, quint8 mode, QWidget* panel) {
    if (p.LineCount > 0)
        return;
    p.Veyra->ShowSupplierList({.Mode = mode,
                               .Parent = ui->PnlInput,
                               .Left = panel->x() + box->x() + box->width(),
                               .Top = panel->y() + box->y() + box->height(),
                               .SearchText = Trim(HeaderBoxText(box)),
                               .EditCtrl = box,
                               .FocusCtrl = ui->sgdInput},
                              *p.Supplier);
    if (!TVeyraClass::WaitForPickList(p.Veyra))
        Abort();
    CheckBillSupplierCleared(ui, p);
    if (!p.Supplier->FCsbm.isEmpty()) {
        p.Refresh();
        ui->sgdInput->setFocus();
    }
}

template <class U>
void OpenBillDepartmentList(U* ui, const TBillHeaderParties& p, QWidget* box, quint8 mode) {
    // A chain store's department is fixed: a pick would change the saved department behind the box.
    if (p.LineCount > 0 || p.Info->FDwlx == QLatin1String("02"))
        return;
    p.Veyra->ShowDepartmentList({.Mode = mode,
                                 .Parent = ui->PnlInput,
                                 .Left = ui->pnlLeft->x() + box->x() + box->width(),
                                 .Top = ui->pnlLeft->y() + box->y() + box->height(),
                                 .SearchText = Trim(HeaderBoxText(box)),
                                 .EditCtrl = box,
                                 .FocusCtrl = ui->edtGysbm,
                                 .ControlFlag = QStringLiteral("0")},
                                *p.Department);
    if (!TVeyraClass::WaitForPickList(p.Veyra))
        Abort();
    if (!p.Department->FBmbm.isEmpty()) {
        p.Refresh();
        ui->edtGysbm->setFocus();
    }
}

// Enter in the department, supplier or waybill boxes; false for any other box.
template <class U> bool BillHeaderEnter(U* ui, const TBillHeaderParties& p, QWidget* sender) {
    const QString box = sender->objectName().toLower();
    if (box == QLatin1String("edtgysbm"))
        OpenBillSupplierList(ui, p, sender, TVeyraClass::smSupplierByCode, ui->pnlLeft);
    else if (box == QLatin1String("edtgyszjf"))
        OpenBillSupplierList(ui, p, sender, TVeyraClass::smSupplierByMnemonic, ui->pnlLeft);
    else if (box == QLatin1String("meogysmc"))
        OpenBillSupplierList(ui, p, sender, TVeyraClass::smSupplierByName, ui->pnlRight);
    else if (box == QLatin1String("edtbmbm"))
        OpenBillDepartmentList(ui, p, sender, TVeyraClass::dmAllByCode);
    else if (box == QLatin1String("edtbmmc"))
        OpenBillDepartmentList(ui, p, sender, TVeyraClass::dmAllByName);
    else if (box != QLatin1String("edtyhdh"))
        return false;
    else if (p.LineCount == 0) {
        QString found;
        p.Veyra->FindWaybillNo(p.Info->FDqny, Trim(ui->edtYhdh->text()), 3, found);
        if (!found.isEmpty())
            MessageBoxA(p.Owner, ui->edtYhdh->text() + QStringLiteral("运货单号已经存在!"),
                        QStringLiteral("提示"), MB_ICONINFORMATION);
        const bool chain = p.Info->FDwlx == QLatin1String("10") || p.Info->FDwlx == QLatin1String("11");
        (chain ? static_cast<QWidget*>(ui->edtbmbm) : ui->edtGysbm)->setFocus();
    }
    return true;
}

// The bill grid's header row is centred; other rows keep their column's alignment.
inline void BillGridAlignment(int row, Qt::Alignment& alignment) {
    if (row == 0)
        alignment = Qt::AlignCenter;
}

// The shelf-life and sampling controls of a bill form; a form with the return-price history adds
// its panel.
template <class U> TBillPanelControls BillPanelControls(U* ui) {
    TBillPanelControls c;
    c.ShelfLifePanel = ui->pnlBzqInput;
    c.Year = ui->SpeYear;
    c.Month = ui->SpeMonth;
    c.Day = ui->SpeDay;
    c.ShelfLife = ui->LblBzq;
    c.ExpiryEdit = ui->edtdqrq_;
    c.DateMode = ui->cmbRqkz;
    c.Sampling = ui->btnCj;
    c.Waybill = ui->edtYhdh;
    return c;
}

// Tool bar on top, the title under it, the input panel below with the grid sized to whole rows above
// the bottom panel.
template <class U> void ResizeBillForm(QWidget* main, U* ui) {
    QWidget* toolbar = ui->Toolbar;
    QWidget* title = ui->lblTitle;
    title->move((main->width() - title->width()) / 2, toolbar->height() + 3);
    QWidget* input = ui->PnlInput;
    const int inputHeight = std::max(0, main->height() - toolbar->height() - title->height());
    input->setGeometry(0, main->height() - inputHeight, main->width(), inputHeight);
    toolbar->resize(main->width(), toolbar->height());
    ui->pnlLeft->move(5, 5);
    ui->pnlRight->move(input->contentsRect().width() - ui->pnlRight->width() - 5, 5);
    const int clientHeight = input->contentsRect().height();
    const int free = clientHeight - ui->PanelB->height() - ui->pnlLeft->height();
    const int height = std::max(0, free - free % 19);
    ui->PanelB->setGeometry(0, clientHeight - ui->PanelB->height(), input->contentsRect().width(),
                            ui->PanelB->height());
    ui->sgdInput->setGeometry(5, clientHeight - ui->PanelB->height() - height,
                              std::max(0, input->contentsRect().width() - 10), height);
}

// Up and down in the header boxes (box: the sender's object name in lower case); Esc goes to the grid.
template <class U> void MoveInHeader(U* ui, const QString& box, int key) {
    switch (key) {
    case Qt::Key_Escape:
        ui->sgdInput->setFocus();
        break;
    case Qt::Key_Up:
        if (box == QLatin1String("edtbmbm") || box == QLatin1String("edtyhdh"))
            ui->edtdjh->setFocus();
        else if (box == QLatin1String("edtbmmc") || box == QLatin1String("edtgysbm"))
            ui->edtbmbm->setFocus();
        else if (box == QLatin1String("edtgyszjf"))
            ui->edtGysbm->setFocus();
        else if (box == QLatin1String("meogysmc"))
            ui->edtGyszjf->setFocus();
        break;
    case Qt::Key_Down:
        if (box == QLatin1String("edtbmbm") || box == QLatin1String("edtbmmc"))
            ui->edtGysbm->setFocus();
        else if (box == QLatin1String("edtdjh"))
            ui->edtYhdh->setFocus();
        else if (box == QLatin1String("edtyhdh"))
            ui->edtbmbm->setFocus();
        else if (box == QLatin1String("edtgysbm") || box == QLatin1String("edtgyszjf") ||
                 box == QLatin1String("meogysmc"))
            ui->sgdInput->setFocus();
        break;
    default:
        break;
    }
}

// The header boxes show the bill's department (chain units, whose department is not fixed) and
// supplier as held in the records.
template <class U>
void ShowHeaderParties(U* ui, const QString& unitType, const TDepartmentInfo& department,
                       const TManufacturerInfo& supplier) {
    if (unitType == QLatin1String("10") || unitType == QLatin1String("11")) {
        ui->edtbmbm->setText(department.FBmbm);
        ui->edtbmmc->setText(department.FBmmc);
    }
    ui->edtGysbm->setText(supplier.FCsbm);
    ui->edtGyszjf->setText(supplier.FZjf);
    if (ui->meoGysmc->toPlainText() != supplier.FCsmc)
        ui->meoGysmc->setPlainText(supplier.FCsmc);
}

// What a bill form lends the auxiliary-accounting service: its panels, boxes and data sets.
template <class U>
TFzhsFormBinding BillFormBinding(U* ui, HWND owner, const ICoorDisp& server, QWidget* mainPanel,
                                 bool costVisible) {
    TFzhsFormBinding binding;
    binding.OwnerHandle = owner;
    binding.Server = server;
    binding.ExpiryEdit = ui->edtdqrq_;
    binding.MainPanel = mainPanel;
    binding.InfoPanel = ui->pnlInfo;
    binding.OkButton = ui->btnOk;
    binding.InfoMemo = ui->listInfo;
    binding.Gauge = ui->Pbarrecord;
    binding.SampleButton = ui->btnCj;
    binding.ShelfLifePanel = ui->pnlBzqInput;
    binding.CostVisible = costVisible;
    return binding;
}

// The date-control box shows only with batch accounting; the cost columns (purchase price, tax price,
// margin) are hidden and left out of the column chooser without the right to see costs. Answers the
// columns hidden for the right.
template <class U> QList<int> ApplyBillFormSwitches(U* ui, const TsysmsgInfo& info, bool costVisible) {
    const bool batches = info.FYpphqy == QLatin1String("1");
    ui->Panel5->setVisible(batches);
    if (!batches) {
        ui->Label45->setFixedWidth(0);
        ui->cmbRqkz->setFixedWidth(0);
        CloseUpToolbarGap(ui->Panel5);
    }
    const bool hideCosts = info.FJjkz && !costVisible;
    QList<int> hidden;
    for (int col : {BillCol::Price, BillCol::TaxPrice, BillCol::Margin}) {
        if (col >= ui->sgdInput->ColCount())
            continue;
        TGridColumnItem* column = ui->sgdInput->Columns()[col];
        column->SetTag(hideCosts ? 1 : 0);
        if (hideCosts) {
            column->SetVisible(false);
            hidden << col;
        }
    }
    return hidden;
}

// ---- start-up steps both bill forms take, each in its own order and with its own refusals ----------

// The grid's row colour from the colour options, when the scheme is on.
inline void ReadBillRowColour(TColor& rowColour) {
    TColourOptions colours{};
    ReadColourOptions(colours, 4);
    if (colours[0] != 0)
        rowColour = colours[1];
}

// The goods whose purchase price the stores set themselves; False when the host refused the query.
inline bool LoadStorePricedGoods(const ICoorDisp& server, std::unique_ptr<TClientDataSet>& goods) {
    goods = std::make_unique<TClientDataSet>();
    QVariant rows;
    if (!server.RunQuery(StorePricedGoodsSql, rows))
        return false;
    goods->SetData(rows.toByteArray());
    return true;
}

// Costs are visible unless price control is on and the operator lacks the right to see them.
inline bool OperatorSeesCosts(const TModuleContext& context, const TsysmsgInfo& info) {
    return info.FJjkz ? context.Server.CheckUserRight(context.OperatorCode, QStringLiteral("9001")) : true;
}

// Period, posting date and maker; unit type "02" fixes the department. False when the unit type does
// no substitute distribution.
template <class U> bool ShowBillStartHeader(U* ui, const TsysmsgInfo& info, TDepartmentInfo& department) {
    ui->edtMonth->setText(info.FDqny + QLatin1Char('-'));
    ui->edtRzrq->setText(FormatDashedDate(info.FDqrq));
    ui->edtzdr->setText(info.FZymc);
    const bool fixedDepartment = info.FDwlx == QLatin1String("02");
    ui->edtbmbm->setReadOnly(fixedDepartment);
    ui->edtbmmc->setReadOnly(fixedDepartment);
    if (fixedDepartment) {
        ui->edtbmbm->setText(info.FDybm);
        department.FBmbm = info.FDybm;
    }
    return fixedDepartment || info.FDwlx == QLatin1String("10") || info.FDwlx == QLatin1String("11");
}

// A key pressed in a bill form outside its grid: the form's key handler first (the form as sender),
// then the header box's, then the box's character filter. True swallows the key.
struct TBillFormKeys {
    std::function<void(QWidget* sender, int& key, Qt::KeyboardModifiers shift)> KeyDown;
    std::function<void(QWidget* box, QChar& key)> KeyPress;
};
bool RouteBillFormKey(TFrmBase* form, QWidget* box, QKeyEvent* e, const TBillFormKeys& keys);

// The header boxes whose focus changes refresh the header and whose keys the header handles.
template <class U> bool IsBillHeaderBox(U* ui, const QObject* o) {
    return o == ui->edtbmbm || o == ui->edtbmmc || o == ui->edtdjh || o == ui->edtYhdh || o == ui->edtGysbm ||
           o == ui->edtGyszjf || o == ui->meoGysmc || o == ui->edtnbgysbm || o == ui->edtnbgysmc;
}

// A bill form's event filter on its controls: the main panel's resize, a header box's focus change,
// and keys (RouteBillFormKey). True swallows the event.
struct TBillFormEvents {
    QWidget* MainPanel = nullptr;
    std::function<bool(const QObject*)> IsHeaderBox;
    std::function<void()> Resize;
    std::function<void()> HeadRefresh;
    TBillFormKeys Keys;
};
bool FilterBillFormEvent(TFrmBase* form, QObject* watched, QEvent* e, const TBillFormEvents& events);

// The event filter of either bill form, on its own handlers.
template <class Form, class U> bool FilterBillFormEvent(Form* form, U* ui, QObject* watched, QEvent* e) {
    TBillFormEvents events;
    events.MainPanel = form->PanelMain();
    events.IsHeaderBox = [ui](const QObject* o) { return IsBillHeaderBox(ui, o); };
    events.Resize = [form] { form->PanelMainResize(); };
    events.HeadRefresh = [form] { form->HeadRefresh(); };
    events.Keys = {[form](QWidget* sender, int& key, Qt::KeyboardModifiers shift) {
                       form->HeadKeyDown(sender, key, shift);
                   },
                   [form](QWidget* sender, QChar& key) { form->HeadKeyPress(sender, key); }};
    return FilterBillFormEvent(form, watched, e, events);
}

// Every key of a bill form passes its form key handler first: the grid asks through its key preview,
// the other controls through the form's event filter (`filter`), which also sees the main panel.
void InstallBillFormKeys(TFrmBase* form, QObject* filter, TAdvColumnGrid* grid,
                         std::function<void(int& key, Qt::KeyboardModifiers shift)> formKeyDown);

// Hands the bill grid's events to the line machinery; keys only once the form has its service.
// rowSelected runs when the cursor has moved to another row.
void WireBillGrid(QWidget* form, TAdvColumnGrid* grid, TBillLineEntry& entry, std::function<bool()> ready,
                  std::function<void()> onEnter, std::function<void(int row)> rowSelected = {});

// F5: the batch entry of the current line (UnitFzhsBatchEntry.cpp); storePriced is the form's
// exception to the cost masking of the lines it makes.
void OpenBillBatchEntry(TFZHSClass* aux, std::function<bool(const QString& goods)> storePriced,
                        const TDepartmentInfo& department, const TManufacturerInfo& supplier);
// The OK of the batch entry's progress panel: the form takes input again.
void CloseProgressPanel(QWidget* mainPanel, QWidget* infoPanel);

// The lending of a bill form to the line machinery, alike in both forms; each form's policy adds
// what it does differently.
template <class Form, class U> class TBillFormLinePolicy : public TBillLinePolicy {
public:
    TBillFormLinePolicy(Form* form, U* ui) : F(form), UI(ui) {}
    bool CostVisible() const override { return F->CostVisible; }
    bool MultiPack() const override { return UI->Cbpack->isChecked(); }
    bool Sampling() const override { return UI->btnCj->isChecked(); }
    bool GiftDown() const override { return UI->btnpresent->isChecked(); }
    void SetGiftDown(bool down) override { UI->btnpresent->setChecked(down); }
    int ShelfLifeMode() const override { return UI->FCzbqkz->currentIndex(); }
    bool Showing() const override { return F->isVisible(); }
    void HideShelfLifePanel() override { UI->pnlBzqInput->hide(); }
    void ShowLineDetails(int row) override { F->ShowLineDetails(row); }
    void ShowTotalQuantity(const QString& text) override { UI->edthjsl_->setText(text); }
    void SetFooterSums() override { F->SetFooterSums(); }
    void MarkLineColour(int row, bool gift) override {
        F->SetRowColour(row, gift ? FzhsGiftRowColour : F->RowColour);
    }
    bool PromptShelfLife(int row) override { return F->ShowShelfLifePanel(row); }
    bool ApplyProductionDate(const QString& text, int row) override {
        return F->FPanels->ApplyProductionDate(text, row);
    }
    bool ShowReturnPriceHistory(int) override { return false; }

protected:
    Form* F;
    U* UI;
};

// A print of the bill on a form: the form's report, data sets, lines, template choice and settings.
// The caller adds what its print does differently (the entry form's passes by goods class).
template <class U>
TBillPrintJob BillFormPrintJob(U* ui, HWND owner, TRMReport* report, TClientDataSet* printData,
                               const TInCounterRecords* lines, TFZHSClass* aux,
                               const TClientDataSet* templates, const TsysmsgInfo& info,
                               const QString& internalCode, const QString& internalName, bool costVisible) {
    TBillPrintJob job;
    job.Report = report;
    job.PrintData = printData;
    job.Lines = lines;
    job.Aux = aux;
    job.Templates = templates;
    job.TemplateName = ui->ChkTemplate->currentText();
    job.Settings.QtyFormat = info.FSljd;
    job.Settings.LineCount = info.FSgddyhs;
    job.Settings.InternalSupplierCode = internalCode;
    job.Settings.InternalSupplierName = internalName;
    job.Settings.CostVisible = costVisible;
    job.Owner = owner;
    return job;
}

// The header a save writes into every line, from the form's boxes and records: the maker is the
// operator who saves, on the system date; the posting date is the caller's.
template <class U>
TBillHeader BillFormHeader(U* ui, const TsysmsgInfo& info, const QString& makerCode,
                           const QString& postingDate, const TDepartmentInfo& department,
                           const TManufacturerInfo& supplier) {
    TBillHeader header;
    header.BillNo = ui->edtdjh->text();
    header.BillDate = info.FDqrq;
    header.PostingDate = postingDate;
    header.MakerCode = makerCode;
    header.MakerName = info.FZymc;
    header.DeptCode = department.FBmbm;
    header.DeptName = department.FBmmc;
    header.SupplierCode = supplier.FCsbm;
    header.SupplierMnemonic = supplier.FZjf;
    header.SupplierName = supplier.FCsmc;
    header.Waybill = ui->edtYhdh->text();
    return header;
}

// Refuses a header that lacks a value: the warning, then the focus in its box. True when refused.
template <class U> bool RefuseBillHeader(U* ui, HWND owner, const TBillHeader& header) {
    QString refusal;
    const THeaderFault fault = CheckBillHeader(ui->edtRzrq->text(), header, refusal);
    if (fault == THeaderFault::None)
        return false;
    MessageBoxA(owner, refusal, BillText::CaptionWarning, MB_ICONWARNING);
    QWidget* box = fault == THeaderFault::PostingDate  ? static_cast<QWidget*>(ui->edtRzrq)
                   : fault == THeaderFault::Department ? ui->edtbmbm
                   : fault == THeaderFault::Supplier   ? ui->edtGysbm
                                                       : ui->edtdjh;
    box->setFocus();
    return true;
}

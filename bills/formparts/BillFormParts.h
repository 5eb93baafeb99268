#pragma once
// Pieces of the two bill-grid forms (entry and editing) that work on components both form resources
// name alike: the grid as designed, the bottom line panel, the shelf-life panel, the layout on resize
// and the arrow keys of the header. Templates over the generated form class, so each form passes its
// own.

#include "AdvColumnGrid.h"
#include "AnsiLengthValidator.h"
#include "BillHeaderPanel.h"
#include "BillLineDetails.h"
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

// Each widget follows the one before it in the tab order.
void ChainTabOrder(std::initializer_list<QWidget*> widgets);
// Sets the 19 design columns, 32 rows with one fixed row and the footer.
void SetUpBillGrid(TAdvColumnGrid* grid);
// The 19 design columns of a bill grid: text left-aligned, numbers right-aligned.
void AlignBillGridColumns(TAdvColumnGrid* grid);
// The footer of the quantity, amount, tax-amount and input-tax columns shows their sums (masked
// without cost visibility).
void SetBillFooterSums(TAdvColumnGrid* grid, bool costVisible);
// The goods cells of a grid row show the line's codes and name; nothing without a line.
void ShowBillLineCells(TAdvColumnGrid* grid, int row, const TInCounterRecord* line);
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
// The exit question of a bill form ("你确认要退出" + what + "吗？"); true when the user answers Yes.
// While the bill has lines No is the default, so Esc followed by Enter keeps the bill.
bool ConfirmBillFormExit(QWidget* form, const QString& what, bool hasLines);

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
    c.ExpiryEdit = ui->PanelB->edtdqrq_();
    c.DateMode = ui->cmbRqkz;
    c.Sampling = ui->btnCj;
    c.Waybill = ui->pnlHeader->edtYhdh();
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
    ui->pnlHeader->Place(input->contentsRect().width());
    const int clientHeight = input->contentsRect().height();
    const int free = clientHeight - ui->PanelB->height() - ui->pnlHeader->pnlLeft()->height();
    const int height = std::max(0, free - free % 19);
    ui->PanelB->setGeometry(0, clientHeight - ui->PanelB->height(), input->contentsRect().width(),
                            ui->PanelB->height());
    ui->sgdInput->setGeometry(5, clientHeight - ui->PanelB->height() - height,
                              std::max(0, input->contentsRect().width() - 10), height);
}

// What a bill form lends the auxiliary-accounting service: its panels, boxes and data sets.
template <class U> TFzhsFormBinding BillFormBinding(U* ui, HWND owner, QWidget* mainPanel, bool costVisible) {
    TFzhsFormBinding binding;
    binding.OwnerHandle = owner;
    binding.Server = HostServer;
    binding.ExpiryEdit = ui->PanelB->edtdqrq_();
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
inline bool LoadStorePricedGoods(std::unique_ptr<TClientDataSet>& goods) {
    goods = std::make_unique<TClientDataSet>();
    QVariant rows;
    if (!HostServer.RunQuery(StorePricedGoodsSql, rows))
        return false;
    goods->SetData(rows.toByteArray());
    return true;
}

// Costs are visible unless price control is on and the operator lacks the right to see them.
inline bool OperatorSeesCosts(const TsysmsgInfo& info) {
    return info.FJjkz ? HostServer.CheckUserRight(OperatorCode, QStringLiteral("9001")) : true;
}

// A key pressed in a bill form outside its grid: the form's key handler first (the form as sender),
// then the header box's, then the box's character filter. True swallows the key.
struct TBillFormKeys {
    std::function<void(QWidget* sender, int& key, Qt::KeyboardModifiers shift)> KeyDown;
    std::function<void(QWidget* box, QChar& key)> KeyPress;
};
bool RouteBillFormKey(TFrmBase* form, QWidget* box, QKeyEvent* e, const TBillFormKeys& keys);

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
    events.IsHeaderBox = [ui](const QObject* o) { return ui->pnlHeader->IsHeaderBox(o); };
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
    void ShowTotalQuantity(const QString& text) override { UI->PanelB->edthjsl_()->setText(text); }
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

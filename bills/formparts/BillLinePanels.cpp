/*
 * Runs the small panels over the bill grid for the current row's line. A shelf-life panel turns
 * year, month and day spin boxes into a production date and from it an expiry date; the sampling
 * check fixes the waybill text; a return-price history list is queried for a number of months and
 * a chosen price goes into the line. Lines are reached through Entry by the grid's current row,
 * and the handlers run inside GuardEvent with the entry's owner. The history parts may be absent:
 * the constructor installs their filters only when there is a history panel.
 */
#include "BillLinePanels.h"

#include "AdvColumnGrid.h"
#include "BillLineEntry.h"
#include "Dialogs.h"
#include "FlatControls.h"
#include "Forms.h"
#include "HostAbi.h"
#include "ListView.h"
#include "SysUtils.h"
#include "UnitBillpub.h"
#include "UnitVeyraClass.h"
#include "global.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace {

// Dates are held as eight-digit text, year then month then day, so text order is date order.
const QString DateFormat = QStringLiteral("yyyyMMdd");
const QString FutureProductionText = QStringLiteral("生产日期不能超过当前日期!");
const QString SamplingText = QStringLiteral("抽检");

// Both the main Return key and the keypad's Enter count.
bool IsEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Null is never inside; the panel itself counts as inside.
bool Inside(const QWidget* panel, const QWidget* w) {
    return w && (w == panel || panel->isAncestorOf(w));
}

} // namespace

TBillLinePanels::TBillLinePanels(TBillLineEntry& entry, const TBillPanelControls& controls)
    : Entry(entry), C(controls) {
    for (QSpinBox* spin : {C.Year, C.Month, C.Day})
        spin->installEventFilter(this);
    // The panel's exit: the focus went to another control of the same window (a message box is no
    // exit).
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // FHiding skips the focus change that hiding the panel itself causes. Only a move to
        // another widget of the same window counts as leaving, so a message box opened from the
        // panel does not close it.
        if (FHiding || !C.ShelfLifePanel->isVisible() || !Inside(C.ShelfLifePanel, old) ||
            Inside(C.ShelfLifePanel, now) || !now || now->window() != C.ShelfLifePanel->window())
            return;
        GuardEvent(Entry.Owner, [this] { pnlBzqInputExit(); });
    });
    if (!C.HistoryPanel)
        return;
    C.Months->installEventFilter(this);
    TListView* list = C.HistoryList;
    // The list's keys come here before the form's own key handling sees Esc.
    list->installEventFilter(this);
    list->OnDblClick = [this] { GuardEvent(Entry.Owner, [this] { TakeListedPrice(); }); };
}

// Only key presses are looked at; returning true swallows the key so the spin box or list never
// sees it.
bool TBillLinePanels::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, e);
    const int key = static_cast<QKeyEvent*>(e)->key();
    bool handled = false;
    GuardEvent(Entry.Owner, [&] {
        if (watched == C.Months) {
            // Enter and Esc are swallowed, but every key still goes to edtjjmonKeyDown.
            handled = IsEnter(key) || key == Qt::Key_Escape;
            edtjjmonKeyDown(key);
            return;
        }
        if (watched == C.HistoryList) {
            handled = IsEnter(key) || key == Qt::Key_Escape;
            if (IsEnter(key))
                TakeListedPrice();
            else if (key == Qt::Key_Escape)
                HideHistory();
            return;
        }
        // Enter or Down steps year to month to day; on the day box only Enter takes the date, and
        // Down goes through to the spin box.
        const bool next = IsEnter(key) || key == Qt::Key_Down;
        if (key == Qt::Key_Escape) {
            handled = true;
            // Esc on the day box closes the panel as done; Esc on the year or month box only sends
            // the focus to the grid.
            if (watched == C.Day) {
                Entry.State.ShelfLifeDone = true;
                HideShelfLifePanel();
            }
            Entry.Grid->setFocus();
        } else if (watched == C.Year && next) {
            handled = true;
            FocusBox(C.Month);
        } else if (watched == C.Month && next) {
            handled = true;
            FocusBox(C.Day);
        } else if (watched == C.Day && IsEnter(key)) {
            handled = true;
            TakeShelfLifeDate();
        }
    });
    return handled;
}

// ---- shelf life -----------------------------------------------------------------------------------------

void TBillLinePanels::HideShelfLifePanel() {
    // The flag is set only for the hide, so the focus change it brings is not handled as the
    // panel's exit.
    FHiding = true;
    C.ShelfLifePanel->hide();
    FHiding = false;
}

void TBillLinePanels::btnbzqClick() {
    const int row = Entry.Grid->Row();
    // A negative shelf life means there is none, and the panel does not open.
    if (!Entry.HasLine(row) || Entry.LineOf(row)->FBzq < 0)
        return;
    const TInCounterRecord& line = *Entry.LineOf(row);
    TAdvColumnGrid* grid = Entry.Grid;
    QWidget* panel = C.ShelfLifePanel;
    panel->move(grid->width() - panel->width(), grid->y() + grid->height() - panel->height());
    C.ShelfLife->setText(QString::number(line.FBzq) + QStringLiteral("天"));
    // An expiry date that is no date leaves the boxes as they are.
    const QDate expiry = QDate::fromString(line.FDqrq, DateFormat);
    if (!line.FDqrq.isEmpty() && expiry.isValid()) {
        // The production date is the expiry date less the shelf life: with 365 days it falls 365
        // days before the expiry.
        const QDate made = expiry.addDays(-line.FBzq);
        C.Year->setValue(made.year());
        C.Month->setValue(made.month());
        C.Day->setValue(made.day());
    }
    panel->show();
    panel->raise();
    FocusBox(C.Year);
}

void TBillLinePanels::pnlBzqInputExit() {
    Entry.State.ShelfLifeDone = true;
    HideShelfLifePanel();
    Entry.Grid->setFocus();
}

void TBillLinePanels::TakeShelfLifeDate() {
    const int row = Entry.Grid->Row();
    // Row 0 is the grid's fixed header row and has no line.
    if (row <= 0 || !Entry.HasLine(row))
        return;
    TInCounterRecord& line = *Entry.LineOf(row);
    const HWND owner = WindowHandle(Entry.Grid);
    // Zero padding makes the text compare as a date against the system date: month 3 and day 7
    // give "0307" after the year.
    const QString typed = ZeroPad(4, false, C.Year->value()) + ZeroPad(2, false, C.Month->value()) +
                          ZeroPad(2, false, C.Day->value());
    if (typed > Entry.Info.FDqrq) {
        MessageBoxA(owner, FutureProductionText, QStringLiteral("错误"), MB_ICONERROR);
        return;
    }
    // A day the month does not have is refused before the line takes anything.
    const QDate made(C.Year->value(), C.Month->value(), C.Day->value());
    if (!made.isValid()) {
        MessageBoxA(owner, BadInputText, QStringLiteral("错误"), MB_ICONERROR);
        return;
    }
    line.FScrq = typed;
    if (line.FBzq >= 0)
        line.FDqrq = made.addDays(line.FBzq).toString(DateFormat);
    // The line panel shows the new dates now, not when the line is shown again.
    Entry.Policy.ShowLineDetails(row);
    if (line.FBzq >= 0)
        C.ExpiryEdit->setText(line.FDqrq);
    // A batch line shows the date it saves.
    if (line.FPhhs == 1)
        Entry.Grid->SetCells(BillCol::ProdDate, row, typed);
    // A taken date leaves ShelfLifeDone false, while Esc on the day box and the panel's exit set
    // it true.
    Entry.State.ShelfLifeDone = false;
    HideShelfLifePanel();
    Entry.Grid->setFocus();
    Entry.RecomputeLine();
    Entry.Grid->SetEditorMode(true);
}

// Returns false when the date is refused and true otherwise, including when the row has no line.
bool TBillLinePanels::ApplyProductionDate(const QString& text, int row) {
    if (!Entry.HasLine(row))
        return true;
    TInCounterRecord& line = *Entry.LineOf(row);
    const HWND owner = WindowHandle(Entry.Owner);
    const QDate typed = QDate::fromString(FormatDashedDate(text), QStringLiteral("yyyy-MM-dd"));
    // Text must be exactly eight characters and a real date once dashed.
    if (!typed.isValid() || text.size() != 8) {
        MessageBoxA(owner, BadInputText, QStringLiteral("错误"), MB_ICONERROR);
        return false;
    }
    // The cell shows the line's production date (the shelf-life panel's, or one taken here): Enter on
    // that text again takes nothing new. Read once more as an expiry date it would shift both dates.
    if (text != line.FScrq) {
        // Mode 0 takes the text as the production date and adds the shelf life for the expiry;
        // otherwise the text is the expiry and the shelf life is subtracted. With 30 days in
        // expiry mode the production date falls 30 days before the text.
        const bool production = C.DateMode->currentIndex() == 0;
        QString other = text;
        if (line.FBzq >= 0)
            other = typed.addDays(production ? line.FBzq : -line.FBzq).toString(DateFormat);
        line.FScrq = production ? text : other;
        line.FDqrq = production ? other : text;
        if (line.FPhhs == 1)
            Entry.Grid->SetCells(BillCol::ProdDate, row, line.FScrq);
    }
    // Also a refused date stays in the line, so the line panel shows it.
    Entry.Policy.ShowLineDetails(row);
    C.ExpiryEdit->setText(line.FDqrq);
    // The future check comes after the dates are stored, so a refused date is already in the line.
    if (line.FScrq > Entry.Info.FDqrq) {
        MessageBoxA(owner, FutureProductionText, QStringLiteral("错误"), MB_ICONERROR);
        return false;
    }
    Entry.Grid->SetEditorMode(true);
    return true;
}

// ---- sampling -------------------------------------------------------------------------------------------

void TBillLinePanels::btnCjClick() {
    // Sampling can only be set on an empty bill; the box is unchecked again otherwise.
    if (Entry.Lines.Count() > 0) {
        MessageBoxA(WindowHandle(Entry.Owner), QStringLiteral("已经有数据不能抽检!"), QStringLiteral("警告"),
                    MB_ICONWARNING);
        C.Sampling->setChecked(false);
        return;
    }
    const bool on = C.Sampling->isChecked();
    // Checked puts the sampling text in the waybill and locks it; unchecked empties it and makes
    // it editable again.
    C.Waybill->setText(on ? SamplingText : QString());
    C.Waybill->setReadOnly(on);
}

// ---- return-price history -------------------------------------------------------------------------------

bool TBillLinePanels::ShowReturnPriceHistory(int row) {
    // Returns false without a history panel or without a line on the row, and the panel stays
    // shut.
    if (!C.HistoryPanel || !Entry.HasLine(row))
        return false;
    FHistory.OpenFor(Entry.LineOf(row));
    // Its columns are set when first shown: a hidden list lays itself out all the same, on every open.
    TListView* list = C.HistoryList;
    if (list->columnCount() != 4) {
        list->setColumnCount(4);
        list->setHeaderLabels(
            {QString(), QStringLiteral("日  期"), QStringLiteral("无税进价"), QStringLiteral("含税进价")});
        // Column 0 is zero wide, so only the date and the two prices are seen.
        for (const auto& [column, width] : {std::pair{0, 0}, {1, 90}, {2, 60}, {3, 60}})
            list->setColumnWidth(column, width);
    }
    list->ClearItems();
    TAdvColumnGrid* grid = Entry.Grid;
    QWidget* panel = C.HistoryPanel;
    // The history panel stands 62 pixels higher than the shelf-life panel's place at the grid's
    // lower right.
    panel->move(grid->width() - panel->width(), grid->y() + grid->height() - panel->height() - 62);
    panel->show();
    panel->raise();
    FocusBox(C.Months);
    return true;
}

void TBillLinePanels::RowSelected(int row) {
    if (C.HistoryPanel && C.HistoryPanel->isVisible() &&
        !FHistory.StaysOpenFor(Entry.HasLine(row) ? Entry.LineOf(row) : nullptr))
        HideHistory();
}

void TBillLinePanels::HideHistory() {
    FHistory.Close();
    if (C.HistoryPanel)
        C.HistoryPanel->hide();
}

// Gives the current row's line only while the history is still open for it; otherwise it closes
// the panel and returns null, so the callers stop.
TInCounterRecord* TBillLinePanels::HistoryLine() {
    const int row = Entry.Grid->Row();
    TInCounterRecord* line = Entry.HasLine(row) ? Entry.LineOf(row) : nullptr;
    if (!FHistory.StaysOpenFor(line)) {
        HideHistory();
        return nullptr;
    }
    return line;
}

void TBillLinePanels::edtjjmonKeyDown(int key) {
    if (key == Qt::Key_Escape) {
        HideHistory();
        return;
    }
    if (!IsEnter(key) || !HistoryLine() || !Entry.Service)
        return;
    const int months = C.Months->value();
    QVariant errors;
    TClientDataSet own;
    // The caller's HistoryRows receives the result when set; otherwise a local dataset does.
    TClientDataSet& rows = HistoryRows ? *HistoryRows : own;
    const QString supplier = Entry.Supplier ? Entry.Supplier->FCsbm : QString();
    if (!FHistory.Query(Entry.Service->Server(), Entry.Info.FDqny, supplier, months, errors, &rows)) {
        // A failed query shows its error list and leaves the list as it was.
        ShowErrorList(WindowHandle(Entry.Owner), errors);
        return;
    }
    // An empty result returns before the list is cleared, so earlier rows stay shown.
    if (!rows.Active() || rows.RecordCount() == 0)
        return;
    TListView* list = C.HistoryList;
    list->ClearItems();
    for (const TPriceHistoryItem& item : FHistory.Items())
        list->AddItem(QString(), {item.Date, item.Price, item.TaxPrice});
    list->setFocus();
    list->SelectItem(0);
    // Price-handling mode "3" takes the history's highest price at once, rounded half up to four
    // places.
    if (Entry.Info.FThjjclfs == QLatin1String("3"))
        TakePrice(FHistory.MaxPrice(), true);
}

void TBillLinePanels::TakeListedPrice() {
    const QTreeWidgetItem* item = C.HistoryList->Selected();
    if (!item)
        return;
    const QString text = TListView::SubItem(item, 1);
    // An empty text takes no price; the focus goes back to the grid either way.
    if (!text.isEmpty() && HistoryLine())
        TakePrice(StrToFloat(text), false);
    Entry.Grid->setFocus();
}

// The cells show the line's prices as they stand after FHistory.TakePrice, rounded half up to four
// places when `rounded` is set.
void TBillLinePanels::TakePrice(double price, bool rounded) {
    TInCounterRecord* line = HistoryLine();
    if (!line)
        return;
    const int row = Entry.Grid->Row();
    FHistory.TakePrice(price);
    const auto shown = [rounded](double p) {
        return FormatFloat(PriceFormat, rounded ? RoundHalfUp(4, p) : p);
    };
    Entry.Grid->SetCells(BillCol::Price, row, shown(line->FGjdj));
    Entry.Grid->SetCells(BillCol::TaxPrice, row, shown(line->FHsdj));
    HideHistory();
    // the amounts follow the price and the quantity
    Entry.State.ChangedColumn = -1;
    Entry.RecomputeLine();
}

// TFZHSClass: batch entry. One dialog row with a quantity makes one bill line: the first fitting row
// fills the current line, every other row a copy of it; each line is checked as it is made.

#include "UnitFzhsClass.h"

#include "AdvColumnGrid.h"
#include "BatchEntryDialogKit.h"
#include "SysUtils.h"
#include "UnitBillpub.h"
#include "UnitFzhsBInput.h"
#include "UnitFzhsBinputPh.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>

#include <memory>

// Returns the bill line under the grid cursor, where grid row 1 holds record 0, so the header row
// 0 and any row past the last record give null, as does a missing grid or record list or an empty
// list. OpenBatchEntry stores the supplier and, when a department is given and the current line
// has goods and a batch or sub-code flag, opens one dialog: a batch flag of 1 wins over the
// sub-code flag. Both entries go through EntryLine, then LoadRows, which wraps the work in
// BeginLoading and EndLoading. Each dialog row with a quantity becomes the current line or a copy
// of it, and a refused line is undone by DiscardLoadedLine.
TInCounterRecord* TFZHSClass::CurrentLine() const {
    if (!FRecords || !FGrid || FRecords->Count() == 0)
        return nullptr;
    const int row = FGrid->Row();
    if (row <= 0 || row > FRecords->Count())
        return nullptr;
    return FRecords->Items(row - 1);
}

void TFZHSClass::OpenBatchEntry(const QString& deptCode, const TManufacturerInfo& supplier) {
    FSupplier = supplier;
    if (deptCode.isEmpty())
        return;
    const TInCounterRecord* line = CurrentLine();
    if (!line || line->FSpbm.isEmpty() || (line->FPhhs == 0 && line->FZmqy == 0))
        return;
    if (line->FPhhs == 1)
        LoadBatchNoEntry(deptCode);
    else
        LoadSubCodeEntry();
}

// Without an info panel inside the main panel, the whole main panel is disabled and nothing here
// re-enables it.
void TFZHSClass::HoldMainPanel() {
    if (!FMainPanel)
        return;
    if (!FInfoPanel || !FMainPanel->isAncestorOf(FInfoPanel)) {
        FMainPanel->setEnabled(false);
        return;
    }
    // The progress panel lies inside the main panel: disabling that would disable its OK button too.
    // Everything beside the panel waits instead, until the OK button is clicked.
    QList<QPointer<QWidget>> held;
    // Walks up from the info panel to the main panel and disables every enabled sibling at each
    // level, so the chain of ancestors that holds the panel stays enabled. Only widgets that were
    // enabled are recorded, so later only those are switched back on.
    for (QWidget* w = FInfoPanel; w != FMainPanel; w = w->parentWidget())
        for (QObject* o : w->parentWidget()->children()) {
            auto* sibling = qobject_cast<QWidget*>(o);
            if (sibling && sibling != w && sibling->isEnabled()) {
                sibling->setEnabled(false);
                held << sibling;
            }
        }
    // The single-shot connection re-enables the held widgets on the first OK click only, and the
    // QPointer check skips any widget deleted in the meantime.
    if (FOkButton)
        QObject::connect(
            FOkButton, &QAbstractButton::clicked, FOkButton,
            [held] {
                for (const QPointer<QWidget>& w : held)
                    if (w)
                        w->setEnabled(true);
            },
            Qt::SingleShotConnection);
}

void TFZHSClass::BeginLoading(const QString& goodsName, int rows) {
    HoldMainPanel();
    if (FInfoPanel) {
        QPoint origin;
        // The origin is the main panel's top-left in the coordinates of the info panel's parent.
        // Example: a 800x600 main panel and a 400x200 info panel put the info panel at origin plus
        // (200, 200), centred over the main panel.
        if (FMainPanel && FInfoPanel->parentWidget())
            origin = FMainPanel->mapTo(FInfoPanel->window(), QPoint(0, 0)) -
                     FInfoPanel->parentWidget()->mapTo(FInfoPanel->window(), QPoint(0, 0));
        const QSize area = FMainPanel ? FMainPanel->size() : FInfoPanel->size();
        FInfoPanel->move(origin.x() + (area.width() - FInfoPanel->width()) / 2,
                         origin.y() + (area.height() - FInfoPanel->height()) / 2);
        FInfoPanel->show();
        FInfoPanel->raise();
    }
    // OK stays disabled while rows load; EndLoading enables it again, and its click releases the
    // widgets that HoldMainPanel held.
    if (FOkButton)
        FOkButton->setEnabled(false);
    if (FInfoMemo)
        FInfoMemo->clear();
    MemoLine(QStringLiteral("正在加载商品：") + goodsName + QStringLiteral("的批录入数据..."));
    if (FGauge) {
        // The gauge counts dialog rows, not bill lines, so it reaches its maximum at the last row
        // even when some rows are skipped.
        FGauge->setMaximum(rows);
        FGauge->setValue(0);
    }
    // the panel shows before the rows load
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFZHSClass::EndLoading() {
    RecalcFooter();
    FGrid->CalcAllFooters();
    // The cursor ends on the last record's grid row, the newest copy when any were added.
    FGrid->SetRow(FRecords->Count());
    MemoLine(QStringLiteral("加载完毕..."));
    if (FOkButton)
        FOkButton->setEnabled(true);
    FGrid->SetCol(0);
    FocusNextEditableCell(FGrid, 0);
}

namespace {

// The goods of the line as both dialogs take it.
template <class Dialog>
void FillDialog(Dialog* dialog, const TInCounterRecord* line, const ICoorDisp& server) {
    // Both dialog types take the same goods fields, which is why one template serves the batch and
    // the sub-code dialog.
    dialog->FGoodsCode = line->FSpbm;
    dialog->FArticleNo = line->FSphh;
    dialog->FBarcode = line->FSptm;
    dialog->FGoodsName = line->FSpmc;
    dialog->FRatio = line->FDwbl;
    dialog->FBatchFlag = line->FPhhs;
    dialog->FWholeUnit = line->FJldw;
    dialog->FBaseUnit = line->FBzjldw;
    dialog->FServer = server;
}

} // namespace

// The batch and production date typed into the grid row are written into the current line first,
// so the batch dialog's key check compares against what the grid shows.
TInCounterRecord* TFZHSClass::EntryLine(int row) const {
    TInCounterRecord* line = CurrentLine();
    if (line) {
        line->FSpph = Trim(FGrid->Cells(FzhsColBatch, row));
        line->FScrq = Trim(FGrid->Cells(FzhsColProdDate, row));
    }
    return line;
}

void TFZHSClass::LoadRows(TInCounterRecord* current, const TAdvColumnGrid* rows, int count, double ratio,
                          const TEntryRowRules& rules) {
    BeginLoading(current->FSpmc, count);
    bool reused = false;
    for (int v = 1; v <= count; ++v) {
        const QString packages = Trim(rows->Cells(rules.PackagesCol, v));
        const QString loose = Trim(rows->Cells(rules.LooseCol, v));
        // A row with neither packages nor loose units makes no line; it only advances the gauge.
        if (packages.isEmpty() && loose.isEmpty()) {
            if (FGauge)
                FGauge->setValue(v);
            continue;
        }
        // Only the first fitting row with a quantity fills the current line; every other row gets
        // a fresh copy of it. Example: rows 1 and 3 have quantities and only row 3 fits, so row 1
        // makes a copy and row 3 fills the current line. When no row fits, the current line keeps
        // its figures.
        const bool reuse = !reused && rules.Fits(v);
        TInCounterRecord* line = current;
        if (reuse) {
            reused = true;
        } else {
            line = FRecords->Add();
            CopyLine(current, line);
        }
        // Stamp runs before the quantity, and its fault wins over a quantity error.
        QString fault = rules.Stamp(line, v);
        QString errorText;
        // Quantity is packages times the ratio plus loose units; for example 2 packages at ratio
        // 12 plus 5 loose give 29. The cost, tax-inclusive and retail amounts follow from it, and
        // the tax is the tax-inclusive amount less the cost amount.
        line->FGjsl = CalcQuantity(packages, loose, errorText, ratio);
        line->FGjje = Round2(line->FGjsl * line->FGjdj);
        line->FHsje = Round2(line->FHsdj * line->FGjsl);
        line->FLsje = Round2(line->FGjsl * line->FLsdj);
        line->FGjsj = line->FHsje - line->FGjje;
        if (fault.isEmpty())
            fault = errorText;
        if (!fault.isEmpty()) {
            MemoLine(rules.Prefix(line, v) + QStringLiteral("  ") + fault);
            // A refused copy is deleted; a refused current line is cleared back to no batch,
            // sub-code or figures.
            DiscardLoadedLine(reuse, line);
        } else if (!CheckLoadedLine(line)) {
            DiscardLoadedLine(reuse, line);
        } else {
            PaintLine(FRecords->IndexOf(line), FRecords);
            if (FGauge)
                FGauge->setValue(v);
        }
    }
    EndLoading();
}

void TFZHSClass::LoadSubCodeEntry() {
    TInCounterRecord* current = EntryLine(FGrid ? FGrid->Row() : 0);
    if (!current || !FSubCodeOn || current->FSpbm.isEmpty() || current->FZmqy == 0)
        return;
    std::unique_ptr<TFrmFzhsBInput> dialog(new TFrmFzhsBInput());
    FillDialog(dialog.get(), current, FServer);
    dialog->FSubCodeFlag = current->FZmqy;
    dialog->FMode = QStringLiteral("RepIncounter");
    dialog->FIniSection = QStringLiteral("RepIncounterInput");
    if (dialog->ShowModal() != BatchEntryOk)
        return;

    const TAdvColumnGrid* rows = dialog->sgdInput();
    TEntryRowRules rules;
    rules.PackagesCol = 7;
    rules.LooseCol = 9;
    rules.Fits = [&](int v) {
        QString code, name;
        dialog->SubCodeOfRow(v, code, name);
        // Only a line whose sub-code flag is exactly 1 can be reused. It takes the first row when
        // it has no sub-code yet, otherwise the row of its own sub-code.
        return current->FZmqy == 1 && (current->FZmbm.isEmpty() || current->FZmbm == code);
    };
    rules.Stamp = [&](TInCounterRecord* line, int v) {
        // Cleared first so a refused row leaves no earlier sub-code on the line.
        line->FZmbm.clear();
        line->FZmmc.clear();
        // a row that stands for no sub-code of the goods would pass the control-flag check unchecked
        if (!dialog->SubCodeOfRow(v, line->FZmbm, line->FZmmc))
            return QStringLiteral("已经启用了\"子码核算\",却未输入子码信息!");
        return QString();
    };
    rules.Prefix = [&](const TInCounterRecord* line, int v) {
        return line->FZmqy == 1 ? QStringLiteral("子码编码为：") + rows->Cells(2, v) : QString();
    };
    LoadRows(current, rows, dialog->FRowCount, dialog->FRatio, rules);
}

void TFZHSClass::LoadBatchNoEntry(const QString& deptCode) {
    TInCounterRecord* current = EntryLine(FGrid ? FGrid->Row() : 0);
    if (!current || !FBatchOn || current->FSpbm.isEmpty() || current->FPhhs == 0)
        return;
    std::unique_ptr<TFrmFzhsBInputPh> dialog(new TFrmFzhsBInputPh());
    FillDialog(dialog.get(), current, FServer);
    dialog->FDeptCode = deptCode;
    dialog->FPeriod = FPeriod;
    dialog->FMode = QStringLiteral("RepPhIncounter");
    dialog->FIniSection = QStringLiteral("RepPhIncounterInput");
    if (dialog->ShowModal() != BatchEntryOk)
        return;

    const TAdvColumnGrid* rows = dialog->sgdInput();
    // When the line already has both a batch and a date, only the dialog row with that batch and
    // date may refill it; otherwise the first row with a quantity does.
    const bool keyed = !current->FSpph.isEmpty() && !current->FScrq.isEmpty();
    TEntryRowRules rules;
    rules.PackagesCol = 3;
    rules.LooseCol = 5;
    rules.Fits = [&](int v) {
        return !keyed ||
               (Trim(rows->Cells(0, v)) == current->FSpph && Trim(rows->Cells(1, v)) == current->FScrq);
    };
    rules.Stamp = [&](TInCounterRecord* line, int v) {
        // Each line takes its batch and production date from its dialog row, trimmed as the key
        // check compares them.
        line->FSpph = Trim(rows->Cells(0, v));
        line->FScrq = Trim(rows->Cells(1, v));
        return QString();
    };
    rules.Prefix = [&](const TInCounterRecord* line, int v) {
        return line->FPhhs == 1 ? QStringLiteral("商品批号：") + rows->Cells(0, v) : QString();
    };
    LoadRows(current, rows, dialog->FRowCount, dialog->FRatio, rules);
}

void TFZHSClass::DiscardLoadedLine(bool reused, TInCounterRecord* line) {
    const int index = FRecords->IndexOf(line);
    // A line no longer in the list is left alone.
    if (index < 0)
        return;
    if (!reused) {
        FRecords->Delete(index);
        return;
    }
    line->FSpph.clear();
    line->FScrq.clear();
    line->FZmbm.clear();
    line->FZmmc.clear();
    line->FGjsl = 0;
    line->FGjje = 0;
    line->FHsje = 0;
    line->FLsje = 0;
    line->FGjsj = 0;
    // the row shows what the line keeps, not the refused figures
    PaintLine(index, FRecords);
}

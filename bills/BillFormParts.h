#pragma once
// Pieces of the two bill-grid forms (entry and editing) that work on components both form resources
// name alike: the grid as designed, the bottom line panel, the shelf-life panel, the layout on resize
// and the arrow keys of the header. Templates over the generated form class, so each form passes its
// own.

#include "AdvColumnGrid.h"
#include "BillLineEntry.h"
#include "BillLineState.h"
#include "Colors.h"
#include "SysUtils.h"
#include "UnitBillpub.h"
#include "UnitColorScheme.h"
#include "UnitSet.h"
#include "global.h"

#include <QLineEdit>
#include <QList>
#include <QString>
#include <QWidget>

// Sets the 19 design columns, 32 rows with one fixed row and the footer.
void SetUpBillGrid(TAdvColumnGrid* grid);
// The footer of the quantity, amount, tax-amount and input-tax columns shows their sums.
void SetBillFooterSums(TAdvColumnGrid* grid);
void SetGridRowColour(TAdvColumnGrid* grid, int row, TColor colour);
// The header's digit-only boxes take digits and backspace; Enter is never text.
void FilterHeaderChar(bool digitsOnly, QChar& key);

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

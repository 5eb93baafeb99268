/*
 * Lets the user choose which columns of a grid are shown. FormShow lists each column whose Tag is
 * 0, ticked when the column is visible. btnOKClick counts the ticks against the grid's frozen
 * columns and then writes each tick back as the visibility of that item's column.
 */
#include "UnitChooseDBFields.h"

#include "ui_UnitChooseFields.h"

#include "AdvDBEh.h"
#include "Dialogs.h"
#include "Forms.h"
#include "UnitChooseFields.h"
#include "UnitColorScheme.h"

TFrmChooseDBFields::TFrmChooseDBFields(QWidget* owner) : TChooseColumnsDialog(owner) {
    setObjectName(QStringLiteral("TFrmChooseDBFields"));
    ui->Shape->setObjectName(QStringLiteral("quorShape"));
    ApplyColours();
}

void TFrmChooseDBFields::FormShow() {
    ui->ltvChoose->clear();
    if (!FGrid)
        return;
    for (int c = 0; c < FGrid->Columns().Count(); ++c) {
        const TColumnEh* column = FGrid->Columns()[c];
        // A column with a nonzero Tag is left out of the list, so the dialog never changes its
        // visibility.
        if (column->Tag != 0)
            continue;
        AddColumnItem(TitleCaption(column->TitleText()), column->Visible(), c);
    }
}

void TFrmChooseDBFields::btnOKClick() {
    if (!FGrid)
        return;
    QTreeWidget* list = ui->ltvChoose;
    try {
        int ticked = 0;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->checkState(0) == Qt::Checked)
                ++ticked;
        // More columns must be ticked than are frozen: with 2 frozen columns, at least 3 ticks are
        // needed. Otherwise the warning shows and the dialog stays open unchanged.
        if (FGrid->FrozenCols >= ticked) {
            MessageBoxA(WindowHandle(this), QStringLiteral("所选列数必须大于固定列数!"),
                        QStringLiteral("警告"), MB_OK | MB_ICONWARNING);
            return;
        }
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list->topLevelItem(i);
            // The column index is read from the item's UserRole data.
            FGrid->Columns()[item->data(0, Qt::UserRole).toInt()]->SetVisible(item->checkState(0) ==
                                                                              Qt::Checked);
        }
        done(IDYES);
    } catch (const std::exception& e) {
        MessageBoxA(WindowHandle(this), QString::fromUtf8(e.what()), QStringLiteral("错误"),
                    MB_OK | MB_ICONERROR);
        // Columns already set before the exception keep their new visibility, and the dialog ends
        // with IDCANCEL.
        done(IDCANCEL);
    }
}

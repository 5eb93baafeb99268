/*
 * Implements the shared column-chooser dialog and its bill-grid variant. When the dialog is shown,
 * it fills a checkable list with one item per eligible grid column and stores each column's index
 * in its item. OK writes the ticks back to the grid's column visibility. The base class wires the
 * All, None, OK and Cancel buttons, centres the dialog, swallows Esc and routes the close box to
 * IDCANCEL; each subclass supplies FormShow and btnOKClick. ChooseColumns runs the bill-grid
 * chooser modally, with the grid as both owner and FGrid.
 */
#include "UnitChooseFields.h"

#include "ui_UnitChooseFields.h"

#include "AdvColumnGrid.h"
#include "Dialogs.h"
#include "Forms.h"
#include "SysUtils.h"
#include "UnitColorScheme.h"

#include <QKeyEvent>

#include <algorithm>
#include <vector>

void SetAllTicks(QTreeWidget* list, Qt::CheckState state) {
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        list->topLevelItem(i)->setCheckState(0, state);
}

TChooseColumnsDialog::TChooseColumnsDialog(QWidget* owner) : QDialog(owner), ui(new Ui::TFrmChooseFields) {
    ui->setupUi(this);
    connect(ui->btnAll, &QPushButton::clicked, this, Guarded(this, [this](bool) { btnAllClick(); }));
    connect(ui->btnno, &QPushButton::clicked, this, Guarded(this, [this](bool) { btnNoClick(); }));
    connect(ui->btnok, &QPushButton::clicked, this, Guarded(this, [this](bool) { btnOKClick(); }));
    // Cancel alone is connected without Guarded and only ends the dialog.
    connect(ui->btncancel, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
    CentreOnScreen(this);
}

TChooseColumnsDialog::~TChooseColumnsDialog() {
    delete ui;
}

void TChooseColumnsDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // FormShow runs after the base show handling on every show, so the list is rebuilt from the
    // grid each time the dialog appears.
    GuardEvent(this, [this] { FormShow(); });
}

// Esc is no key of these dialogs; the window's close box cancels.
void TChooseColumnsDialog::keyPressEvent(QKeyEvent* e) {
    // Accepting the key and returning keeps it away from QDialog::keyPressEvent, whose Esc
    // handling would end the dialog.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TChooseColumnsDialog::reject() {
    // The close box and any other reject path end with IDCANCEL, the same code the Cancel button
    // gives.
    done(IDCANCEL);
}

void TChooseColumnsDialog::AddColumnItem(const QString& caption, bool visible, int index) {
    auto* item = new QTreeWidgetItem(ui->ltvChoose, QStringList(caption));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(0, visible ? Qt::Checked : Qt::Unchecked);
    // The grid column index rides in UserRole, so btnOKClick can map ticks back even though
    // skipped columns leave gaps in the list.
    item->setData(0, Qt::UserRole, index);
}

void TChooseColumnsDialog::btnAllClick() {
    SetAllTicks(ui->ltvChoose, Qt::Checked);
}

void TChooseColumnsDialog::btnNoClick() {
    SetAllTicks(ui->ltvChoose, Qt::Unchecked);
}

void TChooseColumnsDialog::ApplyColours() {
    ApplyDialogColourScheme(this);
}

TFrmChooseFields::TFrmChooseFields(QWidget* owner) : TChooseColumnsDialog(owner) {}

void TFrmChooseFields::FormShow() {
    ui->ltvChoose->clear();
    if (FGrid) {
        for (int col = 0; col < FGrid->ColCount(); ++col) {
            const TGridColumnItem* column = FGrid->Columns()[col];
            // Columns with a non-zero Tag get no item, and OK leaves their visibility as it is.
            if (column->Tag() != 0)
                continue;
            QString caption = StripHeaderTags(column->Header());
            // Fixed rows below the header whose trimmed text differs from the header are appended
            // with '|'. For example, header "Qty" with row 1 "kg" gives "Qty|kg".
            for (int row = 1; row < FGrid->FixedRows(); ++row) {
                const QString line = FGrid->Cells(col, row);
                if (Trim(line) != Trim(column->Header()))
                    caption += QLatin1Char('|') + line;
            }
            AddColumnItem(caption, column->Visible(), col);
        }
    }
    ApplyColours();
}

void TFrmChooseFields::btnOKClick() {
    if (!FGrid)
        return;
    QTreeWidget* list = ui->ltvChoose;
    const int count = list->topLevelItemCount();
    // a grid without a single visible column could not be worked with at all; columns the list leaves
    // out keep their visibility and count as well
    std::vector<bool> visible;
    // The vector starts from every column's current visibility, so unlisted columns keep theirs;
    // the listed ones are then overwritten through their stored index.
    for (int col = 0; col < FGrid->ColCount(); ++col)
        visible.push_back(FGrid->Columns()[col]->Visible());
    for (int i = 0; i < count; ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        visible[size_t(item->data(0, Qt::UserRole).toInt())] = item->checkState(0) == Qt::Checked;
    }
    // With an empty list the check is skipped. Otherwise, if no column would be visible, the
    // warning shows and the dialog stays open with the grid untouched.
    if (count > 0 && std::find(visible.begin(), visible.end(), true) == visible.end()) {
        MessageBoxA(WindowHandle(this), QStringLiteral("至少要选择一列!"), QStringLiteral("警告"),
                    MB_OK | MB_ICONWARNING);
        return;
    }
    for (int col = 0; col < FGrid->ColCount(); ++col)
        FGrid->Columns()[col]->SetVisible(visible[size_t(col)]);
    // IDYES marks a confirmed choice; the grid was already updated above.
    done(IDYES);
}

void ChooseColumns(TAdvColumnGrid* grid) {
    // FGrid must be set before exec, because FormShow reads it while the dialog is being shown.
    TFrmChooseFields dialog(grid);
    dialog.FGrid = grid;
    dialog.exec();
}

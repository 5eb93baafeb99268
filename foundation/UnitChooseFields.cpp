#include "UnitChooseFields.h"

#include "ui_UnitChooseFields.h"

#include "AdvColumnGrid.h"
#include "Dialogs.h"
#include "Forms.h"

#include <QKeyEvent>
#include <QScreen>

namespace {

void setAllTicks(QListWidget* list, Qt::CheckState state) {
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(state);
}

} // namespace

TFrmChooseFields::TFrmChooseFields(QWidget* owner) : QDialog(owner), ui(new Ui::TFrmChooseFields) {
    ui->setupUi(this);
    connect(ui->btnAll, &QPushButton::clicked, this, Guarded(this, [this](bool) { btnAllClick(); }));
    connect(ui->btnno, &QPushButton::clicked, this, Guarded(this, [this](bool) { btnNoClick(); }));
    connect(ui->btnok, &QPushButton::clicked, this, Guarded(this, [this](bool) { btnOKClick(); }));
    connect(ui->btncancel, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
}

TFrmChooseFields::~TFrmChooseFields() {
    delete ui;
}

void TFrmChooseFields::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    GuardEvent(this, [this] { FormShow(); });
}

// Esc is no key of this dialog; the window's close box cancels.
void TFrmChooseFields::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFrmChooseFields::reject() {
    done(IDCANCEL);
}

void TFrmChooseFields::FormShow() {
    ui->ltvChoose->clear();
    if (FGrid) {
        for (int col = 0; col < FGrid->ColCount(); ++col) {
            const TGridColumnItem* column = FGrid->Columns()[col];
            if (column->Tag() != 0)
                continue;
            QString caption = StripHeaderTags(column->Header());
            for (int row = 1; row < FGrid->FixedRows(); ++row) {
                const QString line = FGrid->Cells(col, row);
                if (line.trimmed() != column->Header().trimmed())
                    caption += QLatin1Char('|') + line;
            }
            auto* item = new QListWidgetItem(caption, ui->ltvChoose);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            item->setCheckState(column->Visible() ? Qt::Checked : Qt::Unchecked);
            item->setData(Qt::UserRole, col);
        }
    }
    ApplyColours();
}

void TFrmChooseFields::btnAllClick() {
    setAllTicks(ui->ltvChoose, Qt::Checked);
}

void TFrmChooseFields::btnNoClick() {
    setAllTicks(ui->ltvChoose, Qt::Unchecked);
}

void TFrmChooseFields::btnOKClick() {
    if (!FGrid)
        return;
    QListWidget* list = ui->ltvChoose;
    bool anyTicked = list->count() == 0;
    for (int i = 0; i < list->count() && !anyTicked; ++i)
        anyTicked = list->item(i)->checkState() == Qt::Checked;
    // a grid without a single visible column could not be worked with at all
    if (!anyTicked) {
        MessageBoxA(WindowHandle(this), QStringLiteral("至少要选择一列!"), QStringLiteral("警告"),
                    MB_OK | MB_ICONWARNING);
        return;
    }
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem* item = list->item(i);
        FGrid->Columns()[item->data(Qt::UserRole).toInt()]->SetVisible(item->checkState() == Qt::Checked);
    }
    done(IDYES);
}

// The dialog's own colouring from the colour options; connected to the colour scheme's private copy
// for dialogs once that lands.
void TFrmChooseFields::ApplyColours() {}

void ChooseColumns(TAdvColumnGrid* grid) {
    TFrmChooseFields dialog(grid);
    dialog.FGrid = grid;
    dialog.exec();
}

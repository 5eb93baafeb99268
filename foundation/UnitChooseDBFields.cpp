#include "UnitChooseDBFields.h"

#include "ui_UnitChooseFields.h"

#include "AdvDBEh.h"
#include "Dialogs.h"
#include "Forms.h"
#include "UnitChooseFields.h"
#include "UnitColorScheme.h"

#include <QKeyEvent>
#include <QScreen>

TFrmChooseDBFields::TFrmChooseDBFields(QWidget* owner) : QDialog(owner), ui(new Ui::TFrmChooseFields) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("TFrmChooseDBFields"));
    ui->Shape->setObjectName(QStringLiteral("quorShape"));
    connect(ui->btnAll, &QPushButton::clicked, this, Guarded(this, [this](bool) { btnAllClick(); }));
    connect(ui->btnno, &QPushButton::clicked, this, Guarded(this, [this](bool) { btnNoClick(); }));
    connect(ui->btnok, &QPushButton::clicked, this, Guarded(this, [this](bool) { btnOKClick(); }));
    connect(ui->btncancel, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
    ApplyColours();
}

TFrmChooseDBFields::~TFrmChooseDBFields() {
    delete ui;
}

void TFrmChooseDBFields::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    GuardEvent(this, [this] { FormShow(); });
}

// The form binds no key handler: Esc does nothing; the close box cancels.
void TFrmChooseDBFields::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFrmChooseDBFields::reject() {
    done(IDCANCEL);
}

void TFrmChooseDBFields::FormShow() {
    ui->ltvChoose->clear();
    if (!FGrid)
        return;
    for (int c = 0; c < FGrid->Columns().Count(); ++c) {
        const TColumnEh* column = FGrid->Columns()[c];
        if (column->Tag != 0)
            continue;
        auto* item = new QTreeWidgetItem(ui->ltvChoose, QStringList(column->TitleText()));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(0, column->Visible() ? Qt::Checked : Qt::Unchecked);
        item->setData(0, Qt::UserRole, c);
    }
}

void TFrmChooseDBFields::btnAllClick() {
    SetAllTicks(ui->ltvChoose, Qt::Checked);
}

void TFrmChooseDBFields::btnNoClick() {
    SetAllTicks(ui->ltvChoose, Qt::Unchecked);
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
        if (FGrid->FrozenCols >= ticked) {
            MessageBoxA(WindowHandle(this), QStringLiteral("所选列数必须大于固定列数!"),
                        QStringLiteral("警告"), MB_OK | MB_ICONWARNING);
            return;
        }
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list->topLevelItem(i);
            FGrid->Columns()[item->data(0, Qt::UserRole).toInt()]->SetVisible(item->checkState(0) ==
                                                                              Qt::Checked);
        }
        done(IDYES);
    } catch (const std::exception& e) {
        MessageBoxA(WindowHandle(this), QString::fromUtf8(e.what()), QStringLiteral("错误"),
                    MB_OK | MB_ICONERROR);
        done(IDCANCEL);
    }
}

void TFrmChooseDBFields::ApplyColours() {
    ApplyDialogColourScheme(this);
}

#include "UnitSubdistInput.h"

#include "ui_UnitSubdistInput.h"

QPointer<TFrmSubdist2Input> FrmSubdist2Input;

TFrmSubdist2Input::TFrmSubdist2Input(QWidget* owner) : TFrmBase(owner), ui(new Ui::TFrmSubdist2Input) {
    ui->setupUi(PanelMain());
    setWindowTitle(QStringLiteral("代配单录入"));
}

TFrmSubdist2Input::~TFrmSubdist2Input() {
    delete ui;
}

void TFrmSubdist2Input::FormCreate() {
    TFrmBase::FormCreate();
}

void TFrmSubdist2Input::FormClose(TCloseAction& action) {
    TFrmBase::FormClose(action);
}

/*
 * Builds the bill editing form's widgets into the base form's main panel and gives it its title;
 * its own creation handler is empty, and closing is left to the base form.
 */
#include "UnitSubdistModify.h"

#include "ui_UnitSubdistModify.h"

QPointer<TFrmSubdist2Modify> FrmSubdist2Modify;

TFrmSubdist2Modify::TFrmSubdist2Modify(QWidget* owner) : TFrmBase(owner), ui(new Ui::TFrmSubdist2Modify) {
    ui->setupUi(PanelMain());
    setWindowTitle(QStringLiteral("代配单修改"));
}

TFrmSubdist2Modify::~TFrmSubdist2Modify() {
    delete ui;
}

void TFrmSubdist2Modify::FormCreate() {}

void TFrmSubdist2Modify::FormClose(TCloseAction& action) {
    TFrmBase::FormClose(action);
}

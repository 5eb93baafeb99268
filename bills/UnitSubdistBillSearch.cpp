/*
 * Builds the detail-query form: the generated UI is laid out on the base form's main panel and
 * deleted with the form.
 */
#include "UnitSubdistBillSearch.h"

#include "ui_UnitSubdistBillSearch.h"

QPointer<TFrmSubdist2BillSearch> FrmSubdist2BillSearch;

TFrmSubdist2BillSearch::TFrmSubdist2BillSearch(QWidget* owner)
    : TFrmBase(owner), ui(new Ui::TFrmSubdist2BillSearch) {
    ui->setupUi(PanelMain());
    setWindowTitle(QStringLiteral("代配单明细查询"));
}

TFrmSubdist2BillSearch::~TFrmSubdist2BillSearch() {
    delete ui;
}

void TFrmSubdist2BillSearch::FormCreate() {}

void TFrmSubdist2BillSearch::FormClose(TCloseAction& action) {
    TFrmBase::FormClose(action);
}

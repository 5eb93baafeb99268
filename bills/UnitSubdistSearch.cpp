/*
 * Builds the one-bill viewer into the base form's main panel. The constructor is private, so
 * CreateEmbedded is the only way to get one, and it runs FormCreate right after construction.
 */
#include "UnitSubdistSearch.h"

#include "ui_UnitSubdistSearch.h"

QPointer<TFrmSubdist2Search> FrmSubdist2Search;

TFrmSubdist2Search::TFrmSubdist2Search(QWidget* owner) : TFrmBase(owner), ui(new Ui::TFrmSubdist2Search) {
    ui->setupUi(PanelMain());
    setWindowTitle(QStringLiteral("代配单查询"));
}

TFrmSubdist2Search* TFrmSubdist2Search::CreateEmbedded(QWidget* owner) {
    auto* form = new TFrmSubdist2Search(owner);
    form->FormCreate();
    return form;
}

TFrmSubdist2Search::~TFrmSubdist2Search() {
    delete ui;
}

void TFrmSubdist2Search::FormClose(TCloseAction& action) {
    TFrmBase::FormClose(action);
}

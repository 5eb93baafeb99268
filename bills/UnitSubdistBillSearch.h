#pragma once
// The detail and summary query form.

#include "UnitBaseForm.h"

#include <QPointer>

namespace Ui {
class TFrmSubdist2BillSearch;
}

class TFrmSubdist2BillSearch : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmSubdist2BillSearch(QWidget* owner);
    ~TFrmSubdist2BillSearch() override;

    // Its own start-up; the base form's creation handler does not run.
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

private:
    Ui::TFrmSubdist2BillSearch* ui;
};

extern QPointer<TFrmSubdist2BillSearch> FrmSubdist2BillSearch;

#pragma once
// The bill editing form.

#include "UnitBaseForm.h"

#include <QPointer>

namespace Ui {
class TFrmSubdist2Modify;
}

class TFrmSubdist2Modify : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmSubdist2Modify(QWidget* owner);
    ~TFrmSubdist2Modify() override;

    // Its own start-up; the base form's creation handler does not run.
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

private:
    Ui::TFrmSubdist2Modify* ui;
};

extern QPointer<TFrmSubdist2Modify> FrmSubdist2Modify;

/*
 * Declares the bill entry form and the global QPointer to it, which Qt sets to null when the form
 * is destroyed.
 */
#pragma once
// The bill entry form.

#include "UnitBaseForm.h"

#include <QPointer>

namespace Ui {
class TFrmSubdist2Input;
}

class TFrmSubdist2Input : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmSubdist2Input(QWidget* owner);
    ~TFrmSubdist2Input() override;

    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

private:
    Ui::TFrmSubdist2Input* ui;
};

extern QPointer<TFrmSubdist2Input> FrmSubdist2Input;

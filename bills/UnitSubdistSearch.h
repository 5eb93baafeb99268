#pragma once
// The one-bill viewer: embedded in a host window, or modal for one bill of the detail query.

#include "UnitBaseForm.h"

#include <QPointer>

namespace Ui {
class TFrmSubdist2Search;
}

class TFrmSubdist2Search : public TFrmBase {
    Q_OBJECT
public:
    // The embedded viewer with its start-up.
    static TFrmSubdist2Search* CreateEmbedded(QWidget* owner);
    ~TFrmSubdist2Search() override;

    void FormClose(TCloseAction& action) override;

private:
    explicit TFrmSubdist2Search(QWidget* owner);
    Ui::TFrmSubdist2Search* ui;
};

extern QPointer<TFrmSubdist2Search> FrmSubdist2Search;

#pragma once
// TFrmFzhsBInputPh: the batch-number entry. It lists the batches the department holds of the goods with
// their production dates and takes a quantity per batch; a batch whose control flag stops purchases is
// left empty.

#include "BatchEntryDialogKit.h"
#include "ClientDataSet.h"
#include "QuorinMIS_TLB.h"

#include <QDialog>
#include <QString>

class TAdvColumnGrid;
class TRopWin;

namespace Ui {
class TFrmFzhsBInputPh;
}

class TFrmFzhsBInputPh : public QDialog, public TBatchEntryGoods {
    Q_OBJECT
public:
    explicit TFrmFzhsBInputPh(QWidget* owner = nullptr);
    ~TFrmFzhsBInputPh() override;

    QString FDeptCode;
    QString FPeriod;

    TClientDataSet CdsPh; // f_spph, f_scrq
    TClientDataSet FCds;  // a batch's control flag
    TRopWin* RopHelp;

    TAdvColumnGrid* sgdInput() const;
    // Shows the dialog modally; the answer is its result.
    int ShowModal();

    void FormShow();
    bool LoadBatches();
    void FillRows();
    bool IsBatchOffered(const QString& batch);
    void btnSaveBillClick();
    void btnExitClick();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int result) override;

private:
    Ui::TFrmFzhsBInputPh* ui;
};

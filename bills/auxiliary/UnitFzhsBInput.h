#pragma once
// TFrmFzhsBInput: the sub-code batch entry. It lists the sizes of the goods' size group, crossed with the
// colours of its colour group when the goods has colours, and takes a quantity per row. A row stands
// for the goods' sub-code of that size and colour; a combination the goods has no sub-code for is not
// offered, so every line the entry makes carries a sub-code the control-flag check can find.

#include "BatchEntryDialogKit.h"
#include "ClientDataSet.h"
#include "QuorinMIS_TLB.h"
#include "UnitBaseForm.h"

#include <QString>

#include <vector>

class TAdvColumnGrid;
class TRopWin;

namespace Ui {
class TFrmFzhsBInput;
}

class TFrmFzhsBInput : public TFrmBase, public TBatchEntryGoods {
    Q_OBJECT
public:
    explicit TFrmFzhsBInput(QWidget* owner = nullptr);
    ~TFrmFzhsBInput() override;

    int FSubCodeFlag = 0;
    // Left empty by the caller, they are taken from the goods' own groups.
    QString FSizeGroup;
    QString FColourGroup;
    int FColourFlag = 0;
    int ModalResult = 0;

    TClientDataSet CdsCm;   // sizes: f_cmbm, f_cmmc
    TClientDataSet CdsYs;   // colours: f_ysbm, f_ysmc
    TClientDataSet CdsKzbz; // control flags of the sub-codes and batches
    TClientDataSet CdsZm;   // the goods' sub-codes: f_zmbm, f_cmbm, f_ysbm, f_zmmc
    TRopWin* RopHelp;

    TAdvColumnGrid* sgdInput() const;
    // The sub-code and its name that row (from 1) stands for; false for a row that offers none.
    bool SubCodeOfRow(int row, QString& code, QString& name) const;
    // Shows the dialog modally; the answer is ModalResult.
    int ShowModal();

    void FormShow();
    bool LoadGroups();
    void FillRows();
    bool IsCombinationOffered(const QString& size, const QString& colour, QString& code, QString& name);
    void FormClose(TCloseAction& action) override;
    void btnSaveBillClick();
    void btnExitClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool ReadGoodsGroups();
    void Fail(const QString& text);
    Ui::TFrmFzhsBInput* ui;
    struct TRowSubCode {
        QString Code;
        QString Name;
    };
    std::vector<TRowSubCode> FRowSubCodes; // by row - 1; an empty code: not offered
};

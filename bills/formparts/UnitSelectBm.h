#pragma once
// The department picker: the departments the host assigns to the operator, one taken at once, several
// offered in the dialog TFrmSelectBm, which also searches them.

#include "QuorinMIS_TLB.h"

#include <QDialog>

class TClientDataSet;
class TRopWin;

namespace Ui {
class TFrmSelectBm;
}

class TFrmSelectBm : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSelectBm(QWidget* owner);
    ~TFrmSelectBm() override;

    void AddDepartment(const QString& code, const QString& name);
    // Searches the list for FSearchText: from the first item, or from the one after the selected item.
    void FindDepartment(bool fromStart);

    void FormCreate();
    void FormShow();
    void FormKeyDown(int key, Qt::KeyboardModifiers shift);
    void btnOkClick();
    void btnhelpClick();
    void LvBmDblClick();
    void LvBmKeyDown(int& key, Qt::KeyboardModifiers shift);

    Ui::TFrmSelectBm* ui;
    TRopWin* RopHelp;
    QString FChosenCode;
    QString FSearchText;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};

// Asks the host for the operator's departments of `period` (QueryBill kind 8) into `list`. One is taken
// at once, several are offered in the dialog; none leaves `department` as it is. False when the host
// refuses (its error list shown) or the operator cancels.
bool PickDepartment(QWidget* owner, const ICoorDisp& server, TClientDataSet& list, QString& department,
                    const QString& period, QString& command);

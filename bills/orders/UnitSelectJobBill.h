#pragma once
// TFrmSelectJobBill: the order picker. The caller loads the open orders into cdset and shows it
// modally; after OK it reads the order kept from the chosen row. Under 权重配比 (distribution orders) OK
// first has the host allocate the chosen orders by weight.

#include "ClientDataSet.h"
#include "QuorinMIS_TLB.h"

#include <QDialog>
#include <QSet>
#include <QString>

#include <functional>

namespace Ui {
class TFrmSelectJobBill;
}

inline const QString SelectJobBillSection = QStringLiteral("SelectJobBill");

// A record filter that keeps the rows in which one of the fields contains the text as typed: the
// text is data, never part of an expression, so "%", "_" and apostrophes match themselves.
std::function<bool(const TClientDataSet&)> ContainsFilter(const QStringList& fields, const QString& text);
// The departments of a department class through the host: the class code reaches the SQL only quoted.
QString DepartmentClassSql(const QString& classCode);

class TFrmSelectJobBill : public QDialog {
    Q_OBJECT
public:
    // kind: "0" to "6" or "-1"; server: the variable that holds the host server object.
    TFrmSelectJobBill(QWidget* owner, const QString& kind, const ICoorDisp& server, const QString& paramA,
                      const QString& paramB);
    ~TFrmSelectJobBill() override;

    TClientDataSet cdset;  // the order list
    TClientDataSet cdstmp; // the orders handed to the weighted allocation

    // What the picker keeps of the chosen order.
    QString FBillNo;
    QString FRhbm, FRhbmmc;
    QString FDhbm, FDhbmmc;
    QString FChbm;
    QString FDdlx;
    QString FCkbm; // order type "3": the transfer-in warehouse

    int Kind() const { return FKind; }
    // Shows the order list the caller loaded into cdset; the answer is the dialog's result.
    int ShowModal();

    void FormShow();
    void FormKeyDown(QWidget* sender, int& key);
    void edtbmChange();
    void edtmcChange();
    void btnbmflClick();
    void ChkPsmdddClick(QObject* sender);
    void btnOKClick();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void ApplyKind();
    void SetFilter(std::function<bool(const TClientDataSet&)> filter);
    void BindOrderList();
    QString IniValue(const QString& key, const QString& fallback) const;
    Ui::TFrmSelectJobBill* ui;
    int FKind = 1;
    const ICoorDisp& FServer;
    QString FParamA, FParamB;
    bool FShowing = false;
};

// The call-up of an open order of the supplier (the 调订单 button of a bill form): lists the orders
// through the host, lets the user choose one and answers its ordering department and number. False
// when the host refused (its error list shown), the user cancelled or chose nothing.
bool PickSupplierOrder(QWidget* owner, const ICoorDisp& server, const QString& period,
                       const QString& supplier, QString& orderDept, QString& orderNo);

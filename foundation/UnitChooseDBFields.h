#pragma once
// The column chooser of the data-aware grid: the user ticks the columns to show. It has the layout of
// the bill grids' chooser.

#include <QDialog>

class TAdvCustomDBGridEh;

namespace Ui {
class TFrmChooseFields;
}

class TFrmChooseDBFields : public QDialog {
    Q_OBJECT
public:
    explicit TFrmChooseDBFields(QWidget* owner = nullptr);
    ~TFrmChooseDBFields() override;

    TAdvCustomDBGridEh* FGrid = nullptr;

    void FormShow();
    void btnAllClick();
    void btnNoClick();
    void btnOKClick();
    void ApplyColours();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;

private:
    Ui::TFrmChooseFields* ui;
};

#pragma once
// The column chooser of the bill grids: the user ticks the columns to show.

#include <QDialog>

class TAdvColumnGrid;
class QTreeWidget;

namespace Ui {
class TFrmChooseFields;
}

class TFrmChooseFields : public QDialog {
    Q_OBJECT
public:
    explicit TFrmChooseFields(QWidget* owner = nullptr);
    ~TFrmChooseFields() override;

    TAdvColumnGrid* FGrid = nullptr; // the grid whose columns are chosen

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

// Ticks or unticks every item of a chooser list.
void SetAllTicks(QTreeWidget* list, Qt::CheckState state);

// Shows the column chooser for the grid; a confirmed choice is applied by the dialog.
void ChooseColumns(TAdvColumnGrid* grid);

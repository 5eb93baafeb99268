#pragma once
// The column chooser of the bill grids: the user ticks the columns to show.

#include <QDialog>

class TAdvColumnGrid;
class QTreeWidget;

namespace Ui {
class TFrmChooseFields;
}

// What the column choosers of both grid kinds share: the form and its buttons, centring on the
// screen, Esc doing nothing and the close box cancelling.
class TChooseColumnsDialog : public QDialog {
    Q_OBJECT
public:
    ~TChooseColumnsDialog() override;

    virtual void FormShow() = 0;
    void btnAllClick();
    void btnNoClick();
    virtual void btnOKClick() = 0;
    void ApplyColours();

protected:
    explicit TChooseColumnsDialog(QWidget* owner);
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;
    // A ticked or unticked item of the list for the column at `index`.
    void AddColumnItem(const QString& caption, bool visible, int index);

    Ui::TFrmChooseFields* ui;
};

class TFrmChooseFields : public TChooseColumnsDialog {
    Q_OBJECT
public:
    explicit TFrmChooseFields(QWidget* owner = nullptr);

    TAdvColumnGrid* FGrid = nullptr; // the grid whose columns are chosen

    void FormShow() override;
    void btnOKClick() override;
};

// Ticks or unticks every item of a chooser list.
void SetAllTicks(QTreeWidget* list, Qt::CheckState state);

// Shows the column chooser for the grid; a confirmed choice is applied by the dialog.
void ChooseColumns(TAdvColumnGrid* grid);

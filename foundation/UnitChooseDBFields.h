#pragma once
// The column chooser of the data-aware grid: the user ticks the columns to show. It has the layout of
// the bill grids' chooser.

#include "UnitChooseFields.h"

class TAdvCustomDBGridEh;

class TFrmChooseDBFields : public TChooseColumnsDialog {
    Q_OBJECT
public:
    explicit TFrmChooseDBFields(QWidget* owner = nullptr);

    TAdvCustomDBGridEh* FGrid = nullptr;

    void FormShow() override;
    void btnOKClick() override;
};

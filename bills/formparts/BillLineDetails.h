#pragma once
// The line-detail panel under the grid of the entry and editing forms: what the current line holds
// beyond its grid cells, the total quantity and the maker. Its boxes keep the object names of the
// forms' design.

#include "StandardControls.h"

namespace Ui {
class TBillLineDetails;
}
class QLineEdit;
class TInCounterRecord;

class TBillLineDetails : public TPanel {
    Q_OBJECT
public:
    explicit TBillLineDetails(QWidget* parent = nullptr);
    ~TBillLineDetails() override;

    QLineEdit* edtdqrq_() const;
    QLineEdit* edthjsl_() const;
    QLineEdit* edtzdr() const;

    // Fills the boxes from `line`, or empties them when there is none. maskPrices shows the
    // latest-price boxes as "*.****".
    void ShowLine(const TInCounterRecord* line, const QString& qtyFormat, bool maskPrices);

private:
    Ui::TBillLineDetails* ui;
};

#pragma once
// The line-detail panel under the grid of the entry and editing forms and the viewer: what the
// current line holds beyond its grid cells, the total quantity and the maker. Its boxes keep the
// object names of the forms' design.

#include "StandardControls.h"

class QLineEdit;
class TInCounterRecord;

class TBillLineDetails : public TPanel {
    Q_OBJECT
    // The viewer lays the same boxes out in a design of its own, with a right part that keeps its place.
    Q_PROPERTY(TDesign Design READ Design WRITE setDesign)
public:
    enum TDesign { BillFormDesign, ViewerDesign };
    Q_ENUM(TDesign)

    explicit TBillLineDetails(QWidget* parent = nullptr);
    ~TBillLineDetails() override;

    QLineEdit* edtdqrq_() const;
    QLineEdit* edthjsl_() const;
    QLineEdit* edtzdr() const;

    TDesign Design() const { return FDesign; }
    // Set once, before the form is shown; the boxes of the design set before go.
    void setDesign(TDesign design);

    // Fills the boxes from `line`, or empties them when there is none. maskPrices shows the
    // latest-price boxes as "*.****".
    void ShowLine(const TInCounterRecord* line, const QString& qtyFormat, bool maskPrices);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    // The boxes of the design in use; the labels are the design's alone.
    struct TBoxes {
        QLineEdit *edtshow1_, *edtshow2_, *edtspcd_, *edtggxh_, *edtsl_, *edtwszhjj_, *edtlsj_, *edtdqrq_,
            *edtyy_, *edtzjbzl_, *edthjsl_, *edthszhjj_, *edtbz_, *edtscrq_, *edtspph_, *Edtspcmbm_,
            *Edtspcmmc_, *edtzdr;
    };
    template <class Design> void SetUp();

    TBoxes ui{};
    TDesign FDesign = BillFormDesign;
    // The viewer design's right part and where it stands when the panel is wide enough.
    QWidget* FRightPart = nullptr;
    int FRightPartLeft = 0;
};

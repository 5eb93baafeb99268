/*
 * Builds the line-detail boxes from one of two designs, keeps pointers to them in `ui`, and fills
 * them from a bill line. A design with a right part has that part placed again on each resize.
 */
#include "BillLineDetails.h"
#include "ui_BillLineDetails.h"
#include "ui_BillLineDetailsViewer.h"

#include "BillColumns.h"
#include "BillFormParts.h"
#include "SysUtils.h"
#include "UnitSet.h"

#include <QList>

#include <algorithm>

TBillLineDetails::TBillLineDetails(QWidget* parent) : TPanel(parent) {
    SetUp<Ui::TBillLineDetails>();
}

TBillLineDetails::~TBillLineDetails() = default;

template <class Design> void TBillLineDetails::SetUp() {
    Design d;
    d.setupUi(this);
    ui = {d.edtshow1_, d.edtshow2_, d.edtspcd_, d.edtggxh_,   d.edtsl_,     d.edtwszhjj_,
          d.edtlsj_,   d.edtdqrq_,  d.edtyy_,   d.edtzjbzl_,  d.edthjsl_,   d.edthszhjj_,
          d.edtbz_,    d.edtscrq_,  d.edtspph_, d.Edtspcmbm_, d.Edtspcmmc_, d.edtzdr};
    // Any design with a pnlBRight member gets its right part kept in place; without one FRightPart
    // stays null and resizeEvent moves nothing.
    if constexpr (requires { d.pnlBRight; }) {
        FRightPart = d.pnlBRight;
        // The designed x is taken before any resize, as the place the right part returns to.
        FRightPartLeft = d.pnlBRight->x();
    } else {
        FRightPart = nullptr;
    }
}

void TBillLineDetails::setDesign(TDesign design) {
    if (design == FDesign)
        return;
    FDesign = design;
    ReplaceDesign(this, [this, design] {
        if (design == ViewerDesign)
            SetUp<Ui::TBillLineDetailsViewer>();
        else
            SetUp<Ui::TBillLineDetails>();
    });
}

void TBillLineDetails::resizeEvent(QResizeEvent* e) {
    TPanel::resizeEvent(e);
    // The right part keeps its place, moving left only as far as a narrow panel needs.
    if (FRightPart)
        FRightPart->move(std::min(FRightPartLeft, width() - FRightPart->width()), 0);
}

QLineEdit* TBillLineDetails::edtdqrq_() const {
    return ui.edtdqrq_;
}
QLineEdit* TBillLineDetails::edthjsl_() const {
    return ui.edthjsl_;
}
QLineEdit* TBillLineDetails::edtzdr() const {
    return ui.edtzdr;
}

void TBillLineDetails::ShowLine(const TInCounterRecord* line, const QString& qtyFormat, bool maskPrices) {
    const QList<QLineEdit*> boxes = {ui.edtshow1_,  ui.edtshow2_,  ui.edtspcd_, ui.edtggxh_, ui.edtsl_,
                                     ui.edtwszhjj_, ui.edtlsj_,    ui.edtdqrq_, ui.edtyy_,   ui.edtzjbzl_,
                                     ui.edthjsl_,   ui.edthszhjj_, ui.edtbz_,   ui.edtscrq_, ui.edtspph_,
                                     ui.Edtspcmbm_, ui.Edtspcmmc_};
    // Without a line the seventeen boxes are emptied; the maker box is not among them and keeps
    // its text.
    if (!line) {
        for (QLineEdit* box : boxes)
            box->clear();
        return;
    }
    ui.edtshow1_->setText(line->FSphh);
    ui.edtshow2_->setText(line->FSptm);
    ui.edtwszhjj_->setText(FormatFloat(PriceFormat, line->FZhjj));
    // The tax-inclusive price is the net price times one plus the tax rate: 10 at a rate of 0.13
    // shows 11.3 in PriceFormat.
    ui.edthszhjj_->setText(FormatFloat(PriceFormat, line->FZhjj * (1 + line->FSl)));
    ui.edtlsj_->setText(FormatFloat(AmountFormat, line->FLsdj));
    ui.edtdqrq_->setText(line->FDqrq);
    ui.edtscrq_->setText(line->FScrq);
    ui.edtspcd_->setText(line->FSpcd);
    ui.edtggxh_->setText(line->FGgxh);
    // The rate is held as a fraction, so 0.13 shows as "13%".
    ui.edtsl_->setText(FormatFloat(QStringLiteral("0.##"), line->FSl * 100) + QLatin1Char('%'));
    ui.edtyy_->setText(line->FYynl);
    ui.edtbz_->setText(line->FYsbz);
    ui.edtspph_->setText(line->FSpph);
    ui.Edtspcmbm_->setText(line->FZmbm);
    ui.Edtspcmmc_->setText(line->FZmmc);
    ui.edtzjbzl_->setText(FormatFloat(QStringLiteral("0.##"), line->FDwbl));
    ui.edthjsl_->setText(FormatFloat(qtyFormat, line->FGjsl));
    // The mask overwrites both price boxes after they were filled.
    if (maskPrices) {
        ui.edtwszhjj_->setText(MaskedPrice);
        ui.edthszhjj_->setText(MaskedPrice);
    }
}

/*
 * Builds the header's boxes from one of two designs and keeps pointers to them in `ui`, then works
 * on them for the form. It fills them from a loaded bill or from the session info, refreshes them
 * from the department and supplier records, reads them back into a TBillHeader for a save, and
 * refuses an incomplete one. Enter in a department or supplier box opens the service's pick list,
 * waits for it and writes the pick into the records that TBillHeaderParties points at. Focus moves
 * and Enter handling go by lower-case object names, so the designs' names must match the strings
 * used here.
 */
#include "BillHeaderPanel.h"
#include "ui_BillHeaderPanel.h"
#include "ui_BillHeaderViewer.h"

#include "AnsiLengthValidator.h"
#include "BillFormParts.h"
#include "BillLineTexts.h"
#include "ClientDataSet.h"
#include "Dialogs.h"
#include "SysUtils.h"
#include "UnitVeyraClass.h"

// Only a line edit or a plain-text memo gives text; any other widget, and null (qobject_cast gives
// null back), gives an empty string.
QString HeaderBoxText(const QWidget* box) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(box))
        return edit->text();
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(box))
        return memo->toPlainText();
    return QString();
}

// Starts with the entry-form design; setDesign can rebuild the panel with the viewer's later.
TBillHeaderPanel::TBillHeaderPanel(QWidget* parent) : QWidget(parent) {
    SetUp<Ui::TBillHeaderPanel>();
}

TBillHeaderPanel::~TBillHeaderPanel() = default;

// The generated Design struct is local: after setupUi its widgets belong to this panel as their
// parent, so only the pointers copied into `ui` are kept. Every design must have all thirteen
// named members or this does not compile.
template <class Design> void TBillHeaderPanel::SetUp() {
    Design d;
    d.setupUi(this);
    ui = {d.edtRzrq,    d.edtMonth,   d.edtdjh,  d.edtbmbm,  d.edtbmmc, d.edtGysbm, d.edtGyszjf,
          d.edtnbgysbm, d.edtnbgysmc, d.edtYhdh, d.meoGysmc, d.pnlLeft, d.pnlRight};
}

// The same design again returns at once, so the boxes are not rebuilt and their text is not lost.
// ReplaceDesign drops the current children and runs the lambda, after which `ui` points at the new
// design's boxes.
void TBillHeaderPanel::setDesign(TDesign design) {
    if (design == FDesign)
        return;
    FDesign = design;
    ReplaceDesign(this, [this, design] {
        if (design == ViewerDesign)
            SetUp<Ui::TBillHeaderViewer>();
        else
            SetUp<Ui::TBillHeaderPanel>();
    });
}

QLineEdit* TBillHeaderPanel::edtRzrq() const {
    return ui.edtRzrq;
}
QLineEdit* TBillHeaderPanel::edtMonth() const {
    return ui.edtMonth;
}
QLineEdit* TBillHeaderPanel::edtdjh() const {
    return ui.edtdjh;
}
QLineEdit* TBillHeaderPanel::edtbmbm() const {
    return ui.edtbmbm;
}
QLineEdit* TBillHeaderPanel::edtbmmc() const {
    return ui.edtbmmc;
}
QLineEdit* TBillHeaderPanel::edtGysbm() const {
    return ui.edtGysbm;
}
QLineEdit* TBillHeaderPanel::edtGyszjf() const {
    return ui.edtGyszjf;
}
QLineEdit* TBillHeaderPanel::edtnbgysbm() const {
    return ui.edtnbgysbm;
}
QLineEdit* TBillHeaderPanel::edtnbgysmc() const {
    return ui.edtnbgysmc;
}
QLineEdit* TBillHeaderPanel::edtYhdh() const {
    return ui.edtYhdh;
}
QPlainTextEdit* TBillHeaderPanel::meoGysmc() const {
    return ui.meoGysmc;
}
QWidget* TBillHeaderPanel::pnlLeft() const {
    return ui.pnlLeft;
}
QWidget* TBillHeaderPanel::pnlRight() const {
    return ui.pnlRight;
}

// For example, width 800 with a 300-wide right part puts the right part at x 495, and a 120-high
// left part makes the header 125 high.
void TBillHeaderPanel::Place(int width) {
    setGeometry(0, 0, width, ui.pnlLeft->height() + 5);
    ui.pnlLeft->move(5, 5);
    ui.pnlRight->move(width - ui.pnlRight->width() - 5, 5);
}

// Only these five boxes are limited; each gets the packet field's byte size, which is 0 for a
// field without one.
void TBillHeaderPanel::LimitTexts(const TClientDataSet& packet) {
    const std::pair<QLineEdit*, const char*> boxes[] = {{ui.edtbmbm, "f_bmbm"},
                                                        {ui.edtbmmc, "f_bmmc"},
                                                        {ui.edtYhdh, "f_yhdh"},
                                                        {ui.edtGysbm, "f_gysbm"},
                                                        {ui.edtGyszjf, "f_gyszjf"}};
    for (const auto& [box, field] : boxes)
        SetAnsiMaxLength(box, BillFieldSize(packet, QLatin1String(field)));
}

// The posting-date and month boxes and the two part panels are not header boxes.
bool TBillHeaderPanel::IsHeaderBox(const QObject* o) const {
    return o == ui.edtbmbm || o == ui.edtbmmc || o == ui.edtdjh || o == ui.edtYhdh || o == ui.edtGysbm ||
           o == ui.edtGyszjf || o == ui.meoGysmc || o == ui.edtnbgysbm || o == ui.edtnbgysmc;
}

void TBillHeaderPanel::ShowLoaded(const TInCounterRecord& first, const QString& billNo,
                                  const QString& internalCode, const QString& internalName, QLineEdit* maker,
                                  TManufacturerInfo& supplier) const {
    ui.edtRzrq->setText(FormatDashedDate(first.FRzrq));
    // The month box shows the first six characters of the line's posting date followed by a dash.
    ui.edtMonth->setText(first.FRzrq.left(6) + QLatin1Char('-'));
    ui.edtdjh->setText(billNo);
    ui.edtYhdh->setText(first.FYhdh);
    maker->setText(first.FZdrmc);
    ui.edtnbgysbm->setText(internalCode);
    ui.edtnbgysmc->setText(internalName);
    ui.edtbmbm->setText(first.FBmbm);
    ui.edtbmmc->setText(first.FBmmc);
    ui.edtGysbm->setText(first.FGysbm);
    ui.edtGyszjf->setText(first.FGyszjf);
    ui.meoGysmc->setPlainText(first.FGysmc);
    // The supplier record takes the line's code, mnemonic and name, so a later ShowParties or Read
    // keeps this supplier.
    supplier.FCsbm = first.FGysbm;
    supplier.FZjf = first.FGyszjf;
    supplier.FCsmc = first.FGysmc;
}

bool TBillHeaderPanel::ShowStart(const TsysmsgInfo& info, TDepartmentInfo& department) {
    ui.edtMonth->setText(info.FDqny + QLatin1Char('-'));
    ui.edtRzrq->setText(FormatDashedDate(info.FDqrq));
    // Unit type "02" makes both department boxes read-only and puts the unit's code into the code
    // box and the record; the department name is not set here.
    const bool fixedDepartment = info.FDwlx == QLatin1String("02");
    ui.edtbmbm->setReadOnly(fixedDepartment);
    ui.edtbmmc->setReadOnly(fixedDepartment);
    if (fixedDepartment) {
        ui.edtbmbm->setText(info.FDybm);
        department.FBmbm = info.FDybm;
    }
    return fixedDepartment || info.FDwlx == QLatin1String("10") || info.FDwlx == QLatin1String("11");
}

void TBillHeaderPanel::ShowParties(const QString& unitType, const TDepartmentInfo& department,
                                   const TManufacturerInfo& supplier) {
    // A box that shows its text already keeps it as it is, selection and caret included: the refresh
    // runs whenever a header box gains or loses the focus.
    const auto show = [](QLineEdit* box, const QString& text) {
        if (box->text() != text)
            box->setText(text);
    };
    // Only unit types "10" and "11" refresh the department boxes; for "02" the code box keeps what
    // ShowStart wrote.
    if (unitType == QLatin1String("10") || unitType == QLatin1String("11")) {
        show(ui.edtbmbm, department.FBmbm);
        show(ui.edtbmmc, department.FBmmc);
    }
    show(ui.edtGysbm, supplier.FCsbm);
    show(ui.edtGyszjf, supplier.FZjf);
    if (ui.meoGysmc->toPlainText() != supplier.FCsmc)
        ui.meoGysmc->setPlainText(supplier.FCsmc);
}

// Only the bill number and waybill come from boxes; the department and supplier come from the
// records, so text typed into their boxes but not taken through a pick list is not saved.
TBillHeader TBillHeaderPanel::Read(const TsysmsgInfo& info, const QString& makerCode,
                                   const QString& postingDate, const TDepartmentInfo& department,
                                   const TManufacturerInfo& supplier) const {
    TBillHeader header;
    header.BillNo = ui.edtdjh->text();
    header.BillDate = info.FDqrq;
    header.PostingDate = postingDate;
    header.MakerCode = makerCode;
    header.MakerName = info.FZymc;
    header.DeptCode = department.FBmbm;
    header.DeptName = department.FBmmc;
    header.SupplierCode = supplier.FCsbm;
    header.SupplierMnemonic = supplier.FZjf;
    header.SupplierName = supplier.FCsmc;
    header.Waybill = ui.edtYhdh->text();
    return header;
}

bool TBillHeaderPanel::Refuse(HWND owner, const TBillHeader& header) const {
    QString refusal;
    // CheckBillHeader also gets the posting-date box's text, which the header itself does not
    // carry.
    const THeaderFault fault = CheckBillHeader(ui.edtRzrq->text(), header, refusal);
    if (fault == THeaderFault::None)
        return false;
    MessageBoxA(owner, refusal, BillText::CaptionWarning, MB_ICONWARNING);
    // Posting date, department and supplier faults focus their own box; any other fault focuses
    // the bill-number box.
    QWidget* box = fault == THeaderFault::PostingDate  ? static_cast<QWidget*>(ui.edtRzrq)
                   : fault == THeaderFault::Department ? ui.edtbmbm
                   : fault == THeaderFault::Supplier   ? ui.edtGysbm
                                                       : ui.edtdjh;
    FocusBox(box);
    return true;
}

// Down leads from the bill number to the waybill, then the department code, then the supplier
// code, then the grid; a name not listed here leaves the focus where it is.
void TBillHeaderPanel::MoveFocus(const QString& box, int key, QWidget* grid) const {
    switch (key) {
    case Qt::Key_Escape:
        grid->setFocus();
        break;
    case Qt::Key_Up:
        if (box == QLatin1String("edtbmbm") || box == QLatin1String("edtyhdh"))
            FocusBox(ui.edtdjh);
        else if (box == QLatin1String("edtbmmc") || box == QLatin1String("edtgysbm"))
            FocusBox(ui.edtbmbm);
        else if (box == QLatin1String("edtgyszjf"))
            FocusBox(ui.edtGysbm);
        else if (box == QLatin1String("meogysmc"))
            FocusBox(ui.edtGyszjf);
        break;
    case Qt::Key_Down:
        if (box == QLatin1String("edtbmbm") || box == QLatin1String("edtbmmc"))
            FocusBox(ui.edtGysbm);
        else if (box == QLatin1String("edtdjh"))
            FocusBox(ui.edtYhdh);
        else if (box == QLatin1String("edtyhdh"))
            FocusBox(ui.edtbmbm);
        else if (box == QLatin1String("edtgysbm") || box == QLatin1String("edtgyszjf") ||
                 box == QLatin1String("meogysmc"))
            grid->setFocus();
        break;
    default:
        break;
    }
}

// A supplier marked as cleared is taken back and refused; the key ends there.
void TBillHeaderPanel::CheckSupplierCleared(const TBillHeaderParties& p) {
    TManufacturerInfo& s = *p.Supplier;
    // A supplier counts as cleared when FKzbz is 1. The record and its three boxes are emptied
    // before the warning, so nothing of that supplier stays on the form.
    if (s.FKzbz != 1)
        return;
    s.FCsbm.clear();
    s.FZjf.clear();
    s.FCsmc.clear();
    ui.edtGysbm->clear();
    ui.edtGyszjf->clear();
    ui.meoGysmc->clear();
    MessageBoxA(p.Owner, QStringLiteral("该供应商已经清场!"), QStringLiteral("警告"), MB_ICONWARNING);
    FocusBox(ui.edtGysbm);
    Abort();
}

void TBillHeaderPanel::OpenSupplierList(const TBillHeaderParties& p, QWidget* box, quint8 mode,
                                        QWidget* panel) {
    // With lines on the bill the pick list does not open and the supplier stays as it is.
    if (p.LineCount > 0)
        return;
    // The list opens at the lower right corner of the box; the panel's position is added because a
    // box's position is relative to its panel.
    p.Service->ShowSupplierList({.Mode = mode,
                                 .Parent = p.ListParent,
                                 .Left = panel->x() + box->x() + box->width(),
                                 .Top = panel->y() + box->y() + box->height(),
                                 .SearchText = Trim(HeaderBoxText(box)),
                                 .EditCtrl = box,
                                 .FocusCtrl = p.Grid},
                                *p.Supplier);
    // When the wait reports false, Abort ends the key's handling before the record is checked.
    if (!TVeyraClass::WaitForPickList(p.Service))
        Abort();
    CheckSupplierCleared(p);
    // Only a supplier that has a code refreshes the header and sends the focus to the grid.
    if (!p.Supplier->FCsbm.isEmpty()) {
        p.Refresh();
        p.Grid->setFocus();
    }
}

void TBillHeaderPanel::OpenDepartmentList(const TBillHeaderParties& p, QWidget* box, quint8 mode) {
    // A chain store's department is fixed: a pick would change the saved department behind the box.
    if (p.LineCount > 0 || p.Info->FDwlx == QLatin1String("02"))
        return;
    // The department boxes stand on the left part, so the list is placed from pnlLeft; after a
    // pick the focus goes on to the supplier code box.
    p.Service->ShowDepartmentList({.Mode = mode,
                                   .Parent = p.ListParent,
                                   .Left = ui.pnlLeft->x() + box->x() + box->width(),
                                   .Top = ui.pnlLeft->y() + box->y() + box->height(),
                                   .SearchText = Trim(HeaderBoxText(box)),
                                   .EditCtrl = box,
                                   .FocusCtrl = ui.edtGysbm,
                                   .ControlFlag = QStringLiteral("0")},
                                  *p.Department);
    if (!TVeyraClass::WaitForPickList(p.Service))
        Abort();
    if (!p.Department->FBmbm.isEmpty()) {
        p.Refresh();
        FocusBox(ui.edtGysbm);
    }
}

bool TBillHeaderPanel::Enter(const TBillHeaderParties& p, QWidget* sender) {
    // The sender's object name in lower case picks the action; the supplier name memo stands on
    // the right part, so its list is placed from pnlRight.
    const QString box = sender->objectName().toLower();
    if (box == QLatin1String("edtgysbm"))
        OpenSupplierList(p, sender, TVeyraClass::smSupplierByCode, ui.pnlLeft);
    else if (box == QLatin1String("edtgyszjf"))
        OpenSupplierList(p, sender, TVeyraClass::smSupplierByMnemonic, ui.pnlLeft);
    else if (box == QLatin1String("meogysmc"))
        OpenSupplierList(p, sender, TVeyraClass::smSupplierByName, ui.pnlRight);
    else if (box == QLatin1String("edtbmbm"))
        OpenDepartmentList(p, sender, TVeyraClass::dmAllByCode);
    else if (box == QLatin1String("edtbmmc"))
        OpenDepartmentList(p, sender, TVeyraClass::dmAllByName);
    else if (box != QLatin1String("edtyhdh"))
        return false;
    else if (p.LineCount == 0) {
        // Enter in the waybill box returns true even when lines exist, doing nothing then. A
        // waybill number already used in the period only brings an information message; the entry
        // is not refused.
        QString found;
        p.Service->FindWaybillNo(p.Info->FDqny, Trim(ui.edtYhdh->text()), 3, found);
        if (!found.isEmpty())
            MessageBoxA(p.Owner, ui.edtYhdh->text() + QStringLiteral("运货单号已经存在!"),
                        QStringLiteral("提示"), MB_ICONINFORMATION);
        const bool chain = p.Info->FDwlx == QLatin1String("10") || p.Info->FDwlx == QLatin1String("11");
        // Chain units ("10", "11") pick their department next; other units go straight to the
        // supplier code.
        FocusBox(chain ? static_cast<QWidget*>(ui.edtbmbm) : ui.edtGysbm);
    }
    return true;
}

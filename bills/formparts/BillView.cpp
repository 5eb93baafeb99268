/*
 * Start-up helpers shared by the bill forms. StartService builds the master-data service and loads
 * the system parameters into FSysInfo. PeriodCarriedOver, OperatorSeesCosts and HideCostColumns
 * all read FSysInfo, so they only give meaningful answers after StartService has succeeded.
 * ReadTemplates refills CdsTemplate and a combo box from the host's report templates.
 */
#include "BillView.h"

#include "AdvColumnGrid.h"
#include "BillBrowse.h"
#include "BillFormParts.h"
#include "Dialogs.h"
#include "Forms.h"
#include "UnitColorScheme.h"
#include "UnitFzhsClass.h"
#include "UnitVeyraClass.h"

#include <QComboBox>

namespace {

const QString NotCarriedOverText = QStringLiteral("系统尚未结转,请进行结转处理");
const QString CostRight = QStringLiteral("9001");

// The grid's row colour from the colour options, when the scheme is on.
void ReadBillRowColour(TColor& rowColour) {
    TColourOptions colours{};
    ReadColourOptions(colours, 4);
    if (colours[0] != 0)
        rowColour = colours[1];
}

} // namespace

TBillView::TBillView(QWidget* owner) : TFrmBase(owner) {}

TBillView::~TBillView() = default;

bool TBillView::StartService(const TSysParamItems& items) {
    ReadBillRowColour(RowColour);
    // The service is created before the parameter load because LoadSystemParams runs on it. Any
    // earlier service is replaced.
    Service = std::make_unique<TVeyraClass>(Context(), WindowHandle(this));
    BillLines.Clear();

    // FZybm carries the operator code into the parameter load.
    FSysInfo.FZybm = Context().OperatorCode;
    QString error;
    if (Service->LoadSystemParams(FSysInfo, items, error))
        return true;
    // On failure the text filled in by LoadSystemParams is shown, and the form is left to act on
    // the false result.
    MessageBoxA(WindowHandle(this), error, BillText::CaptionError, MB_ICONERROR);
    return false;
}

bool TBillView::PeriodCarriedOver() {
    // Only the first six characters of FDqrq are compared with FDqny. Any other mismatch counts as
    // not carried over.
    if (FSysInfo.FDqrq.left(6) == FSysInfo.FDqny)
        return true;
    MessageBoxA(WindowHandle(this), NotCarriedOverText, BrowseText::Info, MB_ICONINFORMATION);
    return false;
}

bool TBillView::OperatorSeesCosts() const {
    // Without price control every operator sees costs. With it, the host decides from the
    // operator's CostRight.
    return FSysInfo.FJjkz ? Context().Server.CheckUserRight(Context().OperatorCode, CostRight) : true;
}

QList<int> TBillView::HideCostColumns(TAdvColumnGrid* grid, std::initializer_list<int> columns) const {
    const bool hideCosts = FSysInfo.FJjkz && !CostVisible;
    QList<int> hidden;
    for (int col : columns) {
        // Columns past the grid's ColCount are skipped silently.
        if (col >= grid->ColCount())
            continue;
        TGridColumnItem* column = grid->Columns()[col];
        // Every listed column inside the grid gets tag 1 when hidden for the right and 0
        // otherwise. Columns are only ever hidden here, never shown again.
        column->SetTag(hideCosts ? 1 : 0);
        if (hideCosts) {
            column->SetVisible(false);
            hidden << col;
        }
    }
    return hidden;
}

bool TBillView::ReadTemplates(const QString& title, QComboBox* list) {
    QVariant templates;
    if (!Context().Server.GetReportTemplates(title, templates)) {
        ShowErrorList(WindowHandle(this), templates);
        return false;
    }
    // The host's packet replaces CdsTemplate. The combo is rebuilt from its f_reportname field in
    // packet order.
    CdsTemplate.SetData(templates.toByteArray());
    list->clear();
    for (CdsTemplate.First(); !CdsTemplate.Eof(); CdsTemplate.Next())
        list->addItem(CdsTemplate.FieldByName(QStringLiteral("f_reportname"))->AsString());
    return true;
}

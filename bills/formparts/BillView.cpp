#include "BillView.h"

#include "AdvColumnGrid.h"
#include "BillFormParts.h"
#include "Forms.h"
#include "UnitFzhsClass.h"
#include "UnitVeyraClass.h"

#include <QComboBox>

TBillView::TBillView(QWidget* owner) : TFrmBase(owner) {}

TBillView::~TBillView() = default;

bool TBillView::StartService(const TSysParamItems& items, QString& error) {
    ReadBillRowColour(RowColour);
    Service = std::make_unique<TVeyraClass>(Context(), WindowHandle(this));
    BillLines.Clear();

    FSysInfo.FZybm = Context().OperatorCode;
    return Service->LoadSystemParams(FSysInfo, items, error);
}

QList<int> TBillView::HideCostColumns(TAdvColumnGrid* grid, std::initializer_list<int> columns) const {
    const bool hideCosts = FSysInfo.FJjkz && !CostVisible;
    QList<int> hidden;
    for (int col : columns) {
        if (col >= grid->ColCount())
            continue;
        TGridColumnItem* column = grid->Columns()[col];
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
    CdsTemplate.SetData(templates.toByteArray());
    list->clear();
    for (CdsTemplate.First(); !CdsTemplate.Eof(); CdsTemplate.Next())
        list->addItem(CdsTemplate.FieldByName(QStringLiteral("f_reportname"))->AsString());
    return true;
}

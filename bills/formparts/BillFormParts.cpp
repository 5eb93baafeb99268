#include "BillFormParts.h"

#include "Forms.h"
#include "KeyPreview.h"

#include <QPointer>

#include <algorithm>
#include <climits>

namespace {

// The grid as designed; the auxiliary-accounting service inserts its columns at start-up.
struct TDesignColumn {
    const char16_t* Header;
    int Width;
    bool ReadOnly;
    bool Number;
};
const TDesignColumn DesignColumns[] = {
    {u"商品编码", 80, false, false},  {u"商品货号", 80, false, false},   {u"商品条码", 100, false, false},
    {u"商品名称", 150, false, false}, {u"整件单位", 60, true, false},    {u"整件数量", 64, false, true},
    {u"零头单位", 60, true, false},   {u"零头数量", 64, false, true},    {u"无税进价", 72, false, true},
    {u"无税金额", 80, false, true},   {u"含税进价", 72, false, true},    {u"含税金额", 80, false, true},
    {u"进项税金", 72, true, true},    {u"售价金额", 80, true, true},     {u"进销差价", 72, true, true},
    {u"原因编码", 64, false, false},  {u"原因助记符", 72, false, false}, {u"原因内容", 120, false, false},
    {u"验收备注", 120, false, false},
};

// The grid columns whose text goes into a field of the bill packet.
const std::pair<int, const char*> PacketTextColumns[] = {
    {BillCol::Goods, "f_spbm"},      {BillCol::ArticleNo, "f_sphh"},    {BillCol::Barcode, "f_sptm"},
    {BillCol::Name, "f_spmc"},       {BillCol::Batch, "f_spph"},        {BillCol::ProdDate, "f_scrq"},
    {BillCol::SubCode, "f_zmbm"},    {BillCol::SubName, "f_zmmc"},      {BillCol::PackUnit, "f_jldw"},
    {BillCol::BaseUnit, "f_bzjldw"}, {BillCol::ReasonCode, "f_thyybm"}, {BillCol::ReasonMnemonic, "f_yyzjf"},
    {BillCol::ReasonText, "f_yynl"}, {BillCol::Remark, "f_ysbz"},
};

} // namespace

void ChainTabOrder(std::initializer_list<QWidget*> widgets) {
    QWidget* previous = nullptr;
    for (QWidget* w : widgets) {
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

int BillFieldSize(const TClientDataSet& packet, const QString& field) {
    const int index = packet.FieldDefs.IndexOf(field);
    return index < 0 ? 0 : packet.FieldDefs[index].Size;
}

void LimitBillGridTexts(TAdvColumnGrid* grid, const TClientDataSet& packet) {
    for (const auto& [col, field] : PacketTextColumns)
        if (col < grid->ColCount())
            grid->Columns()[col]->SetEditLength(BillFieldSize(packet, QLatin1String(field)));
}

void AlignBillGridColumns(TAdvColumnGrid* grid) {
    for (int c = 0; c < grid->ColCount() && c < int(std::size(DesignColumns)); ++c)
        grid->Columns()[c]->SetAlignment((DesignColumns[c].Number ? Qt::AlignRight : Qt::AlignLeft) |
                                         Qt::AlignVCenter);
}

void SetUpBillGrid(TAdvColumnGrid* grid) {
    grid->SetColCount(int(std::size(DesignColumns)));
    for (int c = 0; c < grid->ColCount(); ++c) {
        const TDesignColumn& d = DesignColumns[c];
        TGridColumnItem* column = grid->Columns()[c];
        column->SetHeader(QString::fromUtf16(d.Header));
        column->SetWidth(d.Width);
        column->SetReadOnly(d.ReadOnly);
    }
    AlignBillGridColumns(grid);
    grid->SetFixedRows(1);
    grid->SetRowCount(32);
    grid->SetDefaultRowHeight(19);
    grid->FloatingFooter().SetVisible(true);
    grid->setColumnsColor(BillGridColour);
    grid->setGridLineColor(clGreen);
    grid->SetEditing(true);
}

void ShowBillLineCells(TAdvColumnGrid* grid, int row, const TInCounterRecord* line) {
    if (!line)
        return;
    grid->SetCells(0, row, line->FSpbm);
    grid->SetCells(1, row, line->FSphh);
    grid->SetCells(2, row, line->FSptm);
    grid->SetCells(3, row, line->FSpmc);
}

void SetBillFooterSums(TAdvColumnGrid* grid, bool costVisible) {
    for (int col :
         {BillCol::WholeQty, BillCol::LooseQty, BillCol::Amount, BillCol::TaxAmount, BillCol::InputTax})
        SetBillFooterSum(*grid, col, costVisible);
}

void SetGridRowColour(TAdvColumnGrid* grid, int row, TColor colour) {
    for (int c = 0; c < grid->ColCount(); ++c)
        grid->SetCellColor(c, row, colour);
}

void CloseUpToolbarGap(QWidget* part) {
    const QRect was = part->geometry();
    part->setFixedWidth(0);
    QList<QWidget*> right;
    int next = INT_MAX;
    for (QWidget* w : part->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != part && w->y() == was.y() && w->x() > was.x()) {
            right << w;
            next = std::min(next, w->x());
        }
    for (QWidget* w : right)
        w->move(w->x() - (next - was.x()), w->y());
}

void FilterHeaderChar(bool digitsOnly, QChar& key) {
    if (key == QLatin1Char('\r'))
        key = QChar();
    else if (digitsOnly && !(key >= QLatin1Char('0') && key <= QLatin1Char('9')) && key != QChar(8))
        key = QChar();
}

bool ConfirmBillFormExit(QWidget* form, const QString& what, bool hasLines) {
    const UINT defaultButton = hasLines ? MB_DEFBUTTON2 : MB_DEFBUTTON1;
    return MessageBoxA(WindowHandle(form), QStringLiteral("你确认要退出") + what + QStringLiteral("吗？"),
                       QStringLiteral("提问"), MB_ICONQUESTION | MB_YESNO | defaultButton) == IDYES;
}

bool RouteBillFormKey(TFrmBase* form, QWidget* box, QKeyEvent* e, const TBillFormKeys& keys) {
    int key = e->key();
    bool swallow = false;
    GuardEvent(form, [&] {
        try {
            keys.KeyDown(form, key, e->modifiers());
            if (form->Closing())
                key = 0;
            if (key != 0 && box)
                keys.KeyDown(box, key, e->modifiers());
        } catch (const EAbort&) {
            key = 0;
        }
        swallow = key == 0;
    });
    if (swallow || !box || e->text().isEmpty())
        return swallow;
    QChar ch = e->text().at(0);
    GuardEvent(form, [&] { keys.KeyPress(box, ch); });
    return ch.isNull();
}

namespace {

// A key that a control leaves unhandled goes on to the controls around it, each watched by the form's
// filter too: the form has seen that key already (one Esc, one exit question).
bool KeyPassingUp(QObject* watched, const QEvent* e) {
    static const QEvent* routed = nullptr;
    static QPointer<QWidget> receiver;
    auto* widget = static_cast<QWidget*>(watched);
    if (e == routed && receiver && widget != receiver && widget->isAncestorOf(receiver))
        return true;
    routed = e;
    receiver = widget;
    return false;
}

} // namespace

bool FilterBillFormEvent(TFrmBase* form, QObject* watched, QEvent* e, const TBillFormEvents& events) {
    if (watched == events.MainPanel && e->type() == QEvent::Resize)
        GuardEvent(form, events.Resize);
    else if (events.IsHeaderBox(watched) && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut))
        GuardEvent(form, events.HeadRefresh);
    else if (e->type() == QEvent::KeyPress && watched->isWidgetType() && !KeyPassingUp(watched, e)) {
        auto* widget = static_cast<QWidget*>(watched);
        return RouteBillFormKey(form, events.IsHeaderBox(watched) ? widget : nullptr,
                                static_cast<QKeyEvent*>(e), events.Keys);
    }
    return false;
}

void WireBillGrid(QWidget* form, TAdvColumnGrid* grid, TBillLineEntry& entry, std::function<bool()> ready,
                  std::function<void()> onEnter, std::function<void(int row)> rowSelected) {
    grid->Navigation.AdvanceOnEnter = true;
    grid->OnKeyDown = [&entry, ready](QWidget*, int& key, Qt::KeyboardModifiers shift) {
        if (ready())
            entry.KeyDown(key, shift);
    };
    grid->OnKeyPress = [&entry, grid](QWidget*, QChar& key) {
        if (!entry.AcceptsChar(grid->Col(), key))
            key = QChar();
    };
    grid->OnCanEditCell = [&entry](TAdvColumnGrid*, int row, int col, bool& canEdit) {
        entry.CanEditCell(row, col, canEdit);
    };
    grid->OnSelectCell = [&entry, grid, rowSelected](TAdvColumnGrid*, int col, int row, bool& canSelect) {
        const int from = grid->Row();
        entry.SelectCell(col, row, canSelect);
        if (canSelect && row != from && rowSelected)
            rowSelected(row);
    };
    grid->OnEnter = [form, onEnter](QWidget*) { GuardEvent(form, onEnter); };
}

void InstallBillFormKeys(TFrmBase* form, QObject* filter, TAdvColumnGrid* grid,
                         std::function<void(int& key, Qt::KeyboardModifiers shift)> formKeyDown) {
    form->PanelMain()->installEventFilter(filter);
    SetKeyPreview(
        form,
        {[formKeyDown](QWidget*, int& key, Qt::KeyboardModifiers shift) { formKeyDown(key, shift); }, {}});
    for (QWidget* w : form->PanelMain()->findChildren<QWidget*>()) {
        if (w == grid || grid->isAncestorOf(w))
            continue;
        w->installEventFilter(filter);
    }
}

void OpenBillBatchEntry(TFZHSClass* aux, std::function<bool(const QString& goods)> storePriced,
                        const TDepartmentInfo& department, const TManufacturerInfo& supplier) {
    if (!aux)
        return;
    aux->FStorePriced = std::move(storePriced);
    aux->OpenBatchEntry(department.FBmbm, supplier);
}

void CloseProgressPanel(QWidget* mainPanel, QWidget* infoPanel) {
    mainPanel->setEnabled(true);
    infoPanel->hide();
}

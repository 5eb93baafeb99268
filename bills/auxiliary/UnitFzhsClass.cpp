// TFZHSClass: set-up, grid columns, data-set fields, copying and painting of the auxiliary values.

#include "UnitFzhsClass.h"

#include "AdvColumnGrid.h"
#include "BillColumns.h"
#include "ColumnLayout.h"
#include "SysUtils.h"
#include "UnitBillpub.h"
#include "global.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>

#include <algorithm>

namespace {

// Print text for the integer switches, written by CopyToPrint in place of 1 and any other value.
const QString Yes = QStringLiteral("是");
const QString No = QStringLiteral("否");
const QString QtyErrorText = QStringLiteral("数量输入错误！");

// The three switches are integers in the plain data sets and two-character strings in the print
// variant, which is how CopyToPrint can write Yes or No into them; the other fields have no print
// type and stay as they are.
const TFzhsField Descriptors[12] = {
    {QStringLiteral("f_phhs"), QStringLiteral("批号启用"), FzhsIntegerField, 0, FzhsStringField, 2, false},
    {QStringLiteral("f_zmqy"), QStringLiteral("子码启用"), FzhsIntegerField, 0, FzhsStringField, 2, false},
    {QStringLiteral("f_yshs"), QStringLiteral("颜色启用"), FzhsIntegerField, 0, FzhsStringField, 2, false},
    {QStringLiteral("f_spph"), QStringLiteral("商品批号"), FzhsStringField, 30, 0, 0, false},
    {QStringLiteral("f_cmzbm"), QStringLiteral("子码组编码"), FzhsStringField, 6, 0, 0, false},
    {QStringLiteral("f_yszbm"), QStringLiteral("颜色组编码"), FzhsStringField, 6, 0, 0, false},
    {QStringLiteral("f_zmbm"), QStringLiteral("子码编码"), FzhsStringField, 4, 0, 0, false},
    {QStringLiteral("f_zmmc"), QStringLiteral("子码名称"), FzhsStringField, 30, 0, 0, false},
    {QStringLiteral("f_ysbm"), QStringLiteral("颜色编码"), FzhsStringField, 4, 0, 0, false},
    {QStringLiteral("f_ysmc"), QStringLiteral("颜色名称"), FzhsStringField, 30, 0, 0, false},
    {QStringLiteral("f_cmzmc"), QStringLiteral("子码组名称"), FzhsStringField, 30, 0, 0, false},
    {QStringLiteral("f_yszmc"), QStringLiteral("颜色组名称"), FzhsStringField, 30, 0, 0, false},
};

// The descriptors that become data-set fields, in the order they are added.
constexpr int AuxFieldDescriptors[] = {0, 1, 3, 6, 7};

// Inserted from FzhsColBatch onward in this order, so each header lands on the column the FzhsCol
// indices name.
const QString AuxHeaders[6] = {QStringLiteral("商品批号"), QStringLiteral("生产日期"),
                               QStringLiteral("子码编码"), QStringLiteral("子码名称"),
                               QStringLiteral("颜色编码"), QStringLiteral("颜色名称")};

// Grid columns whose footer total SetBillFooterSum sets; some of them lose their total when cost
// is hidden.
constexpr int FooterSumCols[] = {11, 13, 15, 17, 19, 20};

int AddField(TClientDataSet* dataSet, const TFzhsField& def, TFieldType type) {
    // A name already present throws, so adding the auxiliary fields twice to the same data set
    // fails at the first field.
    if (dataSet->FieldDefs.IndexOf(def.FieldName) >= 0)
        throw EDatabaseError(QStringLiteral("Duplicate field name '%1'").arg(def.FieldName));
    // Only string fields carry a size; integers always get 0.
    dataSet->FieldDefs.Add(def.FieldName, type, type == ftString ? def.Size : 0, def.Required);
    const int index = dataSet->FieldDefs.Count() - 1;
    dataSet->FieldDefs[index].DisplayLabel = def.DisplayLabel;
    // This mark is what RemoveAuxFields deletes by.
    dataSet->FieldDefs[index].OwnedByDataSet = true;
    return index;
}

} // namespace

TFZHSClass::TFZHSClass(const QString& batchSwitch, const QString& subCodeSwitch, const QString& batchMode,
                       TInCounterRecords* records, TAdvColumnGrid* grid) {
    // A switch counts as on only for the exact text "1"; an empty batch mode becomes "0".
    FBatchOn = batchSwitch == QLatin1String("1");
    FSubCodeOn = subCodeSwitch == QLatin1String("1");
    FBatchMode = batchMode.isEmpty() ? QStringLiteral("0") : batchMode;
    FGrid = grid;
    FRecords = records;
    FQueryData = std::make_unique<TClientDataSet>();
    // Each instance works on its own copy of the descriptors, which GetFieldDef reads.
    std::copy(std::begin(Descriptors), std::end(Descriptors), std::begin(FFields));
}

TFZHSClass::~TFZHSClass() {
    // Grid and records are only forgotten here, never deleted.
    FGrid = nullptr;
    FRecords = nullptr;
}

void TFZHSClass::InsertAuxColumns() {
    const int count = int(std::size(AuxHeaders));
    // Six columns go in at once from FzhsColBatch, pushing the later columns right.
    FGrid->Columns().Insert(FzhsColBatch, count);
    for (int i = 0; i < count; ++i)
        FGrid->Columns()[FzhsColBatch + i]->SetHeader(AuxHeaders[i]);
}

void TFZHSClass::ApplyColumnRules() {
    auto outOfChooser = [this](int col) {
        TGridColumnItem* item = FGrid->Columns()[col];
        // Tag 1 and hidden; a switched-on column gets tag 0 and keeps the visibility the layout
        // gave it.
        item->SetTag(1);
        item->SetVisible(false);
    };
    for (int col : {FzhsColBatch, FzhsColProdDate}) {
        if (FBatchOn)
            FGrid->Columns()[col]->SetTag(0);
        else
            outOfChooser(col);
    }
    for (int col : {FzhsColSubCode, FzhsColSubName}) {
        if (FSubCodeOn)
            FGrid->Columns()[col]->SetTag(0);
        else
            outOfChooser(col);
    }
    // Colour columns are hidden whatever the switches say.
    outOfChooser(FzhsColColourCode);
    outOfChooser(FzhsColColourName);
}

void TFZHSClass::AddAuxFields(TClientDataSet* dataSet, bool printVariant) {
    // The data set is closed before its field definitions change.
    dataSet->Close();
    for (int d : AuxFieldDescriptors) {
        TFzhsField def;
        GetFieldDef(FFields[d], printVariant, def);
        if (def.FieldType == FzhsStringField)
            AddStringField(dataSet, def);
        else
            AddIntegerField(dataSet, def);
    }
    // Each data set is recorded once, so FreeFzhs removes its fields exactly once.
    if (std::find(FExtended.begin(), FExtended.end(), dataSet) == FExtended.end())
        FExtended.push_back(dataSet);
}

void TFZHSClass::RemoveAuxFields(TClientDataSet* dataSet) {
    dataSet->Close();
    // Walks backwards so a deletion does not shift the indices still to visit.
    for (int i = dataSet->FieldDefs.Count() - 1; i >= 0; --i)
        if (dataSet->FieldDefs[i].OwnedByDataSet)
            dataSet->FieldDefs.Delete(i);
    FExtended.erase(std::remove(FExtended.begin(), FExtended.end(), dataSet), FExtended.end());
}

void TFZHSClass::GetFieldDef(const TFzhsField& descriptor, bool printVariant, TFzhsField& def) const {
    def = descriptor;
    // The print type replaces the plain one only where it is set; f_phhs becomes a two-character
    // string, while f_spph stays a 30-character string.
    if (printVariant && descriptor.PrintFieldType != 0) {
        def.FieldType = descriptor.PrintFieldType;
        def.Size = descriptor.PrintSize;
    }
}

int TFZHSClass::AddStringField(TClientDataSet* dataSet, const TFzhsField& def) {
    return AddField(dataSet, def, ftString);
}

int TFZHSClass::AddIntegerField(TClientDataSet* dataSet, const TFzhsField& def) {
    return AddField(dataSet, def, ftInteger);
}

void TFZHSClass::CanEditAuxCell(QObject*, int aRow, int aCol, bool& canEdit) {
    // Columns outside the batch-to-sub-name range keep whatever canEdit the caller passed in.
    if (aCol < FzhsColBatch || aCol > FzhsColSubName)
        return;
    const int index = aRow - 1;
    // A grid row with no bill line behind it, such as the header or a spare input row, cannot be
    // edited.
    if (!FRecords || index < 0 || index >= FRecords->Count()) {
        canEdit = false;
        return;
    }
    const TInCounterRecord* line = FRecords->Items(index);
    // Batch and date cells need the line's batch flag and the batch switch; the sub-code cells
    // need the line's sub-code flag and the sub-code switch.
    if (aCol <= FzhsColProdDate)
        canEdit = line->FPhhs == 1 && FBatchOn;
    else
        canEdit = line->FZmqy == 1 && FSubCodeOn;
}

bool TFZHSClass::ResetForGoods(const TGoodsInfo& goods, TInCounterRecord* line, const QString&) {
    line->FPhhs = goods.FPhhs;
    line->FZmqy = goods.FZmqy;
    line->FSpph.clear();
    line->FScrq.clear();
    // A line not in the list gives row 0, and then no grid cells are blanked.
    const int row = FRecords ? FRecords->IndexOf(line) + 1 : 0;
    if (FGrid && row > 0)
        for (int col = FzhsColBatch; col <= FzhsColSubName; ++col)
            FGrid->SetCells(col, row, QString());
    // Always reports success.
    return true;
}

void TFZHSClass::CopyToPacket(const TInCounterRecord* line, TClientDataSet* dataSet) {
    // Five fields go into the packet and come back in CopyFromPacket; the production date is not
    // among them.
    dataSet->FieldByName(QStringLiteral("f_Phhs"))->SetAsInteger(line->FPhhs);
    dataSet->FieldByName(QStringLiteral("f_zmqy"))->SetAsInteger(line->FZmqy);
    dataSet->FieldByName(QStringLiteral("f_zmbm"))->SetAsString(line->FZmbm);
    dataSet->FieldByName(QStringLiteral("f_zmmc"))->SetAsString(line->FZmmc);
    dataSet->FieldByName(QStringLiteral("f_spph"))->SetAsString(line->FSpph);
}

void TFZHSClass::CopyFromPacket(TInCounterRecord* line, TClientDataSet* dataSet) {
    // A null switch reads as 0: the goods is not tracked.
    line->FPhhs = dataSet->FieldByName(QStringLiteral("f_Phhs"))->AsInteger();
    line->FZmqy = dataSet->FieldByName(QStringLiteral("f_zmqy"))->AsInteger();
    line->FZmbm = dataSet->FieldByName(QStringLiteral("f_zmbm"))->AsString();
    line->FZmmc = dataSet->FieldByName(QStringLiteral("f_zmmc"))->AsString();
    line->FSpph = dataSet->FieldByName(QStringLiteral("f_spph"))->AsString();
}

void TFZHSClass::CopyToPrint(int index, TClientDataSet* dataSet) {
    const TInCounterRecord* line = FRecords->Items(index);
    // Flags are written as text here, matching the string type the print variant gives them.
    dataSet->FieldByName(QStringLiteral("f_Phhs"))->SetAsString(line->FPhhs == 1 ? Yes : No);
    dataSet->FieldByName(QStringLiteral("f_zmqy"))->SetAsString(line->FZmqy == 1 ? Yes : No);
    dataSet->FieldByName(QStringLiteral("f_zmbm"))->SetAsString(line->FZmbm);
    dataSet->FieldByName(QStringLiteral("f_zmmc"))->SetAsString(line->FZmmc);
    dataSet->FieldByName(QStringLiteral("f_spph"))->SetAsString(line->FSpph);
}

void TFZHSClass::PaintAuxCells(const TInCounterRecord* line) {
    const int row = FRecords->IndexOf(line) + 1;
    // A line not in the list has no row to paint.
    if (row <= 0)
        return;
    FGrid->SetCells(FzhsColBatch, row, line->FSpph);
    FGrid->SetCells(FzhsColProdDate, row, line->FScrq);
    FGrid->SetCells(FzhsColSubCode, row, line->FZmbm);
    FGrid->SetCells(FzhsColSubName, row, line->FZmmc);
}

void ShowLineFigures(TAdvColumnGrid& grid, int row, const TInCounterRecord& line, const QString& qtyFormat) {
    const auto cell = [&](int col, const QString& text) { grid.SetCells(col, row, text); };
    cell(0, line.FSpbm);
    cell(1, line.FSphh);
    cell(2, line.FSptm);
    cell(3, line.FSpmc);
    cell(10, line.FJldw);
    cell(12, line.FBzjldw);
    // With a ratio above 1 the quantity is split into whole packages and loose units; when
    // SplitPackages fails, both cells keep what they showed before.
    if (line.FDwbl > 1) {
        double whole = 0;
        double loose = line.FGjsl;
        if (SplitPackages(whole, loose, line.FDwbl)) {
            cell(11, FormatFloat(qtyFormat, whole));
            cell(13, FormatFloat(qtyFormat, loose));
        }
    } else {
        cell(11, FormatFloat(qtyFormat, 0));
        cell(13, FormatFloat(qtyFormat, line.FGjsl));
    }
    // Prices show only when cost, tax-inclusive and retail prices are all non-zero; otherwise the
    // cells show the format text itself.
    const bool priced = line.FGjdj != 0 && line.FHsdj != 0 && line.FLsdj != 0;
    cell(14, priced ? FormatFloat(PriceFormat, line.FGjdj) : PriceFormat);
    cell(16, priced ? FormatFloat(PriceFormat, line.FHsdj) : PriceFormat);
    cell(15, FormatFloat(AmountFormat, line.FGjje));
    // Column 17 is cost plus tax and column 20 the margin: cost 100, tax 13 and retail 150 show
    // 113 and 50.
    cell(17, FormatFloat(AmountFormat, line.FGjje + line.FGjsj));
    cell(18, FormatFloat(AmountFormat, line.FGjsj));
    cell(19, FormatFloat(AmountFormat, line.FLsje));
    cell(20, FormatFloat(AmountFormat, line.FLsje - line.FGjje));
    cell(21, line.FThyybm);
    cell(22, line.FYyzjf);
    cell(23, line.FYynl);
    cell(24, line.FYsbz);
}

void ShowGiftFigures(TAdvColumnGrid& grid, int row) {
    // A gift row shows the price format text and zero amounts.
    grid.SetCells(14, row, PriceFormat);
    grid.SetCells(16, row, PriceFormat);
    for (int col : {15, 17, 18})
        grid.SetCells(col, row, FormatFloat(AmountFormat, 0));
}

void SetBillFooterSum(TAdvColumnGrid& grid, int col, bool costVisible) {
    // Columns past the grid's width are skipped.
    if (col >= grid.ColCount())
        return;
    using namespace BillCol;
    const bool masked =
        !costVisible && (col == Amount || col == TaxAmount || col == InputTax || col == Margin);
    grid.FloatingFooter().SetColumnCalc(col, masked ? acNone : acSum);
    // A masked column gets no sum, and while the footer shows, its footer cell shows MaskedAmount
    // instead of a total.
    if (masked && grid.FloatingFooter().Visible())
        grid.SetCells(col, grid.RowCount() - 1, MaskedAmount);
}

void TFZHSClass::PaintLine(int index, TInCounterRecords* lines) {
    const TInCounterRecord* line = lines->Items(index);
    const int r = index + 1;
    // The grid grows before painting once the records come within three rows of its row count, so
    // spare input rows remain.
    if (lines->Count() >= FGrid->RowCount() - 3)
        FGrid->AppendInputRow();
    auto cell = [this, r](int col, const QString& text) { FGrid->SetCells(col, r, text); };

    ShowLineFigures(*FGrid, r, *line, FQtyFormat);
    cell(FzhsColBatch, line->FSpph);
    cell(FzhsColProdDate, line->FScrq);
    cell(FzhsColSubCode, line->FZmbm);
    cell(FzhsColSubName, line->FZmmc);

    // The input tax and the margin give the cost away as well as the prices and amounts do.
    if (!FCostVisible && line->FLsdj != 0 && !(FStorePriced && FStorePriced(line->FSpbm))) {
        cell(14, MaskedPrice);
        cell(16, MaskedPrice);
        for (int col : {15, 17, 18, 20})
            cell(col, MaskedAmount);
    }

    // Gift colours and figures are painted after the masking, so a gift row shows its zeros
    // whatever the cost setting.
    if (line->FZpbz) {
        SetRowColour(r, FzhsGiftRowColour);
        ShowGiftFigures(*FGrid, r);
        // A gift costs nothing: its whole retail amount is margin.
        cell(20, FormatFloat(AmountFormat, line->FLsje));
    } else {
        SetRowColour(r, FzhsLineRowColour);
    }
}

void TFZHSClass::SetRowColour(int row, TColor colour) {
    for (int col = 0; col < FGrid->ColCount(); ++col)
        FGrid->SetCellColor(col, row, colour);
}

void TFZHSClass::RecalcFooter() {
    // Sums or masks each footer column for the current cost setting.
    for (int col : FooterSumCols)
        SetBillFooterSum(*FGrid, col, FCostVisible);
}

double TFZHSClass::CalcQuantity(const QString& packages, const QString& loose, QString& errorText,
                                double ratio) {
    errorText.clear();
    double whole = 0;
    double part = 0;
    // An empty part counts as 0; text that does not parse gives 0 and the error text. Example: "2"
    // and "5" at ratio 12 give 29.
    if (!TryStrToFloat(packages.isEmpty() ? QStringLiteral("0") : packages, whole) ||
        !TryStrToFloat(loose.isEmpty() ? QStringLiteral("0") : loose, part)) {
        errorText = QtyErrorText;
        return 0;
    }
    return whole * ratio + part;
}

void TFZHSClass::CopyLine(const TInCounterRecord* source, TInCounterRecord* target) {
    // Every field, the goods class, the order reference and the gift flag included: a copied line is
    // saved as its source would be.
    *target = *source;
}

void FreeFzhs(std::unique_ptr<TFZHSClass>& service) {
    if (!service)
        return;
    // A copy is walked because RemoveAuxFields erases each data set from FExtended during the
    // loop.
    const std::vector<TClientDataSet*> extended = service->FExtended;
    for (TClientDataSet* dataSet : extended)
        service->RemoveAuxFields(dataSet);
    service.reset();
}

std::unique_ptr<TFZHSClass> SetUpFzhs(const TsysmsgInfo& sysInfo, TInCounterRecords* records,
                                      TAdvColumnGrid* grid, const TFzhsFormBinding& binding) {
    auto service =
        std::make_unique<TFZHSClass>(sysInfo.FYpphqy, sysInfo.FZmqy, sysInfo.FYpphchsclfs, records, grid);
    // Columns are inserted before the saved layout is loaded, so the layout applies to a grid that
    // has them.
    service->InsertAuxColumns();
    if (!binding.LayoutSection.isEmpty())
        LoadColumnLayout(*grid, IniFileName, binding.LayoutSection);
    service->FOwnerHandle = binding.OwnerHandle;
    service->FServer = binding.Server;
    service->FPeriod = sysInfo.FDqny;
    service->FCurrentDate = sysInfo.FDqrq;
    service->FQtyFormat = sysInfo.FSljd;
    service->FExpiryEdit = binding.ExpiryEdit;
    service->FInfoPanel = binding.InfoPanel;
    service->FOkButton = binding.OkButton;
    service->FInfoMemo = binding.InfoMemo;
    service->FGauge = binding.Gauge;
    service->FSampleButton = binding.SampleButton;
    service->FShelfLifePanel = binding.ShelfLifePanel;
    service->FChainCode = sysInfo.FDybm;
    service->FCostVisible = binding.CostVisible;
    service->FMainPanel = binding.MainPanel;
    service->FSysInfo = sysInfo;
    // Plain data sets take integer switches; print data sets take the print variant of each field.
    for (TClientDataSet* dataSet : binding.PlainDataSets)
        service->AddAuxFields(dataSet, false);
    for (TClientDataSet* dataSet : binding.PrintDataSets)
        service->AddAuxFields(dataSet, true);
    // Applied last so switched-off columns stay hidden even when the loaded layout showed them.
    service->ApplyColumnRules();
    return service;
}

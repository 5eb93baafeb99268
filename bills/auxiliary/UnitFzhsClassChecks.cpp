// TFZHSClass: the checks of a bill line's batch, sub-code and control flag.

#include "UnitFzhsClass.h"

#include "AdvColumnGrid.h"
#include "Dialogs.h"
#include "SysUtils.h"
#include "UnitBillpub.h"
#include "global.h"

#include <QAbstractButton>
#include <QDate>
#include <QPlainTextEdit>

#include <cmath>

namespace {

// Shown as the caption of every error box the service raises.
const QString ErrorCaption = QStringLiteral("错误");
const QString GoodsPrefix = QStringLiteral("商品:");

// These texts also serve as fault identities: CheckAuxLine compares BatchFault's answer against
// them to choose the cell that gets the cursor, so no two of them may ever be equal.
const QString BatchMissingText = QStringLiteral("已经启用了\"药品批号核算\",却未输入批号或者生产日期!");
const QString DateFormatText =
    QStringLiteral("已经启用了\"药品批号核算\",生产日期输入错误(输入格式[YYYYMMDD],例如:20050312)!");
const QString FutureDateText = QStringLiteral("已经启用了\"药品批号核算\",生产日期应小于等于当前日期!");
const QString SubCodeMissingText = QStringLiteral("已经启用了\"子码核算\",却未输入子码信息!");

const QString ControlledText = QStringLiteral("进货控制或者下架，不能进行代配！");
const QString NotSubdistText = QStringLiteral("控制不为代配，不允许录入!");

const QString SupplierClearedText = QStringLiteral("供应商已经被清场，不能录入!");

// CheckControlFlag appends the quoted goods code and then the quoted batch (first query) or
// sub-code (second query) to these.
const QString BatchFlagSql = QStringLiteral(" Select f_kzbz f_kzbz from tbSpph  Where f_spbm=");
const QString SubCodeFlagSql = QStringLiteral(" Select f_kzbz f_kzbz from tbSpyscm  Where f_spbm=");

// The first batch rule a line breaks, or an empty text.
QString BatchFault(const TFZHSClass& svc, const TInCounterRecord* line) {
    // The first rule broken wins: missing, then format, then future. Only the batch is trimmed, so
    // a date of eight blanks is not missing and fails as a format error.
    if (Trim(line->FSpph).isEmpty() || line->FScrq.isEmpty())
        return BatchMissingText;
    if (!svc.IsValidDate(line->FScrq))
        return DateFormatText;
    // A text comparison works here because both sides are eight-digit YYYYMMDD, e.g. "20250101" >
    // "20241231" just as the dates are.
    if (line->FScrq > svc.FCurrentDate)
        return FutureDateText;
    return QString();
}

} // namespace

void TFZHSClass::ErrorBox(const QString& text) const {
    MessageBoxA(FOwnerHandle, text, ErrorCaption, MB_OK | MB_ICONERROR);
}

// The viewer binds no progress panel, so without a memo the refusal text is simply dropped.
void TFZHSClass::MemoLine(const QString& text) const {
    if (FInfoMemo)
        FInfoMemo->appendPlainText(text);
}

// Without a sampling button the form is never in sampling mode.
bool TFZHSClass::Sampling() const {
    return FSampleButton && FSampleButton->isChecked();
}

// The digit loop rejects signs and blanks that toInt would accept; QDate then rejects impossible
// days, e.g. "20050230" or month 13.
bool TFZHSClass::IsValidDate(const QString& text) const {
    if (text.size() != 8)
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return QDate(text.left(4).toInt(), text.mid(4, 2).toInt(), text.mid(6, 2).toInt()).isValid();
}

bool TFZHSClass::CheckAuxLine(int index, int) {
    TInCounterRecord* line = FRecords->Items(index);
    // Grid row 0 is the title row, so line index 0 sits in row 1.
    const int r = index + 1;
    // Each refusal shows the goods code before the text and hands the column to
    // FocusNextEditableCell.
    auto refuse = [this, line](const QString& text, int col) {
        ErrorBox(GoodsPrefix + line->FSpbm + text);
        FocusNextEditableCell(FGrid, col);
        return false;
    };
    if (line->FPhhs == 1 && FBatchOn) {
        // The typed cells are copied into the line before checking, so the line keeps them even
        // when refused.
        line->FSpph = FGrid->Cells(FzhsColBatch, r);
        line->FScrq = FGrid->Cells(FzhsColProdDate, r);
        const QString fault = BatchFault(*this, line);
        // A missing batch sends the cursor to the batch column, a missing date to the date column;
        // a future date goes to the batch column.
        if (fault == BatchMissingText)
            return refuse(fault, Trim(line->FSpph).isEmpty() ? FzhsColBatch : FzhsColProdDate);
        if (fault == DateFormatText)
            return refuse(fault, FzhsColProdDate);
        if (fault == FutureDateText)
            return refuse(fault, FzhsColBatch);
    }
    // The sub-code is not read from the grid: the line's own code and name are written back into
    // their cells.
    if (line->FZmqy == 1 && FSubCodeOn) {
        if (line->FZmbm.isEmpty())
            return refuse(SubCodeMissingText, FzhsColSubCode);
        FGrid->SetCells(FzhsColSubCode, r, line->FZmbm);
        FGrid->SetCells(FzhsColSubName, r, line->FZmmc);
    }
    return true;
}

bool TFZHSClass::CheckControlFlag(const TInCounterRecord* line, QString& reason) {
    // A line with neither switch passes without a query.
    if (line->FPhhs == 0 && line->FZmqy == 0)
        return true;
    // A batch line is checked by its batch; any other line is checked by its sub-code.
    const bool batch = line->FPhhs == 1;
    const QString sql = batch ? BatchFlagSql + QuotedStr(line->FSpbm) + QStringLiteral(" and f_spph=") +
                                    QuotedStr(line->FSpph)
                              : SubCodeFlagSql + QuotedStr(line->FSpbm) + QStringLiteral(" and f_zmbm=") +
                                    QuotedStr(line->FZmbm);
    int flag = 0;
    try {
        QVariant data;
        // A failed query and a null flag are treated as errors, not as a pass.
        if (!FServer.RunQuery(sql, data))
            throw Exception(QString());
        FQueryData->SetData(data.toByteArray());
        // No row means the batch or sub-code has no flag recorded, and the line passes.
        if (!FQueryData->Active() || FQueryData->RecordCount() == 0)
            return true;
        FQueryData->First();
        const TField* field = FQueryData->FieldByName(QStringLiteral("f_Kzbz"));
        if (field->IsNull())
            throw Exception(QString());
        flag = field->AsInteger();
    } catch (const std::exception&) {
        const QString detail =
            batch ? QStringLiteral("商品：") + line->FSpbm + QStringLiteral("商品批号:") + line->FSpph +
                        QStringLiteral("生产日期:") + line->FScrq
                  : QStringLiteral("商品：") + line->FSpbm + QStringLiteral("子码:") + line->FZmbm;
        reason = QStringLiteral("取商品的") + detail + QStringLiteral("控制标志时出错！");
        return false;
    }
    // Flags 3 and 4 refuse only a positive quantity: flag 3 with quantity 5 is refused, with -2 it
    // passes. Flags 0 and 5 always pass; any other flag, e.g. 1, is refused.
    if ((flag == 3 || flag == 4) && line->FGjsl > 0) {
        reason = ControlledText;
        return false;
    }
    if (flag != 0 && flag != 5 && flag != 3 && flag != 4) {
        reason = NotSubdistText;
        return false;
    }
    return true;
}

// The rules run in order and the first broken one goes into the memo, prefixed with the batch and
// date or the sub-code name and code.
bool TFZHSClass::CheckLoadedLine(const TInCounterRecord* line) {
    const QString prefix =
        line->FPhhs == 1
            ? QStringLiteral("批号:") + line->FSpph + QStringLiteral(" 生产日期:") + line->FScrq
            : QStringLiteral("子码:") + line->FZmmc + QLatin1Char('[') + line->FZmbm + QLatin1Char(']');
    auto refuse = [this, &prefix](const QString& text) {
        MemoLine(prefix + text);
        return false;
    };
    const double qty = line->FGjsl;
    const bool gift = line->FZpbz;

    // Only a positive quantity is held to the ceiling, when FJjkz is off and a ceiling is set.
    // Both prices are rounded to cents, so 10.004 against 10.00 passes and 10.01 is refused.
    if (qty > 0 && !FSysInfo.FJjkz && line->FZghdjj > 0) {
        const double price = Round2(ConvertTaxPrice(false, line->FGjdj, line->FSl));
        const double ceiling = Round2(ConvertTaxPrice(false, line->FZghdjj, line->FSl));
        if (price - ceiling > 0.005)
            return refuse(PriceAboveCeilingText);
    }
    if (qty > FSysInfo.FJhxzsl)
        return refuse(QtyLimitText(FSysInfo.FJhxzsl));
    // With FXskz 1 the quantity must be whole: 2.5 is refused.
    if (line->FXskz == 1 && std::trunc(qty) != qty)
        return refuse(WholeQtyText);
    if (line->FLsdj != 0 && qty == 0 && !gift)
        return refuse(ZeroQtyText);
    // Batch entry obeys sampling mode as line validation does.
    if (Sampling() && qty > 0)
        return refuse(SamplingReturnOnlyText);
    // Gifts skip both amount checks, since a gift's amount is zero.
    if (line->FGjje == 0 && !gift)
        return refuse(ZeroAmountText);
    if (std::fabs(line->FGjje) > 10000000 && !gift)
        return refuse(AbsurdAmountText);
    // The supplier checks refuse only positive quantities, so returns to a cleared or paused
    // supplier still load.
    if (qty > 0 && FSupplier.FKzbz == 1)
        return refuse(SupplierClearedText);
    // A paused supplier takes no goods either, as in line validation.
    if (qty > 0 && FSupplier.FKzbz == 2)
        return refuse(SupplierPausedText);
    // The same batch rules and texts as CheckAuxLine, minus the cursor placement.
    if (line->FPhhs == 1 && FBatchOn) {
        const QString fault = BatchFault(*this, line);
        if (!fault.isEmpty())
            return refuse(fault);
    }
    // Every refusal path of CheckControlFlag overwrites reason; its text goes to the memo without
    // the batch prefix.
    QString reason = QStringLiteral("-1");
    if (!CheckControlFlag(line, reason)) {
        MemoLine(reason);
        return false;
    }
    return true;
}

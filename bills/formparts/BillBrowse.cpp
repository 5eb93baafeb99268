/*
 * Reads one saved bill's lines from the host, puts them on the grid, and moves between saved
 * bills. FetchBill fills a TLoadedBill without touching the screen; ReserveBillRows and then
 * ShowBillRow for each line put it on the grid, with TBillLoadPolicy choosing gift detection,
 * amount masking, barcodes and spare rows. TBillNavigator builds a command from its period,
 * department and current bill number, gets a bill number back through Ask, and hands it to the
 * form's LoadBill. It changes FBillNo, BrowsePeriod and FDepartment only after a successful load
 * or a cleared screen. ParsePostingDate and ParseBillNo turn typed text into the forms the host
 * takes, or empty text.
 */
#include "BillBrowse.h"

#include "AdvColumnGrid.h"
#include "ClientDataSet.h"
#include "Dialogs.h"
#include "FlatDialog.h"
#include "Forms.h"
#include "SysUtils.h"
#include "UnitBillPacket.h"
#include "UnitBillpub.h"
#include "UnitFzhsClass.h"
#include "UnitVeyraClass.h"
#include "global.h"

#include <QDate>
#include <QRegularExpression>

// ---- loading ------------------------------------------------------------------------------------

namespace {

// When the packet lacks the field, the result is empty text rather than an error.
QString fieldText(const TClientDataSet& ds, const char* name) {
    const TField* f = ds.FindField(QLatin1String(name));
    return f ? f->AsString() : QString();
}

} // namespace

TFetchResult FetchBill(const ICoorDisp& server, const QString& period, const QString& department,
                       const QString& billNo, TClientDataSet& pass, const TBillLoadPolicy& policy,
                       TVeyraClass* service, TFZHSClass* aux, TLoadedBill& bill, QString& command) {
    // Closing and recreating the pass data set leaves it empty, and that empty data goes to the
    // host as the layout of the answer.
    pass.Close();
    pass.CreateDataSet();
    QVariant result = pass.Data();
    // The command holds period, department and bill number, with an empty date part.
    command = MakeCommand({period, department, billNo, QString()});
    if (!server.QueryBill(bqkBillLines, result, command))
        return TFetchResult::Refused;
    // The host's answer replaces the layout, so pass now holds the bill's rows.
    pass.SetData(result.toByteArray());
    bill.Lines.Clear();
    TBillLineReader reader(pass);
    for (pass.First(); !pass.Eof(); pass.Next()) {
        TInCounterRecord& line = *bill.Lines.Add();
        reader.Read(line);
        if (policy.GiftFromPrices)
            line.FZpbz = line.FGjdj == 0 && line.FGjsj == 0 && line.FGjje == 0;
        // The supplier is taken once, from the record current while the first line is read.
        if (bill.Lines.Count() == 1) {
            bill.InternalSupplierCode = fieldText(pass, "f_nbgysbm");
            // A host may answer the stored supplier under the name the save writes it with.
            if (bill.InternalSupplierCode.isEmpty())
                bill.InternalSupplierCode = fieldText(pass, "f_dpgysbm");
            bill.InternalSupplierName = fieldText(pass, "f_nbgysmc");
        }
        if (policy.OnLineRead)
            policy.OnLineRead(line);
        // The auxiliary columns read their own fields while this line's record is still current.
        if (aux)
            aux->CopyFromPacket(&line, &pass);
        if (service && policy.SubCodeBarcode)
            service->GetSubCodeBarcode(line.FSpbm, line.FZmbm, line.FSptm);
    }
    // Merging the change log makes the rows just read count as unchanged data.
    pass.MergeChangeLog();
    // NoLines means the host accepted the query but answered no rows.
    return bill.Lines.Count() == 0 ? TFetchResult::NoLines : TFetchResult::Loaded;
}

void ReserveBillRows(TAdvColumnGrid& grid, int lineCount, const TBillLoadPolicy& policy) {
    // The rows ShowBillRow would append one by one, in one step.
    const int needed = lineCount + policy.SpareRows + 1;
    if (needed > grid.RowCount())
        grid.InsertRows(grid.FloatingFooter().Visible() ? grid.RowCount() - 1 : grid.RowCount(),
                        needed - grid.RowCount());
}

void ShowBillRow(TAdvColumnGrid& grid, int index, const TInCounterRecord& line, const TBillLoadPolicy& policy,
                 const TBillRowStyle& style, TFZHSClass& aux) {
    using namespace BillCol;
    const int row = index + 1;
    // With SpareRows 2 and 13 rows, line index 10 (row 11) gets a row appended first, so each line
    // keeps the spare rows below it.
    if (index + 1 >= grid.RowCount() - policy.SpareRows)
        grid.AppendInputRow();
    if (policy.OnRowShown)
        policy.OnRowShown(line);
    // A quantity that does not split shows no packages.
    grid.SetCells(WholeQty, row, QString());
    grid.SetCells(LooseQty, row, QString());
    ShowLineFigures(grid, row, line, style.QtyFormat);
    // Masking needs all three conditions: the policy asks for it, costs are hidden, and the line
    // has a nonzero retail price. It runs after ShowLineFigures so it overwrites the figures just
    // written.
    if (policy.MaskAmounts && !style.CostVisible && line.FLsdj != 0) {
        grid.SetCells(Amount, row, MaskedAmount);
        grid.SetCells(TaxAmount, row, MaskedAmount);
    }
    if (line.FZpbz) {
        aux.SetRowColour(row, style.GiftRowColour);
        ShowGiftFigures(grid, row);
    } else {
        aux.SetRowColour(row, style.RowColour);
    }
    // The auxiliary columns paint their cells last, over the row colour.
    aux.PaintAuxCells(&line);
}

// ---- browsing -----------------------------------------------------------------------------------

QString ParsePostingDate(const QString& text) {
    // Both patterns are built once and shared by all calls.
    static const QRegularExpression dashed(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    static const QRegularExpression plain(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    const QString t = text.trimmed();
    QRegularExpressionMatch m = dashed.match(t);
    if (!m.hasMatch())
        m = plain.match(t);
    if (!m.hasMatch())
        return QString();
    // QDate rejects a month 13 or a day 31 in a 30-day month, so such text gives an empty result
    // even though the pattern matched.
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString();
}

QString ParseBillNo(const QString& text) {
    // At most 18 digits keeps toLongLong within a 64-bit value.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,18}$"));
    const QString t = text.trimmed();
    if (!digits.match(t).hasMatch())
        return QString();
    return ZeroPad(10, true, t.toLongLong());
}

void TBillNavigator::info(const QString& text) {
    MessageBoxA(WindowHandle(FForm.BrowseWindow()), text, BrowseText::Info, MB_OK | MB_ICONINFORMATION);
}

void TBillNavigator::error(const QString& text) {
    MessageBoxA(WindowHandle(FForm.BrowseWindow()), text, BillText::CaptionError, MB_OK | MB_ICONERROR);
}

QString TBillNavigator::Ask(int kind, const QString& command) {
    FCommand = command;
    QVariant answer;
    // When the host refuses, its error list is shown and the result is empty, which the callers
    // read as "stop".
    if (!FServerRef.QueryBill(kind, answer, FCommand)) {
        ShowErrorList(WindowHandle(FForm.BrowseWindow()), answer);
        return QString();
    }
    const QString text = answer.toString().trimmed();
    qint64 number = 0;
    // A non-number answer throws, and the Exception reaches the caller; only ByDate catches it.
    if (!TryStrToInt64(text, number))
        throw Exception(BrowseText::BadBillNo);
    // Any spelling of zero, such as "0000000000", becomes "0", which showAnswer reads as "no such
    // bill".
    return number == 0 ? QStringLiteral("0") : text;
}

bool TBillNavigator::showAnswer(const QString& answer, const QString& noBillText) {
    // An empty answer means Ask has already shown the host's error.
    if (answer.isEmpty())
        return false;
    if (answer == QLatin1String("0")) {
        info(noBillText);
        return false;
    }
    // FBillNo changes only when the form has loaded the bill.
    if (!FForm.LoadBill(answer, FDepartment.FBmbm))
        return false;
    FBillNo = answer;
    return true;
}

void TBillNavigator::askAndShow(int kind, const QString& billField, const QString& noBillText) {
    // The command carries the navigator's period and department; First and Last send an empty bill
    // field, while Prior and Next send the bill on screen.
    showAnswer(Ask(kind, MakeCommand({BrowsePeriod, FDepartment.FBmbm, billField, QString()})), noBillText);
}

void TBillNavigator::First() {
    askAndShow(bqkFirstBill, QString(), BrowseText::AtFirst);
}

void TBillNavigator::Prior() {
    askAndShow(bqkPriorBill, FBillNo, BrowseText::AtFirst);
}

void TBillNavigator::Next() {
    askAndShow(bqkNextBill, FBillNo, BrowseText::AtLast);
}

void TBillNavigator::Last() {
    askAndShow(bqkLastBill, QString(), BrowseText::AtLast);
}

void TBillNavigator::ByNumber() {
    QString text;
    FlatInputQuery(BrowseText::Input, BrowseText::AskBillNo, FBillNo, text);
    // Empty input, or the number already shown, does nothing.
    if (text.trimmed().isEmpty() || text == FBillNo)
        return;
    const QString number = ParseBillNo(text);
    if (number.isEmpty()) {
        error(BrowseText::BadBillNo);
        return;
    }
    // A different spelling such as "12" can still pad to the bill already shown, so it is compared
    // again after parsing.
    if (number != FBillNo && FForm.LoadBill(number, FDepartment.FBmbm))
        FBillNo = number;
}

void TBillNavigator::ByDate() {
    const QString shown = FForm.PostingDateText();
    QString text;
    FlatInputQuery(BrowseText::Input, BrowseText::AskDate, shown, text);
    // Unchanged text returns without asking the host.
    if (text == shown)
        return;
    const QString date = ParsePostingDate(text);
    if (date.isEmpty()) {
        error(BrowseText::BadDate);
        return;
    }
    // The refusal check gets the parsed YYYYMMDD form, never the typed text.
    if (Policy.DateRefusal) {
        const QString refusal = Policy.DateRefusal(date);
        if (!refusal.isEmpty()) {
            info(refusal);
            return;
        }
    }
    QString answer;
    // Here a non-number answer becomes the bad-date message instead of reaching the caller.
    try {
        answer = Ask(bqkFirstBillOfDate, MakeCommand({BrowsePeriod, FDepartment.FBmbm, QString(), date}));
    } catch (const Exception&) {
        error(BrowseText::BadDate);
        return;
    }
    showAnswer(answer, BrowseText::NoBillOfDate);
}

void TBillNavigator::ByMonth(const QString& startMonth, const QString& endMonth, bool pickDepartment) {
    QStringList months;
    BuildMonthList(startMonth, endMonth, months);
    QStringList items; // newest first, as the list is built
    for (const QString& m : months)
        items << m.left(4) + QStringLiteral("年") + m.mid(4, 2) + QStringLiteral("月");
    QString answer;
    FlatSelectQuery(BrowseText::Choose, BrowseText::AskMonth, items, answer, 0);
    if (answer.isEmpty())
        return;
    // This reverses the list text: the four year digits and the two month digits after "年" give
    // YYYYMM again.
    const QString month = answer.left(4) + answer.mid(5, 2);
    if (!IsMonthCode(month)) {
        error(BrowseText::BadMonth);
        return;
    }
    // With a department to pick, the month goes to ByDepartment; otherwise the navigator's own
    // department is used.
    if (pickDepartment)
        ByDepartment(month);
    else
        showLastOfMonth(month, FDepartment.FBmbm, false);
}

void TBillNavigator::ByDepartment(const QString& period) {
    QString department = FForm.DepartmentBoxText();
    // A cancelled pick or an empty department leaves everything as it is.
    if (!FForm.PickDepartment(department, period) || department.isEmpty())
        return;
    showLastOfMonth(period, department, true);
}

void TBillNavigator::showLastOfMonth(const QString& period, const QString department, bool padded) {
    // The command has no bill or date part, only the month and department.
    QString answer = Ask(bqkLastBillOfMonth, MakeCommand({period, department, QString(), QString()}));
    if (answer.isEmpty())
        return;
    // A number answered for a picked department is padded to ten digits before it is tested and
    // loaded.
    if (padded)
        answer = ZeroPad(10, true, answer.toLongLong());
    // When IsNoBill holds for the answer, the screen is cleared before the navigator takes the new
    // month and department.
    if (IsNoBill(answer)) {
        info(BrowseText::NoBillOfMonth);
        // The month and department change with the screen cleared, never under the old bill.
        FForm.ClearBill();
        FBillNo.clear();
        BrowsePeriod = period;
        FDepartment.FBmbm = department;
        FForm.ShowBrowsePeriod(period);
        FForm.ShowDepartmentCode(department);
        return;
    }
    // The period is set before LoadBill, which loads from the navigator's period, and it is put
    // back when the load fails.
    const QString oldPeriod = BrowsePeriod;
    BrowsePeriod = period;
    // The loaded bill has set the department.
    if (FForm.LoadBill(answer, department)) {
        FBillNo = answer;
        FForm.ShowBrowsePeriod(period);
    } else {
        BrowsePeriod = oldPeriod;
    }
}

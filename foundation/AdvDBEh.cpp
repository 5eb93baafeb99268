/*
 * A database grid that sorts its data set by the columns' sort markers, shows a record count in a
 * footer, and saves or loads column visibility and width in an ini file. When the data link
 * becomes active, old markers are cleared and the count is refreshed. Query and filter condition
 * rows live in two hidden list views. Query rows are kept aside by ExecuteQuery until
 * AcceptQueryConditions stores them; ExecuteFilter applies the filter at once and restores the old
 * filter if applying fails.
 */
#include "AdvDBEh.h"

#include "ADODataSet.h"
#include "ColumnLayout.h"
#include "Dialogs.h"
#include "FlatDialog.h"
#include "ListView.h"
#include "SysUtils.h"
#include "UnitChooseDBFields.h"
#include "global.h"

#include <QLocale>

#include <set>

namespace {

// UpdateSumCount clears every static footer that contains this mark before writing the new count,
// so the count never shows in two columns.
const QString CountFooterMark = QStringLiteral("合计");

// A value as a filter literal that gives that very value back: numbers in full, anything else quoted.
QString ExactLiteral(const TField& field, const QVariant& value) {
    switch (field.DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
        return QString::number(value.toLongLong());
    case ftFloat:
    case ftBCD:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return QuotedStr(DisplayText(field, value));
    }
}

// A hidden list serves only as a store for condition rows.
TListView* hiddenList(QWidget* parent) {
    auto* list = new TListView(parent);
    list->hide();
    return list;
}

} // namespace

TAdvCustomDBGridEh::TAdvCustomDBGridEh(QWidget* parent) : TDBGridEh(parent) {
    FQueryConditions = hiddenList(this);
    FFilterConditions = hiddenList(this);
}

TAdvCustomDBGridEh::~TAdvCustomDBGridEh() = default;

// Markers set for the previous data do not describe the new data, so they are cleared.
void TAdvCustomDBGridEh::LinkActiveChanged() {
    TDBGridEh::LinkActiveChanged();
    ClearSortMarkers();
    if (ShowSumCount)
        UpdateSumCount();
}

void TAdvCustomDBGridEh::SortMarkingChanged() {
    // With AutoSorted on, the grid sorts the data set itself instead of leaving it to the base
    // grid.
    if (AutoSorted)
        SortByMarkers();
    else
        TDBGridEh::SortMarkingChanged();
}

void TAdvCustomDBGridEh::SortByMarkers() {
    TClientDataSet* ds = DataSet();
    const std::vector<TColumnEh*> marked = SortMarkedColumns();
    // There is nothing to sort with no data set, a closed or empty one, or no marked columns.
    if (!ds || !ds->Active() || ds->IsEmpty() || marked.empty())
        return;
    QStringList fields, desc, sort;
    for (const TColumnEh* column : marked) {
        // An up marker means ascending and anything else descending. For example, A up and B down
        // give the ADO sort "A ASC,B DESC", or index fields "A;B" with "B" descending.
        const bool up = column->Title.SortMarker() == smUpEh;
        fields << column->FieldName();
        if (!up)
            desc << column->FieldName();
        sort << column->FieldName() + (up ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
    }
    // the grid hears of the new order once
    const TControlsDisabled quiet(ds);
    if (auto* ado = dynamic_cast<TADODataSet*>(ds)) {
        ado->SetSort(QString());
        ado->SetSort(sort.join(QLatin1Char(',')));
        return;
    }
    // Any index with the sort index's name is deleted before it is created again; the loop runs
    // backwards, so a deletion does not shift entries it has yet to check.
    for (qsizetype i = ds->IndexDefs().size() - 1; i >= 0; --i)
        if (ds->IndexDefs()[i].Name == SortIndexName)
            ds->DeleteIndex(SortIndexName);
    ds->AddIndex(SortIndexName, fields.join(QLatin1Char(';')), desc.join(QLatin1Char(';')), true);
    ds->SetIndexName(SortIndexName);
}

void TAdvCustomDBGridEh::ClearSortMarkers() {
    for (int c = 0; c < Columns().Count(); ++c)
        Columns()[c]->Title.SetSortMarker(smNoneEh);
}

void TAdvCustomDBGridEh::UpdateSumCount() {
    if (!DataLinkActive())
        return;
    // The count is of the records in the data set.
    const int n = DataSet()->RecordCount();
    for (int c = 0; c < Columns().Count(); ++c) {
        TColumnFooterEh& footer = Columns()[c]->Footer;
        if (footer.ValueType == fvtStaticText && footer.Value.contains(CountFooterMark))
            footer.Value.clear();
    }
    // The count goes only in the first visible column, and only when that column's footer is empty
    // or static text. If that column has another footer type, no count shows.
    for (int c = 0; c < Columns().Count(); ++c) {
        TColumnEh* column = Columns()[c];
        if (!column->Visible())
            continue;
        if (column->Footer.ValueType == fvtNon || column->Footer.ValueType == fvtStaticText) {
            column->Footer.ValueType = fvtStaticText;
            // For example, 25 records give "合计:25条".
            column->Footer.Value = QStringLiteral("合计:") + QString::number(n) + QStringLiteral("条");
        }
        break;
    }
    SumListRecalc();
}

void TAdvCustomDBGridEh::ChooseColumns() {
    TFrmChooseDBFields dialog(this);
    dialog.FGrid = this;
    dialog.exec();
}

void TAdvCustomDBGridEh::LoadColumnLayout(const QString& iniFile, const QString& section,
                                          const QString& folder) {
    const QString dir = LayoutFolder(folder);
    for (int c = 0; c < Columns().Count(); ++c) {
        TColumnEh* column = Columns()[c];
        QString v, w;
        // A column with no stored value defaults to "1,0".
        SplitLayoutValue(IniReadString(iniFile, section, column->FieldName(), QStringLiteral("1,0"), dir), v,
                         w);
        // A column with Tag 1 stays hidden whatever the ini says.
        column->SetVisible(column->Tag != 1 && v == QLatin1String("1"));
        int width = 0;
        // The width is applied only when LayoutWidth accepts the stored text.
        if (LayoutWidth(w, width))
            column->SetWidth(width);
    }
}

void TAdvCustomDBGridEh::SaveColumnLayout(const QString& iniFile, const QString& section,
                                          const QString& folder) {
    const QString dir = LayoutFolder(folder);
    for (int c = 0; c < Columns().Count(); ++c) {
        const TColumnEh* column = Columns()[c];
        // Every column is written, hidden ones included, as visibility and width.
        IniWriteString(iniFile, section, column->FieldName(), LayoutValue(column->Visible(), column->Width()),
                       dir);
    }
}

bool TAdvCustomDBGridEh::ExecuteQuery(QString& condition, const QString& caption,
                                      const QString& tablePrefixes, const QString& helpText,
                                      const QString& fieldMap) {
    // Cleared first, so a cancelled dialog leaves the caller an empty condition.
    condition.clear();
    std::unique_ptr<TFrmQuerySet> dialog = TFrmQuerySet::CreateQuery(
        caption, tablePrefixes, helpText, ConditionRowsOf(FQueryConditions), fieldMap);
    dialog->FDataSet = DataSet();
    if (dialog->exec() != mrOk)
        return false;
    // The new rows are held back; the remembered query conditions change only when the caller
    // calls AcceptQueryConditions.
    FPendingQueryRows = dialog->Rows();
    FQueryPending = true;
    condition = Trim(dialog->ConditionSql());
    return true;
}

void TAdvCustomDBGridEh::AcceptQueryConditions() {
    // Nothing is pending after a cancelled dialog or a second call.
    if (!FQueryPending)
        return;
    SetConditionRows(FQueryConditions, FPendingQueryRows);
    FQueryPending = false;
}

bool TAdvCustomDBGridEh::ExecuteFilter(const QString& caption, const QString& reserved, bool visibleOnly) {
    TClientDataSet* ds = DataSet();
    std::unique_ptr<TFrmQuerySet> dialog = TFrmQuerySet::CreateFilter(
        caption, QString(), reserved, ConditionRowsOf(FFilterConditions), visibleOnly);
    dialog->FDataSet = ds;
    if (dialog->exec() != mrOk)
        return false;
    // The rows, the SQL text and the excludes are copied out before the dialog is destroyed on the
    // next lines.
    const TConditionRows rows = dialog->Rows();
    QString text = Trim(dialog->ConditionSql());
    const QList<TExcludeCondition> excludes = dialog->FExcludes;
    dialog.reset();
    // The old filter text and state are kept so the catch can restore them.
    const QString oldText = ds ? ds->FilterText() : QString();
    const bool oldFiltered = ds && ds->Filtered();
    try {
        // Throwing here sends a missing data set through the same message path as any other
        // failure.
        if (!ds)
            throw EDatabaseError(QStringLiteral("No data set"));
        const TControlsDisabled quiet(ds);
        // For each exclude, the values shown under its filter are collected, then every record
        // whose display text matches one of them becomes a term. The first occurrence of the
        // placeholder is then replaced by "(F<>a and F<>b)", or by "1=1" when there are no terms.
        for (const TExcludeCondition& exclude : excludes) {
            ds->SetFiltered(false);
            ds->SetFilterText(exclude.Filter);
            ds->SetFiltered(true);
            const TField* field = ds->FieldByName(exclude.Field);
            const int index = field->Index();
            // What the grid shows decides: a float rebuilt from its text can miss the value shown.
            std::set<QString> shown;
            // RecordCount here counts only the records the exclude's filter lets through.
            for (int r = 0; r < ds->RecordCount(); ++r)
                shown.insert(DisplayText(*field, ds->RecordValue(r, index)));
            ds->SetFiltered(false);
            std::set<QString> seen;
            QStringList terms;
            for (int r = 0; r < ds->RecordCount(); ++r) {
                const QVariant value = ds->RecordValue(r, index);
                // Null values produce no term.
                if (!value.isValid() || !shown.count(DisplayText(*field, value)))
                    continue;
                const QString literal = ExactLiteral(*field, value);
                // Values whose literals are equal give a single term.
                if (seen.insert(literal).second)
                    terms << exclude.Field + QStringLiteral("<>") + literal;
            }
            const QString replacement =
                terms.isEmpty() ? QStringLiteral("1=1")
                                : QLatin1Char('(') + terms.join(QStringLiteral(" and ")) + QLatin1Char(')');
            const qsizetype at = text.indexOf(exclude.Placeholder);
            // Only the first occurrence of the placeholder is replaced.
            if (at >= 0)
                text.replace(at, exclude.Placeholder.size(), replacement);
        }
        ds->SetFiltered(false);
        ds->SetFilterText(text);
        ds->SetFiltered(true);
    } catch (const Exception& e) {
        // Restoring the old filter may itself fail; that error is swallowed so the original
        // message still shows.
        if (ds) {
            try {
                ds->SetFiltered(false);
                ds->SetFilterText(oldText);
                ds->SetFiltered(oldFiltered);
            } catch (const Exception&) {
            }
        }
        MessageBoxA(WindowHandle(this), e.Message(), QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        return false;
    }
    // The filter rows are stored only after the filter has been applied without error.
    SetConditionRows(FFilterConditions, rows);
    return true;
}

void TAdvCustomDBGridEh::ConditionText(const QString& heading, QString& text) const {
    // The text describes both stores: the query rows as last accepted and the current filter rows.
    text = ConditionRowsText(heading, ConditionRowsOf(FQueryConditions), ConditionRowsOf(FFilterConditions));
}

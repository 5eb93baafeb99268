#pragma once
// The module's data-aware grid: sorting by the title sort markers, a record count in a footer, the
// column layout in the ini file per field name, the column chooser, and the query and filter
// condition dialogs whose rows the grid keeps between calls.

#include "DBGridEh.h"
#include "UnitQuerySet.h"

class TListView;

class TAdvCustomDBGridEh : public TDBGridEh {
    Q_OBJECT
public:
    explicit TAdvCustomDBGridEh(QWidget* parent = nullptr);
    ~TAdvCustomDBGridEh() override;

    bool AutoSorted = false;   // sort the data set when the sort markers change
    bool ShowSumCount = false; // the record count in the first visible column's footer

    // The rows of the last query that ran and of the last filter that applied.
    TListView* FQueryConditions = nullptr;
    TListView* FFilterConditions = nullptr;

    void SortByMarkers();
    void ClearSortMarkers();
    void UpdateSumCount();
    void ChooseColumns();
    void LoadColumnLayout(const QString& iniFile, const QString& section, const QString& folder);
    void SaveColumnLayout(const QString& iniFile, const QString& section, const QString& folder);

    // The query dialog; on OK, Condition is its SQL condition (trimmed) and the rows wait until the query
    // has run: AcceptQueryConditions stores them, so the stored rows always describe the rows shown.
    bool ExecuteQuery(QString& condition, const QString& caption, const QString& tablePrefixes,
                      const QString& helpText, const QString& fieldMap);
    void AcceptQueryConditions();
    // The filter dialog; on OK the data set's filter is set. An error keeps the previous filter and rows
    // and is shown in an error box.
    bool ExecuteFilter(const QString& caption, const QString& reserved, bool visibleOnly);
    // The stored conditions as readable text.
    void ConditionText(const QString& heading, QString& text) const;

    void SortMarkingChanged() override;
    void LinkActiveChanged() override;

private:
    TConditionRows FPendingQueryRows;
    bool FQueryPending = false;
};

class TAdvDBGridEh : public TAdvCustomDBGridEh {
    Q_OBJECT
public:
    using TAdvCustomDBGridEh::TAdvCustomDBGridEh;
};

// The index the grid sorts a client data set by.
inline const QString SortIndexName = QStringLiteral("customindex");

#pragma once
// The query and filter condition dialog: the user lists conditions (field, condition word, value)
// joined by "并且" or "或者"; the list becomes an SQL condition (query mode) or a filter text for the
// data set (filter mode). Building the text is a pure function the dialog and the tests call.

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class TClientDataSet;
class TListView;
class QMenu;
class QAction;

namespace Ui {
class TFrmQuerySet;
}

// The condition words in the order of the word box; their operators in QueryOperators.
inline const QStringList ConditionWords = {
    QStringLiteral("等于"),     QStringLiteral("大于"),       QStringLiteral("大于等于"),
    QStringLiteral("小于"),     QStringLiteral("小于等于"),   QStringLiteral("不等于"),
    QStringLiteral("部分等于"), QStringLiteral("部分不等于"), QStringLiteral("左等于")};
inline const QStringList QueryOperators = {
    QStringLiteral(" = "),    QStringLiteral(" > "),        QStringLiteral(" >= "),
    QStringLiteral(" < "),    QStringLiteral(" <= "),       QStringLiteral(" <> "),
    QStringLiteral(" LIKE "), QStringLiteral(" NOT LIKE "), QStringLiteral(" LIKE ")};
inline const QString LogicAndWord = QStringLiteral("并且");
inline const QString LogicOrWord = QStringLiteral("或者");
// The always-true stand-in of a "部分不等于" filter term until its exclusion list replaces it.
inline const QString ExcludePlaceholderValue = QStringLiteral("'temp@temp@temp'");

// One row of the condition list: a condition row (field label, word, value) or, between two of
// them, a logic row (Logic "并且" or "或者", the rest empty).
struct TConditionRow {
    QString Field;
    QString Word;
    QString Value;
    QString Logic;
    bool IsLogic() const { return Field.isEmpty() && Word.isEmpty() && Value.isEmpty(); }
    bool operator==(const TConditionRow&) const = default;
};
using TConditionRows = QList<TConditionRow>;

// A data-set field as the builder sees it.
struct TConditionField {
    QString FieldName;
    QString Label;        // the display name the rows use
    int Tag = 0;          // 1-based place of its table alias in the prefix list, 0 none
    bool IsString = true; // false for numbers, whose values stand bare; every other value is quoted
};

// A "部分不等于" filter condition: the records matching Filter give the values of Field that the
// final filter excludes in place of Placeholder.
struct TExcludeCondition {
    QString Field;
    QString Filter;
    QString Placeholder;
};

struct TConditionText {
    QString Text;
    QList<TExcludeCondition> Excludes; // filter mode, in the order built
};

// The value of a condition on the field: a numeric field takes only numbers (every entry and bound
// of a multi-value condition, the text of a pattern); raises Exception with the message otherwise.
void CheckConditionValue(const TConditionField& field, const QString& value);

// Builds the condition text of the rows. FieldMap entries "from:=to" rename a column; TablePrefixes
// are the comma-separated aliases a field's Tag picks from. Raises Exception for a refused value.
TConditionText BuildConditionText(const TConditionRows& rows, const QList<TConditionField>& fields,
                                  const QString& tablePrefixes, const QStringList& fieldMap, bool filterMode);

// The readable text of the stored query and filter rows (see the grid's ConditionText).
QString ConditionRowsText(const QString& heading, const TConditionRows& queryRows,
                          const TConditionRows& filterRows);

// The rows of a condition list view, and the list view filled with rows.
TConditionRows ConditionRowsOf(const TListView* list);
void SetConditionRows(TListView* list, const TConditionRows& rows);

// The fields of a data set as the dialog offers them.
QList<TConditionField> ConditionFieldsOf(const TClientDataSet& dataSet);

class TFrmQuerySet : public QDialog {
    Q_OBJECT
public:
    ~TFrmQuerySet() override;

    static std::unique_ptr<TFrmQuerySet> CreateQuery(const QString& caption, const QString& tablePrefixes,
                                                     const QString& helpText,
                                                     const TConditionRows& conditions,
                                                     const QString& fieldMap);
    static std::unique_ptr<TFrmQuerySet> CreateFilter(const QString& caption, const QString& tablePrefixes,
                                                      const QString& reserved,
                                                      const TConditionRows& conditions, bool visibleOnly);

    bool FLastLogicOr = false;
    QString FTablePrefixes;
    QString FHelpText;
    QStringList FFieldMap;
    bool FVisibleOnly = true;
    bool FFilterMode = false;
    TClientDataSet* FDataSet = nullptr; // set by the caller before showing
    // The last "部分不等于" filter condition, and all of them.
    QString FExcludeFilter;
    QString FExcludeField;
    QList<TExcludeCondition> FExcludes;

    TConditionRows Rows() const;
    // The built condition (the memo's text).
    QString ConditionSql() const;

    void FormShow();
    void btnAddLogicClick();
    bool IsNewCondition();
    void btnModifyOKClick();
    void btnModifyCancelClick();
    void btnClearLogicClick();
    void btnOKClick();
    void btnHelpClick();
    void btnExitClick();
    void cbxFieldChange();
    void EditSelectedCondition();
    void DeleteSelectedRow();
    void SetSelectedLogic(const QString& word);
    void BuildCondition(); // raises Exception for a refused value
    void TestCondition();  // Alt+F2
    void ApplyColours();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    TFrmQuerySet(bool filterMode, const QString& caption, const QString& tablePrefixes,
                 const QString& helpText, const TConditionRows& conditions);
    QList<TConditionField> fields() const;
    const TConditionField* fieldOf(const QString& label) const;
    bool valueAccepted();
    void showModifyButtons(bool on);
    void updateMenu();

    Ui::TFrmQuerySet* ui;
    QMenu* FMenu = nullptr;
    QAction* FAddAction = nullptr;
    QAction* FEditAction = nullptr;
    QAction* FLogicMenuAction = nullptr;
    QAction* FDeleteAction = nullptr;
    QList<TConditionField> FFields;
};

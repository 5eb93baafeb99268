/*
 * Lets the user build a list of field conditions joined by And/OR and renders it as an SQL
 * condition or a filter expression. The TListView holds the rows: condition rows with a field,
 * word and value alternate with logic rows that carry only the joining word, and the add and
 * delete code keeps that alternation. Rows and SetConditionRows convert between the list and
 * TConditionRows. When shown, the dialog fills its field box from FDataSet; on OK,
 * BuildConditionText writes the text into memSQL and, in filter mode, collects exclusion terms.
 * CreateQuery and CreateFilter set the mode, the visible-only flag and the field map.
 */
#include "UnitQuerySet.h"

#include "ui_UnitQuerySet.h"

#include "ClientDataSet.h"
#include "DBGridEh.h"
#include "FlatDialog.h"
#include "Forms.h"
#include "ListView.h"
#include "SysUtils.h"
#include "UnitColorScheme.h"
#include "UnitHint.h"
#include "global.h"

#include <QKeyEvent>
#include <QMenu>

namespace {

const QString MsgEnterValue = QStringLiteral("请输入一个值。");
const QString MsgExists = QStringLiteral("该逻辑表达式已经存在。");
const QString MsgSelectRow = QStringLiteral("请选择一个逻辑表达式。");
const QString MsgDeleteLogic = QStringLiteral("删除该逻辑关系，将同时删除与之关联的逻辑表达式。") +
                               QStringLiteral("\r\n") + QStringLiteral("您确认继续吗？");
const QString MsgDeleteCondition = QStringLiteral("您确认删除该逻辑表达式吗？");
const QString LogicCaption = QStringLiteral("选择框");
const QString LogicPrompt = QStringLiteral("请选择一个逻辑关系：");
const QString HelpHeading = QStringLiteral("字段名称值的要求:");
const QString CaptionQuery = QStringLiteral("查  询(&O)");
const QString CaptionFilter = QStringLiteral("过  滤(&O)");
const QString CrLf = QStringLiteral("\r\n");

constexpr int ConditionImage = 28;
constexpr int LogicImage = 29;

// Only ';' or '|' marks a multi-value, although its entries are split on commas. For example,
// "1,3|5" is a multi-value with entries "1" and "3|5".
bool isMultiValue(const QString& value) {
    return value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('|'));
}

// The entries of a multi-value condition: separated by commas; empty ones dropped.
QStringList multiValueEntries(const QString& value) {
    // Kept entries are stored untrimmed; only the emptiness test trims.
    QStringList entries;
    for (const QString& part : value.split(QLatin1Char(',')))
        if (!Trim(part).isEmpty())
            entries << part;
    return entries;
}

// A value of the field as an SQL (or filter) literal.
QString literal(const TConditionField& field, const QString& value) {
    // Strings are quoted; numbers go through SqlNumber together with the field's label.
    return field.IsString ? QuotedStr(value) : SqlNumber(value, field.Label);
}

// The value inside a pattern: a numeric field's value must be a number as well.
QString patternText(const TConditionField& field, const QString& value) {
    return field.IsString ? value : SqlNumber(value, field.Label);
}

} // namespace

// String fields pass unchecked. A numeric value, or each comma entry and each '|' bound of a
// multi-value, goes through SqlNumber, and valueAccepted turns the resulting Exception into a
// message.
void CheckConditionValue(const TConditionField& field, const QString& value) {
    if (field.IsString)
        return;
    if (!isMultiValue(value)) {
        SqlNumber(value, field.Label);
        return;
    }
    for (const QString& entry : multiValueEntries(value))
        for (const QString& bound : entry.split(QLatin1Char('|')))
            SqlNumber(bound, field.Label);
}

TConditionText BuildConditionText(const TConditionRows& rows, const QList<TConditionField>& fields,
                                  const QString& tablePrefixes, const QStringList& fieldMap,
                                  bool filterMode) {
    TConditionText out;
    for (const TConditionRow& row : rows) {
        if (row.IsLogic()) {
            // Logic rows add only the joining word between the bracketed terms; any word other
            // than the and word gives " OR ".
            out.Text += row.Logic == LogicAndWord ? QStringLiteral(" And ") : QStringLiteral(" OR ");
            continue;
        }
        if (fields.isEmpty())
            throw Exception(QStringLiteral("没有可用的字段。"));
        // A row whose field label matches none of the fields falls back to the first field.
        const TConditionField* field = &fields.first();
        for (const TConditionField& f : fields)
            if (f.Label == row.Field) {
                field = &f;
                break;
            }
        QString column = field->FieldName;
        QString prefix = Trim(GetField(tablePrefixes, QLatin1Char(','), field->Tag));
        // A tablePrefixes value holding a single alias with no comma serves every field whose own
        // lookup by Tag came back empty.
        if (prefix.isEmpty() && !Trim(tablePrefixes).isEmpty() && !tablePrefixes.contains(QLatin1Char(',')))
            prefix = Trim(tablePrefixes);
        // Entries have the form "from=to" and are lower-cased, with an optional ':' ending the
        // left side. For example, "Qty:=D.Amount" turns column "Qty" into "d.amount"; the first
        // match wins.
        for (const QString& entry : fieldMap) {
            const QString lower = entry.toLower();
            const int eq = int(lower.indexOf(QLatin1Char('=')));
            QString from = eq < 0 ? QString() : Trim(lower.left(eq));
            if (from.endsWith(QLatin1Char(':')))
                from.chop(1);
            if (eq >= 0 && from == column.toLower()) {
                column = Trim(lower.mid(eq + 1));
                break;
            }
        }
        // The prefix is prepended after mapping, so a mapped name gets it as well.
        if (!prefix.isEmpty())
            column = prefix + QLatin1Char('.') + column;
        // A word missing from ConditionWords counts as word 0.
        const int word = std::max(0, int(ConditionWords.indexOf(row.Word)));
        const QString& op = QueryOperators[word];
        const QString& v = row.Value;
        QString term;
        if (isMultiValue(v)) {
            // Alternatives inside their own brackets, so the seed term never lets every row through.
            QStringList alternatives;
            for (const QString& entry : multiValueEntries(v)) {
                const int bar = int(entry.indexOf(QLatin1Char('|')));
                if (bar >= 0)
                    alternatives << column + QStringLiteral(" Between ") + literal(*field, entry.left(bar)) +
                                        QStringLiteral(" And ") + literal(*field, entry.mid(bar + 1));
                else
                    alternatives << column + QStringLiteral(" = ") + literal(*field, entry);
            }
            if (alternatives.isEmpty())
                throw Exception(MsgEnterValue);
            // For example, "1,3|5" on column c gives "1=1 And (c = 1 OR c Between 3 And 5)".
            term = QStringLiteral("1=1 And (") + alternatives.join(QStringLiteral(" OR ")) + QLatin1Char(')');
        } else if (word <= 5) {
            term = column + op + literal(*field, v);
        } else if (word == 6 || (word == 7 && !filterMode)) {
            term = column + op + QuotedStr(QLatin1Char('%') + patternText(*field, v) + QLatin1Char('%'));
        } else if (word == 7) {
            // In filter mode, word 7 puts a placeholder comparison in the text and records the
            // column, a LIKE filter and that same term in Excludes.
            term = column + QStringLiteral("<>") + ExcludePlaceholderValue;
            out.Excludes.append({column,
                                 column + QStringLiteral(" LIKE ") +
                                     QuotedStr(QLatin1Char('%') + patternText(*field, v) + QLatin1Char('%')),
                                 term});
        } else {
            term = column + op + QuotedStr(patternText(*field, v) + QLatin1Char('%'));
        }
        // Every condition is bracketed as "( term )", so logic words always join complete terms.
        out.Text += QStringLiteral("( ") + term + QStringLiteral(" )");
    }
    return out;
}

QString ConditionRowsText(const QString& heading, const TConditionRows& queryRows,
                          const TConditionRows& filterRows) {
    // This relies on alternation: even indices are printed as conditions ("Field:WordValue",
    // indented) and odd indices as the logic word plus a line break.
    const auto rowsText = [](const TConditionRows& rows) {
        QString s;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (i % 2 == 0)
                s += QStringLiteral("    ") + rows[i].Field + QLatin1Char(':') + rows[i].Word + rows[i].Value;
            else
                s += rows[i].Logic + CrLf;
        }
        return s;
    };
    QString text;
    if (!queryRows.isEmpty()) {
        text = QStringLiteral("查询条件:") + CrLf;
        // The heading is joined to the query rows with the and word.
        if (!heading.isEmpty())
            text += QStringLiteral("    ") + heading + LogicAndWord + CrLf;
        text += rowsText(queryRows) + CrLf;
    } else if (!heading.isEmpty()) {
        text = QStringLiteral("查询条件:") + CrLf + QStringLiteral("    ") + heading + CrLf;
    }
    if (!filterRows.isEmpty())
        text += QStringLiteral("过滤条件:") + CrLf + rowsText(filterRows);
    return text;
}

TConditionRows ConditionRowsOf(const TListView* list) {
    TConditionRows rows;
    for (int i = 0; i < list->ItemCount(); ++i) {
        const QTreeWidgetItem* item = list->Item(i);
        // The item's caption is the Field; sub-items 0, 1 and 2 are the Word, Value and Logic.
        rows.append({TListView::Caption(item), TListView::SubItem(item, 0), TListView::SubItem(item, 1),
                     TListView::SubItem(item, 2)});
    }
    return rows;
}

void SetConditionRows(TListView* list, const TConditionRows& rows) {
    list->ClearItems();
    QList<QTreeWidgetItem*> items;
    for (const TConditionRow& row : rows) {
        QTreeWidgetItem* item = TListView::MakeItem(row.Field, {row.Word, row.Value, row.Logic});
        // UserRole carries the image index that sets logic rows apart from condition rows.
        item->setData(0, Qt::UserRole, row.IsLogic() ? LogicImage : ConditionImage);
        items << item;
    }
    list->AddItems(items);
}

QList<TConditionField> ConditionFieldsOf(const TClientDataSet& dataSet) {
    QList<TConditionField> fields;
    for (int i = 0; i < dataSet.FieldCount(); ++i) {
        const TField* f = dataSet.Fields(i);
        // dates and flags are quoted like text: only numbers stand bare
        fields.append({f->FieldName(),
                       TitleCaption(f->DisplayLabel.isEmpty() ? f->FieldName() : f->DisplayLabel), f->Tag,
                       !IsNumericField(f)});
    }
    return fields;
}

// ---- the dialog ------------------------------------------------------------------------------------

TFrmQuerySet::TFrmQuerySet(bool filterMode, const QString& caption, const QString& tablePrefixes,
                           const QString& helpText, const TConditionRows& conditions)
    : QDialog(nullptr), ui(new Ui::TFrmQuerySet) {
    ui->setupUi(this);
    FFilterMode = filterMode;
    RemoveCaption(this);
    ApplyColours();
    ui->btnOK->setText(filterMode ? CaptionFilter : CaptionQuery);
    if (!Trim(caption).isEmpty())
        ui->gbxGoodsInfo->setTitle(caption);
    FTablePrefixes = tablePrefixes;
    // In filter mode the help is the heading alone, so the text passed in is not shown.
    FHelpText = filterMode ? HelpHeading : HelpHeading + CrLf + helpText;

    TListView* list = ui->lvwLogic;
    list->AddColumn(QStringLiteral("字段名称"), 198);
    list->AddColumn(QStringLiteral("条件"), 100);
    list->AddColumn(QStringLiteral("值"), 79);
    list->AddColumn(QStringLiteral("逻辑关系"), 69);
    for (int c = 0; c < 4; ++c)
        list->setColumnWidth(c, list->ColumnWidth(c));
    list->header()->show();
    SetConditionRows(list, conditions);
    // The first condition word is preselected.
    ui->cbxFactor->setCurrentIndex(0);

    FMenu = new QMenu(this);
    FMenu->setObjectName(QStringLiteral("pmnuSetField"));
    FAddAction =
        FMenu->addAction(QStringLiteral("加入字段表达式"), this, [this] { ui->cbxField->setFocus(); });
    FEditAction = FMenu->addAction(QStringLiteral("修改字段表达式"), this,
                                   Guarded(this, [this](bool) { EditSelectedCondition(); }));
    QMenu* logic = FMenu->addMenu(QStringLiteral("修改逻辑表达式"));
    FLogicMenuAction = logic->menuAction();
    logic->addAction(QStringLiteral("A 或者 B"), this, [this] { SetSelectedLogic(LogicOrWord); });
    logic->addAction(QStringLiteral("A 并且 B"), this, [this] { SetSelectedLogic(LogicAndWord); });
    // The logic submenu starts disabled; updateMenu switches it on each time the menu pops up.
    FLogicMenuAction->setEnabled(false);
    FDeleteAction = FMenu->addAction(QStringLiteral("删除字段表达式"), this,
                                     Guarded(this, [this](bool) { DeleteSelectedRow(); }));
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // updateMenu runs right before popup, so the enabled actions match the current selection.
        updateMenu();
        FMenu->popup(ui->lvwLogic->viewport()->mapToGlobal(at));
    });

    connect(ui->btnAddLogic, &QPushButton::clicked, this,
            Guarded(this, [this](bool) { btnAddLogicClick(); }));
    connect(ui->btnModifyOK, &QPushButton::clicked, this,
            Guarded(this, [this](bool) { btnModifyOKClick(); }));
    connect(ui->btnModifyCancel, &QPushButton::clicked, this,
            Guarded(this, [this](bool) { btnModifyCancelClick(); }));
    connect(ui->btnClearLogic, &QPushButton::clicked, this,
            Guarded(this, [this](bool) { btnClearLogicClick(); }));
    connect(ui->btnOK, &QPushButton::clicked, this, Guarded(this, [this](bool) { btnOKClick(); }));
    connect(ui->btnHelp, &QPushButton::clicked, this, Guarded(this, [this](bool) { btnHelpClick(); }));
    connect(ui->btnExit, &QPushButton::clicked, this, Guarded(this, [this](bool) { btnExitClick(); }));
    connect(ui->cbxField, &QComboBox::currentIndexChanged, this,
            Guarded(this, [this](int) { cbxFieldChange(); }));
    // The value box is filtered for Enter, which adds the condition, and Up, which selects the
    // text.
    ui->editValue->installEventFilter(this);
    CentreOnScreen(this);
}

TFrmQuerySet::~TFrmQuerySet() {
    delete ui;
}

std::unique_ptr<TFrmQuerySet> TFrmQuerySet::CreateQuery(const QString& caption, const QString& tablePrefixes,
                                                        const QString& helpText,
                                                        const TConditionRows& conditions,
                                                        const QString& fieldMap) {
    std::unique_ptr<TFrmQuerySet> dialog(
        new TFrmQuerySet(false, caption, tablePrefixes, helpText, conditions));
    // A query always lists only visible fields, and its field map is split on ';' with empty
    // entries dropped.
    dialog->FVisibleOnly = true;
    dialog->FFieldMap = fieldMap.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return dialog;
}

std::unique_ptr<TFrmQuerySet> TFrmQuerySet::CreateFilter(const QString& caption, const QString& tablePrefixes,
                                                         const QString& reserved,
                                                         const TConditionRows& conditions, bool visibleOnly) {
    std::unique_ptr<TFrmQuerySet> dialog(
        new TFrmQuerySet(true, caption, tablePrefixes, reserved, conditions));
    // The reserved text goes in as help text, but filter mode never shows it.
    dialog->FVisibleOnly = visibleOnly;
    return dialog;
}

TConditionRows TFrmQuerySet::Rows() const {
    return ConditionRowsOf(ui->lvwLogic);
}

QString TFrmQuerySet::ConditionSql() const {
    return ui->memSQL->toPlainText();
}

void TFrmQuerySet::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    GuardEvent(this, [this] { FormShow(); });
}

QList<TConditionField> TFrmQuerySet::fields() const {
    return FDataSet ? ConditionFieldsOf(*FDataSet) : QList<TConditionField>();
}

void TFrmQuerySet::FormShow() {
    // FFields is refreshed on every show, so edits to the data set's labels between shows are
    // picked up.
    FFields = fields();
    ui->cbxField->clear();
    if (!FDataSet)
        return;
    for (int i = 0; i < FDataSet->FieldCount(); ++i) {
        const TField* f = FDataSet->Fields(i);
        if (FVisibleOnly && !f->Visible)
            continue;
        // the host would refuse a condition on a column no table alias names
        if (!FFilterMode && f->Tag == 0)
            continue;
        // FFields[i] belongs to field i because both walk the data set in the same order, so
        // skipped fields leave the index valid.
        ui->cbxField->addItem(FFields[i].Label);
    }
    // The index is -1 when no field passed the filters.
    ui->cbxField->setCurrentIndex(ui->cbxField->count() ? 0 : -1);
    ui->editValue->clear();
}

const TConditionField* TFrmQuerySet::fieldOf(const QString& label) const {
    for (const TConditionField& f : FFields)
        if (f.Label == label)
            return &f;
    return nullptr;
}

// A value the chosen field can take; otherwise the message and the focus in the value box.
bool TFrmQuerySet::valueAccepted() {
    if (ui->editValue->text().isEmpty()) {
        FlatMessageDlg(MsgEnterValue, mtWarning, {mbOK}, 0);
        FocusBox(ui->editValue);
        return false;
    }
    // A label that is not among the fields is accepted without a value check.
    if (const TConditionField* f = fieldOf(ui->cbxField->currentText())) {
        try {
            CheckConditionValue(*f, ui->editValue->text());
        } catch (const Exception& e) {
            FlatMessageDlg(e.Message(), mtWarning, {mbOK}, 0);
            FocusBox(ui->editValue);
            return false;
        }
    }
    return true;
}

void TFrmQuerySet::btnAddLogicClick() {
    if (!valueAccepted())
        return;
    // IsNewCondition may itself press OK, in which case nothing is added here.
    if (!IsNewCondition())
        return;
    TConditionRows rows = Rows();
    if (!rows.isEmpty()) {
        // The word chosen last time is offered first; cancelling the choice adds nothing.
        const QStringList items =
            FLastLogicOr ? QStringList{LogicOrWord, LogicAndWord} : QStringList{LogicAndWord, LogicOrWord};
        QString choice;
        FlatSelectQuery(LogicCaption, LogicPrompt, items, choice, 0);
        if (choice.isEmpty())
            return;
        FLastLogicOr = choice == LogicOrWord;
        // A logic row carrying only the chosen word goes before the new condition, which keeps
        // rows alternating.
        rows.append({QString(), QString(), QString(), choice});
    }
    rows.append(
        {ui->cbxField->currentText(), ui->cbxFactor->currentText(), ui->editValue->text(), QString()});
    SetConditionRows(ui->lvwLogic, rows);
}

bool TFrmQuerySet::IsNewCondition() {
    const TConditionRows rows = Rows();
    const TConditionRow typed{ui->cbxField->currentText(), ui->cbxFactor->currentText(),
                              ui->editValue->text(), QString()};
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i].IsLogic() || rows[i].Field != typed.Field || rows[i].Word != typed.Word ||
            rows[i].Value != typed.Value)
            continue;
        // Re-entering the last condition while not editing runs OK instead. Pressing Enter twice
        // on the same value therefore submits the dialog.
        if (i == rows.size() - 1 && ui->btnAddLogic->isVisible())
            ui->btnOK->click();
        else
            FlatMessageDlg(MsgExists, mtInformation, {mbOK}, 0);
        return false;
    }
    return true;
}

void TFrmQuerySet::showModifyButtons(bool on) {
    ui->btnModifyOK->setVisible(on);
    ui->btnModifyCancel->setVisible(on);
    // The add button is hidden while editing, which also stops IsNewCondition from pressing OK.
    ui->btnAddLogic->setVisible(!on);
}

void TFrmQuerySet::EditSelectedCondition() {
    QTreeWidgetItem* item = ui->lvwLogic->Selected();
    if (!item || TConditionRow{TListView::Caption(item), TListView::SubItem(item, 0),
                               TListView::SubItem(item, 1), QString()}
                     .IsLogic()) {
        FlatMessageDlg(MsgSelectRow, mtInformation, {mbOK}, 0);
        ui->lvwLogic->setFocus();
        return;
    }
    ui->cbxField->setCurrentText(TListView::Caption(item));
    ui->cbxFactor->setCurrentText(TListView::SubItem(item, 0));
    ui->editValue->setText(TListView::SubItem(item, 1));
    showModifyButtons(true);
}

void TFrmQuerySet::btnModifyOKClick() {
    QTreeWidgetItem* item = ui->lvwLogic->Selected();
    // With no selection this only leaves edit mode; an edited row is not tested for duplicates.
    if (item) {
        if (!valueAccepted())
            return;
        item->setText(0, ui->cbxField->currentText());
        item->setText(1, ui->cbxFactor->currentText());
        item->setText(2, ui->editValue->text());
    }
    showModifyButtons(false);
}

void TFrmQuerySet::btnModifyCancelClick() {
    showModifyButtons(false);
}

void TFrmQuerySet::SetSelectedLogic(const QString& word) {
    // updateMenu enables this only when a logic row is selected.
    if (QTreeWidgetItem* item = ui->lvwLogic->Selected())
        item->setText(3, word);
}

void TFrmQuerySet::DeleteSelectedRow() {
    TListView* list = ui->lvwLogic;
    QTreeWidgetItem* item = list->Selected();
    if (!item) {
        FlatMessageDlg(MsgSelectRow, mtInformation, {mbOK}, 0);
        return;
    }
    TConditionRows rows = Rows();
    const int index = list->indexOfTopLevelItem(item);
    // Deleting a logic row also removes the condition after it. For example, with rows C0 L1 C2 L3
    // C4, deleting L1 leaves C0 L3 C4.
    if (rows[index].IsLogic()) {
        if (FlatMessageDlg(MsgDeleteLogic, mtConfirmation, {mbYes, mbNo}, 0) != mrYes)
            return;
        rows.remove(index, std::min<qsizetype>(2, rows.size() - index));
    } else {
        if (FlatMessageDlg(MsgDeleteCondition, mtConfirmation, {mbYes, mbNo}, 0) != mrYes)
            return;
        // A later condition goes together with the logic row before it; deleting the first
        // condition C0 takes L1 with it and leaves C2 L3 C4.
        if (index > 0)
            rows.remove(index - 1, 2);
        else
            rows.remove(0, std::min<qsizetype>(2, rows.size()));
    }
    SetConditionRows(list, rows);
}

void TFrmQuerySet::updateMenu() {
    QTreeWidgetItem* item = ui->lvwLogic->Selected();
    // A logic row is recognised by its empty field and word columns; with no selection, Edit stays
    // enabled and reports the missing row.
    const bool logic = item && TListView::Caption(item).isEmpty() && TListView::SubItem(item, 0).isEmpty();
    FLogicMenuAction->setEnabled(logic);
    FEditAction->setEnabled(!logic);
}

void TFrmQuerySet::btnClearLogicClick() {
    // Only the list is cleared; memSQL keeps whatever was last built.
    ui->lvwLogic->ClearItems();
}

void TFrmQuerySet::BuildCondition() {
    // Fields are re-read so that the text is built from the data set as it is now.
    FFields = fields();
    const TConditionText built = BuildConditionText(Rows(), FFields, FTablePrefixes, FFieldMap, FFilterMode);
    FExcludes = built.Excludes;
    // Only the last exclusion's filter and field go into the single-value members; FExcludes keeps
    // all of them.
    FExcludeFilter = FExcludes.isEmpty() ? QString() : FExcludes.last().Filter;
    FExcludeField = FExcludes.isEmpty() ? QString() : FExcludes.last().Field;
    ui->memSQL->setPlainText(built.Text);
}

void TFrmQuerySet::btnOKClick() {
    try {
        // Build errors, such as no fields or a bad number, are shown, and the dialog stays open.
        BuildCondition();
    } catch (const Exception& e) {
        FlatMessageDlg(e.Message(), mtWarning, {mbOK}, 0);
        return;
    }
    done(mrOk);
}

void TFrmQuerySet::btnHelpClick() {
    FlatMessageDlg(FHelpText, mtInformation, {mbOK}, 0);
}

void TFrmQuerySet::btnExitClick() {
    done(mrCancel);
}

void TFrmQuerySet::cbxFieldChange() {
    ui->editValue->clear();
}

void TFrmQuerySet::TestCondition() {
    BuildCondition();
    QString value;
    // The built condition is shown in an input box, and whatever is typed there is discarded.
    FlatInputQuery(QStringLiteral("测试信息"), QStringLiteral("查询语句"), ConditionSql(), value);
}

void TFrmQuerySet::ApplyColours() {
    ApplyDialogColourScheme(this);
}

void TFrmQuerySet::keyPressEvent(QKeyEvent* e) {
    // Alt+F2 runs the test build; unlike in the column choosers, Esc cancels this dialog.
    if (e->key() == Qt::Key_F2 && (e->modifiers() & Qt::AltModifier)) {
        GuardEvent(this, [this] { TestCondition(); });
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        done(mrCancel);
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TFrmQuerySet::eventFilter(QObject* watched, QEvent* e) {
    if (watched == ui->editValue && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            GuardEvent(this, [this] { btnAddLogicClick(); });
            return true; // the character is swallowed too
        }
        if (key->key() == Qt::Key_Up) {
            // Up selects all of the value text and is not passed on to the box.
            ui->editValue->selectAll();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

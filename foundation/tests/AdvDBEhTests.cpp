/*
 * Checks the TAdvDBGridEh grid: its query and filter condition dialogs, sorting by title markers,
 * column layouts stored in the ini file, the column chooser, the count footer and the colour
 * scheme. Most cases build a GridFixture, whose client data set is bound to a grid with one column
 * per field. Each case queues one action per modal window with TModalDriver::Then, in the order
 * the windows will open, and then calls the grid method that opens them. The driver records every
 * window it answers, so Records()[0] is the condition dialog and the later records are the boxes
 * that dialog raised. The driver counts windows that had no queued action in Unexpected().
 */
#include "AdvDBEh.h"

#include "ADODataSet.h"
#include "FakeRecordset.h"
#include "FocusWalk.h"
#include "IniFiles.h"
#include "ListView.h"
#include "ModalDriver.h"
#include "TestArtifacts.h"
#include "UnitColorScheme.h"
#include "global.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Five bill lines with the fields a condition can name: bill (Tag 1), goods (Tag 3), quantity
// (Tag 2), reason (Tag 0: no alias), date (Tag 1), and a hidden field.
struct GridFixture {
    // The data set the grid shows, so the grid's filters, indexes and footers act on these five
    // records.
    TClientDataSet ds;
    TAdvDBGridEh grid;
    // Answers the grid's modal windows with the actions queued by Then, one per window in order,
    // and records caption, text, icon and place of each.
    TModalDriver driver;

    // A field's Tag picks its table alias in query mode as the Tag-th entry of Prefixes. Tag 1
    // gives zb (zb.f_djh), Tag 2 gives cb (cb.f_gjsl) and Tag 3 gives spda (spda.f_spmc). Tag 0
    // gives no alias, so the query dialog does not offer f_yymc.
    GridFixture() {
        ds.FieldDefs.Add(QStringLiteral("f_djh"), ftString, 10);
        ds.FieldDefs.Add(QStringLiteral("f_spmc"), ftString, 20);
        ds.FieldDefs.Add(QStringLiteral("f_gjsl"), ftFloat);
        ds.FieldDefs.Add(QStringLiteral("f_yymc"), ftString, 20);
        ds.FieldDefs.Add(QStringLiteral("f_rq"), ftDate);
        ds.FieldDefs.Add(QStringLiteral("f_hidden"), ftString, 5);
        // The records can only be appended once the data set has been created from the field
        // definitions.
        ds.CreateDataSet();
        ds.AppendRecord({"B1", QStringLiteral("苹果"), 1.0, "", QDate(2024, 1, 1), "h"});
        ds.AppendRecord({"B1", QStringLiteral("青苹果"), 2.0, "", QDate(2024, 1, 2), "h"});
        ds.AppendRecord({"B2", QStringLiteral("梨"), 3.0, "", QDate(2024, 1, 3), "h"});
        ds.AppendRecord({"B3", QStringLiteral("香蕉"), 4.0, "", QDate(2024, 1, 4), "h"});
        // The apostrophe in this name checks that filter values are quoted with the apostrophe
        // doubled.
        ds.AppendRecord({"B3", "O'Neil", 5.0, "", QDate(2024, 1, 5), "h"});
        const struct {
            const char* name;
            const char* label;
            int tag;
        } fields[] = {{"f_djh", "单据号", 1},    {"f_spmc", "商品名称", 3}, {"f_gjsl", "购进数量", 2},
                      {"f_yymc", "原因内容", 0}, {"f_rq", "日期", 1},       {"f_hidden", "隐藏", 1}};
        for (const auto& f : fields) {
            TField* field = ds.FieldByName(QLatin1String(f.name));
            field->DisplayLabel = QString::fromUtf8(f.label);
            field->Tag = f.tag;
            // The columns are added in field order, so Columns()[c] is fields[c]. The cases rely
            // on this: column 2 is the quantity and column 5 the hidden field.
            grid.Columns().AddField(QLatin1String(f.name));
        }
        // The query dialog leaves out this invisible field, while the filter dialog offers all six
        // fields.
        ds.FieldByName(QStringLiteral("f_hidden"))->Visible = false;
        // The quantity column's sum footer follows the filtered rows. Over 苹果, 梨, 香蕉 and O'Neil it
        // reads 1+3+4+5 = 13.
        grid.Columns()[2]->Footer.ValueType = fvtSum;
        grid.SetFooterRowCount(1);
        grid.SetDataSet(&ds);
    }
    // Walks the data set from First to Eof, so the result follows the current filter and index
    // order. It leaves the cursor at Eof.
    QString names() {
        QString s;
        for (ds.First(); !ds.Eof(); ds.Next())
            s += ds.FieldByName(QStringLiteral("f_spmc"))->AsString() + QLatin1Char(' ');
        return s.trimmed();
    }
};

// Finds a dialog control by its object name. A missing name yields null, and the callers then
// dereference it.
template <class T> T* part(QWidget* dialog, const char* name) {
    return dialog->findChild<T*>(QLatin1String(name));
}

// Chooses field, word and value in the open condition dialog and presses Enter in the value box.
void enter(QWidget* dialog, const QString& field, int word, const QString& value) {
    part<QComboBox>(dialog, "cbxField")->setCurrentText(field);
    part<QComboBox>(dialog, "cbxFactor")->setCurrentIndex(word);
    part<QLineEdit>(dialog, "editValue")->setText(value);
    QTest::keyClick(part<QLineEdit>(dialog, "editValue"), Qt::Key_Return);
}

TListView* conditionList(QWidget* dialog) {
    return part<TListView>(dialog, "lvwLogic");
}

// The field captions the dialog offers, in the order of its field box.
QStringList comboItems(QWidget* dialog) {
    QStringList items;
    auto* box = part<QComboBox>(dialog, "cbxField");
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// Answers the logic box (caption 选择框) by pressing Down `downs` times on the focused control and
// then Return. pick(0) chooses 并且 and pick(1) chooses 或者.
TModalDriver::Action pick(int downs) {
    return [downs](QWidget* box) {
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
}

// Table aliases in Tag order: Tag 1 is zb, Tag 2 is cb and Tag 3 is spda.
const QString Prefixes = QStringLiteral("zb,cb,spda");

} // namespace

// Lets gtest print a condition row in a failure message as [field|word|value|logic].
void PrintTo(const TConditionRow& r, std::ostream* os) {
    *os << qPrintable(QStringLiteral("[%1|%2|%3|%4]").arg(r.Field, r.Word, r.Value, r.Logic));
}

TEST(AdvDBEhQuery, AddingRowsWithTheirMessagesAndEnterTwiceConfirms) {
    GridFixture f;
    QStringList offered;
    // This action drives the condition dialog. Each Then queued after it answers one box that the
    // dialog raises, in the order they appear.
    f.driver.Then([&](QWidget* dialog) {
        offered = comboItems(dialog);
        // An empty value is refused with the box "请输入一个值。", and no row is added.
        enter(dialog, QStringLiteral("单据号"), 0, QString());
        // A value that is no number is refused for a numeric field, and the box names the field
        // and the value.
        enter(dialog, QStringLiteral("购进数量"), 0, QStringLiteral("0 ) or ( 1=1"));
        EXPECT_EQ(part<QLineEdit>(dialog, "editValue")->selectedText(), QStringLiteral("0 ) or ( 1=1"))
            << "the refused value is selected, for the next one to replace";
        enter(dialog, QStringLiteral("商品名称"), 0, QStringLiteral("苹果"));
        // The second condition opens the logic box, and pick(1) below answers 或者. The list then
        // holds condition, logic row and condition, so its count is 3.
        enter(dialog, QStringLiteral("购进数量"), 1, QStringLiteral("5"));
        EXPECT_EQ(conditionList(dialog)->ItemCount(), 3);
        dialog->grab().save(TestArtifactPath(QStringLiteral("query-condition-dialog.png")));
        // A condition equal to an existing row is refused with "该逻辑表达式已经存在。", and the count stays
        // 3.
        enter(dialog, QStringLiteral("商品名称"), 0, QStringLiteral("苹果"));
        EXPECT_EQ(conditionList(dialog)->ItemCount(), 3);
        // Entering the last row again raises no box and accepts the dialog, which is why only four
        // boxes are queued.
        enter(dialog, QStringLiteral("购进数量"), 1, QStringLiteral("5")); // the last row again: OK
    });
    f.driver.Then(TModalDriver::Accept()); // empty value
    f.driver.Then(TModalDriver::Accept()); // not a number
    f.driver.Then(pick(1));                // 或者
    f.driver.Then(TModalDriver::Accept()); // exists already
    // Starts as "old" so the case shows that ExecuteQuery replaces the condition rather than
    // adding to it.
    QString condition = QStringLiteral("old");
    ASSERT_TRUE(f.grid.ExecuteQuery(condition, QStringLiteral("代配单查询条件设置："), Prefixes,
                                    QStringLiteral("帮助"), QString()));
    EXPECT_EQ(offered, QStringList({QStringLiteral("单据号"), QStringLiteral("商品名称"),
                                    QStringLiteral("购进数量"), QStringLiteral("日期")}))
        << "no field without an alias, no hidden field";
    // Each condition is put in parentheses with its alias. The logic word is written in upper
    // case, and 或者 becomes OR.
    EXPECT_EQ(condition, QStringLiteral("( spda.f_spmc = '苹果' ) OR ( cb.f_gjsl > 5 )"));
    // Five records: the dialog itself and the four boxes it raised.
    ASSERT_EQ(f.driver.Count(), 5);
    EXPECT_EQ(f.driver.Records()[1].Text, QStringLiteral("请输入一个值。"));
    EXPECT_EQ(f.driver.Records()[2].Text, QStringLiteral("购进数量必须是数字: 0 ) or ( 1=1"));
    EXPECT_EQ(f.driver.Records()[3].Caption, QStringLiteral("选择框"));
    EXPECT_EQ(f.driver.Records()[3].Text, QStringLiteral("请选择一个逻辑关系："));
    EXPECT_EQ(f.driver.Records()[4].Text, QStringLiteral("该逻辑表达式已经存在。"));
    EXPECT_EQ(f.driver.Unexpected(), 0);

    // The rows wait until the query has run.
    QString text;
    // ConditionText stays empty until AcceptQueryConditions takes over the dialog's rows.
    f.grid.ConditionText(QString(), text);
    EXPECT_EQ(text, QString());
    f.grid.AcceptQueryConditions();
    f.grid.ConditionText(QString(), text);
    // The text is a heading line followed by one line per condition, indented four spaces, with
    // the Chinese word and logic word and ending in \r\n.
    EXPECT_EQ(text, QStringLiteral("查询条件:\r\n    商品名称:等于苹果或者\r\n    购进数量:大于5\r\n"));

    // The next dialog starts with them; Esc, 退出 and a refused query keep them.
    int startRows = 0;
    f.driver.Then([&](QWidget* dialog) {
        startRows = conditionList(dialog)->ItemCount();
        // Esc makes ExecuteQuery return false and empties the condition. The dialog had opened
        // with the three stored rows.
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_FALSE(f.grid.ExecuteQuery(condition, QString(), Prefixes, QString(), QString()));
    EXPECT_EQ(startRows, 3);
    EXPECT_EQ(condition, QString());
    f.driver.Then([&](QWidget* dialog) {
        // Clearing and then pressing 退出 also returns false. The stored rows still stand for the
        // later ConditionText check.
        part<QPushButton>(dialog, "btnClearLogic")->click();
        part<QPushButton>(dialog, "btnExit")->click();
    });
    EXPECT_FALSE(f.grid.ExecuteQuery(condition, QString(), Prefixes, QString(), QString()));
    f.driver.Then([&](QWidget* dialog) {
        part<QPushButton>(dialog, "btnClearLogic")->click();
        // Word 8 with value B builds zb.f_djh LIKE 'B%'.
        enter(dialog, QStringLiteral("单据号"), 8, QStringLiteral("B"));
        part<QPushButton>(dialog, "btnOK")->click();
    });
    ASSERT_TRUE(f.grid.ExecuteQuery(condition, QString(), Prefixes, QString(), QString()));
    EXPECT_EQ(condition, QStringLiteral("( zb.f_djh LIKE 'B%' )"));
    f.grid.ConditionText(QString(), text);
    // AcceptQueryConditions was not called after this query, so ConditionText still shows the
    // earlier rows.
    EXPECT_TRUE(text.contains(QStringLiteral("商品名称:等于苹果"))) << "not run: the previous rows stay";
}

TEST(AdvDBEhQuery, ChangingAndDeletingRows) {
    GridFixture f;
    // Stores rows directly. A logic row is its own entry that carries only Logic, between the two
    // conditions it joins.
    SetConditionRows(f.grid.FQueryConditions,
                     {{QStringLiteral("单据号"), QStringLiteral("等于"), "B1", {}},
                      {{}, {}, {}, LogicAndWord},
                      {QStringLiteral("购进数量"), QStringLiteral("大于"), "1", {}}});
    f.grid.AcceptQueryConditions();
    QStringList texts;
    TConditionRows after;
    f.driver.Then([&](QWidget* dialog) {
        auto* form = qobject_cast<TFrmQuerySet*>(dialog);
        TListView* list = conditionList(dialog);
        // With nothing selected this raises "请选择一个逻辑表达式。". The box answers run in the order queued
        // below: Accept, 不(N), 是(Y), pick(0), 是(Y), Accept, 是(Y).
        form->DeleteSelectedRow(); // nothing selected
        list->SelectItem(0);
        form->DeleteSelectedRow(); // No
        EXPECT_EQ(list->ItemCount(), 3);
        // Deleting the first condition also removes the logic row after it, which leaves a single
        // row.
        form->DeleteSelectedRow(); // Yes: the first row and the logic row after it
        EXPECT_EQ(form->Rows(),
                  TConditionRows({{QStringLiteral("购进数量"), QStringLiteral("大于"), "1", {}}}));
        list->SelectItem(0);
        // Change mode shows btnModifyOK in place of btnAddLogic until the change is confirmed.
        form->EditSelectedCondition();
        EXPECT_TRUE(part<QPushButton>(dialog, "btnModifyOK")->isVisible());
        EXPECT_FALSE(part<QPushButton>(dialog, "btnAddLogic")->isVisible());
        part<QComboBox>(dialog, "cbxFactor")->setCurrentIndex(3);
        part<QLineEdit>(dialog, "editValue")->setText(QStringLiteral("9"));
        part<QPushButton>(dialog, "btnModifyOK")->click();
        EXPECT_TRUE(part<QPushButton>(dialog, "btnAddLogic")->isVisible());
        // Adding to a list that already holds a condition raises the logic box, and pick(0)
        // answers 并且.
        enter(dialog, QStringLiteral("商品名称"), 0, QStringLiteral("梨")); // logic box: 并且
        form->SetSelectedLogic(LogicOrWord); // the condition row: no logic of its own
        list->SelectItem(1);
        // On a logic row SetSelectedLogic turns 并且 into 或者 without raising a box, as `after`
        // shows.
        form->SetSelectedLogic(LogicOrWord);
        after = form->Rows();
        // Deleting a logic row asks with the longer message, and Yes also removes the condition
        // after it.
        form->DeleteSelectedRow(); // a logic row: Yes takes the condition after it too
        form->DeleteSelectedRow(); // nothing selected any more
        list->SelectItem(0);
        // The single remaining row goes alone, since no logic row follows it.
        form->DeleteSelectedRow(); // the only row: just that row
        EXPECT_EQ(list->ItemCount(), 0);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    f.driver.Then(TModalDriver::Accept());
    f.driver.Then(TModalDriver::Click(QStringLiteral("不(N)")));
    f.driver.Then(TModalDriver::Click(QStringLiteral("是(Y)")));
    f.driver.Then(pick(0));
    f.driver.Then(TModalDriver::Click(QStringLiteral("是(Y)")));
    f.driver.Then(TModalDriver::Accept());
    f.driver.Then(TModalDriver::Click(QStringLiteral("是(Y)")));
    QString condition;
    // The dialog was left with Esc, so ExecuteQuery returns false and the stored three rows are
    // kept.
    EXPECT_FALSE(f.grid.ExecuteQuery(condition, QString(), Prefixes, QString(), QString()));
    EXPECT_EQ(after, TConditionRows(
                         {{QStringLiteral("购进数量"), QStringLiteral("小于"), "9", {}},
                          {{}, {}, {}, LogicOrWord},
                          {QStringLiteral("商品名称"), QStringLiteral("等于"), QStringLiteral("梨"), {}}}));
    for (const TDialogRecord& r : f.driver.Records())
        texts << r.Text;
    // mid(1) skips the condition dialog's own record, so only the boxes are compared.
    EXPECT_EQ(texts.mid(1),
              QStringList(
                  {QStringLiteral("请选择一个逻辑表达式。"), QStringLiteral("您确认删除该逻辑表达式吗？"),
                   QStringLiteral("您确认删除该逻辑表达式吗？"), QStringLiteral("请选择一个逻辑关系："),
                   QStringLiteral("删除该逻辑关系，将同时删除与之关联的逻辑表达式。\r\n您确认继续吗？"),
                   QStringLiteral("请选择一个逻辑表达式。"), QStringLiteral("您确认删除该逻辑表达式吗？")}));
    EXPECT_EQ(ConditionRowsOf(f.grid.FQueryConditions).size(), 3) << "cancelled: the stored rows stay";
    EXPECT_EQ(f.driver.Unexpected(), 0);
}

TEST(AdvDBEhQuery, HelpAndTheTestBoxShowWhatTheDialogBuilds) {
    GridFixture f;
    QString tested;
    f.driver.Then([&](QWidget* dialog) {
        EXPECT_EQ(part<QGroupBox>(dialog, "gbxGoodsInfo")->title(), QStringLiteral("代配单查询条件设置："));
        EXPECT_EQ(part<QPushButton>(dialog, "btnOK")->text(), QStringLiteral("查  询(&O)"));
        // Help shows "字段名称值的要求:" followed by \r\n and the help text given as ExecuteQuery's fourth
        // argument.
        part<QPushButton>(dialog, "btnHelp")->click();
        enter(dialog, QStringLiteral("单据号"), 0, QStringLiteral("B'1"));
        // Alt+F2 opens the box captioned 测试信息 with text 查询语句. Its line edit holds the condition
        // built so far, with the apostrophe in B'1 doubled.
        QTest::keyClick(dialog, Qt::Key_F2, Qt::AltModifier);
        part<QPushButton>(dialog, "btnExit")->click();
    });
    f.driver.Then(TModalDriver::Accept());
    f.driver.Then([&](QWidget* box) {
        tested = box->findChild<QLineEdit*>()->text();
        TModalDriver::Reject()(box);
    });
    QString condition;
    EXPECT_FALSE(f.grid.ExecuteQuery(condition, QStringLiteral("代配单查询条件设置："), Prefixes,
                                     QStringLiteral("批号核算: 1 是;0 否"), QString()));
    // Three records: the dialog, the help box and the test box.
    ASSERT_EQ(f.driver.Count(), 3);
    EXPECT_EQ(f.driver.Records()[1].Text, QStringLiteral("字段名称值的要求:\r\n批号核算: 1 是;0 否"));
    EXPECT_EQ(f.driver.Records()[2].Caption, QStringLiteral("测试信息"));
    EXPECT_EQ(f.driver.Records()[2].Text, QStringLiteral("查询语句"));
    EXPECT_EQ(tested, QStringLiteral("( zb.f_djh = 'B''1' )"));

    // Filter mode: the heading alone.
    f.driver.Then([&](QWidget* dialog) {
        part<QPushButton>(dialog, "btnHelp")->click();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    f.driver.Then(TModalDriver::Accept());
    // In filter mode the help box shows the heading line alone, whatever the second argument
    // holds.
    EXPECT_FALSE(f.grid.ExecuteFilter(QString(), QStringLiteral("ignored"), false));
    EXPECT_EQ(f.driver.Last().Text, QStringLiteral("字段名称值的要求:"));
    EXPECT_EQ(f.driver.Unexpected(), 0);
}

// Both condition dialogs stand in the middle of the screen from the moment they show. A window moved
// while it is being shown is put there by the window manager while Qt keeps it where it was made, in
// the corner of the screen, and the dialog's drop-down lists and menu then open in that corner.
TEST(AdvDBEhQuery, BothDialogsStandInTheMiddleOfTheScreenAsTheyShow) {
    GridFixture f;
    f.driver.Then(TModalDriver::Reject());
    f.driver.Then(TModalDriver::Reject());
    QString condition;
    f.grid.ExecuteQuery(condition, QString(), Prefixes, QString(), QString());
    f.grid.ExecuteFilter(QString(), QString(), false);
    ASSERT_EQ(f.driver.Count(), 2);
    // ShownPlace equal to Place means the dialog was not moved after showing. The centre may be
    // one pixel off the middle of the available area.
    const QPoint middle = f.grid.screen()->availableGeometry().center();
    for (const TDialogRecord& r : f.driver.Records()) {
        EXPECT_EQ(r.ShownPlace, r.Place);
        EXPECT_LE((r.Place.center() - middle).manhattanLength(), 1);
    }
}

TEST(AdvDBEhQuery, TabAndShiftTabLeaveEveryControlOfBothDialogs) {
    GridFixture f;
    for (int i = 0; i < 2; ++i)
        f.driver.Then([](QWidget* dialog) {
            // The expected empty list means Tab and Shift+Tab can leave every control of the
            // dialog.
            EXPECT_EQ(ControlsKeepingTheFocus(dialog), QStringList());
            TModalDriver::Reject()(dialog);
        });
    QString condition;
    f.grid.ExecuteQuery(condition, QString(), Prefixes, QString(), QString());
    f.grid.ExecuteFilter(QString(), QString(), false);
    EXPECT_EQ(f.driver.Count(), 2);
}

TEST(AdvDBEhFilter, ExclusionReplacesItsTermAndErrorsKeepThePreviousFilter) {
    GridFixture f;
    QStringList offered;
    f.driver.Then([&](QWidget* dialog) {
        offered = comboItems(dialog);
        EXPECT_EQ(part<QPushButton>(dialog, "btnOK")->text(), QStringLiteral("过  滤(&O)"));
        // 部分不等于 with 苹果 becomes inequalities against each value that contains it, here 苹果 and 青苹果.
        // Filter mode names fields with no alias.
        enter(dialog, QStringLiteral("商品名称"), 7, QStringLiteral("苹果"));
        enter(dialog, QStringLiteral("购进数量"), 0, QStringLiteral("1"));
        part<QPushButton>(dialog, "btnOK")->click();
    });
    f.driver.Then(pick(1)); // 或者
    ASSERT_TRUE(f.grid.ExecuteFilter(QStringLiteral("代配单过滤"), QString(), false));
    EXPECT_EQ(offered.size(), 6) << "filter mode offers every field";
    EXPECT_EQ(f.ds.FilterText(),
              QStringLiteral("( (f_spmc<>'苹果' and f_spmc<>'青苹果') ) OR ( f_gjsl = 1 )"));
    // The OR term f_gjsl = 1 brings 苹果 back, and 青苹果 stays out.
    EXPECT_EQ(f.names(), QStringLiteral("苹果 梨 香蕉 O'Neil"));
    EXPECT_EQ(f.grid.FooterText(2), QStringLiteral("13"));
    QString text;
    f.grid.ConditionText(QString(), text);
    // Unlike the query text, the filter text ends without a closing \r\n.
    EXPECT_EQ(text, QStringLiteral("过滤条件:\r\n    商品名称:部分不等于苹果或者\r\n    购进数量:等于1"));

    // Matching values with an apostrophe are quoted.
    f.driver.Then([&](QWidget* dialog) {
        part<QPushButton>(dialog, "btnClearLogic")->click();
        // A lone apostrophe matches only O'Neil, which is written 'O''Neil' in the filter.
        enter(dialog, QStringLiteral("商品名称"), 7, QStringLiteral("'"));
        part<QPushButton>(dialog, "btnOK")->click();
    });
    ASSERT_TRUE(f.grid.ExecuteFilter(QString(), QString(), false));
    EXPECT_EQ(f.ds.FilterText(), QStringLiteral("( (f_spmc<>'O''Neil') )"));
    EXPECT_EQ(f.names(), QStringLiteral("苹果 青苹果 梨 香蕉"));

    // A filter the data set refuses: error box, the previous filter and rows stay.
    f.driver.Then([&](QWidget* dialog) {
        part<QPushButton>(dialog, "btnClearLogic")->click();
        // The date field with a value that is no date gives a filter that the data set refuses.
        enter(dialog, QStringLiteral("日期"), 0, QStringLiteral("not a date"));
        part<QPushButton>(dialog, "btnOK")->click();
    });
    f.driver.Then(TModalDriver::Accept());
    // The refusal shows an error box captioned 错误. The filter, the rows and the condition text of
    // the previous run all stay.
    EXPECT_FALSE(f.grid.ExecuteFilter(QString(), QString(), false));
    EXPECT_EQ(f.driver.Last().Caption, QStringLiteral("错误"));
    EXPECT_EQ(f.driver.Last().Icon, QStringLiteral("error"));
    EXPECT_EQ(f.ds.FilterText(), QStringLiteral("( (f_spmc<>'O''Neil') )"));
    EXPECT_EQ(f.names(), QStringLiteral("苹果 青苹果 梨 香蕉"));
    f.grid.ConditionText(QString(), text);
    EXPECT_EQ(text, QStringLiteral("过滤条件:\r\n    商品名称:部分不等于'"));

    // Cancel leaves everything as it was.
    f.driver.Then(TModalDriver::Reject());
    // Rejecting the dialog returns false and changes nothing.
    EXPECT_FALSE(f.grid.ExecuteFilter(QString(), QString(), true));
    EXPECT_EQ(f.names(), QStringLiteral("苹果 青苹果 梨 香蕉"));
    EXPECT_EQ(f.driver.Unexpected(), 0);
}

// A float that reads back from its text as another value is excluded by what the grid shows.
TEST(AdvDBEhFilter, ExclusionGoesByTheShownTextOfAFloat) {
    GridFixture f;
    // 0.1+0.2 as a double differs from 0.3 but shows as 0.3, so excluding 0.3 removes both 桃 and
    // 杏.
    f.ds.AppendRecord({"B4", QStringLiteral("桃"), 0.1 + 0.2, "", QDate(2024, 1, 6), "h"});
    f.ds.AppendRecord({"B4", QStringLiteral("杏"), 0.3, "", QDate(2024, 1, 7), "h"});
    f.driver.Then([&](QWidget* dialog) {
        enter(dialog, QStringLiteral("购进数量"), 7, QStringLiteral("0.3"));
        part<QPushButton>(dialog, "btnOK")->click();
    });
    ASSERT_TRUE(f.grid.ExecuteFilter(QString(), QString(), false));
    EXPECT_EQ(f.names(), QStringLiteral("苹果 青苹果 梨 香蕉 O'Neil"));
    EXPECT_EQ(f.driver.Unexpected(), 0);
}

// Enter in the value box adds, also while a row is being changed.
TEST(AdvDBEhQuery, EnterInTheValueBoxAddsWhileARowIsChanged) {
    GridFixture f;
    SetConditionRows(f.grid.FQueryConditions,
                     {{QStringLiteral("购进数量"), QStringLiteral("大于"), "1", {}}});
    TConditionRows rows;
    f.driver.Then([&](QWidget* dialog) {
        auto* form = qobject_cast<TFrmQuerySet*>(dialog);
        // In change mode Enter adds a new row instead of changing the selected one. The logic box
        // appears, pick(0) answers 并且, and 大于 9 is appended after the unchanged 大于 1.
        conditionList(dialog)->SelectItem(0);
        form->EditSelectedCondition();
        part<QLineEdit>(dialog, "editValue")->setText(QStringLiteral("9"));
        QTest::keyClick(part<QLineEdit>(dialog, "editValue"), Qt::Key_Return);
        rows = form->Rows();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    f.driver.Then(pick(0)); // 并且
    QString condition;
    EXPECT_FALSE(f.grid.ExecuteQuery(condition, QString(), Prefixes, QString(), QString()));
    EXPECT_EQ(rows, TConditionRows({{QStringLiteral("购进数量"), QStringLiteral("大于"), "1", {}},
                                    {{}, {}, {}, LogicAndWord},
                                    {QStringLiteral("购进数量"), QStringLiteral("大于"), "9", {}}}));
    EXPECT_EQ(f.driver.Unexpected(), 0);
}

TEST(AdvDBEhSort, MarkersSortAClientDataSetByTheCustomIndex) {
    GridFixture f;
    // A down marker on the quantity column makes SortByMarkers define an index named customindex.
    // It lists f_gjsl in both Fields and DescFields, is case-insensitive and becomes the current
    // index, so the quantities read 5, 4, 3, 2, 1.
    f.grid.Columns()[2]->Title.SetSortMarker(smDownEh);
    f.grid.SortByMarkers();
    ASSERT_EQ(f.ds.IndexDefs().size(), 1);
    EXPECT_EQ(f.ds.IndexDefs()[0].Name, QStringLiteral("customindex"));
    EXPECT_EQ(f.ds.IndexDefs()[0].Fields, QStringLiteral("f_gjsl"));
    EXPECT_EQ(f.ds.IndexDefs()[0].DescFields, QStringLiteral("f_gjsl"));
    EXPECT_TRUE(f.ds.IndexDefs()[0].CaseInsensitive);
    EXPECT_EQ(f.ds.IndexName(), QStringLiteral("customindex"));
    EXPECT_EQ(f.names(), QStringLiteral("O'Neil 香蕉 梨 青苹果 苹果"));

    f.grid.Columns()[2]->Title.SetSortMarker(smNoneEh);
    f.grid.Columns()[0]->Title.SetSortMarker(smDownEh);
    f.grid.Columns()[2]->Title.SetSortMarker(smUpEh);
    // The index is replaced. Bills run descending (B3, B2, B1) and quantities ascending within
    // each bill: 香蕉 4 before O'Neil 5, then 梨, then 苹果 1 before 青苹果 2.
    f.grid.SortByMarkers();
    ASSERT_EQ(f.ds.IndexDefs().size(), 1) << "replaced, not added";
    EXPECT_EQ(f.ds.IndexDefs()[0].Fields, QStringLiteral("f_djh;f_gjsl"));
    EXPECT_EQ(f.ds.IndexDefs()[0].DescFields, QStringLiteral("f_djh"));
    EXPECT_EQ(f.names(), QStringLiteral("香蕉 O'Neil 梨 苹果 青苹果"));

    // Reopening clears the markers and keeps the order.
    f.ds.Close();
    EXPECT_TRUE(f.grid.SortMarkedColumns().empty());
    // Nothing to sort: no markers, or no records.
    f.grid.SortByMarkers();
    EXPECT_EQ(f.ds.IndexDefs().size(), 1);
}

TEST(AdvDBEhSort, TitleClicksSortARecordsetDataSetWhenAutoSorted) {
    using C = TFakeRecordset::TColumn;
    TRecordsetRef rs = TFakeRecordset::Make({C{"f_a", IRecordset::fkString}, C{"f_b", IRecordset::fkFloat}},
                                            {{"x", 2.0}, {"y", 1.0}, {"x", 3.0}, {"z", 1.0}});
    TADODataSet ds;
    ds.SetRecordset(rs.get());
    TAdvDBGridEh grid;
    grid.Columns().AddField(QStringLiteral("f_a"), QStringLiteral("A"));
    grid.Columns().AddField(QStringLiteral("f_b"), QStringLiteral("B"));
    for (int c = 0; c < 2; ++c)
        grid.Columns()[c]->Title.TitleButton = true;
    // Title buttons together with SortMarking and MultiSortMarking let clicks on the titles set
    // sort markers.
    grid.SortMarking = grid.MultiSortMarking = true;
    grid.SetDataSet(&ds);
    int notified = 0;
    grid.OnSortMarkingChanged = [&](TDBGridEh*) { ++notified; };
    grid.resize(300, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QHeaderView* h = grid.horizontalHeader();
    const auto click = [&](int col, Qt::KeyboardModifiers mods) {
        QTest::mouseClick(h->viewport(), Qt::LeftButton, mods,
                          QPoint(h->sectionViewportPosition(col) + 10, h->height() / 2));
    };
    const auto order = [&] {
        QString s;
        for (int r = 0; r < grid.model()->rowCount(); ++r)
            s += grid.CellText(r, 0) + grid.CellText(r, 1) + QLatin1Char(' ');
        return s.trimmed();
    };
    // Without AutoSorted a title click only fires OnSortMarkingChanged, and the data set's Sort
    // stays empty.
    click(1, {});
    EXPECT_EQ(notified, 1) << "not AutoSorted: the event fires";
    EXPECT_EQ(ds.Sort(), QString());
    grid.AutoSorted = true;
    // The first click marks B descending. The Ctrl-click adds A ascending as the second key,
    // giving "f_b DESC,f_a ASC" and the order x3 x2 y1 z1.
    click(1, {});                  // B descending
    click(0, Qt::ControlModifier); // then A ascending
    EXPECT_EQ(ds.Sort(), QStringLiteral("f_b DESC,f_a ASC"));
    EXPECT_EQ(order(), QStringLiteral("x3 x2 y1 z1"));
    // A second Ctrl-click turns A descending and keeps it as the second key, so z1 comes before
    // y1.
    click(0, Qt::ControlModifier); // A descending, still second
    EXPECT_EQ(ds.Sort(), QStringLiteral("f_b DESC,f_a DESC"));
    EXPECT_EQ(order(), QStringLiteral("x3 x2 z1 y1"));
    // With AutoSorted the clicks sort the data set and fire no further OnSortMarkingChanged.
    EXPECT_EQ(notified, 1);
}

namespace {

// An ini file beside a stand-in host program.
struct HostFolder {
    QTemporaryDir dir;
    // With no folder given, ini reads and writes use the host program folder. It points at the
    // temporary directory here and is reset on destruction.
    HostFolder() { SetHostProgramFolderOverride(dir.path() + QLatin1Char('/')); }
    ~HostFolder() { SetHostProgramFolderOverride(QString()); }
};

} // namespace

TEST(AdvDBEhLayout, StoredPerFieldNameAndTagOneStaysHidden) {
    HostFolder host;
    GridFixture f;
    const QString section = QStringLiteral("Subdist2Bill0");
    // Entries are "visible,width" per field name. 0,120 hides f_djh at width 120.
    IniWriteString(IniFileName, section, QStringLiteral("f_djh"), QStringLiteral("0,120"));
    // A width of 0 or one that is no number leaves the column at its width of 64.
    IniWriteString(IniFileName, section, QStringLiteral("f_spmc"), QStringLiteral("1,0"));
    IniWriteString(IniFileName, section, QStringLiteral("f_gjsl"), QStringLiteral("1,wide"));
    IniWriteString(IniFileName, section, QStringLiteral("f_rq"), QStringLiteral("1,70"));
    f.grid.Columns()[3]->Tag = 1;           // f_yymc
    // The stored "1,70" shows f_rq again despite this. f_yymc has no entry but has Tag 1, and it
    // is hidden on loading.
    f.grid.Columns()[4]->SetVisible(false); // f_rq: hidden now, shown as stored
    f.grid.LoadColumnLayout(IniFileName, section, QString());
    const struct {
        bool visible;
        int width;
    } expected[] = {{false, 120}, {true, 64}, {true, 64}, {false, 64}, {true, 70}, {true, 64}};
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(f.grid.Columns()[c]->Visible(), expected[c].visible) << c;
        EXPECT_EQ(f.grid.Columns()[c]->Width(), expected[c].width) << c;
    }
    f.grid.Columns()[1]->SetWidth(90);
    // Every column is saved, the hidden field included as "1,64". A grid with other columns picks
    // up the entries by field name.
    f.grid.SaveColumnLayout(IniFileName, QStringLiteral("Subdist2Bill3"), QString());
    TAdvDBGridEh other;
    for (const char* name : {"f_djh", "f_spmc", "f_yymc"})
        other.Columns().AddField(QLatin1String(name));
    other.LoadColumnLayout(IniFileName, QStringLiteral("Subdist2Bill3"), QString());
    EXPECT_FALSE(other.Columns()[0]->Visible());
    EXPECT_EQ(other.Columns()[0]->Width(), 120);
    EXPECT_EQ(other.Columns()[1]->Width(), 90);
    // f_yymc was saved hidden, so it loads hidden in the other grid.
    EXPECT_FALSE(other.Columns()[2]->Visible());
    EXPECT_EQ(
        IniReadString(IniFileName, QStringLiteral("Subdist2Bill3"), QStringLiteral("f_hidden"), QString()),
        QStringLiteral("1,64"));
}

TEST(AdvDBEhChooser, ListsUntaggedColumnsAndRefusesTooFewColumns) {
    GridFixture f;
    // Columns with Tag 1 are left out of the chooser, so five of the six are listed. Visible
    // columns are ticked and the hidden 商品名称 is not.
    f.grid.Columns()[5]->Tag = 1;
    f.grid.Columns()[1]->SetVisible(false);
    QStringList captions;
    f.driver.Then([&](QWidget* dialog) {
        auto* list = part<QTreeWidget>(dialog, "ltvChoose");
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            captions << list->topLevelItem(i)->text(0) + (list->topLevelItem(i)->checkState(0) == Qt::Checked
                                                              ? QStringLiteral("+")
                                                              : QStringLiteral("-"));
        // Confirming with no ticks shows the 警告 box "所选列数必须大于固定列数!", which the Accept queued below
        // answers. The dialog stays open and ignores Esc.
        TModalDriver::Click(QStringLiteral("全不选(&N)"))(dialog);
        TModalDriver::Click(QStringLiteral("确  定(&O)"))(dialog);
        EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open";
        QTest::keyClick(dialog, Qt::Key_Escape);
        EXPECT_TRUE(dialog->isVisible()) << "Esc does nothing";
        TModalDriver::Click(QStringLiteral("全  选(&A)"))(dialog);
        list->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        TModalDriver::Click(QStringLiteral("确  定(&O)"))(dialog);
    });
    f.driver.Then(TModalDriver::Accept());
    f.grid.ChooseColumns();
    EXPECT_EQ(f.driver.Records()[0].Caption, QStringLiteral("选择项目"));
    EXPECT_EQ(captions, QStringList({QStringLiteral("单据号+"), QStringLiteral("商品名称-"),
                                     QStringLiteral("购进数量+"), QStringLiteral("原因内容+"),
                                     QStringLiteral("日期+")}));
    EXPECT_EQ(f.driver.Records()[1].Text, QStringLiteral("所选列数必须大于固定列数!"));
    EXPECT_EQ(f.driver.Records()[1].Caption, QStringLiteral("警告"));
    QString visible;
    for (int c = 0; c < 6; ++c)
        visible += f.grid.Columns()[c]->Visible() ? QLatin1Char('1') : QLatin1Char('0');
    // The unticked first column is hidden, 全选 made 商品名称 visible, and the tagged column keeps its
    // visibility.
    EXPECT_EQ(visible, QStringLiteral("011111")) << "the tagged column keeps its visibility";

    // With two frozen columns, two ticks are too few.
    f.grid.FrozenCols = 2;
    f.driver.Then([&](QWidget* dialog) {
        auto* list = part<QTreeWidget>(dialog, "ltvChoose");
        TModalDriver::Click(QStringLiteral("全不选(&N)"))(dialog);
        list->topLevelItem(0)->setCheckState(0, Qt::Checked);
        list->topLevelItem(1)->setCheckState(0, Qt::Checked);
        TModalDriver::Click(QStringLiteral("确  定(&O)"))(dialog);
        TModalDriver::Click(QStringLiteral("取  消(&C)"))(dialog);
    });
    f.driver.Then(TModalDriver::Accept());
    f.grid.ChooseColumns();
    EXPECT_EQ(f.driver.Last().Text, QStringLiteral("所选列数必须大于固定列数!"));
    EXPECT_EQ(f.driver.Unexpected(), 0);
}

TEST(AdvDBEhCount, CountFooterOnOpeningAndOverAFilter) {
    GridFixture f;
    // ShowSumCount writes "合计:N条" into the first visible column's footer. Column 3 holds an old
    // count text, which should be cleared.
    f.grid.ShowSumCount = true;
    f.grid.Columns()[3]->Footer.ValueType = fvtStaticText;
    f.grid.Columns()[3]->Footer.Value = QStringLiteral("合计:9条");
    f.ds.Close();
    f.ds.CreateDataSet();
    f.ds.AppendRecord({"B9", "x", 2.5});
    // The count is taken when the data set opens with no records, and appending does not update
    // it.
    EXPECT_EQ(f.grid.FooterText(0), QStringLiteral("合计:0条")) << "counted on opening";
    f.ds.SetFilterText(QStringLiteral("f_gjsl > 1"));
    f.ds.SetFiltered(true);
    for (double q : {0.5, 4.0})
        f.ds.AppendRecord({"B9", "y", q});
    // Only 2.5 and 4.0 pass f_gjsl > 1, so the count is 2 and the quantity sum 6.5. Column 3's old
    // text is cleared.
    f.grid.UpdateSumCount();
    EXPECT_EQ(f.grid.FooterText(0), QStringLiteral("合计:2条"));
    EXPECT_EQ(f.grid.FooterText(3), QString()) << "an old count text elsewhere is cleared";
    EXPECT_EQ(f.grid.FooterText(2), QStringLiteral("6.5"));

    // The first visible column's sum footer is left alone; only that column is considered.
    f.grid.Columns()[0]->SetVisible(false);
    f.grid.Columns()[1]->SetVisible(false);
    // Now the first visible column is the quantity column, whose sum footer stays 6.5, and column
    // 3 stays empty.
    f.grid.UpdateSumCount();
    EXPECT_EQ(f.grid.FooterText(2), QStringLiteral("6.5"));
    EXPECT_EQ(f.grid.FooterText(3), QString());
}

TEST(AdvDBEhColours, TheSchemeColoursGridColumnsAndTitles) {
    QTemporaryDir dir;
    SetHostProgramFolderOverride(dir.path());
    // With colorstyle 1 the scheme takes backcolor for the grid and its columns and linecolor for
    // the fixed area and the titles.
    IniWriteString(IniFileName, QStringLiteral("ColorOption"), QStringLiteral("colorstyle"),
                   QStringLiteral("1"));
    IniWriteString(IniFileName, QStringLiteral("ColorOption"), QStringLiteral("backcolor"),
                   QStringLiteral("255"));
    IniWriteString(IniFileName, QStringLiteral("ColorOption"), QStringLiteral("linecolor"),
                   QStringLiteral("65280"));
    QWidget form;
    auto* grid = new TAdvDBGridEh(&form);
    grid->Columns().AddField(QStringLiteral("f_a"));
    grid->Columns().AddField(QStringLiteral("f_b"));
    ApplyColourScheme(&form);
    // The scheme has already been applied, so resetting the folder here does not affect the checks
    // that follow.
    SetHostProgramFolderOverride(QString());
    EXPECT_EQ(grid->Color(), TColor(255));
    EXPECT_EQ(grid->FixedColor(), TColor(65280));
    EXPECT_EQ(grid->Columns()[1]->Color, TColor(255));
    EXPECT_EQ(grid->Columns()[1]->Title.Color, TColor(65280));
}

// The editing form opened through its export on a scripted server.
#include "AdvColumnGrid.h"
#include "BillColumns.h"
#include "BillTestData.h"
#include "ClientDataSet.h"
#include "Dialogs.h"
#include "FakeServer.h"
#include "FocusWalk.h"
#include "Forms.h"
#include "InputStartAnswers.h"
#include "MessageSink.h"
#include "ModalDriver.h"
#include "ModifyStartAnswers.h"
#include "Subdist2Exports.h"
#include "Troppop.h"
#include "UnitBillPacket.h"
#include "UnitFzhsClass.h"
#include "UnitSubdistModify.h"
#include "UnwritableIni.h"
#include "global.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each test starts with no ini file, a shown 1000×640 container for the form to sit in, and the
// scripted start answers with qyny 202401; tests that need other answers call ClearRules and then
// Answer again.
class ModifyForm : public ::testing::Test {
protected:
    void SetUp() override {
        iniPath = IniFilePath(IniFileName, QString());
        // Removed before and after each test, so the settings Close writes in one test cannot seed
        // the next.
        QFile::remove(iniPath);
        container.resize(1000, 640);
        // Shown so that the form embedded in it is visible; the panel visibility checks depend on
        // that.
        container.show();
        Answer(ParamsWith({{"qyny", "202401"}}));
    }
    // Closes a form that is still alive, finalises the form unit, flushes deferred deletes and
    // then fails the test on any dialog the driver had no handler queued for.
    void TearDown() override {
        if (form)
            form->Close();
        FinalizeBaseFormUnit();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QFile::remove(iniPath);
        EXPECT_EQ(boxes.Unexpected(), 0);
    }
    void Answer(const TParamRows& params, const QString& waybill = QStringLiteral("YH01")) {
        AnswerModifyStart(fake, params, waybill);
    }
    // Opens the form through its export with window handle 1, the sink as message target, the
    // container as parent and the fake as server. The user arrives as a count byte 4 followed by
    // the four characters 0001, the operator code the save test finds in f_zdrbm.
    TFrmSubdist2Modify* Open() {
        const unsigned char user[] = {4, '0', '0', '0', '1'};
        GetVeyraFormModify(HWND(1), WindowHandle(&sink), user, WindowHandle(&container), &fake);
        // Lets queued start-up work run before the global form pointer is read.
        QCoreApplication::processEvents();
        // Held in a QPointer, so a form that deletes itself after a refused start, a save or a
        // delete reads as null.
        form = FrmSubdist2Modify;
        return form;
    }
    // Finds a child by object name; a missing one records a failure with that name and yields
    // nullptr.
    template <class T = QWidget> T* W(const char* name) const {
        T* w = form->findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Every recorded SaveBill call: the save tests see kind 2, the delete test kind 1.
    QList<TFakeCall> Saves() const { return fake.CallsTo(CoorDisp::SaveBill); }

    TFakeServer fake;
    TModalDriver boxes;
    TMessageSink sink;
    QWidget container;
    QPointer<TFrmSubdist2Modify> form;
    QString iniPath;
};

} // namespace

// Unit types 01 and 00 refuse the start outright; type 02 with a last bill of "0" refuses for
// another reason. In each case one box is accepted and the form deletes itself.
TEST_F(ModifyForm, RefusedStartsShowTheirTextAndClose) {
    struct Case {
        TParamRows params;
        QString lastBill;
        QString text;
    } cases[] = {
        {ParamsWith({{"qyny", "202401"}, {"dwlx", "01"}}), "0000000042", "该单位类型时不可能做代配！"},
        {ParamsWith({{"qyny", "202401"}, {"dwlx", "00"}}), "0000000042", "该单位类型时不可能做代配！"},
        {ParamsWith({{"qyny", "202401"}, {"dwlx", "02"}}), "0", "已是末张代配单!"},
    };
    for (const Case& c : cases) {
        fake.ClearRules();
        Answer(c.params);
        // Kind 4 of QueryBill is answered with the case's last bill number.
        fake.On(CoorDisp::QueryBill, 4, QString(), TFakeAnswer::Ok(c.lastBill));
        boxes.Then(TModalDriver::Accept());
        QPointer<TFrmSubdist2Modify> opened = Open();
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Last().Text, c.text);
        // The short wait lets the refused start's pending close run; flushing deferred deletes
        // then lets the QPointer go null.
        QTest::qWait(20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(opened.isNull()) << c.text.toStdString();
        // Cleared so that the next case counts its boxes from zero.
        boxes.ClearRecords();
    }
}

// Where the entry form goes on, the editing form refuses: the templates. An exception names the
// form's start.
TEST_F(ModifyForm, StartRefusesWithoutTheTemplates) {
    const struct Case {
        const char* name;
        std::function<void(TFakeServer&)> script;
        QString text;
        QString caption;
        QString icon;
    } cases[] = {
        {"templates",
         [](TFakeServer& f) { f.On(CoorDisp::GetReportTemplates, TFakeAnswer::Failed({"无模板表"})); },
         QStringLiteral("无模板表"), QString(), QString()},
        {"exception",
         [](TFakeServer& f) {
             f.On(CoorDisp::GetReportTemplates, TFakeAnswer::Throws(QStringLiteral("模板表损坏")));
         },
         QStringLiteral("代配单修改初始化失败！"), QStringLiteral("错误"), QStringLiteral("warning")},
    };
    // A failed template query shows the server's text inside its box. A thrown one shows the fixed
    // start-failure text with caption and icon, and only that case compares text, caption and icon
    // exactly.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.ClearRules();
        Answer(ParamsWith({{"qyny", "202401"}}));
        c.script(fake);
        boxes.ClearRecords();
        boxes.Then(TModalDriver::Accept());
        QPointer<TFrmSubdist2Modify> opened = Open();
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_TRUE(boxes.Last().Text.contains(c.text)) << boxes.Last().Text.toStdString();
        if (!c.caption.isEmpty()) {
            EXPECT_EQ(boxes.Last().Text, c.text);
            EXPECT_EQ(boxes.Last().Caption, c.caption);
            EXPECT_EQ(boxes.Last().Icon, c.icon);
        }
        QTest::qWait(20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(opened.isNull());
    }
}

// With the default answers, the last bill of the period loads as 0000000042 with two lines. The
// header edits and the department come from that bill, and grid rows 1 and 2 hold its goods (row 0
// is the header).
TEST_F(ModifyForm, LoadsTheLastBillOfThePeriod) {
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(form->BillNo(), QStringLiteral("0000000042"));
    EXPECT_EQ(form->Lines().Count(), 2);
    EXPECT_EQ(W<QLineEdit>("edtdjh")->text(), QStringLiteral("0000000042"));
    EXPECT_EQ(W<QLineEdit>("edtRzrq")->text(), QStringLiteral("2024-12-03"));
    EXPECT_EQ(W<QLineEdit>("edtbmbm")->text(), QStringLiteral("0101"));
    EXPECT_EQ(W<QLineEdit>("edtGysbm")->text(), QStringLiteral("101"));
    EXPECT_EQ(form->Department().FBmbm, QStringLiteral("0101"));
    TAdvColumnGrid* grid = W<TAdvColumnGrid>("sgdInput");
    EXPECT_EQ(grid->Cells(0, 1), QStringLiteral("100001"));
    EXPECT_EQ(grid->Cells(0, 2), QStringLiteral("100002"));
    EXPECT_FALSE(form->Locked());
    EXPECT_TRUE(W<QAbstractButton>("btnSaveBill")->isEnabled());
}

// A bill whose waybill is 抽检 loads as a sampling bill: the waybill is read-only and the sampling
// button is down and stays down when clicked.
TEST_F(ModifyForm, SamplingBillIsReadOnlyWithTheSamplingButtonDown) {
    fake.ClearRules();
    Answer(ParamsWith({{"qyny", "202401"}}), QStringLiteral("抽检"));
    ASSERT_NE(Open(), nullptr);
    EXPECT_TRUE(W<QLineEdit>("edtYhdh")->isReadOnly());
    EXPECT_TRUE(W<QAbstractButton>("btnCj")->isChecked());
    W<QAbstractButton>("btnCj")->click();
    EXPECT_TRUE(W<QAbstractButton>("btnCj")->isChecked()) << "a click leaves the state as loaded";

    // Typed without the button down, the save is refused.
    W<QAbstractButton>("btnCj")->setChecked(false);
    // With the button forced up, saving shows one refusal box before anything is sent.
    boxes.Then(TModalDriver::Accept());
    form->btnSaveBillClick();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().Text, QStringLiteral("抽检不能在修改中进行!"));
    EXPECT_TRUE(Saves().isEmpty());
}

TEST_F(ModifyForm, SaveSendsTheChangedBillWithTheSavingOperatorAndCloses) {
    ASSERT_NE(Open(), nullptr);
    form->Lines().Items(1)->FGjsl = 5;
    fake.On(CoorDisp::SaveBill, 2, QString(), TFakeAnswer::Ok());
    // 否 declines printing, after which the form closes itself.
    boxes.Then(TModalDriver::Click(QStringLiteral("否(N)"))); // no print
    QPointer<TFrmSubdist2Modify> opened = form;
    form->btnSaveBillClick();
    ASSERT_EQ(Saves().size(), 1);
    const TFakeCall call = Saves().first();
    EXPECT_EQ(call.Kind, 2);
    EXPECT_EQ(call.Command, QStringLiteral("202412\t\t\t"));
    TClientDataSet sent;
    sent.SetData(call.Packet);
    ASSERT_EQ(sent.RecordCount(), 2);
    sent.First();
    EXPECT_EQ(sent.FieldByName("f_djh")->AsString(), QStringLiteral("0000000042"));
    EXPECT_EQ(sent.FieldByName("f_zdrbm")->AsString(), QStringLiteral("0001"));
    EXPECT_EQ(sent.FieldByName("f_zdrmc")->AsString(), QStringLiteral("张三"));
    EXPECT_EQ(sent.FieldByName("f_zdrq")->AsString(), QStringLiteral("20241215"));
    EXPECT_EQ(sent.FieldByName("f_rzrq")->AsString(), QStringLiteral("20241203"));
    EXPECT_EQ(sent.FieldByName("f_bmbm")->AsString(), QStringLiteral("0101"));
    EXPECT_EQ(sent.FieldByName("f_gysbm")->AsString(), QStringLiteral("101"));
    EXPECT_EQ(sent.FieldByName("f_dpgysbm")->AsString(), QStringLiteral("9001"));
    EXPECT_EQ(sent.FieldByName("f_gjsl")->AsFloat(), 2);
    sent.Next();
    EXPECT_EQ(sent.FieldByName("f_dnxh")->AsInteger(), 1);
    EXPECT_EQ(sent.FieldByName("f_gjsl")->AsFloat(), 5);
    QTest::qWait(20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(opened.isNull());
}

// A failed save leaves the form open with the same bill and both lines, after one box.
TEST_F(ModifyForm, FailedSaveKeepsTheFormAndTheBill) {
    ASSERT_NE(Open(), nullptr);
    fake.On(CoorDisp::SaveBill, 2, QString(), TFakeAnswer::Failed({QStringLiteral("单据已被修改")}));
    boxes.Then(TModalDriver::Accept());
    form->btnSaveBillClick();
    EXPECT_EQ(Saves().size(), 1);
    ASSERT_EQ(boxes.Count(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(form.isNull());
    EXPECT_EQ(form->BillNo(), QStringLiteral("0000000042"));
    EXPECT_EQ(form->Lines().Count(), 2);
}

// Return picks the question's default, 否, so nothing is sent. 是 sends kind 1 with the department
// and bill number joined by a tab, and the form closes.
TEST_F(ModifyForm, DeleteAsksWithNoAsDefaultAndClosesOnceDeleted) {
    ASSERT_NE(Open(), nullptr);
    fake.On(CoorDisp::SaveBill, 1, QString(), TFakeAnswer::Ok());
    boxes.Then(TModalDriver::Key(Qt::Key_Return));
    form->btnDeleteBillClick();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().Text, QStringLiteral("确认要删除 0000000042代配单吗?"));
    EXPECT_EQ(boxes.Last().Caption, QStringLiteral("询问"));
    EXPECT_TRUE(Saves().isEmpty()) << "Enter answers No";

    boxes.Then(TModalDriver::Click(QStringLiteral("是(Y)")));
    QPointer<TFrmSubdist2Modify> opened = form;
    form->btnDeleteBillClick();
    ASSERT_EQ(Saves().size(), 1);
    EXPECT_EQ(Saves().first().Kind, 1);
    EXPECT_EQ(Saves().first().Command, QStringLiteral("0101\t0000000042"));
    QTest::qWait(20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(opened.isNull());
}

TEST_F(ModifyForm, DeleteRefusesABillOfAnotherMonth) {
    ASSERT_NE(Open(), nullptr);
    // A month text other than the loaded bill's month makes the delete refuse before asking.
    W<QLineEdit>("edtMonth")->setText(QStringLiteral("202411-"));
    boxes.Then(TModalDriver::Accept());
    form->btnDeleteBillClick();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().Text, QStringLiteral("不能删除非本月做的单据!"));
    EXPECT_TRUE(Saves().isEmpty());
}

// Each case queues two handlers: one fills the date dialog's line edit and accepts it, the other
// accepts the refusal box. Unit types 11 and 02 are held to the current day, type 10 to the
// current month, and an impossible day is refused as invalid.
TEST_F(ModifyForm, BrowsingByDateIsLimitedByUnitType) {
    struct Case {
        QString unitType;
        QString date;
        QString text;
    } cases[] = {
        {"11", "2024-12-14", "连锁店或连锁商场只能修改当天单据！"},
        {"02", "2024-12-14", "连锁店或连锁商场只能修改当天单据！"},
        {"10", "2024-11-30", "商场只能修改本月单据！"},
        {"10", "2024-12-34", "入账日期不合法！"},
    };
    for (const Case& c : cases) {
        fake.ClearRules();
        Answer(ParamsWith({{"qyny", "202401"}, {"dwlx", c.unitType}}));
        ASSERT_NE(Open(), nullptr);
        boxes.Then([date = c.date](QWidget* dialog) {
            if (auto* edit = dialog->findChild<QLineEdit*>())
                edit->setText(date);
            TModalDriver::Accept()(dialog);
        });
        boxes.Then(TModalDriver::Accept());
        form->btnDateClick();
        ASSERT_EQ(boxes.Count(), 2) << c.text.toStdString();
        EXPECT_EQ(boxes.Last().Text, c.text);
        // The refused browse leaves the loaded bill in place.
        EXPECT_EQ(form->BillNo(), QStringLiteral("0000000042"));
        boxes.ClearRecords();
        // Closed and flushed so that the next case's Open builds a new form under the next unit
        // type.
        form->Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A failed right check hides cost columns 14, 16, 18 and 20 and masks amounts 15 and 17 in the
// lines and in the footer row.
TEST_F(ModifyForm, WithoutCostRightCostColumnsAreHiddenAndAmountsMasked) {
    fake.On(CoorDisp::CheckUserRight, TFakeAnswer::Failed({}));
    ASSERT_NE(Open(), nullptr);
    TAdvColumnGrid* grid = W<TAdvColumnGrid>("sgdInput");
    for (int col : {14, 16, 18, 20})
        EXPECT_FALSE(grid->Columns()[col]->Visible()) << col;
    EXPECT_EQ(grid->Cells(15, 1), QStringLiteral("*.**"));
    EXPECT_EQ(grid->Cells(17, 1), QStringLiteral("*.**"));
    // The footer shows no sum that counts the masked amounts as 0, also after a batch entry's recount.
    const int footer = grid->RowCount() - 1;
    // The second pass recounts the footer the way a batch entry does, through the auxiliary object
    // and then the grid, and the masks must survive it while quantity column 13 stays summed.
    for (bool batchEntry : {false, true}) {
        if (batchEntry) {
            form->FAux->RecalcFooter();
            grid->CalcAllFooters();
        }
        for (int col : {15, 17})
            EXPECT_EQ(grid->Cells(col, footer), QStringLiteral("*.**")) << col << " " << batchEntry;
        EXPECT_NE(grid->Cells(13, footer), QStringLiteral("*.**")) << "quantities are summed";
    }
}

// Only Cbpack is changed before Close; the other three keys hold the values the form writes on its
// own. The "?" default makes an unwritten key show up as a mismatch.
TEST_F(ModifyForm, CloseWritesTheFourSettings) {
    ASSERT_NE(Open(), nullptr);
    W<QAbstractButton>("Cbpack")->setChecked(false);
    form->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto read = [](const char* section, const char* key) {
        return IniReadString(IniFileName, QLatin1String(section), QLatin1String(key), QStringLiteral("?"));
    };
    EXPECT_EQ(read("Subdist2Modify", "MorePack"), QStringLiteral("0"));
    // rqkzfs is written under the entry form's section, not the editing form's.
    EXPECT_EQ(read("Subdist2Modify", "BzqMode"), QStringLiteral("1"));
    EXPECT_EQ(read("Subdist2Input", "rqkzfs"), QStringLiteral("1"));
    EXPECT_EQ(read("Subdist2Modify", "PrintTemplate"), QStringLiteral("0"));
}

// A row returned by the tbyxjjsxda query for goods 100002 locks the bill: the four buttons are
// disabled and the listed grid columns turn read-only.
TEST_F(ModifyForm, SaleBasedGoodsLockTheBillAgainstButtonsAndShortcuts) {
    fake.OnSql("from tbyxjjsxda where f_spbm='100002'",
               TFakeAnswer::Ok(MakePacket({"f_spbm"}, {{"100002"}})));
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(form->Locked());
    for (const char* name : {"btnInsert", "btnDelete", "btnDeleteBill", "btnSaveBill"})
        EXPECT_FALSE(W<QAbstractButton>(name)->isEnabled()) << name;
    TAdvColumnGrid* grid = W<TAdvColumnGrid>("sgdInput");
    for (int col : {0, 1, 2, 3, 11, 13, 14, 15, 16, 17, 19, 20, 22, 23, 24})
        EXPECT_TRUE(grid->Columns()[col]->ReadOnly()) << col;

    // The shortcuts run their handlers, which the lock stops: nothing is saved, inserted or deleted.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(Saves().isEmpty());
    EXPECT_EQ(form->Lines().Count(), 2);
    const QString amount = grid->Cells(15, 1);
    grid->SetCells(13, 1, QStringLiteral("9"));
    // Marks column 13 as changed, as typing would, so that leaving the row with Down takes the
    // recompute path the lock must stop.
    form->EntryState().ChangedColumn = 13;
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->Cells(15, 1), amount) << "a locked line is never recomputed";
    EXPECT_EQ(form->Lines().Items(0)->FGjsl, 2);

    // Nor does the shelf-life panel open to write dates into a line.
    form->Lines().Items(0)->FBzq = 30;
    W<QAbstractButton>("btnbzq")->click();
    EXPECT_FALSE(W<QWidget>("pnlBzqInput")->isVisible());
}

// FCzbqkz index 1 and a 30-day shelf life on the first line enable the prompt. The starting move
// into row 1 is made with ProbingCells set; the checks that follow use plain moves.
TEST_F(ModifyForm, ShelfLifePromptsOnTheRowEnteredAndProductionDateIsTaken) {
    ASSERT_NE(Open(), nullptr);
    TAdvColumnGrid* grid = W<TAdvColumnGrid>("sgdInput");
    QWidget* panel = W<QWidget>("pnlBzqInput");
    W<QComboBox>("FCzbqkz")->setCurrentIndex(1);
    TInCounterRecord& first = *form->Lines().Items(0);
    first.FBzq = 30;
    grid->setFocus();
    form->EntryState().ProbingCells = true;
    grid->MoveTo(BillCol::LooseQty, 1);
    form->EntryState().ProbingCells = false;

    grid->MoveTo(BillCol::LooseQty, 2);
    EXPECT_FALSE(panel->isVisible()) << "the row being left is not prompted for";
    EXPECT_EQ(grid->Row(), 2);
    grid->MoveTo(BillCol::LooseQty, 1);
    ASSERT_TRUE(panel->isVisible()) << "the row entered is";
    // Esc in the day box closes the panel.
    QTest::keyClick(W<QSpinBox>("SpeDay"), Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());

    // With cmbRqkz at index 0 and the line batch-tracked, a production date typed into the grid is
    // taken on Return without a box. With a 30-day shelf life, 2024-12-01 gives the expiry date
    // 2024-12-31, and the cursor moves off the column.
    W<QComboBox>("cmbRqkz")->setCurrentIndex(0);
    first.FPhhs = 1;
    grid->MoveTo(BillCol::ProdDate, 1);
    grid->SetCells(BillCol::ProdDate, 1, QStringLiteral("20241201"));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(first.FScrq, QStringLiteral("20241201"));
    EXPECT_EQ(first.FDqrq, QStringLiteral("20241231"));
    EXPECT_NE(grid->Col(), BillCol::ProdDate);
}

// The help lines: the size and colour lines follow the sub-code name line and end before the page
// line, and the shortcut list is everything after 快捷键：.
TEST_F(ModifyForm, HelpPopupAddsTheSizeFieldsAndTheBrowsingShortcutsAndTheGridHeaderIsCentred) {
    ASSERT_NE(Open(), nullptr);
    const QStringList lines = form->HelpPopup()->Lines;
    const int sizes = lines.indexOf(
        QStringLiteral("    尺码启用:[Cdsprint.\"f_cmhs\"]      颜色编码:[Cdsprint.\"f_Ysbm\"]"));
    ASSERT_GT(sizes, lines.indexOf(QStringLiteral("子码名称  : [Cdsprint.\"f_Zmmc\"]")));
    EXPECT_EQ(lines.mid(sizes + 1, 3),
              (QStringList{
                  QStringLiteral("    颜色名称:[Cdsprint.\"f_Ysmc\"]      尺码编码:[Cdsprint.\"f_cmbm\"]"),
                  QStringLiteral("    尺码名称:[Cdsprint.\"f_cmmc\"]      颜色组编码:[Cdsprint.\"f_Yszbm\"]"),
                  QStringLiteral("页码  : [Page#]")}));
    const QStringList keys = lines.mid(lines.indexOf(QStringLiteral("快捷键：")) + 1);
    EXPECT_EQ(keys, (QStringList{QStringLiteral("    插  行: Ctrl+I"), QStringLiteral("    删  行: Ctrl+D"),
                                 QStringLiteral("    保  存: Ctrl+S"), QStringLiteral("    删  除: Ctrl+X"),
                                 QStringLiteral("    选  项: F3"), QStringLiteral("    首  张: F9"),
                                 QStringLiteral("    前一张: F10"), QStringLiteral("    下一张: F11"),
                                 QStringLiteral("    末  张: F12"), QStringLiteral("    退  出: ESC")}));
    QRect shown, screen;
    QFont font;
    // The popup handler records the popup's geometry, screen and font, then dismisses it with
    // Space.
    boxes.Then([&](QWidget* popup) {
        shown = popup->frameGeometry();
        screen = popup->screen()->availableGeometry();
        font = popup->font();
        QTest::keyClick(popup, Qt::Key_Space);
    });
    W<QAbstractButton>("btnhand")->click();
    EXPECT_EQ(boxes.Count(), 1) << "the popup shows until a key";
    EXPECT_EQ(font, form->font()) << "in the form's font, not " << font.toString().toStdString();
    EXPECT_TRUE(screen.contains(shown)) << "whole on the screen, though its lines are taller than it";

    TAdvColumnGrid* grid = W<TAdvColumnGrid>("sgdInput");
    // The header row (0) is centred, while a line row keeps the right alignment.
    ASSERT_TRUE(grid->OnGetAlignment);
    for (const auto& [row, expected] :
         {std::pair{0, Qt::Alignment(Qt::AlignCenter)}, {1, Qt::AlignRight | Qt::AlignVCenter}}) {
        // Preset to right alignment so that a handler leaving a line row untouched still matches.
        Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter;
        grid->OnGetAlignment(grid, row, BillCol::Amount, alignment);
        EXPECT_EQ(alignment, expected) << row;
    }
}

// btndepClick browses the last bill of the month for the department that the user-departments
// answer gives (0102); the command is the month, that department and two empty fields, joined by
// tabs.
TEST_F(ModifyForm, HiddenDepartmentCommandKeepsTheBrowsedDepartmentAndNamesItsOwnFailure) {
    fake.On(CoorDisp::QueryBill, bqkUserDepartments, QString(),
            TFakeAnswer::Ok(MakePacket({"f_bmbm", "f_bmmc"}, {{"0102", "解放路店"}})));
    ASSERT_NE(Open(), nullptr);
    const struct {
        TFakeAnswer answer;
        const char* text;
        const char* caption;
    } cases[] = {
        {TFakeAnswer::Ok(QStringLiteral("0")), "本月没有代配单!", "提示"},
        {TFakeAnswer::Failed({QStringLiteral("查询失败")}), "取得末张的单据号时出错！", "错误"},
    };
    // Neither "0" nor a failed query replaces anything: the department edit shows 0102, but the
    // form's department and bill stay those of the bill shown.
    for (const auto& c : cases) {
        fake.On(CoorDisp::QueryBill, bqkLastBillOfMonth, QString(), c.answer);
        boxes.ClearRecords();
        boxes.Then(TModalDriver::Accept());
        form->btndepClick();
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Last().Text, QString::fromUtf8(c.text));
        EXPECT_EQ(boxes.Last().Caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(fake.CallsTo(CoorDisp::QueryBill).last().Command, QStringLiteral("202412\t0102\t\t"));
        EXPECT_EQ(W<QLineEdit>("edtbmbm")->text(), QStringLiteral("0102"));
        EXPECT_EQ(form->Department().FBmbm, QStringLiteral("0101")) << "the browsed department stays";
        EXPECT_EQ(form->BillNo(), QStringLiteral("0000000042"));
    }
    // An answer of 42 leaves bill 0000000042 in place with department 0101.
    fake.On(CoorDisp::QueryBill, bqkLastBillOfMonth, QString(), TFakeAnswer::Ok(QStringLiteral("42")));
    form->btndepClick();
    EXPECT_EQ(form->BillNo(), QStringLiteral("0000000042"));
    EXPECT_EQ(form->Department().FBmbm, QStringLiteral("0101"));
}

TEST_F(ModifyForm, ASettingsWriteThatFailsOnCloseIsReportedOnceAndTheFormClosesAnyway) {
    // The unwritable ini object stays alive for the whole call, so the Close inside the helper
    // meets the failing write.
    TUnwritableIni ini;
    TUnwritableIni::ExpectCloseReportedOnce(Open(), boxes, sink);
}

// Esc asks the exit question with 否 as default, and Accept takes the default; the form, its lines
// and the sink's closed count are untouched.
TEST_F(ModifyForm, EscThenEnterKeepsTheLoadedBill) {
    ASSERT_NE(Open(), nullptr);
    ASSERT_GT(form->Lines().Count(), 0);
    auto* grid = W<TAdvColumnGrid>("sgdInput");
    grid->setFocus();
    boxes.Then(TModalDriver::Accept());
    QTest::keyClick(grid, Qt::Key_Escape);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().Text, QStringLiteral("你确认要退出代配单修改吗？"));
    EXPECT_EQ(boxes.Last().DefaultButton, QStringLiteral("否(N)"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(form.isNull());
    EXPECT_GT(form->Lines().Count(), 0);
    EXPECT_EQ(sink.Count(WM_FORMCLOSED), 0);
}

// Every editing path is run from grid row 1 of the locked bill. None may ask a question, send a
// save, drop a line or change the grid text snapshotted before the loop.
TEST_F(ModifyForm, LockedBillRefusesEveryEditingPath) {
    fake.OnSql("from tbyxjjsxda where f_spbm='100002'",
               TFakeAnswer::Ok(MakePacket({"f_spbm"}, {{"100002"}})));
    fake.On(CoorDisp::SaveBill, TFakeAnswer::Ok());
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(form->Locked());
    TAdvColumnGrid* grid = W<TAdvColumnGrid>("sgdInput");
    const auto screen = [grid] { return GridTexts(grid); };
    const QStringList shown = screen();
    const struct {
        const char* path;
        std::function<void()> run;
    } paths[] = {
        {"Ctrl+D", [&] { QTest::keyClick(grid, Qt::Key_D, Qt::ControlModifier); }},
        {"Ctrl+I", [&] { QTest::keyClick(grid, Qt::Key_I, Qt::ControlModifier); }},
        {"Ctrl+S", [&] { QTest::keyClick(grid, Qt::Key_S, Qt::ControlModifier); }},
        {"Ctrl+X", [&] { QTest::keyClick(grid, Qt::Key_X, Qt::ControlModifier); }},
        {"btnDeleteClick", [&] { form->btnDeleteClick(); }},
        {"btnInsertClick", [&] { form->btnInsertClick(); }},
        {"btnSaveBillClick", [&] { form->btnSaveBillClick(); }},
        {"btnDeleteBillClick", [&] { form->btnDeleteBillClick(); }},
        {"F5", [&] { QTest::keyClick(grid, Qt::Key_F5); }},
    };
    for (const auto& p : paths) {
        grid->setFocus();
        grid->SetRow(1);
        p.run();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(form.isNull()) << p.path;
        EXPECT_EQ(boxes.Count(), 0) << p.path << ": no question is asked";
        EXPECT_TRUE(Saves().isEmpty()) << p.path << ": nothing is sent";
        EXPECT_EQ(form->Lines().Count(), 2) << p.path;
        EXPECT_EQ(screen(), shown) << p.path << ": no line leaves the screen";
        // Cleared so that each path's box count starts at zero.
        boxes.ClearRecords();
    }
}

// On a whole-quantity line, Enter on 2.5 goes to the in-place editor when one is open; it only
// moves right on row 1 with no box, and the record keeps quantity 2 until the row is left.
TEST_F(ModifyForm, EnterInTheLooseQuantityColumnOnlyMovesOn) {
    ASSERT_NE(Open(), nullptr);
    TAdvColumnGrid* grid = W<TAdvColumnGrid>("sgdInput");
    // A whole-quantity goods: the entry form would take 2.5 over on Enter and refuse it.
    form->Lines().Items(0)->FXskz = 1;
    grid->SetCells(BillCol::LooseQty, 1, QStringLiteral("2.5"));
    grid->setFocus();
    grid->MoveTo(BillCol::LooseQty, 1);
    QTest::keyClick(grid->EditorOpen() ? static_cast<QWidget*>(grid->InplaceEditor()) : grid, Qt::Key_Return);
    EXPECT_EQ(boxes.Count(), 0) << "no quantity take-over";
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_GT(grid->Col(), BillCol::LooseQty);
    EXPECT_EQ(form->Lines().Items(0)->FGjsl, 2) << "the line takes its quantity when the row is left";
}

// Run once with the cost right and once without. Today's latest purchase price is answered as 12,
// yet the loaded price of 10 stays; quantity 3 therefore gives 3 × 10 = 30.00, shown or masked,
// and the saved packet carries 3, 10 and 30 either way.
TEST_F(ModifyForm, ChangedQuantityIsPricedAlikeWithAndWithoutTheCostRight) {
    for (const bool right : {true, false}) {
        SCOPED_TRACE(right ? "with right 9001" : "without right 9001");
        fake.ClearRules();
        Answer(ParamsWith({{"qyny", "202401"}}));
        // Today's latest purchase price is 12; the bill was stored at 10 with no special price, so its
        // lines carry no latest price to reprice by: the stored price stays.
        fake.OnSql("from tbgysdz", TFakeAnswer::Ok(MakePacket({"f_zhjj"}, {{12}})));
        if (!right)
            fake.On(CoorDisp::CheckUserRight, TFakeAnswer::Failed({}));
        fake.On(CoorDisp::SaveBill, 2, QString(), TFakeAnswer::Ok());
        ASSERT_NE(Open(), nullptr);
        ASSERT_EQ(form->SeesCosts(), right);
        TAdvColumnGrid* grid = W<TAdvColumnGrid>("sgdInput");
        grid->SetCells(BillCol::LooseQty, 1, QStringLiteral("3"));
        grid->SetRow(1);
        grid->SetCol(BillCol::LooseQty);
        // Marks the column as changed so that the move to row 2, which leaves row 1, recomputes
        // that line.
        form->EntryState().ChangedColumn = BillCol::LooseQty;
        grid->MoveTo(BillCol::LooseQty, 2);
        ASSERT_EQ(grid->Row(), 2);
        EXPECT_EQ(grid->Cells(BillCol::Price, 1), QStringLiteral("10.0000")) << "hidden or not, the price";
        EXPECT_EQ(grid->Cells(BillCol::Amount, 1), right ? QStringLiteral("30.00") : QStringLiteral("*.**"));
        EXPECT_EQ(grid->Cells(BillCol::TaxAmount, 1),
                  right ? QStringLiteral("33.90") : QStringLiteral("*.**"));

        boxes.Then(TModalDriver::Click(QStringLiteral("否(N)")));
        form->btnSaveBillClick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Saving closes the form, so the packet is read from the fake's record of the call.
        ASSERT_TRUE(form.isNull());
        TClientDataSet sent;
        sent.SetData(Saves().last().Packet);
        sent.First();
        EXPECT_DOUBLE_EQ(sent.FieldByName("f_gjsl")->AsFloat(), 3);
        EXPECT_DOUBLE_EQ(sent.FieldByName("f_gjdj")->AsFloat(), 10);
        EXPECT_DOUBLE_EQ(sent.FieldByName("f_gjje")->AsFloat(), 30);
        boxes.ClearRecords();
    }
}

// Walks the focus chain from edtRzrq for at most 1000 steps, keeping each named widget the first
// time it appears, and expects the header fields in this order ending at the grid.
TEST_F(ModifyForm, HeaderTabOrderTitleAndShelfLifeButtonStandWhereTheFormPutsThem) {
    ASSERT_NE(Open(), nullptr);
    const QStringList order = {"edtRzrq", "edtbmbm",    "edtbmmc",    "edtGysbm", "edtGyszjf", "edtMonth",
                               "edtdjh",  "edtnbgysbm", "edtnbgysmc", "edtYhdh",  "meoGysmc",  "sgdInput"};
    QStringList chain;
    QWidget* w = W<QWidget>("edtRzrq");
    for (int i = 0; i < 1000 && chain.size() < order.size(); ++i, w = w->nextInFocusChain())
        if (order.contains(w->objectName()) && !chain.contains(w->objectName()))
            chain << w->objectName();
    EXPECT_EQ(chain, order);

    const QFont title = W<QWidget>("lblTitle")->font();
    EXPECT_EQ(title.family(), QStringLiteral("华文细黑"));
    EXPECT_TRUE(title.bold());

    // 保质期 stands between the date-control panel and the multi-pack box.
    const QRect bzq = W<QWidget>("btnbzq")->geometry();
    EXPECT_GT(bzq.left(), W<QWidget>("Panel5")->geometry().left());
    EXPECT_LT(bzq.right(), W<QWidget>("Cbpack")->parentWidget()->geometry().left());
    EXPECT_LT(bzq.right(), W<QWidget>("ChkTemplate")->parentWidget()->geometry().left());
}

// Tab and Shift+Tab leave every control, the digit-only header boxes and the grid's cell editor too.
TEST_F(ModifyForm, TabAndShiftTabLeaveEveryControl) {
    ASSERT_NE(Open(), nullptr);
    auto* grid = W<TAdvColumnGrid>("sgdInput");
    // The grid's editor is opened first so that its in-place editor is among the controls walked;
    // an empty list means each control gave the focus up.
    grid->setFocus();
    grid->SetEditorMode(true);
    ASSERT_TRUE(grid->EditorOpen());
    EXPECT_EQ(ControlsKeepingTheFocus(form), QStringList());
}

// Without batch accounting the date-control panel takes no room: 保质期 follows the shelf-life panel.
TEST_F(ModifyForm, WithoutBatchAccountingTheToolBarClosesUp) {
    // With ypphqy 0, Panel5 shrinks to zero width, 保质期 and the multi-pack panel follow each other
    // at a gap of 3, and the save button stays at x 469.
    Answer(ParamsWith({{"qyny", "202401"}, {"ypphqy", "0"}}));
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(W<QWidget>("Panel5")->width(), 0);
    const QRect shelfLife = W<QWidget>("Panel2")->geometry();
    const QRect bzq = W<QWidget>("btnbzq")->geometry();
    EXPECT_EQ(bzq.left(), shelfLife.right() + 3) << "the gap of one panel to the next";
    EXPECT_EQ(W<QWidget>("Cbpack")->parentWidget()->geometry().left(), bzq.right() + 3);
    EXPECT_EQ(W<QWidget>("btnSaveBill")->geometry().left(), 469) << "the first row stays";
}

TEST_F(ModifyForm, ShelfLifeBoxesTakeTypedDigitsAlsoAfterAClickOnTheQuantityOpenedThePanel) {
    // The container is activated and awaited so that focusWidget reports real keyboard focus.
    container.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&container));
    ASSERT_NE(Open(), nullptr);
    TAdvColumnGrid* grid = W<TAdvColumnGrid>("sgdInput");
    QWidget* panel = W<QWidget>("pnlBzqInput");
    const auto focused = [&] { return container.focusWidget(); };
    // Converts a grid cell to a click point; the model row is one less because grid row 0 is the
    // header.
    const auto click = [&](int col, int row) {
        const QPoint at = grid->visualRect(grid->model()->index(row - 1, col)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    };
    TInCounterRecord& first = *form->Lines().Items(0);
    first.FBzq = 10;
    grid->setFocus();
    form->EntryState().ProbingCells = true;
    grid->MoveTo(BillCol::LooseQty, 1);
    form->EntryState().ProbingCells = false;

    // 保质期: each box the panel focuses takes the digits in place of its text.
    W<QAbstractButton>("btnbzq")->click();
    const struct {
        const char* box;
        const char* typed;
        int value;
    } cases[] = {{"SpeYear", "2023", 2023}, {"SpeMonth", "7", 7}, {"SpeDay", "9", 9}};
    // After the button opens the panel, each box in turn must have the focus, take the typed
    // digits as its whole value and pass on with Return; the day's Return closes the panel and
    // writes 2023-07-09 as 20230709.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        ASSERT_EQ(focused(), W<QSpinBox>(c.box));
        QTest::keyClicks(focused(), QLatin1String(c.typed));
        EXPECT_EQ(W<QSpinBox>(c.box)->value(), c.value);
        QTest::keyClick(focused(), Qt::Key_Return);
    }
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(first.FScrq, QStringLiteral("20230709"));

    // A click on the quantity of a line without dates opens the panel: the digits typed next are its
    // year's. Esc leaves it, and the next click on the quantity takes them.
    form->Lines().Items(1)->FBzq = 10;
    // The second line gets a shelf life and FCzbqkz index 1, so a click on its quantity opens the
    // panel with the year box focused.
    W<QComboBox>("FCzbqkz")->setCurrentIndex(1);
    click(BillCol::LooseQty, 2);
    ASSERT_TRUE(panel->isVisible());
    ASSERT_EQ(focused(), W<QSpinBox>("SpeYear"));
    QTest::keyClicks(focused(), QStringLiteral("15"));
    EXPECT_EQ(W<QSpinBox>("SpeYear")->text(), QStringLiteral("15"));
    QTest::keyClick(focused(), Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    // After Esc, the next click on the same quantity leaves the panel shut, and the typed 15 goes
    // into the cell.
    click(BillCol::LooseQty, 2);
    EXPECT_FALSE(panel->isVisible());
    QTest::keyClicks(focused(), QStringLiteral("15"));
    EXPECT_EQ(grid->Cells(BillCol::LooseQty, 2), QStringLiteral("15"));
    EXPECT_EQ(boxes.Count(), 0);
}

// Browsing away from a changed bill asks as the exit question does, No by default: 否 keeps the change
// on screen and asks the host nothing, 是 browses. An unchanged bill browses without a question.
TEST_F(ModifyForm, BrowsingAwayFromAChangedBillAsksFirst) {
    const QString question = QStringLiteral("该单据的修改尚未保存，你确认要继续吗？");
    // Builds a handler that types into the dialog's line edit and accepts it, for the 单号 and 日期
    // prompts.
    const auto answerInput = [](const QString& text) {
        return [text](QWidget* dialog) {
            if (auto* edit = dialog->findChild<QLineEdit*>())
                edit->setText(text);
            TModalDriver::Accept()(dialog);
        };
    };
    // Four browse kinds answer with bill 0000000041; the last-bill and bill-lines kinds come from
    // the start answers.
    for (const int kind : {bqkFirstBill, bqkPriorBill, bqkNextBill, bqkFirstBillOfDate})
        fake.On(CoorDisp::QueryBill, kind, QString(), TFakeAnswer::Ok(QStringLiteral("0000000041")));
    // Counts the QueryBill calls of one kind, so each step can show whether its browse was sent.
    const auto sent = [this](int kind) {
        int n = 0;
        for (const TFakeCall& call : fake.CallsTo(CoorDisp::QueryBill))
            n += call.Kind == kind;
        return n;
    };
    // Keys go to the in-place editor when one is open, as a typing user's would.
    const auto key = [](Qt::Key k) {
        return [k](TAdvColumnGrid* grid) {
            QTest::keyClick(grid->EditorOpen() ? static_cast<QWidget*>(grid->InplaceEditor()) : grid, k);
        };
    };
    const auto button = [this](const char* name) {
        return [this, name](TAdvColumnGrid*) { W<QAbstractButton>(name)->click(); };
    };
    const struct {
        const char* command;
        std::function<void(TAdvColumnGrid*)> run;
        int kind; // the query the browse sends
        // What 单号 and 日期 are answered with: on the changed bill, then on the unchanged one.
        QString typedOnChanged;
        QString typedOnUnchanged;
    } cases[] = {
        {"F9", key(Qt::Key_F9), bqkFirstBill, {}, {}},
        {"F10", key(Qt::Key_F10), bqkPriorBill, {}, {}},
        {"F11", key(Qt::Key_F11), bqkNextBill, {}, {}},
        {"F12", key(Qt::Key_F12), bqkLastBill, {}, {}},
        {"单号", button("btnBillNo"), bqkBillLines, QStringLiteral("41"), QStringLiteral("40")},
        {"日期", button("btnDate"), bqkFirstBillOfDate, QStringLiteral("2024-12-05"),
         QStringLiteral("2024-12-06")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_NE(Open(), nullptr);
        TAdvColumnGrid* grid = W<TAdvColumnGrid>("sgdInput");
        // The exit question the browse question looks like.
        boxes.Then(TModalDriver::Click(QStringLiteral("否(N)")));
        form->btnExitClick();
        ASSERT_EQ(boxes.Count(), 1);
        const TDialogRecord exitQuestion = boxes.Last();
        boxes.ClearRecords();

        const QString loaded = grid->Cells(BillCol::LooseQty, 1);
        grid->setFocus();
        grid->MoveTo(BillCol::LooseQty, 1);
        // Typing 5 into row 1's quantity makes the bill changed before the browse.
        QTest::keyClicks(grid->EditorOpen() ? static_cast<QWidget*>(grid->InplaceEditor()) : grid,
                         QStringLiteral("5"));
        ASSERT_EQ(grid->Cells(BillCol::LooseQty, 1), QStringLiteral("5"));

        const int before = fake.CallsTo(CoorDisp::QueryBill).size();
        // Accept takes the default, so the browse question is answered 否 and nothing is queried.
        boxes.Then(TModalDriver::Accept()); // Enter answers 否
        c.run(grid);
        ASSERT_EQ(boxes.Count(), 1) << "the question alone";
        const TDialogRecord asked = boxes.Last();
        EXPECT_EQ(asked.Text, question);
        EXPECT_EQ(asked.ClassName, exitQuestion.ClassName);
        EXPECT_EQ(asked.Caption, exitQuestion.Caption);
        EXPECT_EQ(asked.Icon, exitQuestion.Icon);
        EXPECT_EQ(asked.Buttons, exitQuestion.Buttons);
        EXPECT_EQ(asked.DefaultButton, QStringLiteral("否(N)"));
        EXPECT_EQ(fake.CallsTo(CoorDisp::QueryBill).size(), before) << "否 sends nothing";
        EXPECT_EQ(grid->Cells(BillCol::LooseQty, 1), QStringLiteral("5")) << "否 keeps the change";
        EXPECT_EQ(form->BillNo(), QStringLiteral("0000000042"));
        boxes.ClearRecords();

        const int browsed = sent(c.kind);
        // 是 is queued first, then the input answer for 单号 or 日期, because the question comes before
        // the prompt.
        boxes.Then(TModalDriver::Click(QStringLiteral("是(Y)")));
        if (!c.typedOnChanged.isEmpty())
            boxes.Then(answerInput(c.typedOnChanged));
        c.run(grid);
        ASSERT_GE(boxes.Count(), 1);
        EXPECT_EQ(boxes.Records().first().Text, question);
        EXPECT_EQ(sent(c.kind), browsed + 1) << "是 browses";
        EXPECT_EQ(grid->Cells(BillCol::LooseQty, 1), loaded) << "the browsed bill shows as loaded";
        boxes.ClearRecords();

        // The bill browsed to, walked through but unchanged.
        grid->MoveTo(BillCol::LooseQty, 2);
        grid->MoveTo(BillCol::LooseQty, 1);
        if (!c.typedOnUnchanged.isEmpty())
            boxes.Then(answerInput(c.typedOnUnchanged));
        c.run(grid);
        for (const TDialogRecord& shown : boxes.Records())
            EXPECT_NE(shown.Text, question);
        EXPECT_EQ(sent(c.kind), browsed + 2) << "browsed without a question";
        EXPECT_EQ(boxes.Unexpected(), 0);
        boxes.ClearRecords();
        // Closed and flushed so that the next command starts from a freshly loaded bill.
        form->Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Changes besides a typed figure count as well: a deleted line, the waybill, and a line value the grid
// does not show (the production date the shelf-life panel gives a line without batches).
TEST_F(ModifyForm, BrowseQuestionSeesEveryKindOfChange) {
    // Each change is made on a fresh form, then F10 is answered 否: the browse question must appear
    // and no QueryBill be sent.
    const struct {
        const char* change;
        std::function<void(TFrmSubdist2Modify*, TAdvColumnGrid*)> make;
    } changes[] = {
        {"deleted line",
         [](TFrmSubdist2Modify*, TAdvColumnGrid* grid) {
             grid->setFocus();
             grid->SetRow(1);
             // Ctrl+D on row 1 deletes the first line.
             QTest::keyClick(grid, Qt::Key_D, Qt::ControlModifier);
         }},
        {"waybill",
         [this](TFrmSubdist2Modify*, TAdvColumnGrid*) {
             QTest::keyClicks(W<QLineEdit>("edtYhdh"), QStringLiteral("9"));
         }},
        {"production date", [](TFrmSubdist2Modify* f,
                               TAdvColumnGrid*) { f->Lines().Items(0)->FScrq = QStringLiteral("20241201"); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        ASSERT_NE(Open(), nullptr);
        TAdvColumnGrid* grid = W<TAdvColumnGrid>("sgdInput");
        c.make(form, grid);
        const QList<TFakeCall> before = fake.CallsTo(CoorDisp::QueryBill);
        boxes.Then(TModalDriver::Click(QStringLiteral("否(N)")));
        QTest::keyClick(grid, Qt::Key_F10);
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Last().Text, QStringLiteral("该单据的修改尚未保存，你确认要继续吗？"));
        EXPECT_EQ(fake.CallsTo(CoorDisp::QueryBill).size(), before.size());
        EXPECT_EQ(boxes.Unexpected(), 0);
        boxes.ClearRecords();
        form->Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

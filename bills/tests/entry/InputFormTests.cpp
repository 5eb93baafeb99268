// The entry form opened through its export on a scripted server: start-up, settings, layout and
// header entry.
#include "ColumnLayout.h"
#include "FocusWalk.h"
#include "InputFormFixture.h"
#include "TestArtifacts.h"
#include "UnwritableIni.h"
#include <QClipboard>
#include <QGuiApplication>

namespace {

// Returns the file's bytes, or the marker "<missing>" when it cannot be opened, so a test can tell
// an absent ini file from an empty one; the refusal table compares it with ToAnsi(ini) and the Esc
// test checks it is not the marker.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Ini files are in code page 936.
void WriteFile(const QString& path, const QString& text) {
    QFile f(path);
    // The ASSERT only returns from this helper, so the calling test goes on even if the file could
    // not be written.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Writing ToAnsi bytes lets a test compare the file later with ToAnsi of the same text, byte
    // for byte.
    f.write(ToAnsi(text));
}

// Stores set their own purchase prices, and their list cannot be read.
void StorePricedListFails(TFakeServer& f) {
    // Both mdzdysj and mdzdyjj are set to "1", and any query whose SQL contains "tbMdzdjsp" fails
    // with a connection error; the same script serves the refused-start table and the go-on table.
    f.On(CoorDisp::GetSystemParams,
         TFakeAnswer::Ok(ParamPacket(ParamsWith({{"mdzdysj", "1"}, {"mdzdyjj", "1"}}))));
    f.OnSql(QStringLiteral("tbMdzdjsp"), TFakeAnswer::Failed({"连接中断"}));
}

} // namespace

// Relies only on the fixture's AnswerInputStart answers: no message box, and every header box
// holds its start value.
TEST_F(InputForm, StartShowsTheInternalSupplierTheFirstBillNumberAndTheHeaderDefaults) {
    ASSERT_TRUE(Open());
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Caption(), QStringLiteral("代配单录入"));
    EXPECT_EQ(Text("edtdjh"), QStringLiteral("0000000123"));
    EXPECT_EQ(Text("edtnbgysbm"), QStringLiteral("9001"));
    EXPECT_EQ(Text("edtnbgysmc"), QStringLiteral("内部供应商"));
    EXPECT_EQ(form->InternalSupplier(), QStringLiteral("9001"));
    EXPECT_EQ(Text("edtRzrq"), QStringLiteral("2024-12-15"));
    EXPECT_EQ(Text("edtMonth"), QStringLiteral("202412-"));
    EXPECT_EQ(Text("edtzdr"), QStringLiteral("张三"));
    EXPECT_TRUE(W<QLineEdit>("edtdjh")->isReadOnly());
    EXPECT_FALSE(W<QLineEdit>("edtbmbm")->isReadOnly());
    EXPECT_EQ(W<QComboBox>("ChkTemplate")->count(), 2);
    EXPECT_EQ(W<QComboBox>("ChkTemplate")->currentText(), QStringLiteral("代配单A"));
    // After start the focus sits in the waybill box edtYhdh, not in the read-only bill number box.
    EXPECT_EQ(Focused(), W("edtYhdh"));

    // The order matters: kind 9 comes first, and the refusal table fails kind 9 as "internal
    // supplier" and kind 0 as "first bill number".
    const QList<TFakeCall> bills = fake.CallsTo(CoorDisp::QueryBill);
    ASSERT_EQ(bills.size(), 2);
    EXPECT_EQ(bills[0].Kind, 9);
    // The kind-9 command is the period and "01" joined by a tab; the kind-0 command is the period
    // alone.
    EXPECT_EQ(bills[0].Command, QStringLiteral("202412\t01"));
    EXPECT_EQ(bills[1].Kind, 0);
    EXPECT_EQ(bills[1].Command, QStringLiteral("202412"));
    // The first argument of the template request is the bill type name, and ChkTemplate then lists
    // two templates with "代配单A" selected.
    EXPECT_EQ(fake.CallsTo(CoorDisp::GetReportTemplates).value(0).Args.value(0).Value.toString(),
              QStringLiteral("代配单"));
}

TEST_F(InputForm, EachRefusedStartShowsItsMessageClosesAtFirstShowAndLeavesTheIniAlone) {
    // Builds a case script that answers GetSystemParams with ParamsWith(edits), so one case can
    // change a single parameter such as dwlx or cskz.
    const auto withParams = [](const TParamRows& edits) {
        return [edits](TFakeServer& f) {
            f.On(CoorDisp::GetSystemParams, TFakeAnswer::Ok(ParamPacket(ParamsWith(edits))));
        };
    };
    // An empty caption means the case does not check the caption, only that the box text contains
    // the expected text.
    const struct Case {
        const char* name;
        std::function<void(TFakeServer&)> script;
        QString text;
        QString caption;
    } cases[] = {
        {"period not closed",
         [](TFakeServer& f) { f.On(CoorDisp::GetCurrentPeriod, TFakeAnswer::Ok(QStringLiteral("202411"))); },
         QStringLiteral("系统尚未结转,请进行结转处理"), QStringLiteral("提示")},
        {"unit type 00", withParams({{"dwlx", "00"}}), QStringLiteral("该单位类型时不可能做代配！"),
         QStringLiteral("错误")},
        {"unit type 01", withParams({{"dwlx", "01"}}), QStringLiteral("该单位类型时不可能做代配！"),
         QStringLiteral("错误")},
        {"missing parameter", withParams({{"cskz", ""}}), QStringLiteral("没有可利用的厂商控制！"),
         QStringLiteral("错误")},
        {"first bill number",
         [](TFakeServer& f) { f.On(CoorDisp::QueryBill, 0, QString(), TFakeAnswer::Failed({"单号表被锁"})); },
         QStringLiteral("单号表被锁"), QString()},
        {"internal supplier",
         [](TFakeServer& f) {
             // Only the kind-9 QueryBill call is given a failing answer here.
             f.On(CoorDisp::QueryBill, 9, QString(), TFakeAnswer::Failed({"无内部供应商"}));
         },
         QStringLiteral("无内部供应商"), QString()},
        // The store-priced list is read after the period check.
        {"period not closed and no store-priced list",
         [](TFakeServer& f) {
             // The store-priced list fails and the period is not closed; exactly one box with the
             // period message shows that the period refusal comes first and the list failure never
             // raises its own box.
             StorePricedListFails(f);
             f.On(CoorDisp::GetCurrentPeriod, TFakeAnswer::Ok(QStringLiteral("202411")));
         },
         QStringLiteral("系统尚未结转,请进行结转处理"), QStringLiteral("提示")},
        {"exception",
         [](TFakeServer& f) {
             // Throws rather than Failed: an exception from the template request must also end in
             // one box that contains its message.
             f.On(CoorDisp::GetReportTemplates, TFakeAnswer::Throws(QStringLiteral("模板表损坏")));
         },
         QStringLiteral("模板表损坏"), QString()},
    };
    // Non-default values (MorePack 0, BzqMode 2 and a column entry) make any settings write-back
    // change the bytes that the loop compares after each refused start.
    const QString ini = QStringLiteral("[Subdist2Input]\r\nMorePack=0\r\nBzqMode=2\r\n商品编码=1,99\r\n");
    // The sink is never reset between cases, so its WM_FORMCLOSED count is cumulative and each
    // case must add exactly one.
    int closed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(iniPath, ini);
        // Clears rules before the start answers are re-added, so an override from the previous
        // case cannot leak into this one.
        fake.ClearRules();
        AnswerInputStart(fake);
        c.script(fake);
        // Cleared per case so that Count() == 1 refers to this start only; the queued Accept
        // answers that single box.
        boxes.ClearRecords();
        boxes.Then(TModalDriver::Accept());
        ASSERT_TRUE(Open());
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_TRUE(boxes.Last().Text.contains(c.text)) << boxes.Last().Text.toStdString();
        if (!c.caption.isEmpty()) {
            EXPECT_EQ(boxes.Last().Caption, c.caption);
        }
        // processEvents lets the close that is scheduled for first show run, and the
        // DeferredDelete pass destroys the form so the QPointer becomes null.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(form.isNull()) << "the form closes itself when first shown";
        EXPECT_EQ(sink.Count(WM_FORMCLOSED), ++closed);
        EXPECT_EQ(ReadFile(iniPath), ToAnsi(ini));
    }
    // The bill number is never asked for once an earlier step refused.
    fake.ClearRules();
    // Calls are cleared too, so the QueryBill check below sees only this last open.
    fake.Calls.clear();
    AnswerInputStart(fake);
    // The unclosed period is the first refusal in the table, so with it neither bill number query
    // may be made.
    fake.On(CoorDisp::GetCurrentPeriod, TFakeAnswer::Ok(QStringLiteral("202411")));
    boxes.Then(TModalDriver::Accept());
    // The result is not asserted because the form closes itself once shown.
    Open();
    EXPECT_TRUE(fake.CallsTo(CoorDisp::QueryBill).isEmpty());
}

// Where the editing form refuses, the entry form shows the failure and goes on.
TEST_F(InputForm, StartGoesOnWithoutTheStorePricedListOrTheTemplates) {
    const struct Case {
        const char* name;
        std::function<void(TFakeServer&)> script;
        QString text;
        QString caption;
        QString icon;
    } cases[] = {
        {"store-priced list", StorePricedListFails, QStringLiteral("取自定价商品时出错"),
         QStringLiteral("提示"), QStringLiteral("information")},
        {"templates",
         [](TFakeServer& f) { f.On(CoorDisp::GetReportTemplates, TFakeAnswer::Failed({"无模板表"})); },
         QStringLiteral("无模板表"), QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Same reset as the refusal table, but here the form must survive the box.
        fake.ClearRules();
        AnswerInputStart(fake);
        c.script(fake);
        boxes.ClearRecords();
        boxes.Then(TModalDriver::Accept());
        ASSERT_TRUE(Open());
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_TRUE(boxes.Last().Text.contains(c.text)) << boxes.Last().Text.toStdString();
        // Caption and icon are checked only for the store-priced list case; the template failure
        // box is matched by text alone.
        if (!c.caption.isEmpty()) {
            EXPECT_EQ(boxes.Last().Caption, c.caption);
            EXPECT_EQ(boxes.Last().Icon, c.icon);
        }
        QCoreApplication::processEvents();
        ASSERT_FALSE(form.isNull());
        EXPECT_FALSE(form->StartFailed());
        // The bill number still arrives, which shows start went past the failing step.
        EXPECT_EQ(Text("edtdjh"), QStringLiteral("0000000123"));
        // Each case closes and deletes its form so the next Open builds a fresh one.
        form->Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(InputForm, CostColumnsAreHiddenAndOutOfTheChooserOnlyUnderPriceControlWithoutTheRight) {
    // Costs are hidden only for jjkz "1" without the right; jjkz "0" shows them without asking.
    const struct {
        const char* jjkz;
        bool right;
        bool visible;
    } cases[] = {{"1", false, false}, {"1", true, true}, {"0", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("jjkz ") + c.jjkz + (c.right ? " with 9001" : " without 9001"));
        fake.On(CoorDisp::GetSystemParams, TFakeAnswer::Ok(ParamPacket(ParamsWith({{"jjkz", c.jjkz}}))));
        fake.On(CoorDisp::CheckUserRight, c.right ? TFakeAnswer::Ok() : TFakeAnswer::Failed({}));
        // Calls are cleared so the count below holds for this open only: CheckUserRight is called
        // once under jjkz "1" and never under "0".
        fake.Calls.clear();
        ASSERT_TRUE(Open());
        EXPECT_EQ(form->SeesCosts(), c.visible);
        EXPECT_EQ(fake.CallsTo(CoorDisp::CheckUserRight).size(), c.jjkz == QLatin1String("1") ? 1 : 0);
        // Columns 14, 16 and 20 are the ones checked; any index past ColCount is skipped rather
        // than read out of range.
        for (int col : {14, 16, 20}) {
            if (col >= Grid()->ColCount())
                continue;
            EXPECT_EQ(Grid()->Columns()[col]->Visible(), c.visible) << col;
            // Tag 1 marks a column kept out of the column chooser, and Tag 0 leaves it in.
            EXPECT_EQ(Grid()->Columns()[col]->Tag(), c.visible ? 0 : 1) << col;
        }
        form->Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QFile::remove(iniPath); // the next operator starts from the design layout
    }
}

TEST_F(InputForm, SettingsAndColumnLayoutRoundTripThroughTheIniFile) {
    // Column entries are "visible,width" keyed by column title, so 商品名称=0,120 hides that column
    // with width 120.
    WriteFile(iniPath, QStringLiteral("[Subdist2Input]\r\nMorePack=0\r\nBzqMode=2\r\nrqkzfs=0\r\n"
                                      "PrintTemplate=-3\r\n商品名称=0,120\r\n"));
    ASSERT_TRUE(Open());
    EXPECT_FALSE(W<QCheckBox>("Cbpack")->isChecked());
    EXPECT_EQ(W<QComboBox>("FCzbqkz")->currentIndex(), 2);
    EXPECT_EQ(W<QComboBox>("cmbRqkz")->currentIndex(), 0);
    EXPECT_EQ(W<QComboBox>("ChkTemplate")->currentIndex(), 0) << "a negative template index counts as 0";
    // Column 3 is hidden by the 商品名称 entry read at start.
    EXPECT_FALSE(Grid()->Columns()[3]->Visible());

    W<QCheckBox>("Cbpack")->setChecked(true);
    W<QComboBox>("FCzbqkz")->setCurrentIndex(0);
    W<QComboBox>("ChkTemplate")->setCurrentIndex(1);
    // Giving column 0 a width of 91 is what later shows up as 商品编码=1,91: visible, width 91.
    Grid()->Columns()[0]->SetWidth(91);
    // Close writes the settings before returning, so the ini reads below see them without running
    // the event loop.
    form->Close();
    EXPECT_EQ(IniReadString(IniFileName, IniSection, "MorePack", "?"), QStringLiteral("1"));
    EXPECT_EQ(IniReadString(IniFileName, IniSection, "BzqMode", "?"), QStringLiteral("0"));
    EXPECT_EQ(IniReadString(IniFileName, IniSection, "rqkzfs", "?"), QStringLiteral("0"));
    EXPECT_EQ(IniReadString(IniFileName, IniSection, "PrintTemplate", "?"), QStringLiteral("1"));
    EXPECT_EQ(IniReadString(IniFileName, IniSection, QStringLiteral("商品编码"), "?"),
              QStringLiteral("1,91"));
    // A column that was not touched writes back its loaded entry unchanged.
    EXPECT_EQ(IniReadString(IniFileName, IniSection, QStringLiteral("商品名称"), "?"),
              QStringLiteral("0,120"));

    // Defaults when the section is missing; a non-numeric template index counts as 0.
    WriteFile(iniPath, QStringLiteral("[Subdist2Input]\r\nPrintTemplate=abc\r\n"));
    // The first form was closed above, so this Open reads the rewritten file from scratch.
    ASSERT_TRUE(Open());
    // Without MorePack, BzqMode and rqkzfs keys the form uses its defaults: Cbpack checked and
    // both combo boxes at index 1.
    EXPECT_TRUE(W<QCheckBox>("Cbpack")->isChecked());
    EXPECT_EQ(W<QComboBox>("FCzbqkz")->currentIndex(), 1);
    EXPECT_EQ(W<QComboBox>("cmbRqkz")->currentIndex(), 1);
    EXPECT_EQ(W<QComboBox>("ChkTemplate")->currentIndex(), 0);
}

TEST_F(InputForm, TheGridKeepsToWholeRowsWhenTheHostResizesTheForm) {
    ASSERT_TRUE(Open());
    // Each pair is passed to the form as the height and width of the host's main panel.
    for (const auto& [height, width] : {std::pair{640, 1000}, {700, 1100}, {555, 900}}) {
        // WM_RESIZEMAINPANEL carries the height in wParam and the width in lParam.
        SendMessageA(WindowHandle(form), WM_RESIZEMAINPANEL, height, width);
        QWidget* input = W("PnlInput");
        // free is the height left in PnlInput after the bottom panel PanelB and the header panel
        // pnlLeft.
        const int free = input->contentsRect().height() - W("PanelB")->height() - W("pnlLeft")->height();
        // The grid takes whole rows of 19 pixels; for example, if free is 400, then 400 % 19 = 1
        // and the grid is 399 pixels high, which is 21 rows.
        EXPECT_EQ(Grid()->height(), free - free % 19) << height;
        EXPECT_EQ(Grid()->height() % 19, 0);
        // The grid's bottom edge touches PanelB's top edge, so no gap is left between them.
        EXPECT_EQ(Grid()->geometry().bottom() + 1, W("PanelB")->y());
        // A 5-pixel margin on each side gives the grid the inner width minus 10, and pnlRight ends
        // 5 pixels before the right edge.
        EXPECT_EQ(Grid()->width(), input->contentsRect().width() - 10);
        EXPECT_EQ(W("pnlRight")->geometry().right() + 1, input->contentsRect().width() - 5);
    }
}

TEST_F(InputForm, EnterInTheSupplierBoxesOpensTheListUnderTheBoxAndWritesTheRowBack) {
    ASSERT_TRUE(Open());
    FillHeader(false);
    AnswerListBasics();
    // Rules match SQL by substring, so the double space must stay as the form writes it; the two
    // rows differ only in code, name and mnemonic.
    fake.OnSql(
        "f_jb=1 and  f_csbm Like",
        TFakeAnswer::Ok(MakePacket(PartyFields, {{"0301", "甲供应商", "JGYS", 1, 0, "", "", "", "", ""},
                                                 {"0302", "乙供应商", "YGYS", 1, 0, "", "", "", "", ""}})));
    // The detail query for the chosen row 0302 supplies the mnemonic and name that are written
    // back to the header.
    fake.OnSql("where f_csbm='0302'",
               TFakeAnswer::Ok(MakePacket(
                   {"f_csbm", "f_csmc", "f_zjf", "f_jb", "f_kzbz", "f_lxr", "f_dh", "f_dz", "f_sh", "f_mj"},
                   {{"0302", "乙供应商", "YGYS", 1, 0, "", "", "", "", 1}})));
    QLineEdit* code = W<QLineEdit>("edtGysbm");
    code->setFocus();
    QTest::keyClicks(code, "03");
    QRect listRect;
    // KeyIn queues the lambda with a zero timer before pressing Return, so it runs once the pick
    // list is waiting: Down moves to the second row, 0302, and Return takes it.
    KeyIn(code, Qt::Key_Return, [&] {
        listRect = List()->geometry();
        QTest::keyClick(List(), Qt::Key_Down);
        QTest::keyClick(List(), Qt::Key_Return);
    });
    QWidget* left = W("pnlLeft");
    // The list's top-left is the code box's bottom-right corner, shifted by pnlLeft's position
    // because the list is a child of PnlInput.
    EXPECT_EQ(listRect.topLeft(),
              QPoint(left->x() + code->x() + code->width(), left->y() + code->y() + code->height()));
    EXPECT_EQ(List()->parentWidget(), W("PnlInput"));
    EXPECT_EQ(form->Supplier().FCsbm, QStringLiteral("0302"));
    EXPECT_EQ(code->text(), QStringLiteral("0302"));
    EXPECT_EQ(Text("edtGyszjf"), QStringLiteral("YGYS"));
    EXPECT_EQ(W<QPlainTextEdit>("meoGysmc")->toPlainText(), QStringLiteral("乙供应商"));
    // Taking a supplier moves the focus on to the grid.
    EXPECT_EQ(Focused(), Grid());
    // The typed "03" becomes the prefix pattern '03%' in exactly one query.
    EXPECT_TRUE(Sql().filter("f_jb=1 and  f_csbm Like '03%'").size() == 1) << Sql().join('\n').toStdString();

    // Typed text that no row was taken for does not stay in the box.
    code->setFocus();
    // "77" is typed but no row is taken for it, and leaving the box puts back the code of the
    // supplier already taken.
    QTest::keyClicks(code, "77");
    W("edtGyszjf")->setFocus();
    EXPECT_EQ(code->text(), QStringLiteral("0302"));
}

TEST_F(InputForm, AClearedSupplierIsRefusedAndEverySupplierBoxEmptied) {
    ASSERT_TRUE(Open());
    FillHeader(false);
    AnswerListBasics();
    // Unlike the rows in the list test, this row has f_kzbz 1, the fifth PartyFields column, and
    // that value is what the refusal reacts to.
    fake.OnSql("f_zjf Like", TFakeAnswer::Ok(MakePacket(
                                 PartyFields, {{"0309", "清场供应商", "QCGYS", 1, 1, "", "", "", "", ""}})));
    boxes.Then(TModalDriver::Accept());
    // Typing in the mnemonic box searches by f_zjf, so the rule above answers it.
    TypeAndEnter(W("edtGyszjf"), "QC");
    ExpectOneBox(QStringLiteral("该供应商已经清场!"), QStringLiteral("警告"));
    EXPECT_EQ(boxes.Last().Icon, QStringLiteral("warning"));
    EXPECT_EQ(form->Supplier().FCsbm, QString());
    EXPECT_EQ(Text("edtGysbm"), QString());
    EXPECT_EQ(Text("edtGyszjf"), QString());
    EXPECT_EQ(W<QPlainTextEdit>("meoGysmc")->toPlainText(), QString());
    // After the refusal the focus goes back to the supplier code box, with all three supplier
    // boxes empty.
    EXPECT_EQ(Focused(), W("edtGysbm"));
}

TEST_F(InputForm, EnterInTheDepartmentBoxesAndTheFixedDepartmentOfAChainStore) {
    ASSERT_TRUE(Open());
    AnswerListBasics();
    // The rule answers any department query, so the code "012" typed here still yields the row
    // 0102.
    fake.OnSql("Select * from tbbmda where",
               TFakeAnswer::Ok(MakePacket({"f_bmbm", "f_bmmc", "f_bmlx", "f_mj", "f_pszq"},
                                          {{"0102", "二号店", "02", 1, 3}})));
    QLineEdit* code = W<QLineEdit>("edtbmbm");
    code->setFocus();
    // The 'a' is dropped as it is typed, leaving "012" in the box.
    QTest::keyClicks(code, "01a2");
    EXPECT_EQ(code->text(), QStringLiteral("012")) << "letters are dropped in the department code";
    QTest::keyClick(code, Qt::Key_Return);
    EXPECT_EQ(form->Department().FBmbm, QStringLiteral("0102"));
    EXPECT_EQ(Text("edtbmbm"), QStringLiteral("0102"));
    EXPECT_EQ(Text("edtbmmc"), QStringLiteral("二号店"));
    // Taking a department moves the focus on to the supplier code box.
    EXPECT_EQ(Focused(), W("edtGysbm"));
    QTest::keyClicks(W("edtbmmc"), "x");
    EXPECT_TRUE(Text("edtbmmc").endsWith('x')) << "the name box takes letters";
    form->Close();

    // Unit type "02": the department is the unit's own and no list can change it.
    fake.On(CoorDisp::GetSystemParams, TFakeAnswer::Ok(ParamPacket(ParamsWith({{"dwlx", "02"}}))));
    fake.On(CoorDisp::GetDepartmentRecord,
            TFakeAnswer::Ok(MakePacket({"f_bmbm", "f_bmmc"}, {{"01", "总店"}})));
    ASSERT_TRUE(Open());
    EXPECT_EQ(fake.CallsTo(CoorDisp::GetDepartmentRecord).last().Input.toString(), QStringLiteral("01"));
    EXPECT_EQ(Text("edtbmbm"), QStringLiteral("01"));
    EXPECT_EQ(Text("edtbmmc"), QStringLiteral("总店"));
    EXPECT_TRUE(W<QLineEdit>("edtbmbm")->isReadOnly());
    EXPECT_EQ(form->Department().FBmmc, QStringLiteral("总店"));
    // Calls are cleared so that the Return below can be shown to run no query and open no list.
    fake.Calls.clear();
    W("edtbmbm")->setFocus();
    QTest::keyClick(W("edtbmbm"), Qt::Key_Return);
    EXPECT_TRUE(Sql().isEmpty());
    EXPECT_FALSE(List() && List()->isVisible());
}

TEST_F(InputForm, HeaderBoxesAreInertOnceTheBillHasALine) {
    ASSERT_TRUE(Open());
    // A line added straight to the bill's line list is enough to make every header box ignore
    // Enter.
    form->Lines().Add()->FSpbm = QStringLiteral("000001");
    fake.Calls.clear();
    for (const char* box : {"edtGysbm", "edtGyszjf", "meoGysmc", "edtbmbm", "edtbmmc", "edtYhdh"}) {
        W(box)->setFocus();
        QTest::keyClick(W(box), Qt::Key_Return);
        EXPECT_FALSE(List() && List()->isVisible()) << box;
    }
    // No server call of any kind is made, not just no pick list query.
    EXPECT_TRUE(fake.Calls.isEmpty());
}

TEST_F(InputForm, WaybillNumberAlreadyUsedIsReportedAndKept) {
    ASSERT_TRUE(Open());
    // A returned row means the waybill number W1 is already on file.
    fake.OnSql("f_yhdh='W1'", TFakeAnswer::Ok(MakePacket({"f_Yhdh"}, {{"W1"}})));
    FillHeader();
    // The department text is put in the box so the selection check after the message has text to
    // select.
    W<QLineEdit>("edtbmbm")->setText(form->Department().FBmbm);
    boxes.Then(TModalDriver::Accept());
    TypeAndEnter(W("edtYhdh"), "W1");
    ExpectOneBox(QStringLiteral("W1运货单号已经存在!"), QStringLiteral("提示"));
    EXPECT_EQ(Text("edtYhdh"), QStringLiteral("W1"));
    // After the message the focus moves to the department box with its whole text selected.
    EXPECT_EQ(Focused(), W("edtbmbm"));
    EXPECT_EQ(W<QLineEdit>("edtbmbm")->selectedText(), QStringLiteral("0102")) << "for typing to replace";
    // The existence check is the last query, and it carries f_gjlx=3.
    EXPECT_TRUE(Sql().last().contains("f_gjlx=3")) << Sql().last().toStdString();
}

// A paste with a control character is refused before it reaches the box: the Return that follows in
// the same batch of input checks the waybill number as it was.
TEST_F(InputForm, APasteWithAControlCharacterAndReturnInOneBatchLeaveTheBoxAsItWas) {
    ASSERT_TRUE(Open());
    fake.OnSql("f_yhdh='W1'", TFakeAnswer::Ok(MakePacket({"f_Yhdh"}, {{"W1"}})));
    FillHeader();
    W<QLineEdit>("edtbmbm")->setText(form->Department().FBmbm);
    auto* waybill = W<QLineEdit>("edtYhdh");
    waybill->setFocus();
    QTest::keyClicks(waybill, QStringLiteral("W1"));
    // The clipboard holds "x" followed by the control character 0x01.
    QGuiApplication::clipboard()->setText(QStringLiteral("x\x01"));
    boxes.Then(TModalDriver::Accept());
    // Two answers are queued: one for the data-error box raised by the paste, and one for the
    // "already exists" box raised by Return.
    boxes.Then(TModalDriver::Accept());
    QTest::keyClick(waybill, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(waybill, Qt::Key_Return);
    QCoreApplication::processEvents();
    // The paste refusal comes first, then the existence check runs on "W1" unchanged, and no query
    // ever carries the control character.
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_EQ(boxes.Records()[0].Text, QStringLiteral("录入的数据有误!"));
    EXPECT_EQ(boxes.Records()[0].Caption, QStringLiteral("错误"));
    EXPECT_EQ(boxes.Last().Text, QStringLiteral("W1运货单号已经存在!"));
    EXPECT_EQ(waybill->text(), QStringLiteral("W1"));
    for (const QString& sql : Sql())
        EXPECT_FALSE(sql.contains(QChar(1))) << sql.toStdString();
}

TEST_F(InputForm, EscInAHeaderBoxAsksTheExitQuestionFirst) {
    ASSERT_TRUE(Open());
    FillHeader();
    W("edtGysbm")->setFocus();
    // Answering "否(N)" keeps the form open, and the focus then moves on to the grid.
    boxes.Then(TModalDriver::Click(QStringLiteral("否(N)")));
    QTest::keyClick(W("edtGysbm"), Qt::Key_Escape);
    ExpectOneBox(QStringLiteral("你确认要退出代配单录入吗？"), QStringLiteral("提问"));
    EXPECT_EQ(boxes.Last().Icon, QStringLiteral("question"));
    EXPECT_EQ(Focused(), Grid()) << "staying moves on to the grid";

    boxes.Then(TModalDriver::Click(QStringLiteral("是(Y)")));
    // Esc from a different header box asks the same question, and "是(Y)" closes the form.
    QTest::keyClick(W("edtYhdh"), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    // Closing sends WM_FORMCLOSED to the sink exactly once.
    EXPECT_EQ(sink.Count(WM_FORMCLOSED), 1);
    EXPECT_NE(ReadFile(iniPath), QByteArray("<missing>")) << "a form that started writes its settings";
}

TEST_F(InputForm, ShortcutsActOnlyOnEnabledButtonsAndWaitWhileAListOrThePanelIsOpen) {
    ASSERT_TRUE(Open());
    FillHeader();
    // With btnExit disabled, Esc must not ask the exit question.
    W<QPushButton>("btnExit")->setEnabled(false);
    QTest::keyClick(W("edtYhdh"), Qt::Key_Escape);
    EXPECT_EQ(boxes.Count(), 0) << "Esc with the exit button disabled";
    W<QPushButton>("btnExit")->setEnabled(true);

    // F3 opens the column chooser; with the shelf-life panel open neither F3 nor a click does.
    boxes.Then(TModalDriver::Close());
    QTest::keyClick(Grid(), Qt::Key_F3);
    ASSERT_EQ(boxes.Count(), 1);
    // While pnlBzqInput is shown, F3, a click on btnYy and Esc add no box, so the count stays at
    // the chooser's one.
    W("pnlBzqInput")->show();
    QTest::keyClick(W("edtYhdh"), Qt::Key_F3);
    W<QPushButton>("btnYy")->click();
    QTest::keyClick(W("edtYhdh"), Qt::Key_Escape);
    EXPECT_EQ(boxes.Count(), 1);
}

TEST_F(InputForm, LineMappingsRefuseMissingMappingsAndChecksThatCouldNotBeMade) {
    ASSERT_TRUE(Open());
    form->Department().FBmbm = QStringLiteral("0102");
    form->Supplier().FCsbm = QStringLiteral("0301");
    // A bill with no lines passes without a query.
    EXPECT_TRUE(form->CheckLineMappings()) << "a bill without lines";
    form->Lines().Add()->FSpbm = QStringLiteral("000001");

    // Every query fails, so the department check cannot be made and the save must stop.
    fake.On(CoorDisp::RunQuery, TFakeAnswer::Failed({"连接中断"}));
    boxes.Then(TModalDriver::Accept());
    // Only the service's own error box appears; the form adds no second message.
    EXPECT_FALSE(form->CheckLineMappings()) << "a department check that could not be made stops the save";
    EXPECT_EQ(boxes.Count(), 1) << "the service's error box only";

    // The goods has no department mapping.
    fake.On(CoorDisp::RunQuery, TFakeAnswer::Ok(MakePacket({"x"})));
    fake.OnSql("Where f_Csmc='dqny'", TFakeAnswer::Ok(MakePacket({"f_Csz"}, {{"202412"}})));
    fake.OnSql("f_spbm from tbspda where f_jb=1", TFakeAnswer::Ok(MakePacket({"f_spbm"}, {{"00"}})));
    boxes.Then(TModalDriver::Accept());
    EXPECT_FALSE(form->CheckLineMappings());
    EXPECT_EQ(boxes.Last().Text, QStringLiteral("商品 000001 没有部门对照，不允许代配!"));
    EXPECT_EQ(boxes.Last().Caption, QStringLiteral("警告"));
}

TEST_F(InputForm, EnteringTheGridAsksForTheDepartmentAndTheSupplierFirst) {
    ASSERT_TRUE(Open());
    // Each case leaves the header one field short; the second case fills only the department
    // through FillHeader(false).
    const struct {
        const char* name;
        std::function<void()> header;
        QString text;
        const char* box;
    } cases[] = {
        {"no department", [] {}, QStringLiteral("部门编码不能为空!"), "edtbmbm"},
        {"no supplier", [this] { FillHeader(false); }, QStringLiteral("供应商编码不能为空!"), "edtGysbm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one form, so the department filled in case two stays filled afterwards.
        c.header();
        boxes.ClearRecords();
        container.activateWindow(); // the last message box took the active window
        ASSERT_TRUE(QTest::qWaitForWindowActive(&container));
        // The focus starts in the waybill box so that focusing the grid counts as entering it.
        W("edtYhdh")->setFocus();
        boxes.Then(TModalDriver::Accept());
        Grid()->setFocus();
        ExpectOneBox(c.text, QStringLiteral("警告"));
        // The warning sends the focus to the box that is still empty.
        EXPECT_EQ(Focused(), W(c.box));
    }
    // With department and supplier both filled in, entering the grid raises no box and the grid
    // keeps the focus.
    FillHeader();
    boxes.ClearRecords();
    container.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&container));
    W("edtYhdh")->setFocus();
    Grid()->setFocus();
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(Focused(), Grid());
}

TEST_F(InputForm, ASettingsWriteThatFailsOnCloseIsReportedOnceAndTheFormClosesAnyway) {
    // The unwritable-ini object is created before Open and lives until the test ends, so the close
    // below hits a failing write.
    TUnwritableIni ini;
    ASSERT_TRUE(Open());
    TUnwritableIni::ExpectCloseReportedOnce(form, boxes, sink);
}

TEST_F(InputForm, CloseStoresAllItsSettingsInOneWrite) {
    ASSERT_TRUE(Open());
    W<QAbstractButton>("Cbpack")->setChecked(false);
    // The ini key of column 1's layout, read before Close so the check after it knows what to look
    // for.
    const QString column = ColumnLayoutKey(*Grid(), 1);
    // A baseline taken before Close, so the check after it counts only the rewrites the close
    // made.
    const int rewrites = IniFileRewrites();
    form->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(IniFileRewrites() - rewrites, 1);
    EXPECT_EQ(IniReadString(IniFileName, IniSection, QStringLiteral("MorePack"), QString()),
              QStringLiteral("0"));
    // The column's entry must be present, written in the same single rewrite as MorePack.
    EXPECT_NE(IniReadString(IniFileName, IniSection, column, QString()), QString());
}

TEST_F(InputForm, CheckStyleButtonsLookDifferentWhileDown) {
    ASSERT_TRUE(Open());
    for (const char* name : {"btnpresent", "btnCj"}) {
        auto* b = W<QPushButton>(name);
        ASSERT_TRUE(b->isCheckable()) << name;
        // The blocker keeps toggled signals from reaching the form, so only the look of the button
        // changes.
        const QSignalBlocker quiet(b);
        const QImage up = b->grab().toImage();
        b->setChecked(true);
        EXPECT_NE(b->grab().toImage(), up) << name;
        if (QLatin1String(name) == QLatin1String("btnpresent"))
            container.grab().save(TestArtifactPath(QStringLiteral("entry-form-gift-down.png")));
        b->setChecked(false);
    }
}

TEST_F(InputForm, DropDownListsAreMadeWhenTheyFirstDropDown) {
    ASSERT_TRUE(Open());
    // Counts the form's descendants that are top-level windows, which is how a combo box's pop-up
    // shows up.
    const auto popups = [this] {
        int n = 0;
        for (QWidget* w : form->findChildren<QWidget*>())
            n += w->isWindow() ? 1 : 0;
        return n;
    };
    // No pop-up exists until a list first drops down.
    EXPECT_EQ(popups(), 0);
    auto* templates = W<QComboBox>("ChkTemplate");
    templates->showPopup();
    EXPECT_EQ(popups(), 1);
    templates->hidePopup();
}

TEST_F(InputForm, EscAsksTheExitQuestionOnceWhereverTheFocusIs) {
    ASSERT_TRUE(Open());
    FillHeader();
    // The controls include check boxes, combo boxes, a read-only box and the multi-line supplier
    // name.
    for (const char* name : {"edtYhdh", "Cbpack", "FCzbqkz", "ChkTemplate", "edtzdr", "meoGysmc"}) {
        SCOPED_TRACE(name);
        boxes.ClearRecords();
        W(name)->setFocus();
        // Answering "否(N)" keeps the form open, so the loop can go on to the next control.
        boxes.Then(TModalDriver::Click(QStringLiteral("否(N)")));
        QTest::keyClick(W(name), Qt::Key_Escape);
        EXPECT_EQ(boxes.Count(), 1);
    }
    EXPECT_FALSE(form.isNull());
}

// Tab walks on from the waybill box into the supplier name and out of it again; the name stays as it is.
TEST_F(InputForm, TabWalksIntoTheSupplierNameAndOnPastIt) {
    ASSERT_TRUE(Open());
    FillHeader();
    // The supplier name is set in both the record and the box, so the Tab checks can show that the
    // text stays unchanged.
    form->Supplier().FCsmc = QStringLiteral("乙供应商");
    auto* name = W<QPlainTextEdit>("meoGysmc");
    name->setPlainText(form->Supplier().FCsmc);
    W("edtYhdh")->setFocus();
    // Tab from the waybill box lands on the supplier name, and Shift+Tab from the name goes back
    // to the waybill box.
    QTest::keyClick(W("edtYhdh"), Qt::Key_Tab);
    ASSERT_EQ(Focused(), name);
    QTest::keyClick(name, Qt::Key_Tab);
    EXPECT_NE(Focused(), name);
    EXPECT_EQ(name->toPlainText(), QStringLiteral("乙供应商"));
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Focused(), W("edtYhdh"));
    EXPECT_EQ(name->toPlainText(), QStringLiteral("乙供应商"));
}

// Tab and Shift+Tab leave every control, the digit-only header boxes and the grid's cell editor too.
TEST_F(InputForm, TabAndShiftTabLeaveEveryControl) {
    ASSERT_TRUE(Open());
    FillHeader();
    W<QLineEdit>("edtGysbm")->setText(QStringLiteral("0301"));
    Grid()->setFocus();
    // The grid's cell editor must have the focus before the walk, so the walk also covers it.
    Grid()->SetEditorMode(true);
    ASSERT_TRUE(Grid()->InplaceEditor()->hasFocus());
    // An empty list means that Tab and Shift+Tab moved the focus out of every control.
    EXPECT_EQ(ControlsKeepingTheFocus(form), QStringList());
}

TEST_F(InputForm, HeaderBoxTheArrowsFocusIsSelectedSoTypingReplacesIt) {
    ASSERT_TRUE(Open());
    FillHeader();
    // The mnemonic box shows HLSP when reached, because its focus refreshes the header from the
    // supplier record.
    form->Supplier().FZjf = QStringLiteral("HLSP");
    W<QLineEdit>("edtdjh")->setText(QStringLiteral("0000000101"));
    W<QLineEdit>("edtYhdh")->setText(QStringLiteral("YH01"));
    // Up and Down follow this order of boxes: edtdjh, edtYhdh, edtbmbm, edtGysbm, edtGyszjf,
    // meoGysmc.
    const struct {
        const char* from;
        Qt::Key key;
        const char* to;
        const char* text;
    } cases[] = {
        {"edtbmbm", Qt::Key_Up, "edtdjh", "0000000101"}, {"edtGysbm", Qt::Key_Up, "edtbmbm", "0102"},
        {"edtGyszjf", Qt::Key_Up, "edtGysbm", "0301"},   {"meoGysmc", Qt::Key_Up, "edtGyszjf", "HLSP"},
        {"edtbmbm", Qt::Key_Down, "edtGysbm", "0301"},   {"edtdjh", Qt::Key_Down, "edtYhdh", "YH01"},
        {"edtYhdh", Qt::Key_Down, "edtbmbm", "0102"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        W(c.from)->setFocus();
        QTest::keyClick(W(c.from), c.key);
        ASSERT_EQ(Focused(), W(c.to));
        // The target box's whole text is selected, so typing replaces it.
        EXPECT_EQ(W<QLineEdit>(c.to)->selectedText(), QLatin1String(c.text));
    }

    // Focused while another window is active (a message box closing), the box is still selected once
    // the form's window is active again, though its focus refreshes the header.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // The arrow key moves the focus while the form's window is inactive; the selection must still
    // be there once it is active again.
    QTest::keyClick(W("edtGysbm"), Qt::Key_Up);
    container.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&container));
    ASSERT_EQ(Focused(), W("edtbmbm"));
    EXPECT_EQ(W<QLineEdit>("edtbmbm")->selectedText(), QStringLiteral("0102"));
}

// Saving and printing a new bill from the entry form on a scripted server.
#include "BillLineEntry.h"
#include "BillTestData.h"
#include "InputFormFixture.h"
#include "RMBackend.h"
#include "Troppop.h"

namespace {

// Captions of the question box's buttons, used with Click to pick an answer.
const QString Yes = QStringLiteral("是(Y)");
const QString No = QStringLiteral("否(N)");

// Fixture for saving and printing. OpenWithBill scripts the server answers the save needs, and the
// Expect helpers check the two outcomes: the bill kept, or the next bill.
class InputSave : public InputForm {
protected:
    // Opens the form with a header and three lines: 1.5 x 3 at 17 %, a gift line, a line of goods
    // class "1"; the cursor below the last line.
    void OpenWithBill(const TParamRows& params = {}, const QString& templateInfo = billTemplateHex()) {
        // System parameters are the fixture defaults merged with the given rows. The template list
        // holds one template with the given info.
        fake.On(CoorDisp::GetSystemParams, TFakeAnswer::Ok(ParamPacket(ParamsWith(params))));
        TClientDataSet templates;
        setTemplates(templates, QStringLiteral("代配单A"), templateInfo);
        fake.On(CoorDisp::GetReportTemplates, TFakeAnswer::Ok(templates.Data()));
        ASSERT_TRUE(Open());
        FillHeader();
        form->Supplier().FZjf = QStringLiteral("HL");
        form->Supplier().FCsmc = QStringLiteral("华联");
        W<QLineEdit>("edtYhdh")->setText(QStringLiteral("YH7"));
        const struct {
            const char* goods;
            double qty, price, rate, retail;
            bool gift;
            const char* goodsClass;
        } lines[] = {
            {"010001", 3, 1.5, 0.17, 2, false, "0"},
            {"010002", 6, 2, 0.13, 3.5, true, "0"},
            {"020001", 2, 11, 0.13, 15.9, false, "1"},
        };
        for (const auto& l : lines) {
            TInCounterRecord& line = *form->Lines().Add();
            line.FSpbm = QLatin1String(l.goods);
            line.FSpfl = QLatin1String(l.goodsClass);
            line.FDwbl = 1;
            line.FGjsl = l.qty;
            line.FGjdj = l.price;
            line.FGjje = l.qty * l.price;
            line.FSl = l.rate;
            line.FLsdj = l.retail;
            line.FZpbz = l.gift;
            // The line count after Add is the line's one-based row, so each goods code goes into
            // the row of its line.
            Grid()->SetCells(BillCol::Goods, form->Lines().Count(), line.FSpbm);
        }
        // Row 4 is the first row without a line. The cursor is moved there with ProbingCells set,
        // and the flag is cleared again afterwards.
        form->EntryState().ProbingCells = true;
        Grid()->MoveTo(BillCol::Goods, 4);
        form->EntryState().ProbingCells = false;
        // The mapping checks of the save find every goods mapped.
        fake.OnSql("Where f_Csmc='dqny'", TFakeAnswer::Ok(MakePacket({"f_Csz"}, {{"202412"}})));
        fake.OnSql("f_spbm from tbspda where f_jb=1", TFakeAnswer::Ok(MakePacket({"f_spbm"}, {{"01"}})));
        fake.OnSql("from tbBmspdz", TFakeAnswer::Ok(MakePacket({"f_bmbm"}, {{"0102"}})));
        fake.OnSql("from tbgysdz", TFakeAnswer::Ok(MakePacket({"f_spbm", "f_jyfs"}, {{"x", "0"}})));
        fake.On(CoorDisp::QueryBill, 0, QString(), TFakeAnswer::Ok(QStringLiteral("0000000124")));
    }
    // Ctrl+S is sent to the grid, the widget that has the keys during entry.
    void CtrlS() { QTest::keyClick(Grid(), Qt::Key_S, Qt::ControlModifier); }
    QList<TFakeCall> Saves() const { return fake.CallsTo(CoorDisp::SaveBill); }
    // The bill on screen as the save found it: lines, bill number, header.
    void ExpectBillKept() {
        EXPECT_EQ(form->Lines().Count(), 3);
        EXPECT_EQ(Text("edtdjh"), QStringLiteral("0000000123"));
        EXPECT_EQ(Grid()->Cells(BillCol::Goods, 3), QStringLiteral("020001"));
        EXPECT_EQ(form->Supplier().FCsbm, QStringLiteral("0301"));
    }
    // The form cleared for the next bill, with the host's next number.
    void ExpectNextBill() {
        EXPECT_EQ(form->Lines().Count(), 0);
        EXPECT_EQ(Grid()->RowCount(), 32);
        for (int row = 1; row < 32; ++row)
            EXPECT_TRUE(Grid()->Cells(BillCol::Goods, row).isEmpty()) << row;
        EXPECT_EQ(Grid()->Row(), 1);
        EXPECT_EQ(Text("edtdjh"), QStringLiteral("0000000124"));
        EXPECT_EQ(Focused(), W("edtYhdh"));
        EXPECT_TRUE(Text("edtYhdh").isEmpty());
        EXPECT_TRUE(Text("edtGysbm").isEmpty());
        EXPECT_TRUE(form->Supplier().FCsbm.isEmpty());
        EXPECT_TRUE(form->Department().FBmbm.isEmpty()) << "unit type 10 chooses its department per bill";
    }
};

// Reads a sent bill packet.
struct Sent {
    TClientDataSet Ds;
    explicit Sent(const QByteArray& packet) { Ds.SetData(packet); }
    QVariant At(int record, const char* field) const {
        return Ds.RecordValue(record, Ds.FieldByName(QLatin1String(field))->Index());
    }
};

} // namespace

TEST_F(InputSave, CtrlSSendsTheBillAsOnePacketAndTheFormTakesTheNextBill) {
    OpenWithBill();
    fake.On(CoorDisp::SaveBill, TFakeAnswer::Ok(QStringLiteral("0000000123")));
    // Sampling on and a read-only waybill box, to see both reset after the save. The print
    // question is answered No.
    W<QPushButton>("btnCj")->setChecked(true);
    W<QLineEdit>("edtYhdh")->setReadOnly(true);
    boxes.Then(TModalDriver::Click(No));
    CtrlS();

    ASSERT_EQ(Saves().size(), 1);
    EXPECT_EQ(Saves()[0].Kind, 0);
    // One SaveBill call of kind 0 with the period and 0. It carries the three lines as records 0
    // to 2, numbered in f_dnxh.
    EXPECT_EQ(Saves()[0].Command, QStringLiteral("202412\t0"));
    Sent sent(Saves()[0].Packet);
    ASSERT_EQ(sent.Ds.RecordCount(), 3);
    EXPECT_EQ(sent.Ds.FieldCount(), 59) << "the declared fields and the auxiliary ones";
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(sent.At(r, "f_djh").toString(), QStringLiteral("0000000123"));
        EXPECT_EQ(sent.At(r, "f_gjlx").toString(), QStringLiteral("5"));
        EXPECT_EQ(sent.At(r, "f_dnxh").toInt(), r);
        EXPECT_EQ(sent.At(r, "f_zdrq").toString(), QStringLiteral("20241215"));
        EXPECT_EQ(sent.At(r, "f_rzrq").toString(), QStringLiteral("20241215"));
        EXPECT_EQ(sent.At(r, "f_zdrbm").toString(), QStringLiteral("0001"));
        EXPECT_EQ(sent.At(r, "f_zdrmc").toString(), QStringLiteral("张三"));
        EXPECT_EQ(sent.At(r, "f_bmbm").toString(), QStringLiteral("0102"));
        EXPECT_EQ(sent.At(r, "f_bmmc").toString(), QStringLiteral("二号店"));
        EXPECT_EQ(sent.At(r, "f_gysbm").toString(), QStringLiteral("0301"));
        EXPECT_EQ(sent.At(r, "f_gyszjf").toString(), QStringLiteral("HL"));
        EXPECT_EQ(sent.At(r, "f_gysmc").toString(), QStringLiteral("华联"));
        EXPECT_EQ(sent.At(r, "f_yhdh").toString(), QStringLiteral("YH7"));
        EXPECT_EQ(sent.At(r, "f_dpgysbm").toString(), QStringLiteral("9001"));
    }
    EXPECT_EQ(sent.At(0, "f_gjje").toDouble(), 4.5);
    EXPECT_EQ(sent.At(0, "f_gjsj").toDouble(), 0.77);
    EXPECT_EQ(sent.At(0, "f_sl").toDouble(), 17);
    EXPECT_EQ(sent.At(0, "f_lsje").toDouble(), 6);
    // The gift line sends zero purchase figures and its retail amount 6 x 3.5 = 21.
    EXPECT_EQ(sent.At(1, "f_zpbz").toString(), QStringLiteral("1"));
    for (const char* zero : {"f_gjdj", "f_gjje", "f_gjsj", "f_zhjj"})
        EXPECT_EQ(sent.At(1, zero).toDouble(), 0) << zero;
    EXPECT_EQ(sent.At(1, "f_lsje").toDouble(), 21);

    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().Text, QStringLiteral("是否打印该单据？"));
    EXPECT_EQ(boxes.Last().Caption, QStringLiteral("提问"));
    EXPECT_EQ(boxes.Last().Icon, QStringLiteral("question"));
    ExpectNextBill();
    EXPECT_FALSE(W<QPushButton>("btnCj")->isChecked()) << "sampling ends with the bill";
    EXPECT_FALSE(W<QLineEdit>("edtYhdh")->isReadOnly());
    EXPECT_EQ(Text("edtbmbm"), QString());
    // The next bill blanks the department and shows the internal supplier 9001.
    EXPECT_EQ(Text("edtnbgysbm"), QStringLiteral("9001")) << "the next bill's internal supplier";

    // A second Ctrl+S finds no bill to store.
    CtrlS();
    EXPECT_EQ(Saves().size(), 1);
}

TEST_F(InputSave, AHostFailureKeepsTheBillOnScreenWithTheErrorList) {
    OpenWithBill();
    // The host refuses. Its two messages show in one box, and there is no print question.
    fake.On(CoorDisp::SaveBill, TFakeAnswer::Failed({"库存表被锁", "请稍后再存"}));
    boxes.Then(TModalDriver::Accept());
    CtrlS();
    ASSERT_EQ(boxes.Count(), 1) << "no print question";
    EXPECT_TRUE(boxes.Last().Text.contains(QStringLiteral("库存表被锁")));
    EXPECT_TRUE(boxes.Last().Text.contains(QStringLiteral("请稍后再存")));
    ExpectBillKept();
    // The two QueryBill calls were made before the save; the failure asks for no new number.
    EXPECT_EQ(fake.CallsTo(CoorDisp::QueryBill).size(), 2) << "no new number after the start";

    // saved again, it goes out whole once more
    fake.On(CoorDisp::SaveBill, TFakeAnswer::Ok(QStringLiteral("0000000123")));
    boxes.Then(TModalDriver::Click(No));
    CtrlS();
    ASSERT_EQ(Saves().size(), 2);
    EXPECT_EQ(Sent(Saves()[1].Packet).Ds.RecordCount(), 3);
    ExpectNextBill();
}

TEST_F(InputSave, AHeaderRefusalSendsNothingAndFocusesItsBox) {
    OpenWithBill();
    const struct {
        const char* box;
        std::function<void()> clear;
        QString text;
    } cases[] = {
        {"edtRzrq", [this] { W<QLineEdit>("edtRzrq")->setText(QStringLiteral("  ")); },
         QStringLiteral("入账日期不能为空!")},
        {"edtbmbm", [this] { form->Department().FBmbm.clear(); }, QStringLiteral("部门编码不能为空!")},
        {"edtGysbm", [this] { form->Supplier().FCsbm.clear(); }, QStringLiteral("供应商编码不能为空!")},
        {"edtdjh", [this] { W<QLineEdit>("edtdjh")->clear(); }, QStringLiteral("单据号不能为空!")},
    };
    for (const auto& c : cases) {
        // Each case refills the header and then blanks one field, so only that field's check
        // refuses.
        SCOPED_TRACE(c.box);
        W<QLineEdit>("edtRzrq")->setText(QStringLiteral("2024-12-15"));
        W<QLineEdit>("edtdjh")->setText(QStringLiteral("0000000123"));
        FillHeader();
        c.clear();
        boxes.ClearRecords();
        // The container is made active and waited for before Ctrl+S, so the focus check can see
        // the box the warning leaves focused.
        container.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&container));
        boxes.Then(TModalDriver::Accept());
        CtrlS();
        ExpectOneBox(c.text, QStringLiteral("警告"));
        EXPECT_EQ(boxes.Last().Icon, QStringLiteral("warning"));
        EXPECT_EQ(Focused(), W(c.box));
        EXPECT_TRUE(Saves().isEmpty());
        EXPECT_EQ(form->Lines().Count(), 3);
    }
}

TEST_F(InputSave, ASplitBillPrintsEachGoodsClassWithItsOwnNumber) {
    // dztqy 1 splits the bill by goods class. The host answers one number per part, separated by a
    // comma.
    OpenWithBill({{"dztqy", "1"}});
    fake.On(CoorDisp::SaveBill, TFakeAnswer::Ok(QStringLiteral("0000000200,0000000201")));
    // The recorder is created before Ctrl+S so that it captures the print jobs. Yes answers the
    // print question.
    TRMRecordingBackend recorder;
    boxes.Then(TModalDriver::Click(Yes));
    CtrlS();
    ASSERT_EQ(boxes.Count(), 1);
    ASSERT_EQ(recorder.Jobs.size(), 2);
    EXPECT_EQ(recorder.Jobs[0].Kind, TRMRecordingBackend::jkPrint);
    const QStringList first = recorder.PageTexts(0, 0);
    EXPECT_TRUE(first.contains(QStringLiteral("单号0000000200 制单2024-12-15 备注")))
        << first.join('|').toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("010001")));
    EXPECT_TRUE(first.contains(QStringLiteral("010002")));
    EXPECT_FALSE(first.contains(QStringLiteral("020001")));
    const QStringList second = recorder.PageTexts(1, 0);
    EXPECT_TRUE(second.contains(QStringLiteral("单号0000000201 制单2024-12-15 备注")));
    EXPECT_TRUE(second.contains(QStringLiteral("020001")));
    EXPECT_TRUE(second.contains(QStringLiteral("--"))) << "no expiry date";
    EXPECT_TRUE(second.contains(QStringLiteral("11"))) << "a float field without a display format";
    EXPECT_EQ(form->Report()->FindObject(QStringLiteral("MasterData"))->LineCount(), 10) << "sgddyhs";
    ExpectNextBill();
}

TEST_F(InputSave, PrintFaultsAfterASaveAreShownAndTheFormStillTakesTheNextBill) {
    const struct {
        const char* name;
        QString templateInfo;
        QString templateName; // typed into the template box; empty: the fetched one
        QString message;
    } cases[] = {
        {"template not fetched", billTemplateHex(), QStringLiteral("代配单X"),
         QStringLiteral("代配单X报表模板不存在！")},
        {"blank template name", billTemplateHex(), QStringLiteral("  "), QStringLiteral("未选择报表模板！")},
        {"template the engine refuses", QStringLiteral("#"), QString(), QString()},
    };
    // Each case saves, answers Yes to print and accepts the error box. The save still happens
    // once, nothing is printed, and the form takes the next bill.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenWithBill({}, c.templateInfo);
        fake.On(CoorDisp::SaveBill, TFakeAnswer::Ok(QStringLiteral("0000000123")));
        // An editable template box lets a name be typed that is not in the fetched list.
        if (!c.templateName.isEmpty()) {
            W<QComboBox>("ChkTemplate")->setEditable(true);
            W<QComboBox>("ChkTemplate")->setEditText(c.templateName);
        }
        TRMRecordingBackend recorder;
        boxes.ClearRecords();
        boxes.Then(TModalDriver::Click(Yes));
        boxes.Then(TModalDriver::Accept());
        CtrlS();
        ASSERT_EQ(boxes.Count(), 2);
        EXPECT_EQ(boxes.Last().Caption, QStringLiteral("错误"));
        EXPECT_EQ(boxes.Last().Icon, QStringLiteral("error"));
        if (!c.message.isEmpty()) {
            EXPECT_EQ(boxes.Last().Text, c.message);
        }
        EXPECT_TRUE(recorder.Jobs.isEmpty());
        EXPECT_EQ(Saves().size(), 1);
        ExpectNextBill();
        // The closed form is deleted by processing deferred deletes, and the fake is reset and
        // rescripted for the start. This lets the next OpenWithBill begin from a fresh form.
        form->Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        fake.ClearRules();
        fake.Calls.clear();
        AnswerInputStart(fake);
    }
}

TEST_F(InputSave, HelpPopupListsThePrintItemsAndShortcutsAndTheGridHeaderIsCentred) {
    ASSERT_TRUE(Open());
    const QStringList lines = form->HelpPopup()->Lines;
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), QStringLiteral("可输出项(报表名称为代配单)："));
    for (const QString& line :
         {QStringLiteral("制单日期  : [zdrq]"), QStringLiteral("验收备注  : [ysbz]"),
          QStringLiteral("商品编码  : [Cdsprint.\"f_Spbm\"]"), QStringLiteral("总页数  : [TotalPages]")})
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();
    // The shortcut part runs from its heading to the last line of the popup.
    const QStringList keys = lines.mid(lines.indexOf(QStringLiteral("快捷键：")));
    EXPECT_EQ(keys, (QStringList{QStringLiteral("快捷键："), QStringLiteral("    插  行: Ctrl+I"),
                                 QStringLiteral("    删  行: Ctrl+D"), QStringLiteral("    保  存: Ctrl+S"),
                                 QStringLiteral("    选  项: F3"), QStringLiteral("    退  出: ESC")}));
    // The popup shows as one box and closes on the Space key.
    boxes.Then(TModalDriver::Key(Qt::Key_Space));
    W<QPushButton>("btnhand")->click();
    EXPECT_EQ(boxes.Count(), 1) << "the popup shows until a key";

    // The alignment is passed in and out. Header row 0 is changed to centred, while line row 1
    // keeps the right alignment passed in.
    Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter;
    form->sgdInputGetAlignment(0, BillCol::Amount, alignment);
    EXPECT_EQ(alignment, Qt::AlignCenter);
    alignment = Qt::AlignRight | Qt::AlignVCenter;
    form->sgdInputGetAlignment(1, BillCol::Amount, alignment);
    EXPECT_EQ(alignment, Qt::AlignRight | Qt::AlignVCenter);
}

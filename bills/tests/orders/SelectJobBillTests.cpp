// The order picker: its kinds, filters, ini keys and the weighted allocation, against the fake server.

#include "UnitSelectJobBill.h"

#include "AdvDBEh.h"
#include "FakeServer.h"
#include "FocusWalk.h"
#include "IniFiles.h"
#include "ModalDriver.h"
#include "PacketBuilder.h"
#include "global.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The ten columns of an order row, in the order each row of Orders gives its values; the reload
// and allocation tests reuse them for the packets they answer with and read back.
const QStringList OrderFields = {"f_djh",  "f_dhbm",   "f_dhbmmc", "f_chbm", "f_chbmmc",
                                 "f_rhbm", "f_rhbmmc", "f_ddlx",   "f_ddmc", "f_zbdhbz"};

// Three orders whose numbers end in 1, 2 and 3. The second's f_rhbmmc holds "_" and "%" and the
// third's f_chbm is "1%3", so the filter tests can tell a literal match from a LIKE wildcard
// match.
QByteArray Orders() {
    return MakePacket(
        OrderFields,
        {{"0000000001", "0101", "中山路店", "101", "华联食品", "0101", "中山路店", "1", "直配订单", ""},
         {"0000000002", "0102", "解放路店", "102", "东方日化", "0102", "解放_路%店", "2", "配送订单", ""},
         {"0000000003", "0301", "文三便利", "1%3", "新鲜农产", "0301", "文三便利", "2", "配送订单", ""}});
}

// Each test gets its own temporary program folder, a fake server behind an ICoorDisp, and a modal
// driver that answers each dialog or box with the next step queued by Then; TearDown fails the
// test when a box turned up that no step was queued for.
class PickerTest : public testing::Test {
protected:
    void SetUp() override {
        // Points the host program folder at this test's temporary directory, so the keys Ini reads
        // start unwritten in every test; TearDown sets it back to an empty string.
        SetHostProgramFolderOverride(ini.path() + QLatin1Char('/'));
        server = ICoorDisp(&fake);
    }
    void TearDown() override {
        EXPECT_EQ(boxes.Unexpected(), 0);
        SetHostProgramFolderOverride(QString());
    }
    // The codes "A1" and "B1" come back in the reload command as "B1\tA1\t...". The list is filled
    // straight from Orders, so no query runs before a test looks at it.
    std::unique_ptr<TFrmSelectJobBill> Picker(const QString& kind) {
        auto p = std::make_unique<TFrmSelectJobBill>(nullptr, kind, server, QStringLiteral("A1"),
                                                     QStringLiteral("B1"));
        p->cdset.SetData(Orders());
        return p;
    }
    template <class T> static T* Child(QWidget* w, const char* name) {
        return w->findChild<T*>(QLatin1String(name));
    }
    // Walks cdset from First to Eof and keeps the last digit of each order number, so "1", "2" and
    // "3" stand for the rows of Orders and rows a filter hides are left out; the cursor is left at
    // Eof.
    static QStringList Shown(TFrmSelectJobBill* p) {
        QStringList out;
        for (p->cdset.First(); !p->cdset.Eof(); p->cdset.Next())
            out << p->cdset.FieldByName("f_djh")->AsString().right(1);
        return out;
    }
    // A key never written reads as "-", which tells it apart from a written "0".
    QString Ini(const char* key) { return IniReadString(IniFileName, SelectJobBillSection, key, "-"); }

    QTemporaryDir ini;
    // The fake is declared before the server that holds a pointer to it, so it is destroyed after
    // the server.
    TFakeServer fake;
    ICoorDisp server;
    TModalDriver boxes;
};

TEST_F(PickerTest, EachKindSetsCaptionColumnsLabelsAndControls) {
    const struct {
        const char* kind;
        const char* caption;
        QStringList titles; // columns 4 to 7, "-" when hidden
        const char* codeLabel;
        // The flags give the visibility of edtbmfl, of chkqzpb together with GroupBoxdd, of
        // ChkPsmddd and of cmbzrck, and then whether the grid takes several rows.
        bool classFilter, allocation, cycle, warehouse, multi;
    } cases[] = {
        {"0",
         "选择采购订单号",
         {"供应商编码", "供应商名称", "入货部门编码", "入货部门名称"},
         "1.单据号或供应商编码",
         false,
         false,
         false,
         false,
         false},
        {"1",
         "选择直配订单号",
         {"供应商编码", "供应商名称", "入货部门编码", "入货部门名称"},
         "1.单据号或供应商编码",
         false,
         false,
         false,
         false,
         false},
        {"2",
         "选择配送订单号",
         {"-", "-", "入货部门编码", "入货部门名称"},
         "1.单据号或连锁店编码",
         true,
         true,
         true,
         false,
         true},
        {"3",
         "选择要货订单号",
         {"配送中心编码", "配送中心名称", "入货部门编码", "入货部门名称"},
         "1.单据号或订货部门编码",
         true,
         false,
         false,
         false,
         true},
        {"4",
         "选择销售订单号",
         {"-", "-", "客户编码", "客户名称"},
         "1.单据号或客户编码",
         false,
         false,
         false,
         false,
         true},
        {"5",
         "选择要货退单号",
         {"-", "-", "入货部门编码", "入货部门名称"},
         "1.单据号或订货部门编码",
         true,
         false,
         false,
         true,
         true},
        {"6",
         "选择销售退单号",
         {"-", "-", "客户编码", "客户名称"},
         "1.单据号或客户编码",
         false,
         false,
         false,
         true,
         true},
        {"-1",
         "选择配送或要货订单号",
         {"出货部门编码", "出货部门名称", "入货部门编码", "入货部门名称"},
         "1.单据号或入货部门或出货部门编码",
         true,
         false,
         false,
         false,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        auto p = Picker(c.kind);
        // The picker is shown first because isVisible is false for every child of a hidden window,
        // so without it every visibility check below would read false.
        p->show();
        EXPECT_EQ(p->windowTitle(), c.caption);
        auto* grid = Child<TAdvDBGridEh>(p.get(), "AV");
        QStringList titles;
        // A hidden column reads as "-"; for kind 2 the first two of these columns must be hidden
        // and the last two must carry their captions.
        for (int col = 4; col <= 7; ++col)
            titles << (grid->Columns()[col]->Visible() ? grid->Columns()[col]->Title.Caption : "-");
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(Child<QLabel>(p.get(), "lblbm")->text(), c.codeLabel);
        EXPECT_EQ(Child<QLineEdit>(p.get(), "edtbmfl")->isVisible(), c.classFilter);
        EXPECT_EQ(Child<QCheckBox>(p.get(), "chkqzpb")->isVisible(), c.allocation);
        EXPECT_EQ(Child<QGroupBox>(p.get(), "GroupBoxdd")->isVisible(), c.allocation);
        EXPECT_EQ(Child<QCheckBox>(p.get(), "ChkPsmddd")->isVisible(), c.cycle);
        EXPECT_EQ(Child<QWidget>(p.get(), "cmbzrck")->isVisible(), c.warehouse);
        EXPECT_EQ(grid->MultiSelect(), c.multi);
        const bool alwaysShown = QStringList({"0", "1", "5", "6"}).contains(QLatin1String(c.kind));
        EXPECT_EQ(grid->AlwaysShowSelection(), alwaysShown) << "the selection is shown without the focus";
    }
}

TEST_F(PickerTest, FiltersTakeTypedTextAsPlainText) {
    auto p = Picker("2");
    p->show();
    auto* bm = Child<QLineEdit>(p.get(), "edtbm");
    auto* mc = Child<QLineEdit>(p.get(), "edtmc");
    bm->setFocus();
    // Typing "1x%" leaves only "1", because the code box takes digits only. "1" then keeps every
    // row, since each row has a 1 in its number or in one of its codes.
    QTest::keyClicks(bm, "1x%");
    EXPECT_EQ(bm->text(), "1") << "letters and signs are not typed";
    EXPECT_EQ(Shown(p.get()), QStringList({"1", "2", "3"}));
    // "01" is in every row (0000000001, 0102, 0301); "0003" is only in the third order's number.
    bm->setText("01");
    EXPECT_EQ(Shown(p.get()), QStringList({"1", "2", "3"}));
    bm->setText("0003");
    EXPECT_EQ(Shown(p.get()), QStringList({"3"}));
    // setText gets round the digit-only typing. As a LIKE wildcard "1%" would match all three
    // rows, but as plain text it is only in the third row's "1%3".
    bm->setText("1%");
    EXPECT_EQ(Shown(p.get()), QStringList({"3"})) << "% matches itself only";

    // Setting the name filter also empties edtbm. As a wildcard this text would also match the
    // first row's name; as plain text it is only in the second row's f_rhbmmc.
    mc->setText("_路%");
    EXPECT_EQ(bm->text(), "") << "a filter empties the other boxes";
    EXPECT_EQ(Shown(p.get()), QStringList({"2"}));
    mc->setText("便利");
    EXPECT_EQ(Shown(p.get()), QStringList({"3"}));
    // A lone quote matches no row. No box is queued, so it must not raise an error box either.
    mc->setText("'");
    EXPECT_EQ(Shown(p.get()), QStringList());
    // Text made only of spaces counts as empty.
    mc->setText(" ");
    EXPECT_EQ(Shown(p.get()), QStringList({"1", "2", "3"})) << "blank text filters nothing";

    // Enter in the code box moves on to the name box with its text selected, for the next filter.
    mc->setText(QStringLiteral("便利"));
    bm->setFocus();
    QTest::keyClick(bm, Qt::Key_Return);
    EXPECT_EQ(mc->selectedText(), QStringLiteral("便利"));
}

TEST_F(PickerTest, DepartmentClassReachesTheHostQuoted) {
    auto p = Picker("2");
    p->show();
    // The department-class query is answered with two department codes, 0102 and 0301.
    fake.OnSql("tbbmfldz", TFakeAnswer::Ok(MakePacket({"f_dzbm"}, {{"0102"}, {"0301"}})));
    Child<QLineEdit>(p.get(), "edtbmfl")->setText("0'1");
    Child<QPushButton>(p.get(), "btnbmfl")->click();
    ASSERT_EQ(fake.Calls.size(), 1);
    // The quote in the typed class is doubled and "%" is appended, so the class is matched as a
    // prefix; f_dzlx is fixed at '0'.
    EXPECT_EQ(fake.Calls[0].Command,
              "select distinct f_dzbm from tbbmfldz where f_dzlx='0' and f_bmflbm like '0''1%'");
    // Orders 2 and 3 are the rows whose department codes are 0102 and 0301.
    EXPECT_EQ(Shown(p.get()), QStringList({"2", "3"}));

    fake.OnSql("tbbmfldz", TFakeAnswer::Ok(MakePacket({"f_dzbm"})));
    Child<QPushButton>(p.get(), "btnbmfl")->click();
    EXPECT_EQ(Shown(p.get()), QStringList({"1", "2", "3"})) << "a class without departments filters nothing";

    fake.OnSql("tbbmfldz", TFakeAnswer::Failed({"查询失败"}));
    // The failed query shows the host's message in a box, and this queued step accepts it; exactly
    // one box is expected.
    boxes.Then(TModalDriver::Accept());
    Child<QPushButton>(p.get(), "btnbmfl")->click();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().Text, "查询失败");
}

TEST_F(PickerTest, ClicksWriteTheIniKeysAndTheCycleBoxesReloadTheList) {
    auto p = Picker("2");
    p->show();
    // This answer is queued before the cycle box is clicked, because that click reloads the list
    // through QueryOrders and the answer replaces the three sample rows with order 9.
    fake.On(CoorDisp::QueryOrders, TFakeAnswer::Ok(MakePacket(OrderFields, {{"0000000009", "0101", "", "", "",
                                                                             "", "", "2", "配送订单", ""}})));
    Child<QCheckBox>(p.get(), "chkqzpb")->click();
    Child<QRadioButton>(p.get(), "rdokcbx")->click();
    Child<QRadioButton>(p.get(), "rdoddxz")->click();
    // qzpb, qzpbkc and qzpbdd follow the three clicks. PsMdDd and qypszq already read "0" rather
    // than "-", so they are written before the cycle box is touched.
    EXPECT_EQ(QStringList({Ini("PsMdDd"), Ini("qypszq"), Ini("qzpb"), Ini("qzpbkc"), Ini("qzpbdd")}),
              QStringList({"0", "0", "1", "3", "2"}));
    EXPECT_TRUE(Child<QGroupBox>(p.get(), "GroupBoxkc")->isEnabled());
    // None of these clicks reaches the server.
    EXPECT_TRUE(fake.Calls.isEmpty());

    Child<QCheckBox>(p.get(), "ChkPsmddd")->click();
    ASSERT_EQ(fake.Calls.size(), 1);
    EXPECT_EQ(fake.Calls[0].Kind, 19);
    // The command carries B1 and then A1 from Picker, followed by three fixed fields.
    EXPECT_EQ(fake.Calls[0].Command, "B1\tA1\tA\t1\t0");
    EXPECT_EQ(Shown(p.get()), QStringList({"9"}));
    EXPECT_EQ(Ini("PsMdDd"), "1");

    // Unchecking the allocation box disables GroupBoxkc again, which the earlier check had
    // enabled.
    Child<QCheckBox>(p.get(), "chkqzpb")->click();
    EXPECT_FALSE(Child<QGroupBox>(p.get(), "GroupBoxkc")->isEnabled());
}

TEST_F(PickerTest, OkKeepsTheChosenOrder) {
    auto p = Picker("1");
    // Records are numbered from 1, so record 2 is the second order, whose values come back below.
    p->cdset.SetRecNo(2);
    boxes.Then([](QWidget* dialog) { dialog->findChild<QPushButton*>("btnOk")->click(); });
    EXPECT_EQ(p->ShowModal(), QDialog::Accepted);
    // Each field is copied from the current row as it stands, "_" and "%" included.
    EXPECT_EQ(QStringList({p->FBillNo, p->FDhbm, p->FDhbmmc, p->FChbm, p->FRhbm, p->FRhbmmc, p->FDdlx}),
              QStringList({"0000000002", "0102", "解放路店", "102", "0102", "解放_路%店", "2"}));
    // Kind 1 has no allocation, so OK makes no server call.
    EXPECT_TRUE(fake.Calls.isEmpty());

    auto empty = Picker("1");
    empty->cdset.SetData(MakePacket(OrderFields));
    boxes.Then([](QWidget* dialog) { dialog->findChild<QPushButton*>("btnOk")->click(); });
    EXPECT_EQ(empty->ShowModal(), QDialog::Rejected) << "no order to choose";
    EXPECT_TRUE(empty->FBillNo.isEmpty());

    auto closed = Picker("1");
    closed->cdset.Close();
    bool openAfterOk = true;
    // The step rejects the dialog itself only if OK left it open, so a picker that ignores OK ends
    // the test instead of hanging it.
    boxes.Then([&](QWidget* dialog) {
        dialog->findChild<QPushButton*>("btnOk")->click();
        openAfterOk = dialog->isVisible();
        if (openAfterOk)
            qobject_cast<QDialog*>(dialog)->reject();
    });
    EXPECT_EQ(closed->ShowModal(), QDialog::Rejected);
    EXPECT_FALSE(openAfterOk) << "OK with the order list closed is a cancel";
}

// The picker stands in the middle of the screen from the moment it shows (its drop-down list opens
// at its box), and Tab and Shift+Tab leave every control, the digit-only filter boxes too; the kinds
// with the class filter, the allocation and the warehouse box between them show every control.
TEST_F(PickerTest, StandsInTheMiddleOfTheScreenAndTabLeavesEveryControl) {
    // Kind 2 brings the class filter and the allocation, and kind 5 brings the warehouse box.
    for (const char* kind : {"2", "5"}) {
        SCOPED_TRACE(kind);
        auto p = Picker(kind);
        QStringList kept;
        boxes.Then([&](QWidget* dialog) {
            kept = ControlsKeepingTheFocus(dialog);
            qobject_cast<QDialog*>(dialog)->reject();
        });
        p->ShowModal();
        // No control may keep the focus against Tab or Shift+Tab.
        EXPECT_EQ(kept, QStringList());
        const TDialogRecord& shown = boxes.Last();
        // The place at first show must equal the final place, so the dialog is never moved after
        // it appears.
        EXPECT_EQ(shown.ShownPlace, shown.Place);
        // The dialog's centre may differ from the screen's available centre by at most one pixel,
        // summed over both axes.
        EXPECT_LE((shown.Place.center() - p->screen()->availableGeometry().center()).manhattanLength(), 1);
    }
}

// With kind 2 and the allocation box on, OK sends one call whose packet and last command field
// depend on the chosen scope button.
TEST_F(PickerTest, WeightedAllocationGetsTheOrdersOfTheChosenScope) {
    const struct {
        const char* scope;
        QStringList orders;
    } cases[] = {{"rdoddkx", {"0000000001", "0000000002", "0000000003"}},
                 {"rdoddxz", {"0000000001", "0000000003"}},
                 {"rdoddqb", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scope);
        // The fake lives for the whole test, so its log is cleared for each case.
        fake.Calls.clear();
        auto p = Picker("2");
        boxes.Then([&c](QWidget* dialog) {
            dialog->findChild<QCheckBox*>("chkqzpb")->click();
            dialog->findChild<QRadioButton*>(c.scope)->click();
            // Rows 1 and 3 are selected (numbering from 1). rdoddxz sends just these, rdoddkx
            // sends every listed order and rdoddqb sends an empty packet.
            dialog->findChild<TAdvDBGridEh*>("AV")->SelectRecords({1, 3});
            dialog->findChild<QPushButton*>("btnOk")->click();
        });
        EXPECT_EQ(p->ShowModal(), QDialog::Accepted);
        ASSERT_EQ(fake.Calls.size(), 1);
        EXPECT_EQ(fake.Calls[0].Kind, 66);
        // The command is B1, then "0", then 1, 2 or 0 for rdoddkx, rdoddxz or rdoddqb.
        EXPECT_EQ(fake.Calls[0].Command, "B1\t0\t" + QString(c.scope == QLatin1String("rdoddkx")   ? "1"
                                                             : c.scope == QLatin1String("rdoddxz") ? "2"
                                                                                                   : "0"));
        TClientDataSet sent;
        sent.SetData(fake.Calls[0].Packet);
        QStringList orders;
        for (sent.First(); !sent.Eof(); sent.Next())
            orders << sent.FieldByName("f_djh")->AsString();
        EXPECT_EQ(orders, c.orders);
    }

    // The allocation call goes through the same QueryOrders entry as the reload, so making that
    // entry fail makes the allocation fail.
    fake.On(CoorDisp::QueryOrders, TFakeAnswer::Failed({"配比失败"}));
    auto p = Picker("2");
    boxes.Then([](QWidget* dialog) {
        dialog->findChild<QCheckBox*>("chkqzpb")->click();
        dialog->findChild<TAdvDBGridEh*>("AV")->SelectRecords({1});
        dialog->findChild<QPushButton*>("btnOk")->click();
    });
    // The first step drives the picker and this second one accepts the box with the host's
    // message; the picker then ends as Rejected.
    boxes.Then(TModalDriver::Accept());
    EXPECT_EQ(p->ShowModal(), QDialog::Rejected);
    EXPECT_EQ(boxes.Last().Text, "配比失败");
}

} // namespace

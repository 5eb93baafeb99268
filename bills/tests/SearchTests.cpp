// The viewer opened through its export in a container, on the fake server.

#include "AdvColumnGrid.h"
#include "FakeServer.h"
#include "IniFiles.h"
#include "MessageSink.h"
#include "ModalDriver.h"
#include "PacketBuilder.h"
#include "Subdist2Exports.h"
#include "UnitBaseForm.h"
#include "UnitSelectBm.h"
#include "UnitSubdistSearch.h"
#include "ui_UnitSubdistSearch.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Length-prefixed operator code, one size byte then the bytes; e.g. "001" is sent as 0x03 '0' '0'
// '1'.
QByteArray shortString(const QByteArray& bytes) {
    return char(bytes.size()) + bytes;
}

// One bill line of a scripted answer.
struct TLine {
    // With these defaults the line amount is 12 × 2.6 = 31.2, the tax column 31.2 × 13 / 100 =
    // 4.056, and the retail amount 12 × 3.5 = 42.
    QString Spbm = QStringLiteral("010001");
    double Dwbl = 1;
    double Gjsl = 12;
    double Gjdj = 2.6;
    double Sl = 13;
    double Lsdj = 3.5;
    QString Zpbz = QStringLiteral("0");
};

// The values of each row follow the 32 field names in order, so adding a field means adding its
// value at the same position. Department, supplier, maker and internal supplier are the same on
// every bill; only the goods, quantities, date and bill number vary.
QByteArray BillPacket(const QString& billNo, const QList<TLine>& lines, const QString& date = "20241203") {
    const QStringList fields = {"f_spbm", "f_sphh", "f_spmc", "f_sptm", "f_bzjldw", "f_jldw", "f_dwbl",
                                "f_gjsl", "f_gjdj", "f_gjje", "f_gjsj", "f_sl",     "f_lsdj", "f_lsje",
                                "f_zpbz", "f_rzrq", "f_djh",  "f_bmbm", "f_bmmc",   "f_gysbm", "f_gyszjf",
                                "f_gysmc", "f_yhdh", "f_zdrmc", "f_nbgysbm", "f_nbgysmc", "f_zhjj", "f_phhs",
                                "f_zmqy",  "f_spph", "f_zmbm", "f_zmmc"};
    QList<QVariantList> rows;
    for (const TLine& l : lines) {
        const double amount = l.Gjsl * l.Gjdj;
        rows << QVariantList{l.Spbm,   "HH" + l.Spbm,  "商品" + l.Spbm, "690" + l.Spbm, "袋",    "箱",
                             l.Dwbl,   l.Gjsl,         l.Gjdj,          amount,          amount * l.Sl / 100,
                             l.Sl,     l.Lsdj,         l.Gjsl * l.Lsdj, l.Zpbz,          date,  billNo,
                             "0101",   "中山路店",     "101",           "HLSP",          "华联食品有限公司",
                             "YH01",   "张三",         "199",           "总部内部供应商", 2.5,  0,
                             0,        "",             "",              ""};
    }
    return MakePacket(fields, rows);
}

// The field of a command string.
QString Field(const QString& command, int n) {
    // Commands are tab-separated; value() yields an empty string when the command has fewer
    // fields. For example, field 2 of "202412\t\t0000000003\t" is "0000000003".
    return command.split(QLatin1Char('\t')).value(n);
}

// Types into the dialog's edit box and confirms.
TModalDriver::Action TypeAndAccept(const QString& text) {
    // Only the first line edit found is filled; a dialog without one is still accepted.
    return [text](QWidget* dialog) {
        if (auto* edit = dialog->findChild<QLineEdit*>())
            edit->setText(text);
        TModalDriver::Accept()(dialog);
    };
}

// A template, so the same fixture serves plain TEST_F tests and the parameterised refusal tests.
template <class Base> class ViewerT : public Base {
public:
    void SetUp() override {
        // Ini settings the viewer reads or writes go to the temporary folder for the length of the
        // test.
        SetHostProgramFolderOverride(iniDir.path());
        container.resize(900, 600);
        container.show();
        params = {{"qyny", "202410"}, {"dwlx", "10"},     {"dybm", "01"},     {"sljd", "2"},
                  {"jjkz", "1"},      {"sgddyhs", "10"}, {"ypphqy", "1"},   {"zmqy", "1"},
                  {"ypphchsclfs", "0"}};
        fake.On(CoorDisp::GetDatabaseType, TFakeAnswer::Ok(QStringLiteral("SQLSERVER")));
        fake.On(CoorDisp::GetCurrentPeriod, TFakeAnswer::Ok(QStringLiteral("202412")));
        // The current date lies inside period 202412. The NotCarriedOver case moves it into 2025
        // to make the viewer refuse to start.
        fake.On(CoorDisp::GetCurrentDate, TFakeAnswer::Ok(QStringLiteral("20241215")));
        fake.On(CoorDisp::GetOperator, TFakeAnswer::Ok(MakePacket({"f_zymc"}, {{"张三"}})));
        fake.On(CoorDisp::GetReportTemplates,
                TFakeAnswer::Ok(MakePacket({"f_reportname", "f_reportinfo"}, {{"代配单", "#"}, {"简易", "#"}})));
        fake.On(CoorDisp::CheckUserRight, TFakeAnswer::Ok());
        // Bills 1 to 3 of the month; kind 5 answers the bill the command names.
        fake.On(CoorDisp::QueryBill, bqkLastBill, QString(), TFakeAnswer::Ok(QStringLiteral("0000000003")));
        // Matches every bill-lines query and reads the bill number from field 2. Numbers 1 to 3
        // (e.g. "0000000003" parses as 3) get two default lines; any other number gets a failure
        // with a message.
        fake.OnCall([](const TFakeCall& c) { return c.DispId == CoorDisp::QueryBill && c.Kind == bqkBillLines; },
                    [](const TFakeCall& c) {
                        const QString no = Field(c.Command, 2);
                        return no.toLongLong() >= 1 && no.toLongLong() <= 3
                                   ? TFakeAnswer::Ok(BillPacket(no, {TLine(), TLine()}))
                                   : TFakeAnswer::Failed({QStringLiteral("单据不存在")});
                    });
    }
    void TearDown() override {
        // A viewer still open is deleted before finalizing, so its server references are released
        // in this test.
        if (FrmSubdist2Search)
            delete FrmSubdist2Search.data();
        FinalizeBaseFormUnit();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetHostProgramFolderOverride(QString());
    }
    // Packs params as the host's parameter packet. open() calls it, so edits an Arrange step makes
    // to params before opening take effect.
    void answerParams() {
        QList<QVariantList> rows;
        for (const auto& [k, v] : params)
            rows << QVariantList{k, v};
        fake.On(CoorDisp::GetSystemParams, TFakeAnswer::Ok(MakePacket({"f_Csmc", "f_csz"}, rows)));
    }
    TFrmSubdist2Search* open() {
        answerParams();
        const QByteArray user = shortString("001");
        GetVeyraFormSearch(HWND(4711), WindowHandle(&sink), reinterpret_cast<const unsigned char*>(user.constData()),
                           WindowHandle(&container), &fake);
        // Runs the events posted while the export ran, so work the viewer queues for its first
        // showing has happened before the test reads it.
        QCoreApplication::processEvents();
        return FrmSubdist2Search.data();
    }
    // Only changes keys already in the table; a missing key is not added.
    void setParam(const QString& key, const QString& value) {
        for (auto& p : params)
            if (p.first == key)
                p.second = value;
    }
    QList<TFakeCall> queries(int kind) const {
        QList<TFakeCall> out;
        for (const TFakeCall& c : fake.CallsTo(CoorDisp::QueryBill))
            if (c.Kind == kind)
                out << c;
        return out;
    }
    QString lastCommand(int kind) const { return queries(kind).isEmpty() ? "<none>" : queries(kind).last().Command; }

    QTemporaryDir iniDir;
    TFakeServer fake;
    TModalDriver boxes;
    TMessageSink sink;
    QWidget container;
    QList<QPair<QString, QString>> params;
};

using Viewer = ViewerT<testing::Test>;

// Name labels the test instance. Arrange edits the fixture before open(). Caption and Text are
// what the one expected message box must show.
struct TRefusal {
    const char* Name;
    std::function<void(ViewerT<testing::TestWithParam<TRefusal>>&)> Arrange;
    QString Caption;
    QString Text;
};

void PrintTo(const TRefusal& r, std::ostream* os) {
    *os << r.Name;
}

class StartRefusal : public ViewerT<testing::TestWithParam<TRefusal>> {};

} // namespace

// The last-bill query is expected to send the period followed by three empty fields. The lines
// query is expected to carry the answered bill number in field 2. The month edit is expected to
// show the period followed by a dash.
TEST_F(Viewer, OpensOnTheLastBillOfThePeriod) {
    TFrmSubdist2Search* v = open();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(lastCommand(bqkLastBill), "202412\t\t\t");
    EXPECT_EQ(lastCommand(bqkBillLines), "202412\t\t0000000003\t");
    EXPECT_EQ(v->FNav.FBillNo, "0000000003");
    EXPECT_EQ(v->ui->edtdjh->text(), "0000000003");
    EXPECT_EQ(v->ui->edtbmbm->text(), "0101");
    EXPECT_EQ(v->ui->edtnbgysmc->text(), "总部内部供应商");
    EXPECT_EQ(v->ui->edtMonth->text(), "202412-");
    EXPECT_EQ(v->ui->edtRzrq->text(), "2024-12-03");
    EXPECT_EQ(v->ui->sgdInput->ColCount(), BillCol::Count);
    EXPECT_EQ(v->ui->sgdInput->Cells(BillCol::Spbm, 1), "010001");
    EXPECT_EQ(v->ui->ChkTemplate->count(), 2);
    EXPECT_TRUE(v->ui->Toolbar->isVisible());
    EXPECT_TRUE(v->ui->btnFirst->isVisible());
    EXPECT_FALSE(v->ui->btndep->isVisible());
}

using TRefusalFixture = ViewerT<testing::TestWithParam<TRefusal>>;

// Each refusal must end with the viewer deleted, one close notice and exactly one box. No
// last-bill query may be made, so the refusal comes before the viewer looks for bills.
TEST_P(StartRefusal, ClosesTheViewerWhenShown) {
    const TRefusal& c = GetParam();
    c.Arrange(*this);
    open();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(FrmSubdist2Search.isNull()) << "closed itself when shown";
    EXPECT_EQ(sink.Count(WM_FORMCLOSED), 1);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().Caption, c.Caption);
    EXPECT_EQ(boxes.Last().Text, c.Text);
    EXPECT_TRUE(queries(bqkLastBill).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Viewer, StartRefusal,
    testing::Values(
        TRefusal{"Parameters",
                 [](TRefusalFixture& t) {
                     // Without sgddyhs in the parameters the viewer reports that no print line
                     // count is available.
                     t.params.removeIf([](auto& p) { return p.first == "sgddyhs"; });
                     t.boxes.Then(TModalDriver::Accept());
                 },
                 "错误", "没有可利用的上柜（直配）单打印行数！"},
        TRefusal{"NotCarriedOver",
                 [](TRefusalFixture& t) {
                     // A current date in 2025 against period 202412 triggers the carry-over
                     // message.
                     t.fake.On(CoorDisp::GetCurrentDate, TFakeAnswer::Ok(QStringLiteral("20250105")));
                     t.boxes.Then(TModalDriver::Accept());
                 },
                 "提示", "系统尚未结转,请进行结转处理"},
        TRefusal{"Templates",
                 [](TRefusalFixture& t) {
                     // The server's failure text itself becomes the box text.
                     t.fake.On(CoorDisp::GetReportTemplates, TFakeAnswer::Failed({QStringLiteral("模板表不存在")}));
                     t.boxes.Then(TModalDriver::Accept());
                 },
                 "错误", "模板表不存在"},
        TRefusal{"NoDepartmentChosen",
                 [](TRefusalFixture& t) {
                     // With dwlx "00" the viewer asks for a department through a chooser listing
                     // the user's departments; rejecting that chooser is the refusal, and the
                     // chooser is the one box counted.
                     t.setParam("dwlx", "00");
                     t.fake.On(CoorDisp::QueryBill, bqkUserDepartments, QString(),
                               TFakeAnswer::Ok(MakePacket({"f_bmbm", "f_bmmc"},
                                                          {{"0101", "中山路店"}, {"0102", "解放路店"}})));
                     t.boxes.Then(TModalDriver::Reject());
                 },
                 "选择部门", ""},
        TRefusal{"Exception",
                 [](TRefusalFixture& t) {
                     // A thrown call yields the general start-up failure text rather than the
                     // server's message.
                     t.fake.On(CoorDisp::GetReportTemplates, TFakeAnswer::Throws("断开"));
                     t.boxes.Then(TModalDriver::Accept());
                 },
                 "错误", "代配单查询初始化失败！"}),
    [](const testing::TestParamInfo<TRefusal>& info) { return std::string(info.param.Name); });

// The viewer opened through its export in a container, on the fake server.

#include "AdvColumnGrid.h"
#include "Encoding.h"
#include "FakeServer.h"
#include "FocusWalk.h"
#include "FormPart.h"
#include "Forms.h"
#include "IniFiles.h"
#include "InputStartAnswers.h"
#include "ListView.h"
#include "MessageSink.h"
#include "ModalDriver.h"
#include "PacketBuilder.h"
#include "Subdist2Exports.h"
#include "UnitBaseForm.h"
#include "UnitSelectBm.h"
#include "UnitSubdistSearch.h"
#include "UnwritableIni.h"
#include "global.h"
#include "ui_BillHeaderViewer.h"
#include "ui_BillLineDetailsViewer.h"
#include "ui_UnitSubdistSearch.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

// Drives the bill viewer through its exported entry point inside a shown container, with every
// host call answered by a scripted fake server and every modal box answered in advance by a queued
// driver. ViewerT's SetUp scripts the start answers and bills 1 to 3, and open() answers the
// system parameters and then calls the export. After open() the tests read back the commands the
// fake recorded, the widgets reached through these part macros, and the records of the boxes that
// were shown. Parameters changed with setParam take effect only if open() runs afterwards, because
// answerParams packs them at that moment.
#define PART(form, name) FORM_PART(Ui::TFrmSubdist2Search, form, name)
// The header and line-detail boxes stand in the shared parts, laid out in the viewer's design.
#define HEAD(form, name) FORM_PART(Ui::TBillHeaderViewer, form, name)
#define LINE(form, name) FORM_PART(Ui::TBillLineDetailsViewer, form, name)

namespace {

// Prefixes the bytes with one length byte, so "001" becomes the byte 3 followed by "001"; open()
// hands the user code to the export in this form.
QByteArray shortString(const QByteArray& bytes) {
    return char(bytes.size()) + bytes;
}

// One bill line of a scripted answer.
struct TLine {
    // These defaults feed BillPacket's derived columns: amount 12 × 2.6 = 31.2, the tax column
    // 31.2 × 13 / 100 = 4.056, and the retail amount 12 × 3.5 = 42.
    QString Spbm = QStringLiteral("010001");
    double Dwbl = 1;
    double Gjsl = 12;
    double Gjdj = 2.6;
    double Sl = 13;
    double Lsdj = 3.5;
    QString Zpbz = QStringLiteral("0");
};

// Builds the answer to a bill-lines query, with one row per TLine under the 32 field names below.
// Each value sits at the same index as its field name, so adding a field means inserting a value
// at the same place in the row.
QByteArray BillPacket(const QString& billNo, const QList<TLine>& lines, const QString& date = "20241203") {
    const QStringList fields = {
        "f_spbm",    "f_sphh",    "f_spmc", "f_sptm",  "f_bzjldw", "f_jldw",  "f_dwbl", "f_gjsl",
        "f_gjdj",    "f_gjje",    "f_gjsj", "f_sl",    "f_lsdj",   "f_lsje",  "f_zpbz", "f_rzrq",
        "f_djh",     "f_bmbm",    "f_bmmc", "f_gysbm", "f_gyszjf", "f_gysmc", "f_yhdh", "f_zdrmc",
        "f_nbgysbm", "f_nbgysmc", "f_zhjj", "f_phhs",  "f_zmqy",   "f_spph",  "f_zmbm", "f_zmmc"};
    QList<QVariantList> rows;
    for (const TLine& l : lines) {
        // Derived once so that both f_gjje and the tax value f_gjsj use the same product.
        const double amount = l.Gjsl * l.Gjdj;
        rows << QVariantList{l.Spbm,
                             "HH" + l.Spbm,
                             "商品" + l.Spbm,
                             "690" + l.Spbm,
                             "袋",
                             "箱",
                             l.Dwbl,
                             l.Gjsl,
                             l.Gjdj,
                             amount,
                             amount * l.Sl / 100,
                             l.Sl,
                             l.Lsdj,
                             l.Gjsl * l.Lsdj,
                             l.Zpbz,
                             date,
                             billNo,
                             "0101",
                             "中山路店",
                             "101",
                             "HLSP",
                             "华联食品有限公司",
                             "YH01",
                             "张三",
                             "199",
                             "总部内部供应商",
                             2.5,
                             0,
                             0,
                             "",
                             "",
                             ""};
    }
    // The header values (department 0101, the supplier, f_zhjj 2.5) are the same in every row,
    // which is why the header tests expect 0101 whatever bill is loaded.
    return MakePacket(fields, rows);
}

// The field of a command string.
QString Field(const QString& command, int n) {
    // Commands are tab-separated, so field 2 is the bill number; in "202412\t\t0000000003\t" it is
    // "0000000003". A missing field gives an empty string rather than failing.
    return command.split(QLatin1Char('\t')).value(n);
}

// Types into the dialog's edit box and confirms.
TModalDriver::Action TypeAndAccept(const QString& text) {
    // Finds the first line edit in the box, so this suits the input dialogs that have a single
    // edit; a box without one is simply accepted.
    return [text](QWidget* dialog) {
        if (auto* edit = dialog->findChild<QLineEdit*>())
            edit->setText(text);
        TModalDriver::Accept()(dialog);
    };
}

// A template so that the plain fixture and the parameterised refusal suite share the same setup,
// helpers and members.
template <class Base> class ViewerT : public Base {
public:
    void SetUp() override {
        // Settings files go to a temporary folder for each test, so stored INI values never leak
        // between tests and the refusal test can prepare its own file.
        SetHostProgramFolderOverride(iniDir.path());
        container.resize(900, 600);
        container.show();
        // The parameters are only stored here; they reach the fake in open(), so tests can change
        // them in between.
        params = ParamsWith({{"qyny", "202410"}, {"sljd", "2"}});
        AnswerInputStart(fake, params);
        // Bills 1 to 3 of the month; kind 5 answers the bill the command names.
        fake.On(CoorDisp::QueryBill, bqkLastBill, QString(), TFakeAnswer::Ok(QStringLiteral("0000000003")));
        // Bills 1 to 3 answer with two default lines. Any other number is refused, and the padding
        // test relies on that when it sends 2345678901.
        fake.OnCall(
            [](const TFakeCall& c) { return c.DispId == CoorDisp::QueryBill && c.Kind == bqkBillLines; },
            [](const TFakeCall& c) {
                const QString no = Field(c.Command, 2);
                return no.toLongLong() >= 1 && no.toLongLong() <= 3
                           ? TFakeAnswer::Ok(BillPacket(no, {TLine(), TLine()}))
                           : TFakeAnswer::Failed({QStringLiteral("单据不存在")});
            });
    }
    void TearDown() override {
        // The viewer may already have deleted itself (a refused start, or Close), so the form is
        // deleted only while the guarded pointer still holds it.
        if (FrmSubdist2Search)
            delete FrmSubdist2Search.data();
        FinalizeBaseFormUnit();
        // Flushes the deleteLater calls left by the finalisation before the next test builds a new
        // viewer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetHostProgramFolderOverride(QString());
    }
    void answerParams() { fake.On(CoorDisp::GetSystemParams, TFakeAnswer::Ok(ParamPacket(params))); }
    TFrmSubdist2Search* open() {
        answerParams();
        // The export takes the user as a length-prefixed byte string, not as a QString.
        const QByteArray user = shortString("001");
        GetVeyraFormSearch(HWND(4711), WindowHandle(&sink),
                           reinterpret_cast<const unsigned char*>(user.constData()), WindowHandle(&container),
                           &fake);
        // Lets the start work that the export posts run before the test looks at the form.
        QCoreApplication::processEvents();
        // Null when the viewer refused its start and closed itself.
        return FrmSubdist2Search.data();
    }
    // Replaces the value of a key that is already present; an unknown key is silently left out
    // rather than added.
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
    QString lastCommand(int kind) const {
        return queries(kind).isEmpty() ? "<none>" : queries(kind).last().Command;
    }

    QTemporaryDir iniDir;
    TFakeServer fake;
    TModalDriver boxes;
    TMessageSink sink;
    QWidget container;
    TParamRows params;
};

using Viewer = ViewerT<testing::Test>;

// One refusal case: Arrange breaks one start condition and queues the answer to the box it causes,
// and Caption and Text are what that box must show.
struct TRefusal {
    const char* Name;
    std::function<void(ViewerT<testing::TestWithParam<TRefusal>>&)> Arrange;
    QString Caption;
    QString Text;
};

// Lets gtest print a case by its name instead of dumping the bytes of the struct.
void PrintTo(const TRefusal& r, std::ostream* os) {
    *os << r.Name;
}

class StartRefusal : public ViewerT<testing::TestWithParam<TRefusal>> {};

} // namespace

TEST_F(Viewer, OpensOnTheLastBillOfThePeriod) {
    TFrmSubdist2Search* v = open();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(boxes.Count(), 0);
    // The start query has an empty department and bill number, because nothing is loaded yet; the
    // bill-lines query then names the bill the last-bill answer returned.
    EXPECT_EQ(lastCommand(bqkLastBill), "202412\t\t\t");
    EXPECT_EQ(lastCommand(bqkBillLines), "202412\t\t0000000003\t");
    EXPECT_EQ(v->Navigator().FBillNo, "0000000003");
    EXPECT_EQ(HEAD(v, edtdjh)->text(), "0000000003");
    EXPECT_EQ(HEAD(v, edtbmbm)->text(), "0101");
    EXPECT_EQ(HEAD(v, edtnbgysmc)->text(), "总部内部供应商");
    // The period field shows the month followed by a dash, and the posting date is shown in ISO
    // form although the packet carries 20241203.
    EXPECT_EQ(HEAD(v, edtMonth)->text(), "202412-");
    EXPECT_EQ(HEAD(v, edtRzrq)->text(), "2024-12-03");
    EXPECT_EQ(PART(v, sgdInput)->ColCount(), BillCol::Count);
    EXPECT_EQ(PART(v, sgdInput)->Cells(BillCol::Goods, 1), "010001");
    // Two print templates are listed; this is the count the stored-index test's "5" falls outside
    // of.
    EXPECT_EQ(PART(v, ChkTemplate)->count(), 2);
    EXPECT_TRUE(PART(v, Toolbar)->isVisible());
    EXPECT_TRUE(PART(v, btnFirst)->isVisible());
    EXPECT_FALSE(PART(v, btndep)->isVisible());
}

TEST_F(Viewer, TabAndShiftTabLeaveEveryControl) {
    TFrmSubdist2Search* v = open();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(ControlsKeepingTheFocus(v), QStringList());
}

using TRefusalFixture = ViewerT<testing::TestWithParam<TRefusal>>;

TEST_P(StartRefusal, ClosesTheViewerWhenShown) {
    const TRefusal& c = GetParam();
    // Arranged before the INI file is written and before open(), so each case changes only the
    // answers the start will see.
    c.Arrange(*this);
    // A refused start keeps the user's settings: nothing of the design layout is written back.
    const QString iniPath = IniFilePath(IniFileName, QString());
    // The file is written in the ANSI encoding and compared byte for byte afterwards, so any
    // rewrite on the refused path fails the test.
    const QByteArray ini = ToAnsi(QStringLiteral("[Subdist2Search]\r\nPrintTemplate=1\r\n商品编码=1,99\r\n"));
    {
        QFile f(iniPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(ini);
    }
    open();
    QCoreApplication::processEvents();
    // A refused viewer closes itself with a deferred delete; flushing it is what makes the guarded
    // pointer null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(FrmSubdist2Search.isNull()) << "closed itself when shown";
    EXPECT_EQ(sink.Count(WM_FORMCLOSED), 1);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().Caption, c.Caption);
    EXPECT_EQ(boxes.Last().Text, c.Text);
    // Every refusal happens before the viewer asks for the last bill.
    EXPECT_TRUE(queries(bqkLastBill).isEmpty());
    QFile f(iniPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), ini);
}

INSTANTIATE_TEST_SUITE_P(
    Viewer, StartRefusal,
    testing::Values(TRefusal{"Parameters",
                             [](TRefusalFixture& t) {
                                 // Removes the print-line parameter, so the parameter check
                                 // refuses the start.
                                 t.params.removeIf([](auto& p) { return p.first == "sgddyhs"; });
                                 t.boxes.Then(TModalDriver::Accept());
                             },
                             "错误", "没有可利用的上柜（直配）单打印行数！"},
                    TRefusal{"NotCarriedOver",
                             [](TRefusalFixture& t) {
                                 // A current date past the period the parameters describe, which
                                 // the start takes as the carry-over not being done.
                                 t.fake.On(CoorDisp::GetCurrentDate,
                                           TFakeAnswer::Ok(QStringLiteral("20250105")));
                                 t.boxes.Then(TModalDriver::Accept());
                             },
                             "提示", "系统尚未结转,请进行结转处理"},
                    TRefusal{"Templates",
                             [](TRefusalFixture& t) {
                                 t.fake.On(CoorDisp::GetReportTemplates,
                                           TFakeAnswer::Failed({QStringLiteral("模板表不存在")}));
                                 t.boxes.Then(TModalDriver::Accept());
                             },
                             "错误", "模板表不存在"},
                    TRefusal{"NoDepartmentChosen",
                             [](TRefusalFixture& t) {
                                 // dwlx 00 makes the viewer ask for a department at start;
                                 // rejecting the picker leaves none chosen, so the recorded box is
                                 // the picker itself with an empty text.
                                 t.setParam("dwlx", "00");
                                 t.fake.On(CoorDisp::QueryBill, bqkUserDepartments, QString(),
                                           TFakeAnswer::Ok(
                                               MakePacket({"f_bmbm", "f_bmmc"},
                                                          {{"0101", "中山路店"}, {"0102", "解放路店"}})));
                                 t.boxes.Then(TModalDriver::Reject());
                             },
                             "选择部门", ""},
                    TRefusal{"Exception",
                             [](TRefusalFixture& t) {
                                 // A throwing call, unlike a failed answer, yields the viewer's
                                 // own generic start message instead of the server's text.
                                 t.fake.On(CoorDisp::GetReportTemplates, TFakeAnswer::Throws("断开"));
                                 t.boxes.Then(TModalDriver::Accept());
                             },
                             "错误", "代配单查询初始化失败！"}),
    [](const testing::TestParamInfo<TRefusal>& info) { return std::string(info.param.Name); });

TEST_F(Viewer, FirstPriorNextLastSendTheirCommandStringsAndStopAtTheEnds) {
    // Bill 2 comes before bill 3 and bill 1 is the first; a next answer of "0" means there is no
    // further bill.
    fake.On(CoorDisp::QueryBill, bqkFirstBill, QString(), TFakeAnswer::Ok(QStringLiteral("0000000001")));
    fake.On(CoorDisp::QueryBill, bqkPriorBill, QString(), TFakeAnswer::Ok(QStringLiteral("0000000002")));
    fake.On(CoorDisp::QueryBill, bqkNextBill, QString(), TFakeAnswer::Ok(QStringLiteral("0")));
    TFrmSubdist2Search* v = open();
    ASSERT_NE(v, nullptr);
    struct Step {
        int key;
        int kind;
        QString command;
        QString billAfter;
    } steps[] = {
        {Qt::Key_F10, bqkPriorBill, "202412\t0101\t0000000003\t", "0000000002"},
        {Qt::Key_F9, bqkFirstBill, "202412\t0101\t\t", "0000000001"},
        {Qt::Key_F11, bqkNextBill, "202412\t0101\t0000000001\t", "0000000001"},
        {Qt::Key_F12, bqkLastBill, "202412\t0101\t\t", "0000000003"},
    };
    // Only the F11 step meets the end, so exactly one box is expected for the whole walk.
    boxes.Then(TModalDriver::Accept());
    for (const Step& s : steps) {
        QTest::keyClick(PART(v, sgdInput), Qt::Key(s.key));
        EXPECT_EQ(lastCommand(s.kind), s.command);
        EXPECT_EQ(v->Navigator().FBillNo, s.billAfter);
        EXPECT_EQ(HEAD(v, edtdjh)->text(), s.billAfter);
    }
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().Text, "已是末张代配单!");
    EXPECT_EQ(boxes.Last().Caption, "提示");
    EXPECT_EQ(boxes.Last().Icon, "information");
}

TEST_F(Viewer, WithoutABillOnScreenPriorSendsAnEmptyThirdField) {
    // With the last-bill answer "0", nothing is loaded, so the first queued Accept answers the end
    // message shown during open().
    fake.On(CoorDisp::QueryBill, bqkLastBill, QString(), TFakeAnswer::Ok(QStringLiteral("0")));
    fake.On(CoorDisp::QueryBill, bqkPriorBill, QString(), TFakeAnswer::Ok(QStringLiteral("0")));
    boxes.Then(TModalDriver::Accept());
    boxes.Then(TModalDriver::Accept());
    TFrmSubdist2Search* v = open();
    EXPECT_EQ(boxes.Last().Text, "已是末张代配单!");
    PART(v, btnPrev)->click();
    // No bill and no department are on screen, so both the second and third fields stay empty.
    EXPECT_EQ(lastCommand(bqkPriorBill), "202412\t\t\t");
    EXPECT_EQ(boxes.Last().Text, "已是首张代配单!");
    // A "0" answer never leads to a bill-lines query.
    EXPECT_TRUE(queries(bqkBillLines).isEmpty());
}

TEST_F(Viewer, BillNumberIsPaddedToTenDigitsAndANonNumberIsRefused) {
    struct Case {
        QString typed;
        QString loaded; // empty: nothing sent
        QString billAfter;
        QString message;
    } cases[] = {
        {"2", "0000000002", "0000000002", ""},
        {"12345678901", "2345678901", "0000000003", ""}, // the host has no such bill
        {"12a", "", "0000000003", "代配单号不合法！"},
        {"0000000003", "", "0000000003", ""},
        {"  ", "", "0000000003", ""},
    };
    TFrmSubdist2Search* v = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Resetting the bill, the call log and the box records makes each case start from the same
        // screen.
        v->Navigator().FBillNo = "0000000003";
        fake.Calls.clear();
        boxes.ClearRecords();
        boxes.Then(TypeAndAccept(c.typed));
        // Only a refused entry shows a second box, which needs its own answer.
        if (!c.message.isEmpty())
            boxes.Then(TModalDriver::Accept());
        PART(v, btnBillNo)->click();
        EXPECT_EQ(boxes.Records().first().Caption, "输入");
        EXPECT_EQ(boxes.Records().first().Text, "请输入代配单号:");
        // A case that sends nothing compares an empty string to its empty loaded field.
        EXPECT_EQ(queries(bqkBillLines).isEmpty() ? QString() : Field(lastCommand(bqkBillLines), 2),
                  c.loaded);
        EXPECT_EQ(v->Navigator().FBillNo, c.billAfter);
        EXPECT_EQ(boxes.Count() > 1 ? boxes.Last().Text : QString(), c.message);
    }
}

TEST_F(Viewer, PostingDateIsReadAsAnIsoDateWhateverTheLocale) {
    fake.On(CoorDisp::QueryBill, bqkFirstBillOfDate, QString(),
            TFakeAnswer::Ok(QStringLiteral("0000000002")));
    const QLocale before;
    // A German default locale would read dates day first; the cases check that the typed text is
    // read as ISO or compact ISO regardless.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); // day first
    TFrmSubdist2Search* v = open();
    struct Case {
        QString typed;
        QString command; // empty: nothing sent
        QString message;
    } cases[] = {
        {"2024-12-05", "202412\t0101\t\t20241205", ""},
        {"20241206", "202412\t0101\t\t20241206", ""},
        {"2024-02-30", "", "入账日期不合法！"},
        {"05.12.2024", "", "入账日期不合法！"},
        {"2024-12-03", "", ""}, // the date on screen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        HEAD(v, edtRzrq)->setText("2024-12-03");
        fake.Calls.clear();
        boxes.ClearRecords();
        boxes.Then(TypeAndAccept(c.typed));
        if (!c.message.isEmpty())
            boxes.Then(TModalDriver::Accept());
        PART(v, btnDate)->click();
        EXPECT_EQ(boxes.Records().first().Text, "请输入入账日期(得到该日期最小单号):");
        EXPECT_EQ(queries(bqkFirstBillOfDate).isEmpty() ? QString() : lastCommand(bqkFirstBillOfDate),
                  c.command);
        EXPECT_EQ(boxes.Count() > 1 ? boxes.Last().Text : QString(), c.message);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(boxes.Last().Caption, "错误");
        }
    }
    // Restores the locale so later tests are not affected by the change above.
    QLocale::setDefault(before);
}

TEST_F(Viewer, MonthListIsNewestFirstAndAMonthWithoutBillsClearsTheScreen) {
    fake.On(CoorDisp::QueryBill, bqkLastBillOfMonth, QString(), TFakeAnswer::Ok(QStringLiteral("0")));
    fake.On(CoorDisp::QueryBill, bqkFirstBill, QString(), TFakeAnswer::Ok(QStringLiteral("0")));
    TFrmSubdist2Search* v = open();
    QStringList offered;
    // Records every offered month and picks the second, 2024年11月, so the commands below carry
    // 202411.
    boxes.Then([&](QWidget* dialog) {
        auto* combo = dialog->findChild<QComboBox*>();
        for (int i = 0; i < combo->count(); ++i)
            offered << combo->itemText(i);
        combo->setCurrentIndex(1);
        TModalDriver::Accept()(dialog);
    });
    boxes.Then(TModalDriver::Accept());
    PART(v, btnYM)->click();
    // Newest first; the setup's qyny is 202410, and the list ends at that month.
    EXPECT_EQ(offered, QStringList({"2024年12月", "2024年11月", "2024年10月"}));
    EXPECT_EQ(boxes.Records().first().Text, "请选择单据年月:");
    EXPECT_EQ(lastCommand(bqkLastBillOfMonth), "202411\t0101\t\t");
    EXPECT_EQ(boxes.Last().Text, "本月没有代配单!");
    EXPECT_EQ(v->Navigator().BrowsePeriod, "202411");
    EXPECT_EQ(HEAD(v, edtMonth)->text(), "202411-");
    // A month without bills leaves the browse period switched but clears the bill number, the
    // lines and the grid.
    EXPECT_EQ(v->Navigator().FBillNo, "") << "the old bill does not stay under the new month";
    EXPECT_EQ(v->Lines().Count(), 0);
    EXPECT_EQ(HEAD(v, edtdjh)->text(), "");
    EXPECT_EQ(PART(v, sgdInput)->Cells(BillCol::Goods, 1), "");

    boxes.Then(TModalDriver::Accept());
    QTest::keyClick(PART(v, sgdInput), Qt::Key_F9);
    // Navigation afterwards uses the new period and still the department 0101 of the bill that was
    // cleared.
    EXPECT_EQ(lastCommand(bqkFirstBill), "202411\t0101\t\t");
}

TEST_F(Viewer, DepartmentPickerTakesOneAtOnceAndSearchesSeveral) {
    setParam("dwlx", "00");
    const QByteArray none = MakePacket({"f_bmbm", "f_bmmc"});
    const QByteArray one = MakePacket({"f_bmbm", "f_bmmc"}, {{"0102", "解放路店"}});
    const QByteArray several = MakePacket(
        {"f_bmbm", "f_bmmc"}, {{"0101", "中山路店"}, {"0102", "解放路店"}, {"0203", "湖滨食品柜"}});
    fake.On(CoorDisp::QueryBill, bqkLastBillOfMonth, QString(), TFakeAnswer::Ok(QStringLiteral("0")));

    // None: the viewer starts empty.
    fake.On(CoorDisp::QueryBill, bqkUserDepartments, QString(), TFakeAnswer::Ok(none));
    TFrmSubdist2Search* v = open();
    ASSERT_NE(v, nullptr);
    // With dwlx 00 the start asks for the user's departments instead of the last bill.
    EXPECT_EQ(lastCommand(bqkUserDepartments), "202412\t\t\t");
    // An empty department list means no bill query at all and no box; the department button stays
    // available.
    EXPECT_TRUE(queries(bqkLastBill).isEmpty());
    EXPECT_TRUE(PART(v, btndep)->isVisible());
    EXPECT_EQ(boxes.Count(), 0);

    // One: taken without a dialog.
    fake.On(CoorDisp::QueryBill, bqkUserDepartments, QString(), TFakeAnswer::Ok(one));
    boxes.Then(TModalDriver::Accept());
    // A single department is taken without the picker, so the only box is the month's empty
    // answer.
    PART(v, btndep)->click();
    EXPECT_EQ(lastCommand(bqkLastBillOfMonth), "202412\t0102\t\t");
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().Text, "本月没有代配单!");
    boxes.ClearRecords();

    // Several: F3 finds by code or name, Ctrl+F3 goes on after the selected item.
    fake.On(CoorDisp::QueryBill, bqkUserDepartments, QString(), TFakeAnswer::Ok(several));
    QStringList selected;
    QPoint offCentre(-1, -1);
    // Records the selection after each search key. F3 asks for a text ("01") and stays on 0101,
    // its first match. Ctrl+F3 moves on to 0102, and a second Ctrl+F3 finds nothing further and
    // shows a message. F3 with a new text then finds 0203, and Return confirms it.
    boxes.Then([&](QWidget* dialog) {
        offCentre = dialog->geometry().center() - dialog->screen()->availableGeometry().center();
        auto* list = dialog->findChild<TListView*>("LvBm");
        const auto current = [&] { return TListView::Caption(list->Selected()); };
        selected << current();
        QTest::keyClick(list, Qt::Key_F3); // answered by the search box below
        selected << current();
        QTest::keyClick(list, Qt::Key_F3, Qt::ControlModifier);
        selected << current();
        QTest::keyClick(list, Qt::Key_F3, Qt::ControlModifier); // no further match: a message
        selected << current();
        QTest::keyClick(list, Qt::Key_F3);
        selected << current();
        QTest::keyClick(list, Qt::Key_Return);
    });
    boxes.Then(TypeAndAccept("01"));
    boxes.Then(TModalDriver::Accept());
    boxes.Then(TypeAndAccept("湖滨"));
    boxes.Then(TModalDriver::Accept());
    PART(v, btndep)->click();
    EXPECT_EQ(selected, QStringList({"0101", "0101", "0102", "0102", "0203"}));
    EXPECT_LE(offCentre.manhattanLength(), 4) << "the picker stands in the middle of the screen";
    // The five boxes are the picker, the first search input, the not-found message, the second
    // search input and the month's empty answer.
    ASSERT_EQ(boxes.Count(), 5);
    EXPECT_EQ(boxes.Records()[0].Caption, "选择部门");
    // Where the picker was put must equal where it appeared, so it is placed before it is shown.
    EXPECT_EQ(boxes.Records()[0].ShownPlace, boxes.Records()[0].Place) << "placed before it shows";
    EXPECT_EQ(boxes.Records()[1].Text, "请输入部门编码或名称(Ctrl+F3查找下一个):");
    EXPECT_EQ(boxes.Records()[2].Text, "找不到该部门！");
    EXPECT_EQ(lastCommand(bqkLastBillOfMonth), "202412\t0203\t\t");
    EXPECT_EQ(HEAD(v, edtbmbm)->text(), "0203") << "shown with the month's empty answer";
}

TEST_F(Viewer, GridRowsGrowWithTheBillAndShowPackagesGiftsAndTaxRates) {
    TLine byPackage;
    byPackage.Dwbl = 12;
    byPackage.Gjsl = 30;
    TLine unpriced;
    unpriced.Lsdj = 0;
    TLine gift;
    gift.Gjdj = 0;
    gift.Zpbz = "1";
    TLine taxed;
    taxed.Sl = 17.5;
    QList<TLine> lines{byPackage, unpriced, gift, taxed};
    // Thirty lines so that the row count can be checked against the footer rows.
    while (lines.size() < 30)
        lines << TLine();
    fake.On(CoorDisp::QueryBill, bqkBillLines, QString(), TFakeAnswer::Ok(BillPacket("0000000003", lines)));
    TFrmSubdist2Search* v = open();
    TAdvColumnGrid* g = PART(v, sgdInput);
    // 30 lines give 33 rows; after the reload below, 29 lines keep 32.
    EXPECT_EQ(g->RowCount(), 33) << "three rows more than the lines: the footer stays below the last line";
    // Row 1 is byPackage: 30 with 12 per package gives 2 whole and 6 loose.
    EXPECT_EQ(g->Cells(BillCol::WholeQty, 1), "2.00");
    EXPECT_EQ(g->Cells(BillCol::LooseQty, 1), "6.00");
    EXPECT_EQ(g->Cells(BillCol::WholeQty, 2), "0.00");
    EXPECT_EQ(g->Cells(BillCol::LooseQty, 2), "12.00");
    EXPECT_EQ(g->Cells(BillCol::Price, 2), "0.0000") << "no retail price";
    EXPECT_EQ(g->Cells(BillCol::TaxPrice, 2), "0.0000");
    EXPECT_EQ(g->Cells(BillCol::Price, 1), "2.6000");
    for (int c = 0; c < g->ColCount(); ++c)
        EXPECT_EQ(g->CellColor(c, 3), TColor(8241578)) << c;
    EXPECT_EQ(g->CellColor(0, 4), v->LineColour());
    for (int c : {BillCol::Amount, BillCol::TaxAmount, BillCol::InputTax})
        EXPECT_EQ(g->Cells(c, 3), "0.00");
    // 12 × 3.5 = 42, kept although the zero price makes the cost amounts 0.00.
    EXPECT_EQ(g->Cells(BillCol::RetailAmount, 3), "42.00") << "a gift keeps its retail amount";
    // Numbers stand right, as in the entry grid; texts left.
    for (int c : {BillCol::WholeQty, BillCol::LooseQty, BillCol::Price, BillCol::Amount, BillCol::Margin})
        EXPECT_TRUE(g->Columns()[c]->Alignment() & Qt::AlignRight) << c;
    for (int c : {BillCol::Name, BillCol::Batch, BillCol::PackUnit, BillCol::Remark})
        EXPECT_TRUE(g->Columns()[c]->Alignment() & Qt::AlignLeft) << c;

    v->ShowLineDetails(1);
    EXPECT_EQ(LINE(v, edtsl_)->text(), "13%");
    EXPECT_EQ(LINE(v, edtzjbzl_)->text(), "12");
    EXPECT_EQ(LINE(v, edthjsl_)->text(), "30.00");
    EXPECT_EQ(LINE(v, edtwszhjj_)->text(), "2.5000");
    EXPECT_EQ(LINE(v, edthszhjj_)->text(), "2.8250");
    v->ShowLineDetails(4);
    EXPECT_EQ(LINE(v, edtsl_)->text(), "17.5%");
    // Row 31 is past the 30 lines, so the details are empty.
    v->ShowLineDetails(31);
    EXPECT_EQ(LINE(v, edtsl_)->text(), "");

    lines.removeLast();
    fake.On(CoorDisp::QueryBill, bqkBillLines, QString(), TFakeAnswer::Ok(BillPacket("0000000002", lines)));
    v->LoadBill("0000000002", "0101");
    // The grid does not shrink for one line fewer; instead the stale colours of the former bill
    // are cleared.
    EXPECT_EQ(g->RowCount(), 32) << "29 lines keep the 32 rows";
    EXPECT_EQ(g->CellColor(0, 31), clNone) << "no colour of the former bill is left behind";
}

TEST_F(Viewer, WithoutTheCostRightCostColumnsAreHiddenAndKeptFromTheChooser) {
    // A failed right check hides cost columns 14 to 18 and 20, marks them with tag 1 so the column
    // chooser leaves them out, and masks both price fields with asterisks.
    fake.On(CoorDisp::CheckUserRight, TFakeAnswer::Failed({}));
    TFrmSubdist2Search* v = open();
    TAdvColumnGrid* g = PART(v, sgdInput);
    for (int c : {0, 1, 2, 3, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}) {
        const bool cost = QList<int>{14, 15, 16, 17, 18, 20}.contains(c);
        EXPECT_EQ(g->Columns()[c]->Visible(), !cost) << c;
        EXPECT_EQ(g->Columns()[c]->Tag(), cost ? 1 : 0) << c;
    }
    EXPECT_EQ(LINE(v, edtwszhjj_)->text(), "*.****");
    EXPECT_EQ(LINE(v, edthszhjj_)->text(), "*.****");
    // The right is asked for by the code in argument 1.
    EXPECT_EQ(fake.CallsTo(CoorDisp::CheckUserRight).first().Args.value(1).Value.toString(), "9001");

    // jjkz off: everything is shown, without asking.
    delete v;
    fake.Calls.clear();
    // With jjkz 0 no right is checked and the price column shows.
    setParam("jjkz", "0");
    v = open();
    EXPECT_TRUE(PART(v, sgdInput)->Columns()[BillCol::Price]->Visible());
    EXPECT_TRUE(fake.CallsTo(CoorDisp::CheckUserRight).isEmpty());
}

TEST_F(Viewer, BillWithoutLinesOrRefusedKeepsTheBillOnScreen) {
    TFrmSubdist2Search* v = open();
    fake.On(CoorDisp::QueryBill, bqkBillLines, QString(), TFakeAnswer::Ok(BillPacket("0000000002", {})));
    boxes.Then(TModalDriver::Accept());
    // An answer without lines shows a message and returns false; a failed answer returns false
    // silently. In both cases the two lines of bill 3 stay.
    EXPECT_FALSE(v->LoadBill("0000000002", "0101"));
    EXPECT_EQ(boxes.Last().Text, "没有该代配单！");
    fake.On(CoorDisp::QueryBill, bqkBillLines, QString(), TFakeAnswer::Failed({"x"}));
    EXPECT_FALSE(v->LoadBill("0000000002", "0101"));
    EXPECT_EQ(boxes.Count(), 1) << "a refused bill shows nothing";
    EXPECT_EQ(v->Lines().Count(), 2);
    EXPECT_EQ(HEAD(v, edtdjh)->text(), "0000000003");
    EXPECT_EQ(PART(v, sgdInput)->Cells(BillCol::Goods, 2), "010001");
}

TEST_F(Viewer, OnlyTheEmbeddedViewerNotifiesTheHostAndEachKeepsItsOwnState) {
    TFrmSubdist2Search* embedded = open();
    ASSERT_NE(embedded, nullptr);
    // A second viewer built on the embedded one's shared context, but with its own service object.
    TFrmSubdist2Search* modal = TFrmSubdist2Search::CreateModal(&container, embedded->SharedContext(), "0101",
                                                                "0000000002", "202412");
    EXPECT_EQ(modal->windowTitle(), "代配单显示");
    EXPECT_EQ(HEAD(modal, edtdjh)->text(), "0000000002");
    EXPECT_NE(modal->Service.get(), embedded->Service.get());
    // Closes the modal box; its closing must not send the close notice that belongs to the
    // embedded viewer.
    boxes.Then(TModalDriver::Close());
    modal->ShowModal();
    EXPECT_FALSE(modal->isVisible());
    EXPECT_EQ(sink.Count(WM_FORMCLOSED), 0);
    delete modal;
    EXPECT_EQ(embedded->Lines().Count(), 2);
    EXPECT_NE(embedded->Service.get(), nullptr);
    embedded->Close();
    EXPECT_EQ(sink.Count(WM_FORMCLOSED), 1);
}

// The modal viewer is a dialog of its own fixed size: its window tells the window manager that it
// can be neither resized nor maximized.
TEST_F(Viewer, ModalViewerKeepsItsFixedSize) {
    TFrmSubdist2Search* embedded = open();
    ASSERT_NE(embedded, nullptr);
    std::unique_ptr<TFrmSubdist2Search> modal(TFrmSubdist2Search::CreateModal(
        &container, embedded->SharedContext(), "0101", "0000000002", "202412"));
    QSize resized;
    // The attempted resize to 1000 × 700 is ignored, because minimum and maximum are both 744 ×
    // 470.
    boxes.Then([&](QWidget* viewer) {
        viewer->resize(1000, 700);
        resized = viewer->size();
        viewer->close();
    });
    modal->ShowModal();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(resized, QSize(744, 470));
    EXPECT_EQ(modal->minimumSize(), QSize(744, 470));
    EXPECT_EQ(modal->maximumSize(), QSize(744, 470));
    EXPECT_FALSE(modal->windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(Viewer, StoredTemplateIndexIsCheckedAndWrittenBackOnClose) {
    const struct {
        QString stored;
        int index;
    } cases[] = {{"1", 1}, {"-3", 0}, {"ab", 0}, {"5", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        IniWriteString(IniFileName, SearchIniSection, "PrintTemplate", c.stored);
        TFrmSubdist2Search* v = open();
        EXPECT_EQ(PART(v, ChkTemplate)->currentIndex(), c.index);
        // Close defers the delete; flushing it makes the settings write happen before they are
        // read back.
        v->Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(IniReadString(IniFileName, SearchIniSection, "PrintTemplate", "x"),
                  QString::number(c.index));
    }
}

TEST_F(Viewer, ChainStoreUnitKeepsItsDepartmentWhenTheScreenIsCleared) {
    // dwlx 02 with dybm 0101 fixes the department, so even the start query carries 0101 and
    // clearing the screen keeps it.
    setParam("dwlx", "02");
    setParam("dybm", "0101");
    fake.On(CoorDisp::QueryBill, bqkLastBill, QString(), TFakeAnswer::Ok(QStringLiteral("0")));
    boxes.Then(TModalDriver::Accept());
    TFrmSubdist2Search* v = open();
    EXPECT_EQ(lastCommand(bqkLastBill), "202412\t0101\t\t");
    v->ClearBill();
    EXPECT_EQ(HEAD(v, edtbmbm)->text(), "0101");
    EXPECT_EQ(v->Navigator().FDepartment.FBmbm, "0101");
}

TEST_F(Viewer, ASettingsWriteThatFailsOnCloseIsReportedOnceAndTheFormClosesAnyway) {
    // Must stay alive during the check, as it is what makes the settings write fail.
    TUnwritableIni ini;
    TUnwritableIni::ExpectCloseReportedOnce(open(), boxes, sink);
}

TEST_F(Viewer, ABillReachesTheGridInOneNotificationWithTheSameCells) {
    TFrmSubdist2Search* v = open();
    ASSERT_NE(v, nullptr);
    TAdvColumnGrid* g = PART(v, sgdInput);
    QStringList before;
    for (int r = 1; r <= 2; ++r)
        for (int c = 0; c < g->ColCount(); ++c)
            before << g->Cells(c, r);
    int notices = 0;
    // Counts the model's change signals while the same two lines are loaded again under bill 2.
    QObject::connect(g->model(), &QAbstractItemModel::dataChanged, [&] { ++notices; });
    QObject::connect(g->model(), &QAbstractItemModel::modelReset, [&] { ++notices; });
    ASSERT_TRUE(v->LoadBill(QStringLiteral("0000000002"), QStringLiteral("0101")));
    EXPECT_LE(notices, 3) << "not one per cell";
    QStringList after;
    for (int r = 1; r <= 2; ++r)
        for (int c = 0; c < g->ColCount(); ++c)
            after << g->Cells(c, r);
    // The bill number is the only difference between the two loads, so it is mapped back before
    // comparing.
    after.replaceInStrings(QStringLiteral("0000000002"), QStringLiteral("0000000003"));
    EXPECT_EQ(after, before) << "the same lines show the same cells";
}

TEST_F(Viewer, MonthCommandKeepsTheDepartmentOfTheBillItLoads) {
    // No bill at start: the screen holds no department when the month is chosen.
    fake.On(CoorDisp::QueryBill, bqkLastBill, QString(), TFakeAnswer::Ok(QStringLiteral("0")));
    fake.On(CoorDisp::QueryBill, bqkLastBillOfMonth, QString(),
            TFakeAnswer::Ok(QStringLiteral("0000000002")));
    // The next answer "0" only ends the walk; the test checks the command it sent.
    fake.On(CoorDisp::QueryBill, bqkNextBill, QString(), TFakeAnswer::Ok(QStringLiteral("0")));
    boxes.Then(TModalDriver::Accept());
    TFrmSubdist2Search* v = open();
    ASSERT_EQ(v->Navigator().FDepartment.FBmbm, "");
    boxes.Then([](QWidget* dialog) {
        dialog->findChild<QComboBox*>()->setCurrentIndex(1);
        TModalDriver::Accept()(dialog);
    });
    PART(v, btnYM)->click();
    // The month command loads bill 2, and its lines supply the department 0101 that was missing.
    ASSERT_EQ(v->Navigator().FBillNo, "0000000002");
    EXPECT_EQ(HEAD(v, edtbmbm)->text(), "0101");
    EXPECT_EQ(v->Navigator().FDepartment.FBmbm, "0101");
    boxes.Then(TModalDriver::Accept());
    QTest::keyClick(PART(v, sgdInput), Qt::Key_F11);
    EXPECT_EQ(lastCommand(bqkNextBill), "202411\t0101\t0000000002\t");
}

TEST_F(Viewer, LinePanelNamesBothLatestPrices) {
    TFrmSubdist2Search* v = open();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(LINE(v, L18)->text(), "最后进价(无税/含税)");
    // The label's text must fit its width and stay left of the price fields, which end before L19.
    EXPECT_LE(LINE(v, L18)->fontMetrics().horizontalAdvance(LINE(v, L18)->text()), LINE(v, L18)->width());
    EXPECT_LE(LINE(v, L18)->geometry().right(), LINE(v, edtwszhjj_)->geometry().left());
    EXPECT_LE(LINE(v, edthszhjj_)->geometry().right(), LINE(v, L19)->geometry().left());
}

TEST_F(Viewer, LinePanelRightPartKeepsItsPlaceUntilTheViewerIsNarrow) {
    TFrmSubdist2Search* v = open();
    ASSERT_NE(v, nullptr);
    auto* lines = LINE(v, edthjsl_)->parentWidget();
    ASSERT_EQ(lines->objectName(), "pnlBRight");
    // The right part keeps x 580 while the panel is at least 580 plus its width; 30 pixels
    // narrower, it moves 30 to the left, to 550.
    const int right = 580 + lines->width();
    for (const auto& [width, left] : {std::pair{900, 580}, {right, 580}, {right - 30, 550}}) {
        v->PanelMain()->resize(width, 600);
        ASSERT_EQ(PART(v, PanelB)->width(), width);
        EXPECT_EQ(lines->pos(), QPoint(left, 0)) << width;
    }
}

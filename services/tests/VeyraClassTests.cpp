/*
 * Unit tests for TVeyraClass against a scripted fake server. They check how the database kind
 * reported at construction picks the dialect words, and when a warning box appears. They also
 * check what a new service holds: one server reference, its owner window, and a hidden,
 * row-selecting list view that is made lazily and only once. The last test checks how boxes and
 * the list view behave once the owner form is deleted. Each test scripts the fake with On before
 * building the service, and queues box handlers on a TModalDriver with Then before the call that
 * shows a box.
 */
#include "UnitVeyraClass.h"

#include "FakeServer.h"
#include "Forms.h"
#include "ListView.h"
#include "ModalDriver.h"
#include "global.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// The dialect words that tell the three kinds apart.
QString DialectWords(const TDbDialect& dialect) {
    // Joins both words around a bar so one comparison checks the pair. For the Db2 expectation "
    // BEGIN ATOMIC |", BeginAtomic is " BEGIN ATOMIC " and Begin is empty.
    return dialect.BeginAtomic + QLatin1Char('|') + dialect.Begin;
}
// SQL Server carries only a Begin word, Db2 only a BeginAtomic word, and any other kind neither.
QString DialectWordsOf(TDbKind kind) {
    switch (kind) {
    case dkSqlServer:
        return QStringLiteral("| Begin ");
    case dkDb2:
        return QStringLiteral(" BEGIN ATOMIC |");
    default:
        return QStringLiteral("|");
    }
}

} // namespace

// Each case holds the scripted answer to GetDatabaseType, the kind the service must then report,
// the dialect whose words it must use, and whether exactly one warning box must be shown.
TEST(VeyraClass, DatabaseKindSetsTheDialectWords) {
    struct Case {
        TFakeAnswer answer;
        QString kind;
        TDbKind dialect;
        bool warns;
    } cases[] = {
        {TFakeAnswer::Ok(QStringLiteral("DB2")), QStringLiteral("DB2"), dkDb2, false},
        {TFakeAnswer::Ok(QStringLiteral("SQLSERVER")), QStringLiteral("SQLSERVER"), dkSqlServer, false},
        // Compared with case: a lower-case kind is kept as reported, and is not SQL Server.
        {TFakeAnswer::Ok(QStringLiteral("db2")), QStringLiteral("db2"), dkDb2, false},
        // A failed call, or an answer that is no text, works on as SQL Server.
        {TFakeAnswer::Throws(QStringLiteral("断开")), QStringLiteral("SQLSERVER"), dkSqlServer, true},
        {TFakeAnswer::Ok(QStringList{QStringLiteral("DB2")}), QStringLiteral("SQLSERVER"), dkSqlServer, true},
    };
    // Every case builds a fresh fake, context and driver, so calls and boxes from one case cannot
    // reach the next.
    for (const Case& c : cases) {
        // Labels any failure with the expected kind and the answer's How value, since two cases
        // share the kind SQLSERVER.
        SCOPED_TRACE(c.kind.toStdString() + " " + std::to_string(int(c.answer.How)));
        TFakeServer fake;
        TModuleContext context;
        // Scripted before the service exists because the kind is read while constructing:
        // DatabaseKind is checked right after, with no further call.
        fake.On(CoorDisp::GetDatabaseType, c.answer);
        TModalDriver driver;
        // The warning is modal, so an Accept is queued to close it; with nothing queued the
        // non-warning cases expect a count of 0.
        if (c.warns)
            driver.Then(TModalDriver::Accept());

        context.Server = ICoorDisp(&fake);
        // An owner handle of 0 stands for the application window, as the next test shows.
        TVeyraClass service(context, 0);
        EXPECT_EQ(service.DatabaseKind(), c.kind);
        EXPECT_EQ(DialectWords(service.Dialect()), DialectWordsOf(c.dialect));
        // An ASSERT, so Last is never read when no box was recorded.
        ASSERT_EQ(driver.Count(), c.warns ? 1 : 0);
        if (c.warns) {
            EXPECT_EQ(driver.Last().Text, QStringLiteral("获取数据库类型失败!"));
            EXPECT_EQ(driver.Last().Caption, QStringLiteral("警告"));
            EXPECT_EQ(driver.Last().Icon, QStringLiteral("warning"));
            EXPECT_EQ(driver.Last().Buttons, QStringList({QStringLiteral("确定")}));
        }
    }
}

// Application.Handle is pointed at a test widget so the meaning of owner 0 can be compared against
// a known handle, and it is put back at the end.
TEST(VeyraClass, CreationStateAndOwnership) {
    QWidget appWindow;
    const HWND savedApp = Application.Handle;
    Application.Handle = WindowHandle(&appWindow);
    TFakeServer fake;
    fake.On(CoorDisp::GetDatabaseType, TFakeAnswer::Ok(QStringLiteral("SQLSERVER")));
    {
        // Held in an inner block so both services are destroyed before the reference count is
        // checked after it.
        TVeyraClass service(TModuleContext(ICoorDisp(&fake)), 0);
        // Counted before forForm exists, which takes a reference of its own.
        EXPECT_EQ(fake.RefCount(), 1) << "the service holds one reference";
        EXPECT_EQ(service.OwnerHandle(), Application.Handle) << "0 stands for the application's window";
        ASSERT_TRUE(service.ListView());
        EXPECT_TRUE(service.ListView()->isHidden());
        EXPECT_EQ(service.ListView()->selectionBehavior(), QAbstractItemView::SelectRows);
        EXPECT_EQ(service.DrillLevel(), 0);
        // Construction alone makes exactly one server call, the database type query.
        EXPECT_EQ(fake.Calls.size(), 1);

        QWidget form;
        // A non-zero owner handle is kept exactly as given.
        TVeyraClass forForm(TModuleContext(ICoorDisp(&fake)), WindowHandle(&form));
        EXPECT_EQ(forForm.OwnerHandle(), WindowHandle(&form));
    }
    EXPECT_EQ(fake.RefCount(), 0) << "the reference is released with the service";
    Application.Handle = savedApp;
}

// Opening a form builds no list view: it is made when a list first needs one, and only once.
TEST(VeyraClass, TheListViewIsMadeWhenAListFirstNeedsIt) {
    TFakeServer fake;
    fake.On(CoorDisp::GetDatabaseType, TFakeAnswer::Ok(QStringLiteral("SQLSERVER")));
    // Counts every live TListView in the application, so a new one shows as a difference from the
    // count taken first.
    const auto lists = [] {
        int n = 0;
        for (QWidget* w : QApplication::allWidgets())
            n += qobject_cast<TListView*>(w) != nullptr;
        return n;
    };
    // Taken before construction because other tests may leave list views alive.
    const int before = lists();
    TVeyraClass service(TModuleContext(ICoorDisp(&fake)), 0);
    EXPECT_EQ(lists(), before);
    EXPECT_FALSE(service.ListOpen());
    TListView* list = service.ListView();
    ASSERT_TRUE(list);
    // A second call returns the same pointer and the count rises by exactly one.
    EXPECT_EQ(service.ListView(), list);
    EXPECT_EQ(lists(), before + 1);
}

// A form that goes before its service takes neither the service's boxes nor its list view down.
TEST(VeyraClass, OwnerWindowGoneLeavesBoxesUnownedAndTheListViewIsFreedOnce) {
    TFakeServer fake;
    // Only RunQuery is scripted, and it fails, so each CheckDeptGoods call returns CheckFailed and
    // shows an error box.
    fake.On(CoorDisp::RunQuery, TFakeAnswer::Failed({QStringLiteral("表不存在")}));
    // Made on the heap so it can be deleted while the service is still alive.
    auto* form = new QWidget;
    TVeyraClass service(TModuleContext(ICoorDisp(&fake)), WindowHandle(form));

    QWidget* owner = form;
    QStringList boxOwners;
    TModalDriver driver;
    // Records each box's parent as form, none or other, then accepts the box so the call returns.
    auto noteOwner = [&](QWidget* box) {
        QWidget* parent = box->parentWidget();
        boxOwners << (!parent ? "none" : parent == owner ? "form" : "other");
        TModalDriver::Accept()(box);
    };
    driver.Then(noteOwner);
    EXPECT_EQ(service.CheckDeptGoods(QStringLiteral("G1"), QStringLiteral("01"), QString()),
              TVeyraClass::CheckFailed);
    // Reparenting makes deleting the form delete the list view; the service must then report null
    // rather than delete it a second time.
    service.ListView()->setParent(form);
    delete form;
    // Cleared after the delete so a later widget at the freed address is never taken for the form.
    owner = nullptr;
    EXPECT_EQ(service.ListView(), nullptr) << "the form took the list view with it";
    driver.Then(noteOwner);
    EXPECT_EQ(service.CheckDeptGoods(QStringLiteral("G1"), QStringLiteral("01"), QString()),
              TVeyraClass::CheckFailed);

    // The box shown before the delete was parented to the form; the one after has no parent.
    ASSERT_EQ(driver.Count(), 2);
    EXPECT_EQ(driver.Records()[1].Text, QStringLiteral("取部门商品对照时出错！"));
    EXPECT_EQ(boxOwners, QStringList({"form", "none"}));
}

// The entry form on the reference host's sample database, in both SQL dialects.
#include "Forms.h"
#include "HostServer.h"
#include "MessageSink.h"
#include "ModalDriver.h"
#include "Subdist2Exports.h"
#include "UnitSubdistInput.h"
#include "global.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// SampleDay seeds both the sample database and the server clock, which is why the posting date box
// is expected to read 2024-03-15.
const QDate SampleDay(2024, 3, 15);

// Each test runs once for each dialect name given to the instantiation at the end, and that name
// is passed to THostServer::Open.
class InputOnHost : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("sample.db"));
        // The database must exist before the server opens it, and the fixed clock and operator
        // make the dates and the maker shown by the form the same on every run.
        CreateSampleDatabase(path, SampleDay);
        server = THostServer::Open(path, QLatin1String(GetParam()));
        server->SetClock(QDateTime(SampleDay, QTime(10, 30)));
        server->SetOperator(QStringLiteral("0001"));
        // The ini file is removed before and after each test so that settings written during one
        // run cannot change the next.
        QFile::remove(IniFilePath(IniFileName, QString()));
        container.resize(1000, 640);
        // The container must be shown and active before the form is embedded, so that simulated
        // keys reach the boxes; SetUp fails if it never becomes active.
        container.show();
        container.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&container));
    }
    void TearDown() override {
        // form is a QPointer, so it is null if the form has already been deleted, and Close is
        // only called on a live form.
        if (form)
            form->Close();
        FinalizeBaseFormUnit();
        // Destroys objects queued by deleteLater during closing and finalization while the test is
        // still running.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QFile::remove(IniFilePath(IniFileName, QString()));
        // Every message box the driver met without a scripted answer fails the test here.
        EXPECT_EQ(boxes.Unexpected(), 0);
    }
    void Open() {
        const unsigned char user[] = {4, '0', '0', '0', '1'};
        GetVeyraFormInput(HWND(1), WindowHandle(&sink), user, WindowHandle(&container), server.get());
        // The form is created through the exported entry point; processing events lets it appear
        // before the global form pointer is captured.
        QCoreApplication::processEvents();
        form = FrmSubdist2Input;
    }
    // Returns null when no box has that name, and the tests dereference the result directly, so
    // every name they use must exist on the form.
    QLineEdit* Box(const char* name) const { return form->findChild<QLineEdit*>(QLatin1String(name)); }
    void TypeAndEnter(QWidget* box, const QString& text) {
        // Focus comes first so that both the typed text and the Return, which triggers the box's
        // check, go to this box.
        box->setFocus();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }

    QTemporaryDir dir;
    TComPtr<THostServer> server;
    TModalDriver boxes;
    TMessageSink sink;
    QWidget container;
    QPointer<TFrmSubdist2Input> form;
};

} // namespace

TEST_P(InputOnHost, StartsOnTheSampleDatabaseAndTakesTheHeader) {
    Open();
    ASSERT_TRUE(form);
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(Box("edtdjh")->text().size(), 10);
    EXPECT_FALSE(IsNoBill(Box("edtdjh")->text()));
    EXPECT_EQ(Box("edtnbgysbm")->text(), QStringLiteral("199"));
    EXPECT_EQ(Box("edtnbgysmc")->text(), QStringLiteral("总部内部供应商"));
    EXPECT_EQ(Box("edtRzrq")->text(), QStringLiteral("2024-03-15"));

    // A waybill number of a purchase acceptance (type 3) is reported; one of a bill of this kind is not.
    boxes.Then(TModalDriver::Accept());
    // The first waybill number raises one box, which the queued Accept answers; the count proves
    // it was exactly one.
    TypeAndEnter(Box("edtYhdh"), QStringLiteral("YH20240309"));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().Text, QStringLiteral("YH20240309运货单号已经存在!"));
    // keyClicks appends, so the box is cleared before the second number is typed.
    Box("edtYhdh")->clear();
    TypeAndEnter(Box("edtYhdh"), QStringLiteral("YH20240301"));
    // The count stays at one, so the second number raised no box.
    EXPECT_EQ(boxes.Count(), 1);

    // A single supplier leaf is taken at once.
    TypeAndEnter(Box("edtGysbm"), QStringLiteral("101"));
    // With only one matching leaf the form takes the supplier directly, so no picker box appears
    // and the count stays at one.
    EXPECT_EQ(form->FSupplier.FCsbm, QStringLiteral("101"));
    EXPECT_EQ(Box("edtGyszjf")->text(), QStringLiteral("HLSP"));
    EXPECT_EQ(form->findChild<QPlainTextEdit*>(QStringLiteral("meoGysmc"))->toPlainText(),
              QStringLiteral("华联食品有限公司"));
    EXPECT_EQ(boxes.Count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Dialects, InputOnHost, ::testing::Values("SQLSERVER", "DB2"));

/*
 * Tests the four exported entry points that open the bill forms inside a host-supplied container,
 * each through the same fake server. SetUp shows the container and scripts the start-up answers.
 * open() then calls an export with a fixed application handle, the sink (or another widget) as the
 * window to notify, a length-prefixed operator code, the container and the fake server. The tests
 * check four things: the host values each form records, how the operator bytes are read, how a
 * second call replaces the shared host values and server reference, and where close notices go.
 * TearDown releases the module's state so reference counts start from zero in the next test.
 */
#include "Subdist2Exports.h"

#include "FakeServer.h"
#include "Forms.h"
#include "InputStartAnswers.h"
#include "MessageSink.h"
#include "ModalDriver.h"
#include "ModifyStartAnswers.h"
#include "UnitSubdistBillSearch.h"
#include "UnitSubdistInput.h"
#include "UnitSubdistModify.h"
#include "UnitSubdistSearch.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// Length-prefixed string: one leading byte holds the size, then the bytes follow; e.g. "001"
// becomes 0x03 '0' '0' '1'. The single byte can state at most 255, the longest code the tests
// pass.
QByteArray shortString(const QByteArray& bytes) {
    return char(bytes.size()) + bytes;
}

class Exports : public ::testing::Test {
protected:
    void SetUp() override {
        // The container's size is what each form's main panel is expected to take on.
        container.resize(700, 420);
        container.show();
        // Every form starts: the viewer and the editing form find the period's last bill.
        AnswerModifyStart(fake);
    }
    // Finalizing the base form unit drops the reference the module keeps to the last server.
    // Flushing deferred deletions destroys closed forms, so their services release their
    // references before the next test.
    void TearDown() override {
        EXPECT_EQ(boxes.Unexpected(), 0);
        FinalizeBaseFormUnit();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The notify window defaults to the sink, so close notices are counted there unless a test
    // passes its own window.
    void open(TGetVeyraFormProc proc, const QByteArray& user = shortString("001"),
              QWidget* notify = nullptr) {
        proc(HWND(4711), WindowHandle(notify ? notify : &sink),
             reinterpret_cast<const unsigned char*>(user.constData()), WindowHandle(&container), &fake);
    }
    TFakeServer fake;
    TModalDriver boxes;
    TMessageSink sink;
    QWidget container;
};

} // namespace

// Application.Handle is set to 99 before each open, so the check after it shows what each export
// writes. Entry and query are expected to store the passed handle; modify and bill search are
// expected to leave 0. None may leave the 99.
TEST_F(Exports, HostValuesAndTheApplicationHandleOfEachForm) {
    struct Case {
        TGetVeyraFormProc proc;
        std::function<TFrmBase*()> form;
        QString caption;
        HWND appHandle;
    } cases[] = {
        {GetVeyraFormInput, [] { return FrmSubdist2Input.data(); }, QStringLiteral("代配单录入"), 4711},
        {GetVeyraFormSearch, [] { return FrmSubdist2Search.data(); }, QStringLiteral("代配单查询"), 4711},
        {GetVeyraFormModify, [] { return FrmSubdist2Modify.data(); }, QStringLiteral("代配单修改"), 0},
        {GetVeyraFormBillSearch, [] { return FrmSubdist2BillSearch.data(); },
         QStringLiteral("代配单明细查询"), 0},
    };
    for (const Case& c : cases) {
        Application.Handle = 99;
        open(c.proc);
        TFrmBase* form = c.form();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->Caption(), c.caption);
        EXPECT_EQ(form->parentWidget(), &container);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->PanelMain()->size(), container.size());
        EXPECT_EQ(Application.Handle, c.appHandle) << c.caption.toStdString();
        EXPECT_EQ(form->Context().AppHandle, HWND(4711));
        EXPECT_EQ(form->Context().Server.Server(), &fake);
        EXPECT_EQ(form->Context().OperatorCode, QStringLiteral("001"));
        form->Close();
    }
    // Closing each of the four forms is expected to post exactly one close notice to the sink.
    EXPECT_EQ(sink.Count(WM_FORMCLOSED), 4);
}

// opened() reads the modify form's context after each call, so every open is checked against the
// latest form. An empty prefix yields an empty code, and a 255-byte code keeps all 255 characters.
// The byte pairs decode as code page 936 rather than Latin-1.
TEST_F(Exports, OperatorCodeIsAShortStringInCodePage936) {
    const auto opened = [] { return FrmSubdist2Modify->Context().OperatorCode; };
    open(GetVeyraFormModify, shortString(QByteArray()));
    EXPECT_EQ(opened(), QString());
    const QByteArray longCode(255, 'x');
    open(GetVeyraFormModify, shortString(longCode));
    EXPECT_EQ(opened().size(), 255);
    open(GetVeyraFormModify, shortString(QByteArray("\xd5\xc5\xc8\xfd"))); // 张三
    EXPECT_EQ(opened(), QString::fromUtf8("张三"));
}

TEST_F(Exports, TwoFormsShareTheLatestHostValuesAndEachNotifiesTheLatestWindowOnce) {
    TFakeServer otherServer;
    AnswerModifyStart(otherServer);
    TMessageSink second;
    open(GetVeyraFormInput, shortString("001"));
    QPointer<TFrmSubdist2Input> first = FrmSubdist2Input;
    // The fake's count minus the one reference the module itself holds is what the first form's
    // services hold.
    const int firstFormsReferences = fake.RefCount() - 1;
    {
        const QByteArray user = shortString("002");
        GetVeyraFormInput(HWND(4712), WindowHandle(&second),
                          reinterpret_cast<const unsigned char*>(user.constData()), WindowHandle(&container),
                          &otherServer);
    }
    ASSERT_TRUE(first && FrmSubdist2Input);
    EXPECT_NE(first.data(), FrmSubdist2Input.data());

    // The last call's values hold for both forms, the first one included.
    for (TFrmBase* form :
         {static_cast<TFrmBase*>(first.data()), static_cast<TFrmBase*>(FrmSubdist2Input.data())}) {
        EXPECT_EQ(form->Context().OperatorCode, QStringLiteral("002"));
        EXPECT_EQ(form->Context().AppHandle, HWND(4712));
        EXPECT_EQ(form->Context().Server.Server(), &otherServer);
    }
    // After the second call the module has let go of the first server, so only the first form's
    // own references remain on it.
    EXPECT_EQ(fake.RefCount(), firstFormsReferences)
        << "the module let the first server go; the first form's "
           "services keep theirs";
    // The second form's services are expected to take as many references as the first form's, plus
    // one for the module.
    EXPECT_EQ(otherServer.RefCount(), 1 + firstFormsReferences) << "the module holds one reference";

    // Closing the first form notifies the second call's window, because the module keeps only the
    // latest notify target.
    first->Close();
    EXPECT_EQ(sink.Count(WM_FORMCLOSED), 0);
    EXPECT_EQ(second.Count(WM_FORMCLOSED), 1) << "the notification goes to the window of the latest call";
    FrmSubdist2Input->Close();
    EXPECT_EQ(second.Count(WM_FORMCLOSED), 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Once both forms are deleted no reference to the first server remains, while the module still
    // holds one to the second until finalized.
    EXPECT_EQ(fake.RefCount(), 0);
    EXPECT_EQ(otherServer.RefCount(), 1) << "kept until the next call or the unload";
    FinalizeBaseFormUnit();
    EXPECT_EQ(otherServer.RefCount(), 0);
}

/*
 * Tests the base form and the shared-name reader. The reader's test copies bytes into a named file
 * mapping and checks what lands in SharedMapText. The form tests cover four behaviours: a window
 * message sizes the main panel, the form fills its parent, closing notifies the host's window once
 * and frees the form, and creation takes the host's application handle. HostMapping creates the
 * mapping before OpenSharedName runs and removes it afterwards, so each case starts from a known
 * mapping.
 */
#include "UnitBaseForm.h"

#include "FileMapping.h"
#include "Forms.h"
#include "MessageSink.h"

#include <QCoreApplication>
#include <QPointer>
#include <cstring>
#include <gtest/gtest.h>
#include <utility>

namespace {

// Creates the host's mapping with the given bytes for the duration of a test.
struct HostMapping {
    // Any leftover mapping of the same name is unlinked first so stale bytes cannot be read. The
    // mapping is 64 bytes, so the bytes copied in must fit within that.
    explicit HostMapping(const QByteArray& bytes) {
        UnlinkFileMapping(SharedMapName);
        handle = CreateFileMappingA(SharedMapName, 64);
        view = MapViewOfFile(handle, FILE_MAP_ALL_ACCESS, 0, 0, 0);
        std::memcpy(view, bytes.constData(), size_t(bytes.size()));
    }
    // Releases in reverse order of acquisition: the view, then the handle, then the name.
    ~HostMapping() {
        UnmapViewOfFile(view);
        CloseHandle(handle);
        UnlinkFileMapping(SharedMapName);
    }
    HANDLE handle;
    void* view;
};

} // namespace

TEST(SharedName, ReadsAtMostThreeCharactersUpToAZeroByte) {
    struct Case {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {QByteArray("AB\0Z", 4), QStringLiteral("AB")},
        {QByteArray("\0AB", 3), QString()},
        {QByteArray("ABCDE", 5), QStringLiteral("ABC")},
    };
    // Each case presets SharedMapText to "old" so an untouched result cannot pass by accident. For
    // example, "ABCDE" gives "ABC" because at most three characters are read, and "\0AB" gives an
    // empty string because the zero byte comes first. The handle OpenSharedName leaves open is
    // closed and zeroed so the next case starts clean.
    for (const Case& c : cases) {
        HostMapping mapping(c.bytes);
        SharedMapText = QStringLiteral("old");
        EXPECT_TRUE(OpenSharedName(0));
        EXPECT_EQ(SharedMapText, c.text);
        EXPECT_EQ(SharedMapView, nullptr) << "the view is unmapped once read";
        CloseHandle(SharedMapHandle);
        SharedMapHandle = 0;
    }
    // With no mapping under the name, OpenSharedName returns false and leaves both the text and
    // the handle as they were.
    UnlinkFileMapping(SharedMapName);
    SharedMapText = QStringLiteral("kept");
    EXPECT_FALSE(OpenSharedName(0)) << "a missing mapping is silent";
    EXPECT_EQ(SharedMapText, QStringLiteral("kept"));
    EXPECT_EQ(SharedMapHandle, 0);
}

TEST(BaseForm, ResizeMessageSizesPanelMainAndTheFormFillsItsParent) {
    QWidget container;
    container.resize(640, 480);
    container.show();
    // The form is created inside a 640×480 container and must cover the container's whole rect at
    // once.
    auto* form = TFrmBase::Create<TFrmBase>(TModuleContext(), &container);
    EXPECT_EQ(form->geometry(), container.rect());
    // The WParam 300 becomes the panel's height and the LParam 500 its width, as the next two
    // checks show.
    SendMessageA(WindowHandle(form), WM_RESIZEMAINPANEL, 300, 500);
    EXPECT_EQ(form->PanelMain()->height(), 300);
    EXPECT_EQ(form->PanelMain()->width(), 500);
    // Resizing the container resizes the form but leaves the panel at the size the message gave.
    container.resize(800, 600);
    EXPECT_EQ(form->size(), QSize(800, 600)) << "the form stays aligned to its parent";
    EXPECT_EQ(form->PanelMain()->size(), QSize(500, 300));
}

TEST(BaseForm, CloseNotifiesTheHostOnceAndFreesTheForm) {
    TMessageSink sink;
    TModuleContext context;
    context.NotifyWindow = WindowHandle(&sink);
    QPointer<TFrmBase> form = TFrmBase::Create<TFrmBase>(context, nullptr);
    form->show();
    // Three closes, two through Close and one through Qt's close, must still produce a single
    // WM_FORMCLOSED at the sink.
    form->Close();
    form->Close();
    form->close(); // the window's own close path ends in the same handler
    EXPECT_EQ(sink.Count(WM_FORMCLOSED), 1);
    // Deletion is deferred, so posted DeferredDelete events must be flushed before the QPointer
    // can show that the form is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}

TEST(BaseForm, ACloseHandlerThatRaisesLeavesTheFormOpenAndClosable) {
    // Throws from the first FormClose only: std::exchange clears the flag as it reads it, so the
    // second close runs the base handler.
    struct FailingOnce : TFrmBase {
        void FormClose(TCloseAction& action) override {
            if (std::exchange(fail, false))
                throw Exception(QStringLiteral("无法写入文件"));
            TFrmBase::FormClose(action);
        }
        bool fail = true;
    };
    TMessageSink sink;
    TModuleContext context;
    context.NotifyWindow = WindowHandle(&sink);
    QPointer<TFrmBase> form = TFrmBase::Create<FailingOnce>(context);
    form->show();
    // The exception escapes Close, and the form must stay visible without notifying the host; the
    // next Close then succeeds and notifies once.
    EXPECT_THROW(form->Close(), Exception);
    EXPECT_TRUE(form->isVisible());
    form->Close();
    EXPECT_EQ(sink.Count(WM_FORMCLOSED), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}

TEST(BaseForm, CreationTakesTheHostApplicationHandle) {
    TModuleContext context;
    context.AppHandle = 1234;
    // Application.Handle is cleared before the check so it sees the value creation sets, and
    // cleared again after so later tests start from 0.
    Application.Handle = 0;
    std::unique_ptr<TFrmBase> form(TFrmBase::Create<TFrmBase>(context, nullptr));
    EXPECT_EQ(Application.Handle, HWND(1234));
    Application.Handle = 0;
}

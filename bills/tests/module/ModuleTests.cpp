// The module as the host sees it: a shared library with four exports and nothing else of ours.
#include "FakeServer.h"
#include "HostAbi.h"
#include "InputStartAnswers.h"
#include "MessageSink.h"
#include "ModalDriver.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QProcess>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The order matters: each export is paired by index with the form class it is expected to create.
const char* const Exports[] = {"GetVeyraFormBillSearch", "GetVeyraFormSearch", "GetVeyraFormModify",
                               "GetVeyraFormInput"};

} // namespace

TEST(Module, ExportsOnlyTheFourFormFunctions) {
    QProcess nm;
    // nm -D --defined-only lists the dynamic symbols the library defines.
    nm.start(QStringLiteral("nm"),
             {QStringLiteral("-D"), QStringLiteral("--defined-only"), QStringLiteral(SUBDIST2_MODULE)});
    ASSERT_TRUE(nm.waitForFinished(30000));
    QStringList symbols;
    for (const QByteArray& line : nm.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        // A symbol line has three fields (address, type, name), so lines with any other field
        // count are dropped.
        if (parts.size() == 3)
            symbols << QString::fromLatin1(parts[2]);
    }
    // Sorting makes the check independent of nm's output order; the expected list is already
    // sorted.
    symbols.sort();
    EXPECT_EQ(symbols, QStringList({"GetVeyraFormBillSearch", "GetVeyraFormInput", "GetVeyraFormModify",
                                    "GetVeyraFormSearch"}));
}

TEST(Module, EachExportEmbedsItsFormInTheContainer) {
    QLibrary module(QStringLiteral(SUBDIST2_MODULE));
    ASSERT_TRUE(module.load()) << module.errorString().toStdString();
    // Outlives the module's reference: the module releases it only when it is unloaded.
    auto owned = std::make_unique<TFakeServer>();
    TFakeServer& fake = *owned;
    // Scripts the fake's answers for the input form's start-up queries.
    AnswerInputStart(fake);
    TModalDriver boxes;

    TMessageSink sink;
    QWidget container;
    container.resize(720, 400);
    container.show();
    const unsigned char user[] = {3, '0', '0', '1'};
    const char* const classes[] = {"TFrmSubdist2BillSearch", "TFrmSubdist2Search", "TFrmSubdist2Modify",
                                   "TFrmSubdist2Input"};
    for (int i = 0; i < 4; ++i) {
        auto proc = reinterpret_cast<TGetVeyraFormProc>(module.resolve(Exports[i]));
        ASSERT_NE(proc, nullptr) << Exports[i];
        proc(WindowHandle(&container), WindowHandle(&sink), user, WindowHandle(&container), &fake);

        QWidget* form = nullptr;
        // The form is found among the container's direct children by class name and visibility.
        for (QWidget* w : container.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (QLatin1String(w->metaObject()->className()) == QLatin1String(classes[i]) && w->isVisible())
                form = w;
        ASSERT_NE(form, nullptr) << classes[i];
        // The embedded form must fill the container exactly, and so must its main panel.
        EXPECT_EQ(form->geometry(), container.rect());
        QWidget* panel = form->findChild<QWidget*>(QStringLiteral("PanelMain"));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->size(), container.size());

        // The third argument becomes the panel's height and the fourth its width, as the expected
        // QSize(500, 300) shows.
        SendMessageA(WindowHandle(form), WM_RESIZEMAINPANEL, 300, 500);
        EXPECT_EQ(panel->size(), QSize(500, 300));

        // Closed by the host, the bill forms ask their exit question first.
        const bool asks = i >= 2;
        const int shown = boxes.Count();
        if (asks)
            boxes.Then(TModalDriver::Click(QStringLiteral("是(Y)")));
        form->close();
        EXPECT_EQ(boxes.Count(), shown + (asks ? 1 : 0));
        // The sink's count accumulates, so after the i-th form closes it must have received i + 1
        // close messages.
        EXPECT_EQ(sink.Count(WM_FORMCLOSED), i + 1);
        // Destroys the closed form before the next export runs, and all four before the module
        // unloads and the reference count is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ASSERT_TRUE(module.unload()) << module.errorString().toStdString();
    EXPECT_EQ(fake.RefCount(), 0);
}

/*
 * Tests how TFlatEdit, TEdit and TAdvColumnGrid's in-place editor refuse control characters. Every
 * input route (typed keys, an input method commit, the paste shortcuts, the context menu, drag and
 * drop, and the selection clipboard where there is one) must be refused with one error message
 * shown while the entry is handled, leaving the text, change signals and stored cell value
 * untouched. TModalDriver answers each message and counts them, so a test queues the answers it
 * expects before provoking input. Further tests cover focus loss while the message is open, Return
 * queued right behind a refused paste, and texts set by the program that already contain control
 * characters.
 */
#include "AdvColumnGrid.h"
#include "Dialogs.h"
#include "FlatControls.h"
#include "ModalDriver.h"
#include "StandardControls.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// An ordinary letter followed by the control character U+0001; every route below enters this
// string.
const QString Refused = QStringLiteral("x\x01");

// A shown form with a flat edit box, a plain edit box and a column grid whose editor is open on a
// cell of 20 bytes.
struct GuardFixture {
    QWidget form;
    TFlatEdit* flat = new TFlatEdit(&form);
    TEdit* plain = new TEdit(&form);
    TAdvColumnGrid* grid = new TAdvColumnGrid(&form);

    GuardFixture() {
        auto* layout = new QVBoxLayout(&form);
        layout->addWidget(flat);
        layout->addWidget(plain);
        layout->addWidget(grid);
        grid->SetColCount(2);
        grid->Columns()[0]->SetEditLength(20);
        grid->SetRowCount(3);
        grid->SetEditing(true);
        grid->SetAlwaysShowEditor(true);
        form.resize(400, 300);
        form.show();
        form.activateWindow();
        // Focus and key delivery need an active window, so a failed wait is reported here rather
        // than as puzzling failures later.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        grid->setFocus();
        // Moves to the cell the tests address as Cells(0, 1); the editor must be open there for
        // InplaceEditor() to be the box under test.
        grid->MoveTo(0, 1);
        EXPECT_TRUE(grid->EditorOpen());
    }
};

void expectTheMessage(const TModalDriver& driver) {
    // Exactly one message must have been shown; the ASSERT returns from this helper before Last()
    // is read when there is none.
    ASSERT_EQ(driver.Count(), 1);
    EXPECT_EQ(driver.Last().Text, QStringLiteral("录入的数据有误!"));
    EXPECT_EQ(driver.Last().Caption, QStringLiteral("错误"));
    EXPECT_EQ(driver.Last().Icon, QStringLiteral("error"));
}

} // namespace

// However a control character comes in, the box refuses it before its text changes and says so at
// once: nothing reports a change, and a grid cell never holds it.
TEST(ControlCharacterGuard, EveryWayInIsRefusedBeforeTheBoxChanges) {
    GuardFixture f;
    const struct {
        const char* name;
        QLineEdit* box;
        // set writes the value the way the program would; stored reads it back from where it is
        // kept, which for the grid is the cell rather than the editor text.
        std::function<void(const QString&)> set;
        std::function<QString()> stored;
    } boxes[] = {
        {"flat edit", f.flat, [&](const QString& t) { f.flat->setText(t); }, [&] { return f.flat->text(); }},
        {"plain edit", f.plain, [&](const QString& t) { f.plain->setText(t); },
         [&] { return f.plain->text(); }},
        {"grid cell", f.grid->InplaceEditor(), [&](const QString& t) { f.grid->SetCells(0, 1, t); },
         [&] { return f.grid->Cells(0, 1); }},
    };
    std::vector<std::pair<const char*, std::function<void(QLineEdit*)>>> ways = {
        {"typed",
         [](QLineEdit* box) { QTest::sendKeyEvent(QTest::Click, box, Qt::Key_X, Refused, Qt::NoModifier); }},
        {"input method",
         [](QLineEdit* box) {
             QInputMethodEvent commit;
             commit.setCommitString(Refused);
             QApplication::sendEvent(box, &commit);
         }},
        {"Ctrl+V", [](QLineEdit* box) { QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier); }},
        {"Shift+Insert", [](QLineEdit* box) { QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier); }},
        {"context menu",
         [](QLineEdit* box) {
             // The menu is built fresh and deleted on scope exit; its Paste entry is found by
             // comparing the text before any tab (the shortcut part) with Qt's own translated
             // label, then triggered.
             const std::unique_ptr<QMenu> menu(box->createStandardContextMenu());
             for (QAction* item : menu->actions())
                 if (item->text().section(u'\t', 0, 0) == QLineEdit::tr("&Paste"))
                     item->trigger();
         }},
        {"drop",
         [](QLineEdit* box) {
             QMimeData dragged;
             dragged.setText(Refused);
             const QPoint at = box->rect().center();
             // The drop is preceded by a drag enter, as in a real drag, so the box gets the same
             // event order.
             QDragEnterEvent enter(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(box, &enter);
             QDropEvent drop(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(box, &drop);
         }},
    };
    // Middle-click paste exists only where the platform has a selection clipboard.
    if (QGuiApplication::clipboard()->supportsSelection())
        ways.emplace_back("middle click", [](QLineEdit* box) {
            QTest::mouseClick(box, Qt::MiddleButton, Qt::NoModifier, box->rect().center());
        });
    for (const auto& b : boxes) {
        for (const auto& [way, enter] : ways) {
            SCOPED_TRACE(testing::Message() << b.name << ", " << way);
            // Each run starts from the same one-character text with the cursor at its end and
            // nothing selected, and both clipboards hold the refused string.
            b.set(QStringLiteral("旧"));
            b.box->setFocus();
            b.box->end(false);
            QGuiApplication::clipboard()->setText(Refused);
            if (QGuiApplication::clipboard()->supportsSelection())
                QGuiApplication::clipboard()->setText(Refused, QClipboard::Selection);
            int changes = 0;
            // Counts textChanged so that any change, even one reverted right after, would be seen.
            const auto counting =
                QObject::connect(b.box, &QLineEdit::textChanged, b.box, [&changes] { ++changes; });
            TModalDriver driver;
            driver.Then(TModalDriver::Accept());
            enter(b.box);
            // Checked before events are processed: the message must already have been shown during
            // the entry itself, and the text never changed.
            EXPECT_EQ(driver.Count(), 1) << "told as it is refused";
            EXPECT_EQ(changes, 0);
            EXPECT_EQ(b.box->text(), QStringLiteral("旧"));
            // Queued work from the entry runs now; the stored value must still be the old one
            // afterwards.
            QCoreApplication::processEvents();
            QObject::disconnect(counting);
            expectTheMessage(driver);
            EXPECT_EQ(b.stored(), QStringLiteral("旧"));
            EXPECT_EQ(changes, 0);
        }
    }
}

// A refusal leaves nothing behind, though the message took the focus from the box while the box still
// held the refused edit: a key past the box's length is dropped without a word.
TEST(ControlCharacterGuard, ALengthRefusesQuietlyAfterARefusal) {
    GuardFixture f;
    // Three characters at most: the old character plus two more.
    f.flat->setMaxLength(3);
    f.flat->setText(QStringLiteral("旧"));
    f.flat->setFocus();
    TModalDriver driver;
    // While the message is up, the box is sent a focus-out, as a real dialog taking the focus
    // would cause, and only then is the message accepted.
    driver.Then([&f](QWidget* message) {
        QFocusEvent leaving(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(f.flat, &leaving);
        TModalDriver::Accept()(message);
    });
    QGuiApplication::clipboard()->setText(Refused);
    QTest::keyClick(f.flat, Qt::Key_V, Qt::ControlModifier);
    expectTheMessage(driver);
    // Only a and b fit in the length and c is dropped; the count stays at one, so the length limit
    // gives no message and the refusal left no pending edit behind.
    QTest::keyClicks(f.flat, QStringLiteral("abc"));
    QCoreApplication::processEvents();
    EXPECT_EQ(f.flat->text(), QStringLiteral("旧ab"));
    EXPECT_EQ(driver.Count(), 1);
}

// Return right behind a refused paste, in the same batch of input, finds the box as it was.
TEST(ControlCharacterGuard, ReturnAfterARefusedPasteSeesTheBoxUnchanged) {
    GuardFixture f;
    f.flat->setText(QStringLiteral("旧"));
    f.flat->setFocus();
    QStringList seen;
    TModalDriver driver;
    driver.Then(TModalDriver::Accept());
    // Records the text and the number of messages at the moment Return is handled.
    QObject::connect(f.flat, &QLineEdit::returnPressed, f.flat, [&] {
        seen << QStringLiteral("%1 after %2 message(s)").arg(f.flat->text()).arg(driver.Count());
    });
    QGuiApplication::clipboard()->setText(Refused);
    // Both keys are sent before events are processed, so Return arrives in the same batch as the
    // refused paste.
    QTest::keyClick(f.flat, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(f.flat, Qt::Key_Return);
    QCoreApplication::processEvents();
    // Exactly one entry: Return ran once, after the message, on the unchanged text.
    EXPECT_EQ(seen, QStringList{QStringLiteral("旧 after 1 message(s)")});
    EXPECT_EQ(f.flat->text(), QStringLiteral("旧"));
    expectTheMessage(driver);
}

// What the guard lets through: TAB, LF and CR, and every edit of a text the program put in with a
// control character, its undo and redo too; a control character of the user's own is still refused.
TEST(ControlCharacterGuard, AProgramTextWithAControlCharacterStaysEditable) {
    GuardFixture f;
    for (QLineEdit* box : {static_cast<QLineEdit*>(f.flat), f.grid->InplaceEditor()}) {
        SCOPED_TRACE(box == f.flat ? "flat edit" : "grid cell");
        box->setFocus();
        // Put in by the program, so the U+0002 it holds is accepted.
        box->setText(QStringLiteral("主机\x02"));
        box->end(false);
        // No answer is queued, and the count must stay zero throughout this first part.
        TModalDriver driver;
        QTest::keyClick(box, Qt::Key_A);
        EXPECT_EQ(box->text(), QStringLiteral("主机\x02"
                                              "a"));
        QTest::keyClick(box, Qt::Key_Backspace);
        // The two backspaces remove the typed a and the program's U+0002.
        QTest::keyClick(box, Qt::Key_Backspace);
        EXPECT_EQ(box->text(), QStringLiteral("主机"));
        // Undo must restore the text holding the control character; the expected result shows both
        // deletions undone in one step.
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(box->text(), QStringLiteral("主机\x02"
                                              "a"));
        // Redo's key differs per platform, so the first binding the platform defines is used.
        const QKeySequence redo = QKeySequence::keyBindings(QKeySequence::Redo).value(0);
        QTest::keySequence(box, redo);
        EXPECT_EQ(box->text(), QStringLiteral("主机"));
        // Undo back to the text ending in a before pasting the allowed TAB, LF and CR.
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        QGuiApplication::clipboard()->setText(QStringLiteral("\t\n\r"));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box->text(), QStringLiteral("主机\x02"
                                              "a\t\n\r"));
        QCoreApplication::processEvents();
        EXPECT_EQ(driver.Count(), 0);

        // From here a message is expected, so an answer is queued.
        driver.Then(TModalDriver::Accept());
        QGuiApplication::clipboard()->setText(QStringLiteral("\x02"));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box->text(), QStringLiteral("主机\x02"
                                              "a\t\n\r"));
        expectTheMessage(driver);
    }
    // The grid cell holds what was accepted in its editor, control characters included.
    EXPECT_EQ(f.grid->Cells(0, 1), QStringLiteral("主机\x02"
                                                  "a\t\n\r"));
}

/*
 * Records and drives modal windows in tests. An application-wide event filter notices each
 * top-level modal window being shown, and a zero-delay timer hands it to handle once the window's
 * own event loop runs. handle records the window through Describe, along with its place at show
 * time and now, then pops the next action queued by Then. With no action queued, the window is
 * counted as unexpected and dismissed with Esc, or closed if Esc leaves it visible. The static
 * helpers build the actions: they click a button by caption or send keys to the dialog's focus
 * widget.
 */
#include "ModalDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace {

// Removes every '&', so "&Yes" and "Yes" compare equal.
QString plain(QString caption) {
    caption.remove(QLatin1Char('&'));
    return caption;
}

QString iconName(QMessageBox::Icon icon) {
    switch (icon) {
    case QMessageBox::Information:
        return QStringLiteral("information");
    case QMessageBox::Warning:
        return QStringLiteral("warning");
    case QMessageBox::Critical:
        return QStringLiteral("error");
    case QMessageBox::Question:
        return QStringLiteral("question");
    default:
        return QString();
    }
}

QList<QPushButton*> visibleButtons(QWidget* dialog) {
    QList<QPushButton*> buttons;
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->isVisibleTo(dialog))
            buttons << b;
    // Display order is top to bottom, then left to right, by each button's position in dialog
    // coordinates; buttons at (10,200) and (90,200) sort by x, and one at (0,50) comes before
    // both.
    std::sort(buttons.begin(), buttons.end(), [dialog](QPushButton* a, QPushButton* b) {
        const QPoint pa = a->mapTo(dialog, QPoint(0, 0));
        const QPoint pb = b->mapTo(dialog, QPoint(0, 0));
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return buttons;
}

QRect placeOf(const QWidget* window) {
    return QRect(window->pos(), window->size());
}

} // namespace

TModalDriver::TModalDriver() {
    qApp->installEventFilter(this);
}

TModalDriver::~TModalDriver() {
    qApp->removeEventFilter(this);
}

void TModalDriver::Then(Action action) {
    FActions.push_back(std::move(action));
}

TModalDriver::Action TModalDriver::Click(const QString& buttonCaption) {
    return [buttonCaption](QWidget* dialog) {
        for (QPushButton* b : visibleButtons(dialog)) {
            if (plain(b->text()) == plain(buttonCaption)) {
                b->click();
                return;
            }
        }
        // With no matching caption the action falls back to Esc, as Reject does.
        qWarning("TModalDriver: no button \"%s\"; rejecting", qPrintable(buttonCaption));
        QTest::keyClick(dialog, Qt::Key_Escape);
    };
}

TModalDriver::Action TModalDriver::Key(int key, Qt::KeyboardModifiers modifiers) {
    return [key, modifiers](QWidget* dialog) {
        QWidget* target = QApplication::focusWidget();
        // Keys go to the focus widget only when it belongs to this dialog; otherwise they go to
        // the dialog itself.
        if (!target || target->window() != dialog)
            target = dialog;
        QTest::keyClick(target, Qt::Key(key), modifiers);
    };
}

TModalDriver::Action TModalDriver::Keys(const QString& text) {
    return [text](QWidget* dialog) {
        QWidget* target = QApplication::focusWidget();
        if (!target || target->window() != dialog)
            target = dialog;
        QTest::keyClicks(target, text);
    };
}

TModalDriver::Action TModalDriver::Accept() {
    return Key(Qt::Key_Return);
}

TModalDriver::Action TModalDriver::Reject() {
    return Key(Qt::Key_Escape);
}

TModalDriver::Action TModalDriver::Close() {
    return [](QWidget* dialog) { dialog->close(); };
}

TDialogRecord TModalDriver::Describe(QWidget* dialog) {
    TDialogRecord r;
    r.ClassName = QString::fromLatin1(dialog->metaObject()->className());
    r.Caption = dialog->windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
        r.Text = box->text();
        r.Icon = iconName(box->icon());
        for (QPushButton* b : visibleButtons(box))
            r.Buttons << plain(b->text());
        if (box->defaultButton())
            r.DefaultButton = plain(box->defaultButton()->text());
        return r;
    }
    // Other dialogs give their text and icon through the dynamic properties; an unset property
    // reads as an empty string.
    r.Text = dialog->property("dlgText").toString();
    r.Icon = dialog->property("dlgIcon").toString();
    for (QPushButton* b : visibleButtons(dialog)) {
        r.Buttons << plain(b->text());
        if (b->isDefault())
            r.DefaultButton = plain(b->text());
    }
    return r;
}

bool TModalDriver::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        // Only top-level modal widgets are driven; the Show of a child or a non-modal window
        // passes through untouched.
        if (w->isWindow() && w->isModal()) {
            // The guard turns null if the window is deleted before the timer fires; the timer then
            // does nothing, just as it does for a window that is already hidden again.
            QPointer<QWidget> guard(w);
            const QRect shown = placeOf(w);
            // Act once the dialog's own event loop runs.
            QTimer::singleShot(0, this, [this, guard, shown] {
                if (guard && guard->isVisible())
                    handle(guard, shown);
            });
        }
    }
    // The filter never consumes the event, so the window still shows normally.
    return QObject::eventFilter(watched, event);
}

void TModalDriver::handle(QWidget* dialog, QRect shown) {
    FRecords << Describe(dialog);
    FRecords.last().ShownPlace = shown;
    FRecords.last().Place = placeOf(dialog);
    if (FActions.empty()) {
        ++FUnexpected;
        qWarning("TModalDriver: unexpected dialog \"%s\": %s", qPrintable(FRecords.last().Caption),
                 qPrintable(FRecords.last().Text));
        QTest::keyClick(dialog, Qt::Key_Escape);
        if (dialog->isVisible())
            dialog->close();
        return;
    }
    // Actions are used first in, first out: the first Then answers the first modal window shown.
    Action action = std::move(FActions.front());
    FActions.pop_front();
    // Offscreen, a modal window is not yet active when it is shown; keys must reach its focus.
    QApplication::setActiveWindow(dialog);
    action(dialog);
}

#pragma once
// Drives modal dialogs and message boxes in tests: each modal window that is shown is recorded
// (caption, text, icon, buttons, default button) and handed the next queued action.
// Dialogs that are not message boxes expose their text and icon through the dynamic properties
// "dlgText" and "dlgIcon" ("information", "warning", "error", "question", "" for none).

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

class QWidget;

struct TDialogRecord {
    QString ClassName;
    QString Caption;
    QString Text;
    QString Icon;
    QStringList Buttons; // captions, in display order
    QString DefaultButton;
    // The window's place (its position on the screen, frame included, and its size) as it was shown,
    // before its own show handling, and once shown.
    QRect ShownPlace;
    QRect Place;
};

class TModalDriver : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void(QWidget* dialog)>;

    TModalDriver();
    ~TModalDriver() override;

    // Queues what to do with the next modal window.
    void Then(Action action);
    // Common actions.
    static Action Click(const QString& buttonCaption); // captions compared without "&" accelerators
    static Action Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static Action Keys(const QString& text); // typed into the focused widget, then nothing else
    static Action Accept();                  // Enter on the default button
    static Action Reject();                  // Esc
    static Action Close();                   // the window's close box

    const QList<TDialogRecord>& Records() const { return FRecords; }
    const TDialogRecord& Last() const { return FRecords.last(); }
    int Count() const { return int(FRecords.size()); }
    void ClearRecords() { FRecords.clear(); }
    int Pending() const { return int(FActions.size()); }
    // Windows shown with no action queued were rejected with Esc; this counts them.
    int Unexpected() const { return FUnexpected; }

    static TDialogRecord Describe(QWidget* dialog);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void handle(QWidget* dialog, QRect shown);
    std::deque<Action> FActions;
    QList<TDialogRecord> FRecords;
    int FUnexpected = 0;
};

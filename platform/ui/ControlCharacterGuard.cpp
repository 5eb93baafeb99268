#include "ControlCharacterGuard.h"

#include "Dialogs.h"

#include <QLineEdit>
#include <QPointer>
#include <QValidator>

#include <utility>

namespace {

qsizetype controlCount(const QString& text) {
    qsizetype n = 0;
    for (const QChar c : text)
        n += c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r';
    return n;
}

// The guard is the box's validator: the box asks it about every change of its text, and takes back
// an edit it refuses before the edit is shown or reported to anyone.
class TControlCharacterGuard : public QValidator {
    Q_OBJECT
public:
    explicit TControlCharacterGuard(QLineEdit* box) : QValidator(box), FBox(box), FShown(box->text()) {
        connect(box, &QLineEdit::inputRejected, this, &TControlCharacterGuard::tell);
    }

    QPointer<QValidator> Next;

    State validate(QString& input, int& pos) const override {
        // An edit is refused when it adds a control character, so a text the program put in with one
        // can still be edited. A text the program sets clears the box's history, and an undo leaves
        // a redo behind: neither is an edit of the user's.
        const bool edit = FBox->isUndoAvailable() && !FBox->isRedoAvailable();
        if (edit && controlCount(input) > controlCount(FShown)) {
            FRefused = !FTelling;
            return Invalid;
        }
        const State state = Next ? Next->validate(input, pos) : Acceptable;
        if (state != Invalid)
            FShown = input;
        return state;
    }

private:
    // Told while the input that brought the edit is still being handled: input queued behind it
    // comes after the message and finds the box as it was.
    void tell() {
        if (!std::exchange(FRefused, false))
            return;
        FTelling = true;
        MessageBoxA(WindowHandle(FBox->window()), BadInputText, QStringLiteral("错误"), MB_ICONERROR);
        FTelling = false;
    }

    QLineEdit* FBox;
    mutable QString FShown; // the text as last taken
    mutable bool FRefused = false;
    bool FTelling = false;
};

TControlCharacterGuard* guardOf(const QLineEdit* box) {
    return qobject_cast<TControlCharacterGuard*>(const_cast<QValidator*>(box->validator()));
}

} // namespace

void RefuseControlCharacters(QLineEdit* box) {
    auto* guard = new TControlCharacterGuard(box);
    guard->Next = const_cast<QValidator*>(box->validator());
    box->setValidator(guard);
}

const QValidator* EditValidator(const QLineEdit* box) {
    if (const TControlCharacterGuard* guard = guardOf(box))
        return guard->Next;
    return box->validator();
}

void SetEditValidator(QLineEdit* box, QValidator* validator) {
    if (TControlCharacterGuard* guard = guardOf(box))
        guard->Next = validator;
    else
        box->setValidator(validator);
}

#include "ControlCharacterGuard.moc"

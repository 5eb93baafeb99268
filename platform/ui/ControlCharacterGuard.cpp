#include "ControlCharacterGuard.h"

#include "Dialogs.h"

#include <QLineEdit>
#include <QTimer>

#include <memory>

namespace {

qsizetype controlCount(const QString& text) {
    qsizetype n = 0;
    for (const QChar c : text)
        n += c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r';
    return n;
}

} // namespace

void RefuseControlCharacters(QLineEdit* box) {
    // The box's text as last changed: an edit reports itself before the change, so this is the text
    // the edit started from. An edit is refused when it adds a control character, so a text the
    // program put in with one can still be edited. The box is put back once the edit has finished
    // reporting its change.
    auto shown = std::make_shared<QString>(box->text());
    QObject::connect(box, &QLineEdit::textChanged, box, [shown](const QString& text) { *shown = text; });
    QObject::connect(box, &QLineEdit::textEdited, box, [box, shown](const QString& text) {
        if (controlCount(text) <= controlCount(*shown))
            return;
        QTimer::singleShot(0, box, [box, before = *shown] {
            const int at = std::min(box->cursorPosition(), int(before.size()));
            box->setText(before);
            box->setCursorPosition(at);
            MessageBoxA(WindowHandle(box->window()), BadInputText, QStringLiteral("错误"), MB_ICONERROR);
        });
    });
}

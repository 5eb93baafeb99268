#include "AnsiLengthValidator.h"

#include "ControlCharacterGuard.h"
#include "Encoding.h"

#include <QLineEdit>

TAnsiLengthValidator::TAnsiLengthValidator(int bytes, QObject* parent) : QValidator(parent), FBytes(bytes) {}

QValidator::State TAnsiLengthValidator::validate(QString& input, int& pos) const {
    const qsizetype excess = AnsiLength(input) - FBytes;
    if (FBytes <= 0 || excess <= 0)
        return Acceptable;
    // What was just typed stands before the cursor: it keeps the part that fits.
    const QString typed = input.left(pos);
    const QString rest = input.mid(pos);
    const qsizetype room = AnsiLength(typed) - excess;
    if (room < 0)
        return Invalid;
    const QString kept = FitAnsiLength(typed, room);
    input = kept + rest;
    pos = int(kept.size());
    return Acceptable;
}

void SetAnsiMaxLength(QLineEdit* box, int bytes) {
    auto* limit = qobject_cast<TAnsiLengthValidator*>(const_cast<QValidator*>(EditValidator(box)));
    // A box keeps its one validator, at 0 bytes without a limit: a grid's editor changes its limit at
    // every column it enters.
    if (limit) {
        limit->SetBytes(bytes);
        return;
    }
    if (bytes > 0)
        SetEditValidator(box, new TAnsiLengthValidator(bytes, box));
}

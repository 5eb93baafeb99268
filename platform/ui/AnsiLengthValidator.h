#pragma once
// The byte limit of an edit box whose text is stored in a field of so many bytes in code page 936
// (a Chinese character takes two): typing or pasting past the limit takes only what still fits.

#include <QValidator>

class QLineEdit;

class TAnsiLengthValidator : public QValidator {
    Q_OBJECT
public:
    explicit TAnsiLengthValidator(int bytes, QObject* parent = nullptr);
    int Bytes() const { return FBytes; }
    void SetBytes(int bytes) { FBytes = bytes; }
    State validate(QString& input, int& pos) const override;

private:
    int FBytes;
};

// Gives the box a byte limit (0 takes it away; the box keeps its one validator).
void SetAnsiMaxLength(QLineEdit* box, int bytes);

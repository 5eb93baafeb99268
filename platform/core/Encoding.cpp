#include "Encoding.h"

#include <QStringDecoder>
#include <QStringEncoder>

QByteArray ToAnsi(const QString& text) {
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

QString FromAnsi(const QByteArray& bytes) {
    return FromAnsi(bytes.constData(), bytes.size());
}

QString FromAnsi(const char* data, qsizetype size) {
    QStringDecoder decoder("GBK");
    return decoder.decode(QByteArrayView(data, size));
}

qsizetype AnsiLength(const QString& text) {
    qsizetype n = 0;
    // Code page 936 is one byte for ASCII and for the euro sign (0x80), two for everything else.
    for (QChar c : text)
        n += c.unicode() < 0x80 || c.unicode() == 0x20AC ? 1 : 2;
    return n;
}

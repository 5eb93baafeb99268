/*
 * Converts between QString and GBK bytes with Qt's string codecs. It also measures and cuts texts
 * by their code-page-936 byte width, counted per UTF-16 unit without encoding the text.
 */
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

namespace {

// Code page 936 is one byte for ASCII and for the euro sign (0x80), two for everything else.
qsizetype ansiWidth(QChar c) {
    return c.unicode() < 0x80 || c.unicode() == 0x20AC ? 1 : 2;
}

} // namespace

qsizetype AnsiLength(const QString& text) {
    qsizetype n = 0;
    for (QChar c : text)
        n += ansiWidth(c);
    return n;
}

QString FitAnsiLength(const QString& text, qsizetype bytes) {
    qsizetype used = 0, i = 0;
    for (; i < text.size(); ++i) {
        if (used + ansiWidth(text[i]) > bytes)
            break;
        used += ansiWidth(text[i]);
    }
    // Each surrogate unit counts two bytes, so a cut can fall inside a pair. For example "a" plus
    // a pair with bytes 3: "a" uses 1, the high unit brings it to 3, the low one would reach 5 and
    // stops the loop at i = 2. The step back to i = 1 keeps only "a".
    if (i < text.size() && i > 0 && text[i - 1].isHighSurrogate())
        --i;
    return text.left(i);
}

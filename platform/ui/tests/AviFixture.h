/*
 * Builds an in-memory AVI: a RIFF "AVI " form holding an hdrl list with the main header and one
 * video stream's header, bitmap format and palette, followed by a movi list with one chunk per
 * frame. AviRows lays out uncompressed frame data, and WriteFile saves the bytes.
 */
#pragma once
// Writes small AVI files (one 8-bit video stream) for tests.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QRgb>
#include <QtEndian>

inline QByteArray AviLe32(quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

inline QByteArray AviChunk(const char* id, const QByteArray& data) {
    // The size field holds the unpadded data size; an odd-sized chunk gets one pad byte so the
    // next chunk starts on an even offset.
    QByteArray b = QByteArray(id, 4) + AviLe32(quint32(data.size())) + data;
    if (data.size() & 1)
        b += '\0';
    return b;
}

inline QByteArray AviList(const char* type, const QByteArray& content) {
    return AviChunk("LIST", QByteArray(type, 4) + content);
}

// frames: the stored frame data, uncompressed bottom-up rows (compression 0) or RLE8 (compression 1).
inline QByteArray MakeAvi(int width, int height, const QList<QByteArray>& frames, quint32 compression,
                          const QList<QRgb>& palette, quint32 microSecPerFrame = 100000) {
    // The first field is the frame period in microseconds; width and height follow after seven
    // zero fields.
    QByteArray avih = AviLe32(microSecPerFrame) + QByteArray(28, '\0') + AviLe32(quint32(width)) +
                      AviLe32(quint32(height)) + QByteArray(16, '\0');
    QByteArray strh = QByteArray("vids") + QByteArray(52, '\0');
    // A 40-byte bitmap info header; after compression come three zero fields, and the next field
    // is the palette's colour count.
    QByteArray strf = AviLe32(40) + AviLe32(quint32(width)) + AviLe32(quint32(height));
    strf += QByteArray("\x01\x00\x08\x00", 4); // planes 1, 8 bits
    strf += AviLe32(compression) + AviLe32(0) + AviLe32(0) + AviLe32(0) + AviLe32(quint32(palette.size())) +
            AviLe32(0);
    for (QRgb c : palette)
        strf += QByteArray(1, char(qBlue(c))) + char(qGreen(c)) + char(qRed(c)) + '\0';
    QByteArray movi;
    for (const QByteArray& f : frames)
        movi += AviChunk(compression ? "00dc" : "00db", f);
    const QByteArray hdrl =
        AviChunk("avih", avih) + AviList("strl", AviChunk("strh", strh) + AviChunk("strf", strf));
    const QByteArray body = QByteArray("AVI ") + AviList("hdrl", hdrl) + AviList("movi", movi);
    return QByteArray("RIFF") + AviLe32(quint32(body.size())) + body;
}

// Bottom-up rows of 8-bit indices, each padded to four bytes.
inline QByteArray AviRows(const QList<QByteArray>& topDownRows) {
    QByteArray data;
    // Rows are written last first, since stored frames run bottom-up; a 3-byte row becomes 4
    // bytes.
    for (qsizetype r = topDownRows.size() - 1; r >= 0; --r) {
        QByteArray row = topDownRows[r];
        while (row.size() % 4)
            row += '\0';
        data += row;
    }
    return data;
}

inline bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // True only if the file opens and every byte is written.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

/*
 * Reads the video frames of an AVI file into images and plays them, or a drawn built-in clip, in a
 * widget. ReadAviFrames walks the RIFF chunks, takes the first video stream's format from its strf
 * chunk, and decodes that stream's frame chunks. RLE8 frames are drawn over a copy of the frame
 * before, so decoding must run in file order. TAnimate holds either the decoded frames or a
 * built-in clip choice; a timer steps FFrame through them and paintEvent draws the current frame
 * centred.
 */
#include "Animate.h"

#include <QFile>
#include <QPainter>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace {

// The built-in clip: frames per turn of the glass, milliseconds per frame, and image size.
constexpr int FindFolderFrames = 29;
constexpr int FindFolderInterval = 66;
const QSize FindFolderSize(80, 50);

// A folder with a magnifying glass circling over it.
QImage findFolderFrame(int frame) {
    QImage image(FindFolderSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(128, 96, 0));
    p.setBrush(QColor(240, 200, 64));
    p.drawRect(8, 18, 40, 26);
    p.drawRect(8, 13, 16, 5);
    // The glass circles an ellipse of 12 by 8 pixels around (46, 24), making one turn over the
    // clip; frame 0 places it at (58, 24).
    const double angle = 2 * M_PI * frame / FindFolderFrames;
    const QPointF centre(46 + 12 * std::cos(angle), 24 + 8 * std::sin(angle));
    p.setPen(QPen(QColor(64, 64, 64), 3));
    p.drawLine(centre + QPointF(7, 7), centre + QPointF(15, 15));
    p.setPen(QPen(QColor(64, 64, 64), 2));
    p.setBrush(QColor(200, 230, 255, 180));
    p.drawEllipse(centre, 9, 9);
    return image;
}

quint32 u32(const QByteArray& b, qsizetype at) {
    // A read that would run past the end gives 0 instead.
    return at + 4 <= b.size() ? qFromLittleEndian<quint32>(b.constData() + at) : 0;
}

// Decodes one RLE8 frame onto the previous picture (runs, end of line, end of picture, delta,
// absolute runs padded to a word).
void decodeRle8(const QByteArray& data, QImage& image) {
    int x = 0;
    // Bitmap rows are stored bottom up, so decoding starts at the image's last line.
    int y = image.height() - 1;
    qsizetype i = 0;
    auto put = [&](quint8 index) {
        // Pixels past the right edge or below the bottom are dropped but still advance x, so a bad
        // run cannot write outside the image.
        if (x < image.width() && y >= 0)
            image.setPixel(x, y, index);
        ++x;
    };
    while (i + 1 < data.size() && y >= 0) {
        // A nonzero count repeats the value byte that many times; a zero count makes the second
        // byte an escape code.
        const quint8 count = quint8(data[i]);
        const quint8 value = quint8(data[i + 1]);
        i += 2;
        if (count > 0) {
            for (int k = 0; k < count; ++k)
                put(value);
        } else if (value == 0) {
            x = 0;
            --y;
        } else if (value == 1) {
            return;
        } else if (value == 2) {
            if (i + 1 >= data.size())
                return;
            // Delta: the next two bytes skip that many pixels along the line and that many lines
            // onward, and the skipped pixels keep the previous frame's values.
            x += quint8(data[i]);
            y -= quint8(data[i + 1]);
            i += 2;
        } else {
            // Absolute run: value literal index bytes follow, and an odd count is padded by one
            // byte so the next pair starts on a word. For example, value 3 reads three bytes and
            // skips one.
            for (int k = 0; k < value && i < data.size(); ++k)
                put(quint8(data[i++]));
            i += value & 1;
        }
    }
}

struct TVideoFormat {
    int width = 0;
    int height = 0;
    int bitCount = 0;
    quint32 compression = 0;
    QList<QRgb> palette;
};

bool readFormat(const QByteArray& strf, TVideoFormat& f) {
    if (strf.size() < 40)
        return false;
    f.width = int(u32(strf, 4));
    f.height = int(u32(strf, 8));
    // bitCount is a 16-bit field at offset 14; the 40-byte check above keeps this read inside the
    // chunk.
    f.bitCount = qFromLittleEndian<quint16>(strf.constData() + 14);
    f.compression = u32(strf, 16);
    // The palette follows the header, whose size is its first field, with each entry stored as
    // blue, green, red and one unused byte; entries past the chunk's end are not read.
    const quint32 headerSize = u32(strf, 0);
    quint32 colours = u32(strf, 32);
    // A zero colour count on an 8-bit format means a full 256-entry palette.
    if (colours == 0 && f.bitCount == 8)
        colours = 256;
    for (quint32 c = 0; c < colours && headerSize + 4 * c + 4 <= quint32(strf.size()); ++c) {
        const qsizetype at = headerSize + 4 * c;
        f.palette << qRgb(quint8(strf[at + 2]), quint8(strf[at + 1]), quint8(strf[at]));
    }
    // Accepted formats are uncompressed 8, 24 or 32 bits, or RLE8, at most 4096 pixels on each
    // side; an 8-bit format also needs a palette.
    const bool plain = f.compression == 0 && (f.bitCount == 8 || f.bitCount == 24 || f.bitCount == 32);
    const bool rle8 = f.compression == 1 && f.bitCount == 8;
    return f.width > 0 && f.height > 0 && f.width <= 4096 && f.height <= 4096 && (plain || rle8) &&
           (f.bitCount != 8 || !f.palette.isEmpty());
}

QImage decodeFrame(const QByteArray& data, const TVideoFormat& f, const QImage& previous) {
    if (f.compression == 1) {
        // The first RLE8 frame starts from a blank image filled with palette index 0; each later
        // frame starts from a copy of the previous one.
        QImage image = previous.isNull() ? QImage(f.width, f.height, QImage::Format_Indexed8) : previous;
        if (previous.isNull()) {
            image.setColorTable(f.palette);
            image.fill(0);
        }
        decodeRle8(data, image);
        return image;
    }
    // Each stored row is padded to a multiple of four bytes: 10 pixels at 24 bits make 30 bytes,
    // stored in 32.
    const int stride = ((f.width * f.bitCount + 31) / 32) * 4;
    // A chunk too short for a full picture repeats the previous frame, which is null for the first
    // frame and is dropped later.
    if (data.size() < qsizetype(stride) * f.height)
        return previous;
    QImage image(f.width, f.height, f.bitCount == 8 ? QImage::Format_Indexed8 : QImage::Format_RGB32);
    if (f.bitCount == 8)
        image.setColorTable(f.palette);
    for (int y = 0; y < f.height; ++y) {
        // Stored rows run bottom up and are copied into top-down scan lines.
        const uchar* row =
            reinterpret_cast<const uchar*>(data.constData()) + qsizetype(f.height - 1 - y) * stride;
        if (f.bitCount == 8) {
            memcpy(image.scanLine(y), row, size_t(f.width));
        } else {
            const int step = f.bitCount / 8;
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < f.width; ++x)
                out[x] = qRgb(row[x * step + 2], row[x * step + 1], row[x * step]);
        }
    }
    return image;
}

// "NNdb" or "NNdc": a frame of stream NN.
bool isFrameChunk(const QByteArray& id, int videoStream) {
    // The first two characters must be the stream number in digits, as "00dc" for stream 0; a
    // stream of -1, meaning none was found, matches nothing.
    bool ok = false;
    return videoStream >= 0 && (id.endsWith("db") || id.endsWith("dc")) &&
           id.left(2).toInt(&ok) == videoStream && ok;
}

} // namespace

bool ReadAviFrames(const QString& fileName, QList<QImage>& frames, int& intervalMs) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray b = file.readAll();
    if (b.size() < 12 || !b.startsWith("RIFF") || b.mid(8, 4) != "AVI ")
        return false;
    TVideoFormat format;
    bool haveFormat = false;
    bool inVideoStream = false;
    int videoStream = -1;
    int stream = -1;
    // The interval used when the file has no main header.
    intervalMs = 100;
    QList<QImage> decoded;
    // Walk every chunk, stepping into lists.
    qsizetype at = 12;
    while (at + 8 <= b.size()) {
        const QByteArray id = b.mid(at, 4);
        const quint32 size = u32(b, at + 4);
        const qsizetype body = at + 8;
        // Lists are entered rather than skipped: only their four-byte type is stepped over, so
        // this same loop reads their sub-chunks. Each stream list ("strl") bumps the stream count,
        // which numbers the streams from 0 in file order.
        if (id == "LIST" || id == "RIFF") {
            if (b.mid(body, 4) == "strl")
                ++stream;
            at = body + 4;
            continue;
        }
        // A chunk running past the end of the file ends the walk; the frames read so far are kept.
        if (body + size > b.size())
            break;
        const QByteArray chunk = b.mid(body, size);
        if (id == "avih") {
            // The main header's first field is microseconds per frame: 66666 gives 66 ms, and any
            // value under 1000 still gives 1.
            intervalMs = qMax(1, int(u32(chunk, 0) / 1000));
        } else if (id == "strh") {
            // Only the first video stream is used; any later strh clears the flag so that its strf
            // is not read.
            inVideoStream = chunk.startsWith("vids") && videoStream < 0;
            if (inVideoStream)
                videoStream = stream;
        } else if (id == "strf" && inVideoStream) {
            haveFormat = readFormat(chunk, format);
            inVideoStream = false;
        } else if (haveFormat && isFrameChunk(id, videoStream)) {
            decoded << decodeFrame(chunk, format, decoded.isEmpty() ? QImage() : decoded.last());
        }
        // Chunk bodies are padded to an even size.
        at = body + size + (size & 1);
    }
    // Frames that could not be decoded are dropped.
    decoded.removeIf([](const QImage& i) { return i.isNull(); });
    if (decoded.isEmpty())
        return false;
    frames = decoded;
    return true;
}

TAnimate::TAnimate(QWidget* parent) : QWidget(parent) {
    connect(&FTimer, &QTimer::timeout, this, &TAnimate::nextFrame);
}

bool TAnimate::Open(const QString& fileName) {
    QList<QImage> frames;
    int interval = 0;
    if (!ReadAviFrames(fileName, frames, interval))
        return false;
    FFileName = fileName;
    // A loaded file takes the place of any built-in clip.
    FCommonAVI = aviNone;
    FFrames = frames;
    FTimer.setInterval(interval);
    FFrame = 0;
    update();
    return true;
}

void TAnimate::setCommonAVI(TCommonAVI avi) {
    FCommonAVI = avi;
    FFileName.clear();
    FFrames.clear();
    // The built-in clip's frames are drawn on demand by FrameImage, so none are stored.
    FTimer.setInterval(FindFolderInterval);
    FFrame = 0;
    update();
}

void TAnimate::setActive(bool active) {
    // A clip with no frames never starts the timer.
    if (active && FrameCount() > 0)
        FTimer.start();
    else
        FTimer.stop();
}

void TAnimate::setStopFrame(int frame) {
    FStopFrame = frame;
}

int TAnimate::FrameCount() const {
    if (!FFrames.isEmpty())
        return int(FFrames.size());
    return FCommonAVI == aviFindFolder ? FindFolderFrames : 0;
}

QSize TAnimate::FrameSize() const {
    if (!FFrames.isEmpty())
        return FFrames.first().size();
    return FCommonAVI == aviFindFolder ? FindFolderSize : QSize();
}

QImage TAnimate::FrameImage(int frame) const {
    if (!FFrames.isEmpty())
        return FFrames.value(frame);
    return FCommonAVI == aviFindFolder ? findFolderFrame(frame) : QImage();
}

void TAnimate::nextFrame() {
    // StopFrame counts from 1 and is clamped to the clip: with 29 frames and StopFrame 10, frames
    // 0 to 9 loop, and 0 or less plays every frame.
    const int last = (FStopFrame > 0 ? qMin(FStopFrame, FrameCount()) : FrameCount()) - 1;
    // A frame at or past the last one, for instance after StopFrame is lowered, wraps back to 0.
    FFrame = FFrame >= last ? 0 : FFrame + 1;
    update();
}

void TAnimate::paintEvent(QPaintEvent*) {
    const QImage image = FrameImage(FFrame);
    if (image.isNull())
        return;
    QPainter p(this);
    // A frame larger than the widget is clipped evenly on both sides.
    p.drawImage((width() - image.width()) / 2, (height() - image.height()) / 2, image);
}

/*
 * Checks that ReadAviFrames decodes uncompressed and RLE8 clips, written by the AviFixture
 * helpers, into images plus a frame interval in milliseconds, and that it rejects a RIFF file that
 * is not AVI as well as a missing path. Then checks that TAnimate plays either an opened file or
 * its built-in clip, looping back once the stop frame is reached. Each test writes its clips into
 * its own QTemporaryDir, so the files are gone when the test ends.
 */
#include "Animate.h"

#include "AviFixture.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Index 0 is black, 1 red, 2 green and 3 blue, so each pixel index in the clips below picks one of
// these colours.
const QList<QRgb> Palette{qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};

} // namespace

TEST(Animate, ReadsUncompressedAndRle8Clips) {
    QTemporaryDir dir;
    // Three pixels wide, so every stored row is padded.
    const QString plain = dir.filePath(QStringLiteral("plain.avi"));
    // 50000 microseconds per frame should read back as an interval of 50 ms.
    ASSERT_TRUE(
        WriteFile(plain, MakeAvi(3, 2,
                                 {AviRows({QByteArray("\x00\x01\x02", 3), QByteArray("\x03\x02\x01", 3)}),
                                  AviRows({QByteArray("\x01\x01\x01", 3), QByteArray("\x02\x02\x02", 3)})},
                                 0, Palette, 50000)));
    QList<QImage> frames;
    int interval = 0;
    ASSERT_TRUE(ReadAviFrames(plain, frames, interval));
    ASSERT_EQ(frames.size(), 2);
    EXPECT_EQ(interval, 50);
    // Frame 0's top row holds indices 0, 1, 2, so x 1 is index 1, red; its bottom row starts with
    // index 3, blue.
    EXPECT_EQ(frames[0].pixel(1, 0), qRgb(255, 0, 0));
    EXPECT_EQ(frames[0].pixel(0, 1), qRgb(0, 0, 255));
    EXPECT_EQ(frames[1].pixel(2, 1), qRgb(0, 255, 0));

    // Frame 1 in runs (bottom row first), frame 2 a delta that changes one pixel of the top row.
    const QString rle = dir.filePath(QStringLiteral("rle.avi"));
    const QByteArray full("\x03\x02\x00\x00\x02\x01\x01\x03\x00\x01", 10);
    const QByteArray delta("\x00\x02\x02\x01\x01\x02\x00\x01", 8);
    ASSERT_TRUE(WriteFile(rle, MakeAvi(3, 2, {full, delta}, 1, Palette)));
    // The same frames list and interval are reused, and the size check of 2 shows the read
    // replaces the earlier frames rather than appending to them.
    ASSERT_TRUE(ReadAviFrames(rle, frames, interval));
    ASSERT_EQ(frames.size(), 2);
    EXPECT_EQ(frames[0].pixel(0, 1), qRgb(0, 255, 0));
    EXPECT_EQ(frames[0].pixel(2, 0), qRgb(0, 0, 255));
    EXPECT_EQ(frames[1].pixel(2, 0), qRgb(0, 255, 0)) << "the delta's pixel";
    EXPECT_EQ(frames[1].pixel(0, 0), qRgb(255, 0, 0)) << "the rest kept from the previous frame";

    const QString junk = dir.filePath(QStringLiteral("junk.avi"));
    // A RIFF header whose form type is WAVE rather than AVI, with a size covering only those four
    // bytes.
    ASSERT_TRUE(WriteFile(junk, QByteArray("RIFF\x04\x00\x00\x00WAVE", 12)));
    EXPECT_FALSE(ReadAviFrames(junk, frames, interval));
    EXPECT_FALSE(ReadAviFrames(dir.filePath(QStringLiteral("missing.avi")), frames, interval));
}

TEST(Animate, PlaysAFileOrTheBuiltInClipUpToItsStopFrame) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("clip.avi"));
    // 10000 microseconds gives 10 ms frames, so four frames fit well inside firstFrames'
    // two-second limit.
    ASSERT_TRUE(
        WriteFile(file, MakeAvi(2, 2, {AviRows({"\x01\x01", "\x01\x01"}), AviRows({"\x02\x02", "\x02\x02"})},
                                0, Palette, 10000)));
    TAnimate animate;
    // The first four frames shown (fewer when the clip stops moving).
    const auto firstFrames = [&animate] {
        QList<int> seen{animate.Frame()};
        QElapsedTimer t;
        t.start();
        while (seen.size() < 4 && t.elapsed() < 2000) {
            QTest::qWait(5);
            if (seen.last() != animate.Frame())
                seen << animate.Frame();
        }
        return seen;
    };
    animate.setCommonAVI(TAnimate::aviFindFolder);
    EXPECT_EQ(animate.FrameCount(), 29);
    EXPECT_NE(animate.FrameImage(0), animate.FrameImage(7)) << "the built-in clip moves";
    // Opening a missing file must fail without dropping the built-in clip already loaded.
    EXPECT_FALSE(animate.Open(dir.filePath(QStringLiteral("missing.avi"))));
    EXPECT_EQ(animate.CommonAVI(), TAnimate::aviFindFolder) << "a clip that cannot play changes nothing";

    ASSERT_TRUE(animate.Open(file));
    EXPECT_EQ(animate.FrameCount(), 2);
    EXPECT_EQ(animate.FrameSize(), QSize(2, 2));
    animate.setStopFrame(0);
    animate.setActive(true);
    EXPECT_TRUE(animate.Active());
    // With stop frame 0 the two-frame file is expected to loop 0, 1, 0, 1.
    EXPECT_EQ(firstFrames(), (QList<int>{0, 1, 0, 1}));

    animate.setCommonAVI(TAnimate::aviFindFolder);
    animate.setStopFrame(2);
    // Back on the 29-frame built-in clip, stop frame 2 is expected to show only frames 0 and 1
    // before returning to 0.
    EXPECT_EQ(firstFrames(), (QList<int>{0, 1, 0, 1})) << "the stop frame ends the loop";
}

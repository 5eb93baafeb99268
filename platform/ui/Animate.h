#pragma once
// TAnimate: a silent animation clip. It plays AVI files of the kind an animation control takes
// (uncompressed or RLE8 video; other streams are ignored) and has a built-in "find folder" clip.

#include <QImage>
#include <QList>
#include <QTimer>
#include <QWidget>

class TAnimate : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE setActive)
    Q_PROPERTY(int StopFrame READ StopFrame WRITE setStopFrame)
public:
    enum TCommonAVI { aviNone, aviFindFolder };
    Q_ENUM(TCommonAVI)

    explicit TAnimate(QWidget* parent = nullptr);

    // Loads the clip of the file; false (the clip unchanged) when it cannot be played.
    bool Open(const QString& fileName);
    QString FileName() const { return FFileName; }
    // Switches to a built-in clip.
    void setCommonAVI(TCommonAVI avi);
    TCommonAVI CommonAVI() const { return FCommonAVI; }

    bool Active() const { return FTimer.isActive(); }
    void setActive(bool active);
    int StopFrame() const { return FStopFrame; }
    void setStopFrame(int frame);
    int FrameCount() const;
    int Frame() const { return FFrame; } // the frame shown, counted from 0
    QSize FrameSize() const;
    QImage FrameImage(int frame) const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void nextFrame();
    QString FFileName;
    TCommonAVI FCommonAVI = aviNone;
    QList<QImage> FFrames; // the file's frames; empty for a built-in clip
    QTimer FTimer;
    int FFrame = 0;
    int FStopFrame = 0; // the last frame played, counted from 1; 0: the clip's last
};

// The frames of an AVI file and their interval in milliseconds; false when the file holds no
// playable video.
bool ReadAviFrames(const QString& fileName, QList<QImage>& frames, int& intervalMs);

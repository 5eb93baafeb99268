#pragma once
// The please-wait form shown while a long host call runs, and the removal of a window's caption bar.

#include <QPointer>
#include <QWidget>

class TAnimate;
class TLabel;

namespace Ui {
class TFrmHint;
}

// Path of the optional clip of the please-wait form, relative to the current folder.
inline const QString HintAnimationFile = QStringLiteral("Resource/Turtle.avi");

class TFrmHint : public QWidget {
    Q_OBJECT
public:
    // A window of its own above the owner; it frees itself when closed.
    explicit TFrmHint(QWidget* owner);
    ~TFrmHint() override;

    TLabel* Label1() const;
    TAnimate* Animate1() const;

    void FormCreate();

private:
    Ui::TFrmHint* ui;
};

// Shows the please-wait form for as long as it lives: create it before the long call; it is gone
// when the scope is left, normally or by an exception.
class TPleaseWait {
public:
    explicit TPleaseWait(QWidget* owner, const QString& text = QString());
    ~TPleaseWait();
    TPleaseWait(const TPleaseWait&) = delete;
    TPleaseWait& operator=(const TPleaseWait&) = delete;
    TFrmHint* Form() const { return FForm; }

private:
    QPointer<TFrmHint> FForm;
};

// Removes the caption bar of a window that has one; the client area keeps its size.
void RemoveCaption(QWidget* form);

/*
 * Builds the please-wait window, a stay-on-top, caption-less top-level window centred on the
 * primary screen with a label and an animation. It plays the clip file when that file exists and
 * opens, and otherwise a built-in folder animation, each with its own layout. TPleaseWait shows
 * the window on construction and deletes it on destruction through a QPointer.
 */
#include "UnitHint.h"

#include "Animate.h"
#include "StandardControls.h"
#include "ui_UnitHint.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>

TFrmHint::TFrmHint(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint), ui(new Ui::TFrmHint) {
    ui->setupUi(this);
    // Together with the QPointer in TPleaseWait, this means that a window closed early leaves a
    // null pointer, and the destructor's delete then does nothing.
    setAttribute(Qt::WA_DeleteOnClose);
    QFont font = ui->Label1->font();
    font.setPointSizeF(10.5);
    ui->Label1->setFont(font);
    ui->Label1->adjustSize();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Centring uses the window's size at this point, before FormCreate repositions its children.
    move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
    FormCreate();
}

TFrmHint::~TFrmHint() {
    delete ui;
}

TLabel* TFrmHint::Label1() const {
    return ui->Label1;
}

TAnimate* TFrmHint::Animate1() const {
    return ui->Animate1;
}

void TFrmHint::FormCreate() {
    RemoveCaption(this);
    if (QFile::exists(HintAnimationFile) && ui->Animate1->Open(HintAnimationFile)) {
        ui->Animate1->move(32, 2);
        ui->Label1->move(93, 69);
    } else {
        ui->Animate1->setCommonAVI(TAnimate::aviFindFolder);
        ui->Animate1->move(16, 20);
        ui->Label1->move(116, 40);
    }
    // The animation widget takes the frame size of whichever clip was loaded.
    ui->Animate1->resize(ui->Animate1->FrameSize());
    ui->Animate1->setActive(true);
}

TPleaseWait::TPleaseWait(QWidget* owner, const QString& text) : FForm(new TFrmHint(owner)) {
    if (!text.isEmpty()) {
        FForm->Label1()->setText(text);
        FForm->Label1()->adjustSize();
    }
    FForm->show();
    FForm->repaint();
}

TPleaseWait::~TPleaseWait() {
    delete FForm.data();
}

void RemoveCaption(QWidget* form) {
    const Qt::WindowFlags flags = form->windowFlags();
    // Child widgets, frameless windows and windows already customised without a title are left as
    // they are.
    if (!form->isWindow() || flags.testFlag(Qt::FramelessWindowHint))
        return;
    if (flags.testFlag(Qt::CustomizeWindowHint) && !flags.testFlag(Qt::WindowTitleHint))
        return;
    const bool visible = form->isVisible();
    form->setWindowFlags((flags | Qt::CustomizeWindowHint) &
                         ~(Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                           Qt::WindowCloseButtonHint));
    // setWindowFlags hides a visible window, so it is shown again.
    if (visible)
        form->show();
}

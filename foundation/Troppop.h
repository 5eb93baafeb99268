#pragma once
// The help popup component: shows its lines (keyboard shortcuts, report variables) in a small
// borderless window until a key, a click or its timer closes it.

#include <QBrush>
#include <QFont>
#include <QObject>
#include <QStringList>

class TRopWin : public QObject {
    Q_OBJECT
public:
    explicit TRopWin(QObject* owner = nullptr);

    QStringList Lines;
    QFont Font; // the owner's font when the owner is a form
    QBrush Brush{Qt::white};
    int xPos = 0;      // left edge on the screen; 0 centres
    int yPos = 0;      // top edge; 0 centres
    int TimeClose = 0; // milliseconds until it closes itself; 0 or less: never

    // Shows the popup modally over its owner's window, whole on that window's screen; returns when it has
    // closed. Empty Lines give an error box instead.
    void Execute();
};

#pragma once
// A window that counts the window messages it receives, by message number.
#include "HostAbi.h"

#include <QHash>
#include <QWidget>

class TMessageSink : public QWidget {
public:
    int Count(UINT msg) const { return FCounts.value(msg); }

protected:
    bool event(QEvent* e) override {
        if (e->type() == TMessageEvent::MessageType) {
            ++FCounts[static_cast<TMessageEvent*>(e)->Msg];
            return true;
        }
        return QWidget::event(e);
    }

private:
    QHash<UINT, int> FCounts;
};

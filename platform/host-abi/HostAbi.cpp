#include "HostAbi.h"

#include <QCoreApplication>
#include <QWidget>

HWND WindowHandle(QWidget* widget) {
    return widget ? HWND(widget->winId()) : 0;
}

QWidget* FindWindowWidget(HWND wnd) {
    return wnd ? QWidget::find(WId(wnd)) : nullptr;
}

LRESULT SendMessageA(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    QWidget* target = FindWindowWidget(wnd);
    if (!target)
        return 0;
    TMessageEvent event(msg, wParam, lParam);
    QCoreApplication::sendEvent(target, &event);
    return event.Result;
}

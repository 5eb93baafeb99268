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

int ResultArgument(DISPID dispId) {
    switch (dispId) {
    case CoorDisp::GetCurrentPeriod:
    case CoorDisp::GetCurrentDate:
    case CoorDisp::GetCurrentDateTime:
    case CoorDisp::GetSystemParams:
        return 0;
    case CoorDisp::CheckUserRight:
    case CoorDisp::GetDatabaseType:
        return -1;
    default:
        return 1;
    }
}

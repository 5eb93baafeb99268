/*
 * Connects widgets to native window handles and describes dispatch calls by id. SendMessageA looks
 * up the widget for a handle and delivers the message to it at once as a TMessageEvent, returning
 * the Result the receiver sets. Layouts is searched by id, and its ByRef bitmask decides which of
 * a call's arguments MakeDispArgs marks as passed by reference.
 */
#include "HostAbi.h"

#include <QCoreApplication>
#include <QWidget>

HWND WindowHandle(QWidget* widget) {
    return widget ? HWND(widget->winId()) : 0;
}

QWidget* FindWindowWidget(HWND wnd) {
    return wnd ? QWidget::find(WId(wnd)) : nullptr;
}

// Returns 0 without sending anything when no widget matches the handle. Otherwise sendEvent runs
// the receiver before it returns, so Result holds the receiver's answer.
LRESULT SendMessageA(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    QWidget* target = FindWindowWidget(wnd);
    if (!target)
        return 0;
    TMessageEvent event(msg, wParam, lParam);
    QCoreApplication::sendEvent(target, &event);
    return event.Result;
}

namespace {

// clang-format off
constexpr TDispLayout Layouts[] = {
    // id                           args  byref  result kind command command2
    {CoorDisp::RunQuery,             2,    0b10,   1,   -1,   0,     -1},
    {CoorDisp::OpenRecordset,        2,    0b10,   1,   -1,   0,     -1},
    {CoorDisp::GetCurrentPeriod,     1,    0b1,    0,   -1,   -1,    -1},
    {CoorDisp::GetCurrentDate,       1,    0b1,    0,   -1,   -1,    -1},
    {CoorDisp::GetCurrentDateTime,   1,    0b1,    0,   -1,   -1,    -1},
    {CoorDisp::CheckUserRight,       2,    0,      -1,  -1,   0,     1},
    {CoorDisp::GetOperator,          2,    0b10,   1,   0,    -1,    -1},
    {CoorDisp::GetReportTemplates,   2,    0b10,   1,   -1,   0,     -1},
    {CoorDisp::GetDatabaseType,      0,    0,      -1,  -1,   -1,    -1},
    {CoorDisp::GetSystemParams,      1,    0b1,    0,   -1,   -1,    -1},
    {CoorDisp::GetDepartmentRecord,  2,    0b10,   1,   0,    -1,    -1},
    {CoorDisp::QueryGoodsHistory,    3,    0b10,   1,   0,    2,     -1},
    {CoorDisp::QueryOrders,          3,    0b110,  1,   0,    2,     -1},
    {CoorDisp::QueryBill,            3,    0b10,   1,   0,    2,     -1},
    {CoorDisp::SaveBill,             3,    0b10,   1,   0,    2,     -1},
};
// clang-format on

} // namespace

// Searches the table in order and returns nullptr for an id it lacks.
const TDispLayout* DispLayout(DISPID dispId) {
    for (const TDispLayout& layout : Layouts)
        if (layout.Id == dispId)
            return &layout;
    return nullptr;
}

// Wraps each value in order. With an unknown id, every argument is passed by value.
TDispArgs MakeDispArgs(DISPID dispId, const QVariantList& values) {
    const TDispLayout* layout = DispLayout(dispId);
    TDispArgs args;
    // Bit i of ByRef marks argument i. For QueryOrders, 0b110 marks arguments 1 and 2, and any
    // argument past the mask's bits is passed by value.
    for (int i = 0; i < values.size(); ++i)
        args << TDispArg{values[i], layout && (layout->ByRef >> i & 1u) != 0};
    return args;
}

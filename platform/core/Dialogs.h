#pragma once
// The system message box (MessageBoxA) with its MB_ flags and ID results.

#include "HostAbi.h"

#include <QString>

class QWidget;

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONSTOP = MB_ICONERROR;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONEXCLAMATION = MB_ICONWARNING;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// The system's message for input it cannot take.
inline const QString BadInputText = QStringLiteral("录入的数据有误!");

// Shows a modal message box owned by the window (0: no owner) and returns the ID of the button.
// Closing the box answers IDCANCEL where there is a Cancel button, else IDNO, else IDOK.
int MessageBoxA(HWND owner, const QString& text, const QString& caption, UINT type);

// A short note on the status line of the widget's window (the host's main window, a preview's own
// line), else of the window that owns it, for a few seconds; never a box to click away. Without any
// status line the note shows as a tool tip beside the widget.
void ShowStatusNote(QWidget* near, const QString& text);

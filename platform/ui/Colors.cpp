/*
 * Turns stored TColor values into QColors. clNone becomes transparent, and a system colour is
 * looked up by its low byte in the application's current palette. Any other value is read with red
 * in the low byte, green in the next and blue above. The CSS and text-colour helpers build on that
 * conversion.
 */
#include "Colors.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// The palette colour that stands for each system colour index.
QColor systemColor(int index) {
    // The palette is read on each call, so a palette change shows the next time a colour is
    // converted.
    const QPalette p = QGuiApplication::palette();
    switch (index) {
    case 0:
    case 12:
    case 3:
        return p.color(QPalette::Mid);
    case 1:
    case 16:
        return p.color(QPalette::Dark);
    case 2:
    case 13:
        return p.color(QPalette::Highlight);
    case 4:
    case 10:
    case 11:
        return p.color(QPalette::Window);
    case 5:
        return p.color(QPalette::Base);
    case 6:
    case 21:
        return p.color(QPalette::Shadow);
    case 7:
    case 19:
        return p.color(QPalette::WindowText);
    case 8:
        return p.color(QPalette::Text);
    case 9:
    case 14:
        return p.color(QPalette::HighlightedText);
    case 15:
        return p.color(QPalette::Button);
    case 17:
        return p.color(QPalette::Disabled, QPalette::Text);
    case 18:
        return p.color(QPalette::ButtonText);
    case 20:
        return p.color(QPalette::Light);
    case 22:
        return p.color(QPalette::Midlight);
    case 23:
        return p.color(QPalette::ToolTipText);
    case 24:
        return p.color(QPalette::ToolTipBase);
    // Indexes without a case, such as 25 or higher, fall back to the window colour.
    default:
        return p.color(QPalette::Window);
    }
}

} // namespace

QColor ColorToQColor(TColor c) {
    if (c == clNone)
        return QColor(Qt::transparent);
    if (IsSystemColor(c))
        return systemColor(c & 0xFF);
    // For example, 0x0080FF gives red 255, green 128 and blue 0.
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

QString ColorToCss(TColor c) {
    if (c == clNone)
        return QStringLiteral("transparent");
    return ColorToQColor(c).name();
}

QColor TextColor(TColor colour, bool enabled) {
    return ColorToQColor(enabled ? colour : clGrayText);
}

void SetTextColor(QPalette& palette, QPalette::ColorRole role, TColor colour) {
    for (const auto group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, role, ColorToQColor(colour));
    // Disabled text always takes clGrayText, whatever colour is given.
    palette.setColor(QPalette::Disabled, role, TextColor(colour, false));
}

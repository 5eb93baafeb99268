#pragma once
// The user's colour options (ini section "ColorOption") and the colouring of whole forms by the
// class names of their controls, and the comma split of a returned bill-number pair.
//
// Controls are reached through their int colour properties, so any control that declares them takes
// part: Color, FontColor, ColorFlat, ColorFocused, ColorBorder, ColorHighLight, ColorShadow, PenColor,
// CalTitleBackColor, ColorUnselectedTab, ColorItemsBackground; the grids: BigCellColor, GridLineColor,
// FixedColor, FixedFontColor, FloatingFooterColor, ColumnsColor (writing it colours every column),
// ColumnsTitleColor (every column title), and the two line colours of the plain string grid,
// GridLineColor and FixedLineColor; the tree: LineColor. A widget without a Color property (a form,
// the list view) is coloured through its palette.

#include "Colors.h"

#include <QString>
#include <array>

class QObject;
class QWidget;

inline const QString ColourOptionSection = QStringLiteral("ColorOption");
inline const QString DefaultBackColour = QStringLiteral("15528176");
inline const QString DefaultLineColour = QStringLiteral("12349763");

// Colours the forms are designed with and that the scheme tests for.
constexpr TColor BillGridColour = 14614267;  // light yellow of the bill grids and dialogs
constexpr TColor LightGreyColour = 14084846; // grey panels and the labels on them
constexpr TColor PlainPanelColour = 15528176;

// colorstyle, backcolor, linecolor, titlecolor, menucolor.
using TColourOptions = std::array<int, 5>;

// One value of "ColorOption" as an integer; a value that is no integer counts as the default.
int ReadColourOption(const QString& key, const QString& def);

// Recolours the form and everything on it after the class names of its controls (colorstyle 0: none).
void ApplyColourScheme(QWidget* form);
// The shorter colouring of the column choosers and the condition dialog (off unless colorstyle is set).
void ApplyDialogColourScheme(QWidget* dialog);
// Options[0..high] := colorstyle, backcolor, linecolor, titlecolor, menucolor.
void ReadColourOptions(TColourOptions& options, int high);

// Left := the trimmed text before the first comma, Right := the trimmed rest; without a comma Left
// is empty and Right the whole text trimmed.
void SplitPair(const QString& text, QString& left, QString& right);

// The two line colours of a plain string grid: stored when different, then the grid is repainted.
void SetStringGridLineColour1(QObject* grid, TColor colour);
void SetStringGridLineColour2(QObject* grid, TColor colour);

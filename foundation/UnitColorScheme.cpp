/*
 * Recolours forms and dialogs from the user's colour options. readScheme gathers the back, line,
 * title and optional menu colours from the ini section. ApplyColourScheme then walks every
 * descendant of a form, upper-cases its class name without namespace, and runs each SchemeTable
 * rule whose name matches. The rules read a control's int colour properties through colourOf and
 * write them through setColour, mostly swapping design colours such as green, BillGridColour,
 * clInfoBk and clBtnFace for scheme colours. ApplyDialogColourScheme applies a short fixed subset
 * to dialogs, and the string-grid line setters here serve the table as well.
 */
#include "UnitColorScheme.h"

#include "HostAbi.h"
#include "SysUtils.h"
#include "global.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QTreeView>
#include <QWidget>

namespace {

// The scheme colours are read once per recolouring and passed to every rule; menu stays 0 when no
// menu default is given.
struct TSchemeColours {
    TColor back;
    TColor line;
    TColor title;
    TColor menu;
};

const QString KeyStyle = QStringLiteral("colorstyle");

// backcolor, linecolor, titlecolor and menucolor (menucolor only with a default for it).
TSchemeColours readScheme(const QString& menuDefault) {
    // titlecolor falls back to the line-colour default rather than a default of its own. An empty
    // menuDefault skips the menucolor read entirely.
    return {ReadColourOption(QStringLiteral("backcolor"), DefaultBackColour),
            ReadColourOption(QStringLiteral("linecolor"), DefaultLineColour),
            ReadColourOption(QStringLiteral("titlecolor"), DefaultLineColour),
            menuDefault.isEmpty() ? 0 : ReadColourOption(QStringLiteral("menucolor"), menuDefault)};
}

TColor colourOf(QObject* o, const char* name) {
    // A property the control lacks gives an invalid QVariant whose toInt is 0, so the rules'
    // comparisons see 0 for it.
    return o->property(name).toInt();
}

void setColour(QObject* o, const char* name, TColor c) {
    auto* w = qobject_cast<QWidget*>(o);
    // Only a widget written as Color that has no declared Color property gets its palette changed;
    // every other write goes straight to setProperty.
    if (w && qstrcmp(name, "Color") == 0 && o->metaObject()->indexOfProperty(name) < 0) {
        // Lists paint their base; a form its window, which its transparent children show too.
        QPalette p = w->palette();
        p.setColor(qobject_cast<QAbstractScrollArea*>(w) ? QPalette::Base : QPalette::Window,
                   ColorToQColor(c));
        w->setPalette(p);
        // Without autoFillBackground the palette's background role would not be painted for the
        // widget.
        w->setAutoFillBackground(true);
    }
    // The property is set even after the palette path, so later colourOf reads of Color return the
    // new value; for an undeclared name this creates a dynamic property.
    o->setProperty(name, c);
}

void repaint(QObject* o) {
    if (auto* w = qobject_cast<QWidget*>(o))
        w->update();
}

// The class name without namespace, upper-cased, as the table keys on it.
QByteArray tableKey(const QObject* o) {
    // For example, "ns::TLabel" becomes "TLABEL", which is what the table rows are spelt as.
    QByteArray name = o->metaObject()->className();
    const int colons = name.lastIndexOf("::");
    if (colons >= 0)
        name = name.mid(colons + 2);
    return name.toUpper();
}

bool nameIs(const QObject* o, const char* upperName) {
    return o->objectName().toUpper() == QLatin1String(upperName);
}

void colourFlatButton(QObject* o, const TSchemeColours& s) {
    setColour(o, "Color", s.back);
    // The border, focus and highlight colours change only on buttons designed with a green border.
    if (colourOf(o, "ColorBorder") == clGreen) {
        setColour(o, "ColorBorder", s.line);
        setColour(o, "ColorFocused", clWhite);
        setColour(o, "ColorHighLight", s.line);
    }
}

// Labels keep the button face and the light grey of the panels they sit on; a green font takes the
// title colour. The dialogs' copy leaves the green background out.
void colourLabel(QObject* o, const TSchemeColours& s, bool greenToLine) {
    // With greenToLine false, a green label falls through to the second test and takes the back
    // colour, because green is neither clBtnFace nor LightGreyColour.
    const TColor c = colourOf(o, "Color");
    if (greenToLine && c == clGreen)
        setColour(o, "Color", s.line);
    else if (c != clBtnFace && c != LightGreyColour)
        setColour(o, "Color", s.back);
    // The font colour is handled independently of the background branch above.
    if (colourOf(o, "FontColor") == clGreen)
        setColour(o, "FontColor", s.title);
}

void colourPanel(QObject* o, const TSchemeColours& s) {
    // A panel named PANELMAIN, in any letter case, always gets the back colour whatever its design
    // colour.
    if (nameIs(o, "PANELMAIN")) {
        setColour(o, "Color", s.back);
        return;
    }
    const TColor c = colourOf(o, "Color");
    // Button-face panels keep their colour. Otherwise green maps to the line colour, bill yellow
    // or clInfoBk to the back colour, and any other colour to PlainPanelColour.
    if (c == clBtnFace)
        return;
    if (c == clGreen)
        setColour(o, "Color", s.line);
    else if (c == BillGridColour || c == clInfoBk)
        setColour(o, "Color", s.back);
    else
        setColour(o, "Color", PlainPanelColour);
}

void colourFlatPanel(QObject* o, const TSchemeColours& s) {
    if (nameIs(o, "PANELMAIN")) {
        setColour(o, "Color", s.back);
        return;
    }
    const TColor c = colourOf(o, "Color");
    // Button-face flat panels turn light grey. Non-green ones take the back colour with
    // line-coloured edges. Green ones take the line colour and recolour only those edges that were
    // green too.
    if (c == clBtnFace) {
        setColour(o, "Color", LightGreyColour);
    } else if (c != clGreen) {
        setColour(o, "Color", s.back);
        setColour(o, "ColorHighLight", s.line);
        setColour(o, "ColorShadow", s.line);
    } else {
        setColour(o, "Color", s.line);
        if (colourOf(o, "ColorHighLight") == clGreen)
            setColour(o, "ColorHighLight", s.line);
        if (colourOf(o, "ColorShadow") == clGreen)
            setColour(o, "ColorShadow", s.line);
    }
}

void colourFlatEdit(QObject* o, const TSchemeColours& s) {
    // The border is read before any write, so the ColorFlat and ColorBorder decisions below both
    // test the design value.
    const TColor border = colourOf(o, "ColorBorder");
    // A yellow flat colour wins over the green-border test; a green border whitens the flat colour
    // only when it was not yellow.
    if (colourOf(o, "ColorFlat") == BillGridColour)
        setColour(o, "ColorFlat", s.back);
    else if (border == clGreen)
        setColour(o, "ColorFlat", clWhite);
    setColour(o, "ColorFocused", colourOf(o, "ColorFocused") == BillGridColour ? s.back : clWhite);
    setColour(o, "ColorBorder", border == BillGridColour || border == clInfoBk ? s.back : s.line);
}

void colourFlatComboBox(QObject* o, const TSchemeColours& s) {
    // Any combo colour other than bill yellow becomes white.
    setColour(o, "Color", colourOf(o, "Color") == BillGridColour ? s.back : clWhite);
    if (colourOf(o, "ColorBorder") == clGreen)
        setColour(o, "ColorBorder", s.line);
}

void colourDatePicker(QObject* o, const TSchemeColours& s) {
    const TColor border = colourOf(o, "ColorBorder");
    // A green border forces a white face; otherwise only a yellow face maps to the back colour and
    // every other colour to white.
    if (border == clGreen)
        setColour(o, "Color", clWhite);
    else
        setColour(o, "Color", colourOf(o, "Color") == BillGridColour ? s.back : clWhite);
    setColour(o, "ColorBorder", border == BillGridColour ? s.back : s.line);
    setColour(o, "CalTitleBackColor", s.line);
}

void colourColumnGrid(QObject* o, const TSchemeColours& s) {
    setColour(o, "BigCellColor", s.line);
    setColour(o, "GridLineColor", s.line);
    setColour(o, "Color", s.back);
    setColour(o, "ColumnsColor", s.back);
    // A green fixed area takes the line colour and keeps its font colour; any other fixed colour
    // takes the back colour with black fixed text.
    if (colourOf(o, "FixedColor") != clGreen) {
        setColour(o, "FixedColor", s.back);
        setColour(o, "FixedFontColor", clBlack);
    } else {
        setColour(o, "FixedColor", s.line);
    }
    // This is the only rule that uses the menu colour; ApplyDialogColourScheme leaves it at 0.
    setColour(o, "FloatingFooterColor", s.menu);
    repaint(o);
}

// The expanded flags of a tree's nodes, node by node from the top.
void noteExpanded(QTreeView* tree, const QModelIndex& parent, QString& flags) {
    const QAbstractItemModel* model = tree->model();
    for (int r = 0; r < model->rowCount(parent); ++r) {
        const QModelIndex i = model->index(r, 0, parent);
        flags += tree->isExpanded(i) ? QLatin1Char('1') : QLatin1Char('0');
        noteExpanded(tree, i, flags);
    }
}

void restoreExpanded(QTreeView* tree, const QModelIndex& parent, const QString& flags, int& at) {
    const QAbstractItemModel* model = tree->model();
    // Flags are replayed in the same order, and the walk stops once they run out, so nodes beyond
    // the recorded count keep their state.
    for (int r = 0; r < model->rowCount(parent) && at < flags.size(); ++r) {
        const QModelIndex i = model->index(r, 0, parent);
        tree->setExpanded(i, flags.at(at++) == QLatin1Char('1'));
        restoreExpanded(tree, i, flags, at);
    }
}

void colourTree(QObject* o, QWidget* form, const TSchemeColours& s) {
    auto* tree = qobject_cast<QTreeView*>(o);
    QString flags;
    // Expansion is recorded before the property writes and replayed after them; nodes come back as
    // they were as long as the model keeps its shape.
    if (tree && tree->model())
        noteExpanded(tree, QModelIndex(), flags);
    // That frame rebuilds its own tree around the change.
    const bool corpFrame = nameIs(form, "FRMCORPOFRAME");
    if (corpFrame) {
        // The frame receives the same message id before the writes, with 0 as the first argument,
        // and after them with 1.
        TMessageEvent before(1030, 0, 0);
        QCoreApplication::sendEvent(form, &before);
    }
    setColour(o, "Color", s.back);
    setColour(o, "LineColor", 16244694);
    if (corpFrame) {
        TMessageEvent after(1030, 1, 0);
        QCoreApplication::sendEvent(form, &after);
    }
    int at = 0;
    if (tree && tree->model())
        restoreExpanded(tree, QModelIndex(), flags, at);
}

using TRule = void (*)(QObject* o, QWidget* form, const TSchemeColours& s);

// This is the shared rule for list-like controls that only need the back colour.
void colourBack(QObject* o, QWidget*, const TSchemeColours& s) {
    setColour(o, "Color", s.back);
}

struct TSchemeRow {
    const char* className;
    TRule rule;
};

// Each row whose name equals the control's key runs; a class absent from the table is left
// untouched.
const TSchemeRow SchemeTable[] = {
    {"TSHAPE",
     [](QObject* o, QWidget*, const TSchemeColours& s) {
         // Only shapes whose object name starts with QUORSHAPE, in any case, are recoloured.
         if (o->objectName().toUpper().startsWith(QLatin1String("QUORSHAPE")))
             setColour(o, "PenColor", s.line);
     }},
    {"TADVCOLUMNGRID", [](QObject* o, QWidget*, const TSchemeColours& s) { colourColumnGrid(o, s); }},
    {"TADVSTRINGGRID",
     [](QObject* o, QWidget*, const TSchemeColours& s) {
         setColour(o, "Color", s.back);
         // These setters write only when the colour differs, and they repaint the grid either way.
         SetStringGridLineColour1(o, s.line);
         SetStringGridLineColour2(o, s.line);
     }},
    {"TADVDBGRIDEH",
     [](QObject* o, QWidget*, const TSchemeColours& s) {
         setColour(o, "Color", s.back);
         // Unlike the column grid, this grid's fixed area always takes the line colour, whatever
         // its design colour.
         setColour(o, "FixedColor", s.line);
         setColour(o, "ColumnsColor", s.back);
         setColour(o, "ColumnsTitleColor", s.line);
     }},
    {"TDBGRIDEH",
     [](QObject* o, QWidget*, const TSchemeColours& s) {
         setColour(o, "Color", s.back);
         setColour(o, "ColumnsColor", s.back);
     }},
    {"TFLATTABCONTROL",
     [](QObject* o, QWidget*, const TSchemeColours& s) {
         setColour(o, "Color", s.back);
         setColour(o, "ColorBorder", s.line);
         setColour(o, "ColorUnselectedTab", s.line);
     }},
    {"TTREENT", colourTree},
    {"TLISTVIEW", colourBack},
    {"TPANEL", [](QObject* o, QWidget*, const TSchemeColours& s) { colourPanel(o, s); }},
    {"TFLATPANEL", [](QObject* o, QWidget*, const TSchemeColours& s) { colourFlatPanel(o, s); }},
    {"TFLATSPINEDITINTEGER",
     [](QObject* o, QWidget*, const TSchemeColours& s) {
         setColour(o, "ColorFlat", s.back);
         setColour(o, "ColorBorder", s.line);
     }},
    {"TMONTHCALENDAR",
     [](QObject* o, QWidget*, const TSchemeColours& s) { setColour(o, "CalTitleBackColor", s.line); }},
    {"TEDIT",
     [](QObject* o, QWidget*, const TSchemeColours& s) {
         if (colourOf(o, "Color") == BillGridColour)
             setColour(o, "Color", s.back);
     }},
    {"TFLATEDIT", [](QObject* o, QWidget*, const TSchemeColours& s) { colourFlatEdit(o, s); }},
    {"TFLATCOMBOBOX", [](QObject* o, QWidget*, const TSchemeColours& s) { colourFlatComboBox(o, s); }},
    {"TLISTBOX", colourBack},
    {"TCHECKLISTBOX", colourBack},
    {"TRICHEDIT", colourBack},
    {"TTREEVIEW", colourBack},
    {"TDBTEXT", colourBack},
    {"TMEMO", colourBack},
    {"TSIMPLISTVIEW", colourBack},
    {"TFLATSPLITTER",
     [](QObject* o, QWidget*, const TSchemeColours& s) {
         setColour(o, "Color", s.line);
         setColour(o, "ColorBorder", s.line);
     }},
    {"TSPLITTER", [](QObject* o, QWidget*, const TSchemeColours& s) { setColour(o, "Color", s.line); }},
    {"TLABEL", [](QObject* o, QWidget*, const TSchemeColours& s) { colourLabel(o, s, true); }},
    {"TFLATDATETIMEPICKER", [](QObject* o, QWidget*, const TSchemeColours& s) { colourDatePicker(o, s); }},
    {"TFLATBUTTON", [](QObject* o, QWidget*, const TSchemeColours& s) { colourFlatButton(o, s); }},
    {"TTOOLBAR", [](QObject* o, QWidget*, const TSchemeColours&) { setColour(o, "Color", clBtnFace); }},
    {"TFLATGROUPBOX",
     [](QObject* o, QWidget*, const TSchemeColours& s) {
         setColour(o, "Color", s.back);
         setColour(o, "ColorBorder", s.line);
     }},
    {"TFLATMEMO",
     [](QObject* o, QWidget*, const TSchemeColours& s) {
         setColour(o, "ColorFlat", s.back);
         setColour(o, "ColorFocused", s.back);
         setColour(o, "ColorBorder", s.line);
     }},
    {"TFLATGAUGE",
     [](QObject* o, QWidget*, const TSchemeColours& s) {
         setColour(o, "Color", s.back);
         setColour(o, "ColorBorder", s.line);
     }},
    {"TFLATCHECKBOX",
     [](QObject* o, QWidget*, const TSchemeColours& s) { setColour(o, "ColorBorder", s.line); }},
    {"TFLATRADIOBUTTON",
     [](QObject* o, QWidget*, const TSchemeColours& s) { setColour(o, "ColorBorder", s.line); }},
    {"TFLATLISTBOX",
     [](QObject* o, QWidget*, const TSchemeColours& s) {
         setColour(o, "Color", s.back);
         setColour(o, "ColorItemsBackground", s.back);
     }},
};

} // namespace

// A missing key yields def, and a non-integer value falls back to StrToInt(def), so def must
// itself be an integer string.
int ReadColourOption(const QString& key, const QString& def) {
    const QString value = IniReadString(IniFileName, ColourOptionSection, key, def);
    return StrToIntDef(value, StrToInt(def));
}

void ReadColourOptions(TColourOptions& options, int high) {
    const TSchemeColours s = readScheme(DefaultLineColour);
    // The order matches TColourOptions. Here menu defaults to the line-colour default rather than
    // being skipped.
    const int values[] = {ReadColourOption(KeyStyle, QStringLiteral("1")), s.back, s.line, s.title, s.menu};
    // high is clamped to the array: high 2 fills style, back and line, and a negative high fills
    // nothing.
    for (int i = 0; i <= high && i < int(options.size()); ++i)
        options[i] = values[i];
}

void ApplyColourScheme(QWidget* form) {
    // colorstyle defaults to "1" here, so forms are coloured unless the option is explicitly 0; a
    // null form is also left alone.
    const int style = ReadColourOption(KeyStyle, QStringLiteral("1"));
    const TSchemeColours s = readScheme(QStringLiteral("65535"));
    if (!form || style == 0)
        return;
    setColour(form, "Color", s.back);
    // findChildren returns all descendants, not only direct children, so controls nested in panels
    // are reached too.
    for (QObject* o : form->findChildren<QObject*>()) {
        const QByteArray key = tableKey(o);
        for (const TSchemeRow& row : SchemeTable)
            if (key == row.className)
                row.rule(o, form, s);
    }
    form->update();
}

void ApplyDialogColourScheme(QWidget* dialog) {
    // The default is "0", so dialogs stay uncoloured unless colorstyle is present in the ini.
    const int style = ReadColourOption(KeyStyle, QStringLiteral("0"));
    const TSchemeColours s = readScheme(QString());
    if (style == 0)
        return;
    setColour(dialog, "Color", s.back);
    for (QObject* o : dialog->findChildren<QObject*>()) {
        const QByteArray key = tableKey(o);
        // Unlike the form table, every shape gets the line pen colour here, not only those named
        // QUORSHAPE.
        if (key == "TSHAPE")
            setColour(o, "PenColor", s.line);
        else if (key == "TLISTVIEW")
            setColour(o, "Color", s.back);
        else if (key == "TLABEL")
            colourLabel(o, s, false);
        else if (key == "TFLATBUTTON")
            colourFlatButton(o, s);
    }
}

void SplitPair(const QString& text, QString& left, QString& right) {
    // For example, "a, b, c" gives left "a" and right "b, c"; only the first comma splits.
    const int p = text.indexOf(QLatin1Char(','));
    left = Trim(text.left(p < 0 ? 0 : p));
    right = Trim(text.mid(p + 1));
}

void SetStringGridLineColour1(QObject* grid, TColor colour) {
    // The write is skipped when the colour is unchanged, but the grid is repainted in both cases.
    if (colourOf(grid, "GridLineColor") != colour)
        setColour(grid, "GridLineColor", colour);
    repaint(grid);
}

void SetStringGridLineColour2(QObject* grid, TColor colour) {
    if (colourOf(grid, "FixedLineColor") != colour)
        setColour(grid, "FixedLineColor", colour);
    repaint(grid);
}

#pragma once
// The flat controls of the forms. Each keeps its colours as int properties in the TColor encoding,
// named as the forms and the colour scheme name them (Color, ColorFlat, ColorFocused, ColorBorder,
// ColorHighLight, ColorShadow, ...; the font colour is FontColor), and paints with them through one
// style shared by all of them. A checkable TFlatButton that is down shows sunken and shaded.
// Indexed colours: TFlatTabControl 0 ColorBorder, 1 ColorUnselectedTab; TFlatSplitter 1 ColorBorder;
// TFlatListBox 0 ColorBorder, 1 ColorItemsSelect, 2 ColorItemsBackground.

#include "ColorProperty.h"

#include <QBasicTimer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabBar>

// The one style the flat controls paint with; a widget with a GridLineColor property takes its grid
// lines from it.
QStyle* FlatStyle();

// Gives a box the focus from the program with its text selected, so that what is typed next replaces
// it: the edit boxes of the original select their text whenever the program focuses them. A widget
// without text just takes the focus.
void FocusBox(QWidget* box);

class TFlatEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(int ColorFlat READ ColorFlat WRITE setColorFlat)
    Q_PROPERTY(int ColorFocused READ ColorFocused WRITE setColorFocused)
    Q_PROPERTY(int ColorBorder READ ColorBorder WRITE setColorBorder)
    Q_PROPERTY(int FontColor READ FontColor WRITE setFontColor)
    UI_COLOR_PROPERTY(ColorFlat, clWindow)
    UI_COLOR_PROPERTY(ColorFocused, clWindow)
    UI_COLOR_PROPERTY(ColorBorder, clBtnShadow)
    UI_COLOR_PROPERTY(FontColor, clWindowText)
public:
    explicit TFlatEdit(QWidget* parent = nullptr);

protected:
    // A read-only box shows the blinking caret of an edit box while it has the focus.
    void paintEvent(QPaintEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

private:
    void Restyle();
    QBasicTimer FCaretBlink;
    bool FCaretOn = false;
};

class TFlatComboBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE setColor)
    Q_PROPERTY(int ColorBorder READ ColorBorder WRITE setColorBorder)
    Q_PROPERTY(int FontColor READ FontColor WRITE setFontColor)
    UI_COLOR_PROPERTY(Color, clWindow)
    UI_COLOR_PROPERTY(ColorBorder, clBtnShadow)
    UI_COLOR_PROPERTY(FontColor, clWindowText)
public:
    explicit TFlatComboBox(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void Restyle();
};

class TFlatButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE setColor)
    Q_PROPERTY(int ColorFocused READ ColorFocused WRITE setColorFocused)
    Q_PROPERTY(int ColorDown READ ColorDown WRITE setColorDown)
    Q_PROPERTY(int ColorBorder READ ColorBorder WRITE setColorBorder)
    Q_PROPERTY(int ColorHighLight READ ColorHighLight WRITE setColorHighLight)
    Q_PROPERTY(int ColorShadow READ ColorShadow WRITE setColorShadow)
    Q_PROPERTY(int FontColor READ FontColor WRITE setFontColor)
    UI_COLOR_PROPERTY(Color, clBtnFace)
    UI_COLOR_PROPERTY(ColorFocused, clBtnHighlight)
    UI_COLOR_PROPERTY(ColorDown, clBtnShadow)
    UI_COLOR_PROPERTY(ColorBorder, clBtnShadow)
    UI_COLOR_PROPERTY(ColorHighLight, clBtnHighlight)
    UI_COLOR_PROPERTY(ColorShadow, clBtnShadow)
    UI_COLOR_PROPERTY(FontColor, clBtnText)
public:
    explicit TFlatButton(QWidget* parent = nullptr);
    explicit TFlatButton(const QString& caption, QWidget* parent = nullptr);

private:
    void Restyle();
};

class TFlatCheckBox : public QCheckBox {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE setColor)
    Q_PROPERTY(int ColorBorder READ ColorBorder WRITE setColorBorder)
    Q_PROPERTY(int ColorCheck READ ColorCheck WRITE setColorCheck)
    Q_PROPERTY(int FontColor READ FontColor WRITE setFontColor)
    UI_COLOR_PROPERTY(Color, clBtnFace)
    UI_COLOR_PROPERTY(ColorBorder, clBtnShadow)
    UI_COLOR_PROPERTY(ColorCheck, clBlack)
    UI_COLOR_PROPERTY(FontColor, clWindowText)
public:
    explicit TFlatCheckBox(QWidget* parent = nullptr);

private:
    void Restyle();
};

class TFlatRadioButton : public QRadioButton {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE setColor)
    Q_PROPERTY(int ColorBorder READ ColorBorder WRITE setColorBorder)
    Q_PROPERTY(int ColorCheck READ ColorCheck WRITE setColorCheck)
    Q_PROPERTY(int FontColor READ FontColor WRITE setFontColor)
    UI_COLOR_PROPERTY(Color, clBtnFace)
    UI_COLOR_PROPERTY(ColorBorder, clBtnShadow)
    UI_COLOR_PROPERTY(ColorCheck, clBlack)
    UI_COLOR_PROPERTY(FontColor, clWindowText)
public:
    explicit TFlatRadioButton(QWidget* parent = nullptr);

private:
    void Restyle();
};

class TFlatSpinEditInteger : public QSpinBox {
    Q_OBJECT
    Q_PROPERTY(int ColorFlat READ ColorFlat WRITE setColorFlat)
    Q_PROPERTY(int ColorFocused READ ColorFocused WRITE setColorFocused)
    Q_PROPERTY(int ColorBorder READ ColorBorder WRITE setColorBorder)
    Q_PROPERTY(int FontColor READ FontColor WRITE setFontColor)
    UI_COLOR_PROPERTY(ColorFlat, clWindow)
    UI_COLOR_PROPERTY(ColorFocused, clWindow)
    UI_COLOR_PROPERTY(ColorBorder, clBtnShadow)
    UI_COLOR_PROPERTY(FontColor, clWindowText)
public:
    explicit TFlatSpinEditInteger(QWidget* parent = nullptr);

private:
    void Restyle();
};

// A bar with the percentage in it.
class TFlatGauge : public QProgressBar {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE setColor)
    Q_PROPERTY(int ColorBorder READ ColorBorder WRITE setColorBorder)
    Q_PROPERTY(int BarColor READ BarColor WRITE setBarColor)
    Q_PROPERTY(int FontColor READ FontColor WRITE setFontColor)
    UI_COLOR_PROPERTY(Color, clWindow)
    UI_COLOR_PROPERTY(ColorBorder, clBtnShadow)
    UI_COLOR_PROPERTY(BarColor, clHighlight)
    UI_COLOR_PROPERTY(FontColor, clWindowText)
public:
    explicit TFlatGauge(QWidget* parent = nullptr);

private:
    void Restyle();
};

// A bar of blocks without text.
class TFlatProgressBar : public QProgressBar {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE setColor)
    Q_PROPERTY(int ColorBorder READ ColorBorder WRITE setColorBorder)
    Q_PROPERTY(int ColorElement READ ColorElement WRITE setColorElement)
    UI_COLOR_PROPERTY(Color, clBtnFace)
    UI_COLOR_PROPERTY(ColorBorder, clBtnShadow)
    UI_COLOR_PROPERTY(ColorElement, clHighlight)
public:
    explicit TFlatProgressBar(QWidget* parent = nullptr);

private:
    void Restyle();
};

class TFlatPanel : public QFrame {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE setColor)
    Q_PROPERTY(int ColorHighLight READ ColorHighLight WRITE setColorHighLight)
    Q_PROPERTY(int ColorShadow READ ColorShadow WRITE setColorShadow)
    Q_PROPERTY(int FontColor READ FontColor WRITE setFontColor)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    UI_COLOR_PROPERTY(Color, clBtnFace)
    UI_COLOR_PROPERTY(ColorHighLight, clBtnHighlight)
    UI_COLOR_PROPERTY(ColorShadow, clBtnShadow)
    UI_COLOR_PROPERTY(FontColor, clWindowText)
public:
    explicit TFlatPanel(QWidget* parent = nullptr);
    QString Caption() const { return FCaption; }
    void setCaption(const QString& caption);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void Restyle() { update(); }
    QString FCaption;
};

class TFlatGroupBox : public QGroupBox {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE setColor)
    Q_PROPERTY(int ColorBorder READ ColorBorder WRITE setColorBorder)
    Q_PROPERTY(int FontColor READ FontColor WRITE setFontColor)
    UI_COLOR_PROPERTY(Color, clBtnFace)
    UI_COLOR_PROPERTY(ColorBorder, clBtnShadow)
    UI_COLOR_PROPERTY(FontColor, clWindowText)
public:
    explicit TFlatGroupBox(QWidget* parent = nullptr);

private:
    void Restyle();
};

// Tab and Shift+Tab move the focus on unless WantTabs is set; then Tab types a tab.
class TFlatMemo : public QPlainTextEdit {
    Q_OBJECT
    Q_PROPERTY(int ColorFlat READ ColorFlat WRITE setColorFlat)
    Q_PROPERTY(int ColorFocused READ ColorFocused WRITE setColorFocused)
    Q_PROPERTY(int ColorBorder READ ColorBorder WRITE setColorBorder)
    Q_PROPERTY(int FontColor READ FontColor WRITE setFontColor)
    Q_PROPERTY(bool WantTabs READ WantTabs WRITE setWantTabs)
    UI_COLOR_PROPERTY(ColorFlat, clWindow)
    UI_COLOR_PROPERTY(ColorFocused, clWindow)
    UI_COLOR_PROPERTY(ColorBorder, clBtnShadow)
    UI_COLOR_PROPERTY(FontColor, clWindowText)
public:
    explicit TFlatMemo(QWidget* parent = nullptr);
    bool WantTabs() const { return !tabChangesFocus(); }
    void setWantTabs(bool want) { setTabChangesFocus(!want); }

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void Restyle();
};

class TFlatListBox : public QListWidget {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE setColor)
    Q_PROPERTY(int ColorBorder READ ColorBorder WRITE setColorBorder)
    Q_PROPERTY(int ColorItemsSelect READ ColorItemsSelect WRITE setColorItemsSelect)
    Q_PROPERTY(int ColorItemsBackground READ ColorItemsBackground WRITE setColorItemsBackground)
    Q_PROPERTY(int FontColor READ FontColor WRITE setFontColor)
    UI_COLOR_PROPERTY(Color, clWindow)
    UI_COLOR_PROPERTY(ColorBorder, clBtnShadow)
    UI_COLOR_PROPERTY(ColorItemsSelect, clHighlight)
    UI_COLOR_PROPERTY(ColorItemsBackground, clWindow)
    UI_COLOR_PROPERTY(FontColor, clWindowText)
public:
    explicit TFlatListBox(QWidget* parent = nullptr);

private:
    void Restyle();
};

// A row of tabs; the selected tab takes Color, the others ColorUnselectedTab.
class TFlatTabControl : public QTabBar {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE setColor)
    Q_PROPERTY(int ColorBorder READ ColorBorder WRITE setColorBorder)
    Q_PROPERTY(int ColorUnselectedTab READ ColorUnselectedTab WRITE setColorUnselectedTab)
    Q_PROPERTY(int FontColor READ FontColor WRITE setFontColor)
    UI_COLOR_PROPERTY(Color, clBtnFace)
    UI_COLOR_PROPERTY(ColorBorder, clBtnShadow)
    UI_COLOR_PROPERTY(ColorUnselectedTab, clBtnFace)
    UI_COLOR_PROPERTY(FontColor, clWindowText)
public:
    explicit TFlatTabControl(QWidget* parent = nullptr);

private:
    void Restyle();
};

// The bar between two resizable neighbours.
class TFlatSplitter : public QSplitter {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE setColor)
    Q_PROPERTY(int ColorBorder READ ColorBorder WRITE setColorBorder)
    UI_COLOR_PROPERTY(Color, clBtnFace)
    UI_COLOR_PROPERTY(ColorBorder, clBtnShadow)
public:
    explicit TFlatSplitter(QWidget* parent = nullptr);

private:
    void Restyle();
};

// A date box with a drop-down calendar; CalTitleBackColor is the calendar's title bar. It shows
// YYYY-MM-DD and takes a date typed digit by digit: year, month and day, each moving on to the next once
// it has its digits or at a "-" or "/" (20260105, 2026-01-05 and 2026/1/5 are one day). Typing begins at
// the part under the cursor, or replaces the whole text when it is all selected, as it is when the box is
// tabbed into. What is typed is read on Enter or when the box is left; a text that names no day is not
// taken: it stays for the user to mend, selected when the box is entered again (and for a form's own date
// check to refuse), and Enter on it signals dateRefused. Alt+Down drops the calendar down at the date.
class TFlatDateTimePicker : public QDateEdit {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE setColor)
    Q_PROPERTY(int ColorBorder READ ColorBorder WRITE setColorBorder)
    Q_PROPERTY(int CalTitleBackColor READ CalTitleBackColor WRITE setCalTitleBackColor)
    Q_PROPERTY(int FontColor READ FontColor WRITE setFontColor)
    UI_COLOR_PROPERTY(Color, clWindow)
    UI_COLOR_PROPERTY(ColorBorder, clBtnShadow)
    UI_COLOR_PROPERTY(CalTitleBackColor, clActiveCaption)
    UI_COLOR_PROPERTY(FontColor, clWindowText)
public:
    explicit TFlatDateTimePicker(QWidget* parent = nullptr);
    // A date by one fixed pattern (YYYY-MM-DD or YYYYMMDD) with a calendar check, whatever the locale:
    // false when the text names no day.
    static bool ReadDate(const QString& text, QDate& date);

signals:
    void dateRefused();

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    QDateTime dateTimeFromText(const QString& text) const override;
    // Digits, separators, Backspace and Delete edit the typed date, not the section under the cursor.
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    // Tab and Shift+Tab leave the box; the arrow keys walk its year, month and day.
    bool focusNextPrevChild(bool next) override;

private:
    // A date being typed: the text before the part where typing began, what has been typed since, and
    // the old digits of the parts from there on, shown until the typing reaches them (none when the
    // typing replaces the whole text); the text shown for it and where its cursor stands.
    struct TEntry {
        bool Active = false;
        int Start = 0;
        QString Before;
        QString Typed;
        QStringList Old;
        QString Shown;
        int CursorAt = 0;
    };
    void Type(QChar c);
    void BeginEntry();
    bool EntryGoesOn() const;
    void ShowEntry();
    void DropDown();
    void Refuse();
    bool readTyped(); // takes a typed date; false leaves the text as typed
    void Restyle();
    void ColourCalendar();
    bool FTyping = false;
    TEntry FEntry;
};

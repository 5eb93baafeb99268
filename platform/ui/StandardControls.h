#pragma once
// The plain controls of the forms that the colour scheme recolours: label, panel, shape, tool bar,
// edit, memo and list box. Colours are int properties in the TColor encoding (Color, FontColor;
// the shape's pen and brush are PenColor and BrushColor).

#include "ColorProperty.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolBar>

class TLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE setColor)
    Q_PROPERTY(int FontColor READ FontColor WRITE setFontColor)
    Q_PROPERTY(bool Transparent READ Transparent WRITE setTransparent)
    UI_COLOR_PROPERTY(Color, clBtnFace)
    UI_COLOR_PROPERTY(FontColor, clWindowText)
public:
    explicit TLabel(QWidget* parent = nullptr);
    explicit TLabel(const QString& caption, QWidget* parent = nullptr);
    bool Transparent() const { return FTransparent; }
    void setTransparent(bool transparent);

private:
    void Restyle();
    bool FTransparent = false;
};

class TPanel : public QFrame {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE setColor)
    Q_PROPERTY(int FontColor READ FontColor WRITE setFontColor)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(TBevelCut BevelOuter READ BevelOuter WRITE setBevelOuter)
    UI_COLOR_PROPERTY(Color, clBtnFace)
    UI_COLOR_PROPERTY(FontColor, clWindowText)
public:
    enum TBevelCut { bvNone, bvLowered, bvRaised };
    Q_ENUM(TBevelCut)

    explicit TPanel(QWidget* parent = nullptr);
    QString Caption() const { return FCaption; }
    void setCaption(const QString& caption);
    TBevelCut BevelOuter() const { return FBevelOuter; }
    void setBevelOuter(TBevelCut bevel);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void Restyle() { update(); }
    QString FCaption;
    TBevelCut FBevelOuter = bvRaised;
};

// A rectangle drawn with a one-pixel pen; one pixel high it is a line.
class TShape : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int PenColor READ PenColor WRITE setPenColor)
    Q_PROPERTY(int BrushColor READ BrushColor WRITE setBrushColor)
    UI_COLOR_PROPERTY(PenColor, clBlack)
    UI_COLOR_PROPERTY(BrushColor, clWhite)
public:
    explicit TShape(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void Restyle() { update(); }
};

class TToolBar : public QToolBar {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE setColor)
    UI_COLOR_PROPERTY(Color, clBtnFace)
public:
    explicit TToolBar(QWidget* parent = nullptr);

private:
    void Restyle();
};

class TEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE setColor)
    Q_PROPERTY(int FontColor READ FontColor WRITE setFontColor)
    UI_COLOR_PROPERTY(Color, clWindow)
    UI_COLOR_PROPERTY(FontColor, clWindowText)
public:
    explicit TEdit(QWidget* parent = nullptr);

private:
    void Restyle();
};

// Tab and Shift+Tab move the focus on unless WantTabs is set; then Tab types a tab.
class TMemo : public QPlainTextEdit {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE setColor)
    Q_PROPERTY(int FontColor READ FontColor WRITE setFontColor)
    Q_PROPERTY(bool WantTabs READ WantTabs WRITE setWantTabs)
    UI_COLOR_PROPERTY(Color, clWindow)
    UI_COLOR_PROPERTY(FontColor, clWindowText)
public:
    explicit TMemo(QWidget* parent = nullptr);
    bool WantTabs() const { return !tabChangesFocus(); }
    void setWantTabs(bool want) { setTabChangesFocus(!want); }

private:
    void Restyle();
};

class TListBox : public QListWidget {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE setColor)
    Q_PROPERTY(int FontColor READ FontColor WRITE setFontColor)
    UI_COLOR_PROPERTY(Color, clWindow)
    UI_COLOR_PROPERTY(FontColor, clWindowText)
public:
    explicit TListBox(QWidget* parent = nullptr);

private:
    void Restyle();
};

// Sets the background role and the text colour of a widget's palette to the two colours.
void SetPaletteColors(QWidget* widget, QPalette::ColorRole background, TColor back, TColor font);

/*
 * Checks the flat and standard controls by what they actually paint and how they take keys and
 * focus. Each test builds real widgets, then either grabs them as images or drives them with QTest
 * key and mouse events, and compares pixels, focus and text. Many cases run twice, once loose and
 * once inside a TFlatGroupBox, so that styling applied above a control is covered too. The date
 * box tests share TDateBoxWindow, whose type() enters the box and replays a small key language.
 * Tests that need the focus wait for their window to become active before sending keys, since
 * focus and selection depend on it.
 */
#include "FlatControls.h"
#include "FocusWalk.h"
#include "ListView.h"
#include "StandardControls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// TColor keeps red in the low byte. So 14614267, which is 0xDEFEFB, reads as red 0xFB, green 0xFE
// and blue 0xDE. System colour constants resolve through the application palette instead, and the
// four checked here lie outside the 0..0xFFFFFF range of plain colours.
TEST(Colors, KeepTheColourEncodingAndTheSystemColoursApart) {
    EXPECT_EQ(ColorToQColor(0x0000FF), QColor(255, 0, 0)) << "red is the low byte";
    EXPECT_EQ(ColorToQColor(14614267), QColor(0xFB, 0xFE, 0xDE));
    EXPECT_EQ(ColorToQColor(clBtnFace), QGuiApplication::palette().color(QPalette::Button));
    EXPECT_EQ(ColorToQColor(clInfoBk), QGuiApplication::palette().color(QPalette::ToolTipBase));
    for (TColor c : {clBtnFace, clInfoBk, clWindow, clWindowText})
        EXPECT_TRUE(IsSystemColor(c) && (c < 0 || c > 0xFFFFFF)) << c;
    EXPECT_FALSE(IsSystemColor(clWhite));
    // clNone maps to the CSS keyword for no colour rather than to an RGB value.
    EXPECT_EQ(ColorToCss(clNone), QStringLiteral("transparent"));
}

namespace {

// One control, one of its colour properties, and the point where that property's colour must
// appear, in logical pixels of the grabbed image.
struct PaintCase {
    const char* name;
    // Returns a new control with no parent; the test holds it in a unique_ptr.
    std::function<QWidget*()> make;
    const char* property;
    std::function<QPoint(QSize)> at; // where that colour shows
};

QPoint middle(QSize s) {
    return QPoint(s.width() / 2, s.height() / 2);
}
// Half way across and three pixels down, e.g. (60, 3) for the 120x40 size used below.
QPoint insideTop(QSize s) {
    return QPoint(s.width() / 2, 3);
}

} // namespace

TEST(FlatControls, PaintWithTheirColourPropertiesAndRepaintWhenOneChanges) {
    // Besides middle and insideTop, the points are: the left edge at (0, h/2) for the edit's
    // border, the right edge for the panel's shadow, (0, 0) for the shape's pen, and (4, 4) for
    // the tab control.
    const PaintCase cases[] = {
        {"TFlatEdit", [] { return new TFlatEdit; }, "ColorFlat", middle},
        {"TFlatEdit", [] { return new TFlatEdit; }, "ColorBorder",
         [](QSize s) { return QPoint(0, s.height() / 2); }},
        {"TFlatComboBox", [] { return new TFlatComboBox; }, "Color", insideTop},
        {"TFlatButton", [] { return new TFlatButton; }, "Color", middle},
        {"TFlatCheckBox", [] { return new TFlatCheckBox; }, "Color",
         [](QSize s) { return QPoint(s.width() - 3, 3); }},
        {"TFlatSpinEditInteger", [] { return new TFlatSpinEditInteger; }, "ColorFlat", insideTop},
        {"TFlatGauge", [] { return new TFlatGauge; }, "Color", insideTop},
        {"TFlatProgressBar", [] { return new TFlatProgressBar; }, "Color", insideTop},
        {"TFlatPanel", [] { return new TFlatPanel; }, "Color", middle},
        {"TFlatPanel", [] { return new TFlatPanel; }, "ColorShadow",
         [](QSize s) { return QPoint(s.width() - 1, s.height() / 2); }},
        {"TFlatGroupBox", [] { return new TFlatGroupBox; }, "Color", middle},
        {"TFlatMemo", [] { return new TFlatMemo; }, "ColorFlat", middle},
        {"TFlatListBox", [] { return new TFlatListBox; }, "Color", middle},
        {"TFlatDateTimePicker", [] { return new TFlatDateTimePicker; }, "Color", insideTop},
        {"TFlatTabControl",
         [] {
             // Given one tab whose caption is two spaces, which draw no glyphs.
             auto* t = new TFlatTabControl;
             t->addTab(QStringLiteral("  "));
             return t;
         },
         "Color", [](QSize) { return QPoint(4, 4); }},
        {"TLabel", [] { return new TLabel; }, "Color", middle},
        {"TPanel", [] { return new TPanel; }, "Color", middle},
        {"TShape", [] { return new TShape; }, "BrushColor", middle},
        {"TShape", [] { return new TShape; }, "PenColor", [](QSize) { return QPoint(0, 0); }},
        {"TToolBar", [] { return new TToolBar; }, "Color", middle},
        {"TEdit", [] { return new TEdit; }, "Color", middle},
        {"TMemo", [] { return new TMemo; }, "Color", middle},
        {"TListBox", [] { return new TListBox; }, "Color", middle},
    };
    for (const PaintCase& c : cases)
        for (bool inGroupBox : {false, true}) {
            // A style sheet above a control must not hide its colours.
            TFlatGroupBox box;
            // Declared after the box, so it is destroyed first; deleting it detaches it from the
            // box, so the box never deletes it a second time.
            std::unique_ptr<QWidget> w(c.make());
            if (inGroupBox)
                w->setParent(&box);
            // A fixed size makes each probe land in the same place, e.g. middle gives (60, 20).
            w->resize(120, 40);
            // Polished first, so whatever styling polish applies is already in place before the
            // colours are set and grabbed.
            w->ensurePolished();
            // 0x0000FF and 0x00FF00 are pure red and pure green. 0x808000 has red 0 with green and
            // blue 0x80, so the byte order is exercised as well.
            for (TColor colour : {TColor(0x0000FF), TColor(0x00FF00), TColor(0x808000)}) {
                // setProperty returns true only for a declared Qt property; for an undeclared name
                // it adds a dynamic property and returns false. So this line also checks that the
                // property exists.
                ASSERT_TRUE(w->setProperty(c.property, colour)) << c.name << " declares " << c.property;
                const QImage image = w->grab().toImage();
                // Dividing by the device pixel ratio gives the logical size that the at()
                // functions expect.
                const QPoint at = c.at(image.size() / image.devicePixelRatio());
                EXPECT_EQ(image.pixelColor(at), ColorToQColor(colour))
                    << c.name << "." << c.property << " at " << at.x() << "," << at.y()
                    << (inGroupBox ? " in a group box" : "");
            }
        }
}

// A disabled control looks disabled: its text greys, whatever its font colour; enabled again, it looks
// as before.
TEST(FlatControls, DisabledControlsGreyTheirText) {
    // Applies a setter to a freshly made control and returns it as a QWidget, so each case below
    // stays a single expression.
    const auto withText = [](auto* w, auto set) {
        set(w);
        return static_cast<QWidget*>(w);
    };
    // Each case gives its control visible text, mostly non-ASCII, because only drawn glyphs can
    // show the font colour. The date picker shows its date and the label takes its text in the
    // constructor.
    const std::pair<const char*, std::function<QWidget*()>> cases[] = {
        {"TFlatButton", [] { return new TFlatButton(QStringLiteral("保存 Save")); }},
        {"TFlatCheckBox",
         [&] {
             return withText(new TFlatCheckBox, [](auto* w) { w->setText(QStringLiteral("启用多包装")); });
         }},
        {"TFlatRadioButton",
         [&] { return withText(new TFlatRadioButton, [](auto* w) { w->setText(QStringLiteral("全部")); }); }},
        {"TFlatEdit",
         [&] { return withText(new TFlatEdit, [](auto* w) { w->setText(QStringLiteral("0101")); }); }},
        {"TFlatComboBox",
         [&] {
             return withText(new TFlatComboBox, [](auto* w) { w->addItem(QStringLiteral("明细查询")); });
         }},
        {"TFlatSpinEditInteger",
         [&] { return withText(new TFlatSpinEditInteger, [](auto* w) { w->setValue(88); }); }},
        {"TFlatGroupBox",
         [&] {
             return withText(new TFlatGroupBox, [](auto* w) { w->setTitle(QStringLiteral("配比方式")); });
         }},
        {"TFlatPanel",
         [&] { return withText(new TFlatPanel, [](auto* w) { w->setCaption(QStringLiteral("合计")); }); }},
        {"TFlatMemo",
         [&] { return withText(new TFlatMemo, [](auto* w) { w->setPlainText(QStringLiteral("备注")); }); }},
        {"TFlatListBox",
         [&] { return withText(new TFlatListBox, [](auto* w) { w->addItem(QStringLiteral("中山路店")); }); }},
        {"TFlatTabControl",
         [&] { return withText(new TFlatTabControl, [](auto* w) { w->addTab(QStringLiteral("明细")); }); }},
        {"TFlatDateTimePicker", [] { return new TFlatDateTimePicker; }},
        {"TFlatGauge", [&] { return withText(new TFlatGauge, [](auto* w) { w->setValue(50); }); }},
        {"TLabel", [] { return new TLabel(QStringLiteral("供应商")); }},
        {"TPanel",
         [&] { return withText(new TPanel, [](auto* w) { w->setCaption(QStringLiteral("合计")); }); }},
        {"TEdit", [&] { return withText(new TEdit, [](auto* w) { w->setText(QStringLiteral("0101")); }); }},
        {"TMemo",
         [&] { return withText(new TMemo, [](auto* w) { w->setPlainText(QStringLiteral("备注")); }); }},
        {"TListBox",
         [&] { return withText(new TListBox, [](auto* w) { w->addItem(QStringLiteral("中山路店")); }); }},
    };
    // Pixels of the font colour, pure red, or near it where the glyphs are smoothed.
    const auto redPixels = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The limits let antialiased edge pixels of red glyphs count but reject greys,
                // whose channels are near equal: (200, 40, 40) counts, while (128, 128, 128) does
                // not.
                n += c.red() > 160 && c.green() < 90 && c.blue() < 90;
            }
        return n;
    };
    for (const auto& [name, make] : cases)
        for (bool inGroupBox : {false, true}) {
            TFlatGroupBox box;
            std::unique_ptr<QWidget> w(make());
            if (inGroupBox)
                w->setParent(&box);
            w->resize(140, 60);
            // Red, so that a grey disabled rendering can be told apart by colour alone.
            ASSERT_TRUE(w->setProperty("FontColor", TColor(clRed))) << name;
            const QImage enabled = w->grab().toImage();
            // Guards the check below: if nothing were red while enabled, a zero count while
            // disabled would prove nothing.
            ASSERT_GT(redPixels(enabled), 0) << name << " writes in its font colour";
            w->setEnabled(false);
            EXPECT_EQ(redPixels(w->grab().toImage()), 0) << name << (inGroupBox ? " in a group box" : "");
            w->setEnabled(true);
            // Compared whole, pixel for pixel, so re-enabling must restore every detail, not just
            // the text colour.
            EXPECT_EQ(w->grab().toImage(), enabled) << name;
        }
}

TEST(FlatControls, ACheckedButtonShowsSunkenAndShaded) {
    TFlatGroupBox box; // a style sheet above must not hide it either
    auto* b = new TFlatButton(QStringLiteral("赠  品"), &box);
    b->setCheckable(true);
    b->resize(72, 35);
    // Greys have equal bytes, so byte order does not matter. Each edge role gets its own value, so
    // every probe identifies exactly one property.
    b->setColor(0xE0E0E0);
    b->setColorShadow(0x404040);
    b->setColorHighLight(0xFFFFFF);
    b->setColorBorder(0x808080);
    const QImage released = b->grab().toImage();
    b->setChecked(true);
    const QImage down = b->grab().toImage();
    const QSize s = down.size() / down.devicePixelRatio();
    const QPoint inside(4, s.height() - 4); // clear of the caption
    // The face must change when checked; any change counts, since no exact shade is required.
    EXPECT_NE(down.pixelColor(inside), released.pixelColor(inside)) << "shaded";
    // Checked, the edges invert: the shadow colour on the left and top, the highlight on the
    // right.
    EXPECT_EQ(down.pixelColor(0, s.height() / 2), ColorToQColor(0x404040)) << "dark on the left";
    EXPECT_EQ(down.pixelColor(s.width() / 2, 0), ColorToQColor(0x404040)) << "dark on top";
    EXPECT_EQ(down.pixelColor(s.width() - 1, s.height() / 2), ColorToQColor(0xFFFFFF))
        << "light on the right";
    // Released, the left edge shows the border colour instead, so the left-edge check above proves
    // a change.
    EXPECT_EQ(released.pixelColor(0, s.height() / 2), ColorToQColor(0x808080));
    b->setChecked(false);
    EXPECT_EQ(b->grab().toImage(), released) << "released again, it looks as before";
}

// The flat style answers a view row's panel itself; it must paint what the application's style paints.
TEST(FlatControls, ViewRowPanelsPaintAsTheApplicationStylePaintsThem) {
    // Supplies the palette and state through initFrom, and serves as the widget argument of
    // drawPrimitive.
    QTableView view;
    view.resize(200, 100);
    // Plain, active and selected rows, with and without the alternate feature, since a style may
    // paint each of these differently.
    const struct {
        QStyle::State State;
        QStyleOptionViewItem::ViewItemFeatures Features;
    } cases[] = {
        {QStyle::State_Enabled, {}},
        {QStyle::State_Enabled | QStyle::State_Active, {}},
        {QStyle::State_Enabled | QStyle::State_Selected, {}},
        {QStyle::State_Enabled | QStyle::State_Active, QStyleOptionViewItem::Alternate},
        {QStyle::State_Enabled | QStyle::State_Selected, QStyleOptionViewItem::Alternate},
    };
    for (const auto& c : cases) {
        QStyleOptionViewItem option;
        option.initFrom(&view);
        option.rect = QRect(2, 3, 30, 12);
        option.state = c.State;
        option.features = c.Features;
        // Distinct highlight and alternate colours, so a style that fills selected or alternate
        // rows with them differs visibly from one that does not.
        option.palette.setColor(QPalette::Highlight, Qt::blue);
        option.palette.setColor(QPalette::AlternateBase, Qt::yellow);
        const auto paint = [&](QStyle* style) {
            // Both styles paint into a fresh white image of the same size and format, so any
            // difference comes from the styles alone.
            QImage image(40, 20, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter p(&image);
            style->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &p, &view);
            return image;
        };
        // QImage equality requires the same size, format and pixels.
        EXPECT_EQ(paint(FlatStyle()), paint(QApplication::style())) << int(c.State) << " " << int(c.Features);
    }
}

// FocusBox must give the box the focus and select all of its text. This holds for a plain edit and
// for a spin box, whose text lives in an inner QLineEdit.
TEST(FocusBox, SelectsTheTextOfEachKindOfBoxAlsoWhileItsWindowIsNotActive) {
    QWidget window;
    auto* edit = new TFlatEdit(&window);
    auto* spin = new TFlatSpinEditInteger(&window);
    auto* other = new TFlatEdit(&window);
    spin->move(0, 30);
    other->move(0, 60);
    // A four-digit range, so both 2024 and the 2025 typed later are valid values.
    spin->setRange(1000, 9999);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const auto selected = [&](QWidget* box) {
        return box == edit ? edit->selectedText() : spin->findChild<QLineEdit*>()->selectedText();
    };

    edit->setText(QStringLiteral("0101"));
    spin->setValue(2024);
    for (QWidget* box : {static_cast<QWidget*>(edit), static_cast<QWidget*>(spin)}) {
        // The focus starts elsewhere each time, so FocusBox itself has to move it.
        other->setFocus();
        FocusBox(box);
        EXPECT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(selected(box), box == edit ? QStringLiteral("0101") : QStringLiteral("2024"));
    }
    // FocusBox left 2024 fully selected, so the typed digits replace it; appended, they would give
    // 20242025, far above 9999.
    QTest::keyClicks(spin, QStringLiteral("2025"));
    EXPECT_EQ(spin->value(), 2025) << "the digits replace the text";

    // Focused while another window is active (a message box just closing): the box shows its text
    // selected once its window is active again.
    other->setFocus();
    // A second top-level window is made active, so that the focus request for edit arrives while
    // edit's own window is inactive.
    QWidget box;
    box.show();
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    FocusBox(edit);
    box.hide();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(QApplication::focusWidget(), edit);
    // The selection must still be complete once the window regains activation.
    EXPECT_EQ(edit->selectedText(), QStringLiteral("0101"));
}

// A read-only box shows that it has the focus as an edit box does, by its caret: empty, it would
// otherwise look just as it does without the focus.
TEST(FlatEdits, AFocusedReadOnlyBoxShowsTheCaretOfAnEditBoxAlsoWhenEmpty) {
    QWidget window;
    auto* readOnly = new TFlatEdit(&window);
    readOnly->setReadOnly(true);
    auto* editable = new TFlatEdit(&window);
    auto* other = new TFlatEdit(&window);
    editable->move(0, 30);
    other->move(0, 60);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    other->setFocus();
    // Both boxes are empty, so the caret is the only thing a focused box can add to these grabs.
    const QImage unfocused = readOnly->grab().toImage();
    // TabFocusReason, the same reason tabbing into the box gives.
    readOnly->setFocus(Qt::TabFocusReason);
    const QImage focused = readOnly->grab().toImage();
    editable->setFocus(Qt::TabFocusReason);
    const QImage editing = editable->grab().toImage();
    EXPECT_NE(focused, unfocused);
    EXPECT_EQ(focused, editing) << "the caret where an empty edit box shows it";
    other->setFocus();
    EXPECT_EQ(readOnly->grab().toImage(), unfocused) << "gone with the focus";
}

// A memo takes no Tab or Shift+Tab unless it wants tabs: they move the focus on as from every other
// box, and the memo's text stays as it was.
TEST(Memos, TabAndShiftTabLeaveAMemoUnlessItWantsTabs) {
    const struct {
        const char* name;
        std::function<QPlainTextEdit*()> make;
    } memos[] = {
        {"TMemo", [] { return new TMemo; }},
        {"TFlatMemo", [] { return new TFlatMemo; }},
    };
    for (const auto& m : memos) {
        SCOPED_TRACE(m.name);
        QWidget window;
        auto* before = new TEdit(&window);
        // Parented after construction, so the table's makers can stay parentless.
        QPlainTextEdit* memo = m.make();
        memo->setParent(&window);
        auto* after = new TEdit(&window);
        memo->move(0, 30);
        after->move(0, 100);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        EXPECT_FALSE(memo->property("WantTabs").toBool()) << "off unless set";
        memo->setPlainText(QStringLiteral("供应商"));

        memo->setFocus();
        // Tab goes to after, the next box in the focus chain, and Shift+Tab goes to before.
        QTest::keyClick(memo, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), after);
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), before);
        EXPECT_EQ(memo->toPlainText(), QStringLiteral("供应商"));

        // A declared property, so setProperty returns true.
        ASSERT_TRUE(memo->setProperty("WantTabs", true));
        memo->setFocus();
        // The cursor moves to the end, so the tab character lands after the existing text.
        memo->moveCursor(QTextCursor::End);
        QTest::keyClick(memo, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), memo);
        EXPECT_EQ(memo->toPlainText(), QStringLiteral("供应商\t"));
    }
}

// Tab and Shift+Tab leave each kind of box for the next or previous control; the date box too,
// whose year, month and day the arrow keys walk.
TEST(Controls, TabAndShiftTabLeaveEveryKindOfBox) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* editable = new TFlatComboBox;
    // An editable combo box holds a line edit of its own, which is why it is a separate case from
    // the plain combo box.
    editable->setEditable(true);
    auto* date = new TFlatDateTimePicker;
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    for (QWidget* w : std::initializer_list<QWidget*>{
             new TEdit, new TFlatEdit, new TFlatComboBox, editable, new TFlatSpinEditInteger, date,
             new TFlatMemo, new TMemo, new TFlatListBox, new TListView, new TFlatCheckBox, new TFlatButton})
        layout->addWidget(w);
    int n = 0;
    // Names each direct child widget by its class name followed by a running number from 1, so
    // that any control reported below can be identified.
    for (QWidget* w : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        w->setObjectName(QString::fromLatin1(w->metaObject()->className()) + QString::number(++n));
    window.show();
    // An empty list means no control was reported as keeping the focus.
    EXPECT_EQ(ControlsKeepingTheFocus(&window), QStringList());
}

namespace {

// A date box between two edit boxes, shown in an active window, holding 2026-12-14.
struct TDateBoxWindow {
    // Declared first, so it exists before the layout is built. The controls are created without a
    // parent and become the window's children once the layout takes them, so the window deletes
    // them.
    QWidget Window;
    TEdit* Before = new TEdit;
    TFlatDateTimePicker* Box = new TFlatDateTimePicker;
    TEdit* After = new TEdit;
    static QDate Start() { return QDate(2026, 12, 14); }

    TDateBoxWindow() {
        auto* layout = new QVBoxLayout(&Window);
        for (QWidget* w : std::initializer_list<QWidget*>{Before, Box, After})
            layout->addWidget(w);
        Box->setDate(Start());
        Window.show();
        Window.activateWindow();
    }
    // Tests must check this before sending keys, since the focus follows the active window.
    bool active() { return QTest::qWaitForWindowActive(&Window); }
    // Clicks the box's text before its character `n`.
    void clickAt(int n) {
        // The picker's text lives in an inner QLineEdit, found by type.
        QLineEdit* edit = Box->findChild<QLineEdit*>();
        // Scans left to right for the first x that maps to cursor position n, which places the
        // click in the gap before character n. In 2026-12-14, n = 9 falls between the 1 and the 4
        // of the day.
        for (int x = 0; x < edit->width(); ++x)
            if (edit->cursorPositionAt(QPoint(x, edit->height() / 2)) == n) {
                QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(x, edit->height() / 2));
                return;
            }
        ADD_FAILURE() << "no place before character " << n;
    }
    // Enters the box as the keys begin ({Click:n} clicks it, {BackTab} comes back from the box after it,
    // else Tab from the box before it), then types them; {Name} is a named key.
    void type(const QString& keys) {
        // Anchored at the start, so only a leading {Click:n} enters by clicking; its digits give
        // n.
        static const QRegularExpression click(QStringLiteral("^\\{Click:(\\d+)\\}"));
        QString rest = keys;
        if (const auto m = click.match(rest); m.hasMatch()) {
            // The focus sits on Before first, so it is the click that moves it into the box.
            Before->setFocus();
            clickAt(m.captured(1).toInt());
            rest.remove(0, m.capturedLength());
        } else if (rest.startsWith(QLatin1String("{BackTab}"))) {
            After->setFocus();
            QTest::keyClick(After, Qt::Key_Backtab, Qt::ShiftModifier);
            // 9 is the length of {BackTab}.
            rest.remove(0, 9);
        } else {
            // With no prefix, the keys stay whole and Tab from Before enters the box.
            Before->setFocus();
            QTest::keyClick(Before, Qt::Key_Tab);
        }
        // Every way in must leave the box focused. A failing ASSERT returns from this helper only,
        // not from the calling test.
        ASSERT_EQ(QApplication::focusWidget(), Box);
        static const QMap<QString, Qt::Key> named = {{"Home", Qt::Key_Home},    {"End", Qt::Key_End},
                                                     {"BS", Qt::Key_Backspace}, {"Del", Qt::Key_Delete},
                                                     {"Up", Qt::Key_Up},        {"Right", Qt::Key_Right}};
        while (!rest.isEmpty()) {
            if (rest.startsWith(QLatin1Char('{'))) {
                // For {BS}5, end is 3, the name read is BS, and four characters are removed,
                // leaving 5.
                const int end = rest.indexOf(QLatin1Char('}'));
                QTest::keyClick(Box, named.value(rest.mid(1, end - 1)));
                rest.remove(0, end + 1);
            } else {
                // Any other character is typed on its own.
                QTest::keyClicks(Box, rest.left(1));
                rest.remove(0, 1);
            }
        }
    }
};

} // namespace

// A clerk's keys in a date box holding 2026-12-14, and what the box holds once Tab or Enter takes them.
// A text that names no day is taken by neither: it stays as typed, Enter signals the refusal, and
// coming back into the box finds it still there to mend.
TEST(DateBox, TakesADateTypedDigitByDigitWhenTabOrEnterLeavesIt) {
    // An invalid Date marks a refused case, whose expected text is Text. Otherwise Text is null
    // and the box must show Date as yyyy-MM-dd; e.g. {Home}20251 replaces the year and month but
    // keeps day 14.
    const struct {
        const char* Keys;
        QDate Date;       // invalid: refused
        const char* Text; // the refused text
    } cases[] = {
        {"20260105", QDate(2026, 1, 5), nullptr},
        {"2026-01-05", QDate(2026, 1, 5), nullptr},
        {"2026/1/5", QDate(2026, 1, 5), nullptr},
        {"{BackTab}20260105", QDate(2026, 1, 5), nullptr},
        {"{Home}20260105", QDate(2026, 1, 5), nullptr},
        {"{Home}2025", QDate(2025, 12, 14), nullptr},
        {"{Home}20251", QDate(2025, 1, 14), nullptr},
        {"{Click:2}20260105", QDate(2026, 1, 5), nullptr},
        {"{Click:9}5", QDate(2026, 12, 5), nullptr},
        {"{End}{BS}5", QDate(2026, 12, 15), nullptr},
        {"{BS}2026-1-5", QDate(2026, 1, 5), nullptr},
        {"202601077{BS}{BS}5", QDate(2026, 1, 5), nullptr},
        {"{Up}", QDate(2027, 12, 14), nullptr},
        {"20261332", QDate(), "20261332"},
        {"202601", QDate(), "202601"},
        {"{Click:9}20260105", QDate(), "2026-12-20260105"},
    };
    for (const auto& c : cases) {
        // Each case runs once left by Tab and once confirmed by Enter.
        for (const bool enter : {false, true}) {
            SCOPED_TRACE(std::string(c.Keys) + (enter ? " Enter" : " Tab"));
            // A fresh window for each run, so every run starts from 2026-12-14 with nothing typed.
            TDateBoxWindow w;
            ASSERT_TRUE(w.active());
            // Only a refused text confirmed by Enter should emit dateRefused, and only once.
            QSignalSpy refused(w.Box, &TFlatDateTimePicker::dateRefused);
            w.type(QLatin1String(c.Keys));
            QTest::keyClick(w.Box, enter ? Qt::Key_Enter : Qt::Key_Tab);
            // Enter keeps the focus in the box; Tab moves it on to After.
            EXPECT_EQ(QApplication::focusWidget(), enter ? static_cast<QWidget*>(w.Box) : w.After);
            // A refused text leaves the date at Start.
            EXPECT_EQ(w.Box->date(), c.Date.isValid() ? c.Date : TDateBoxWindow::Start());
            EXPECT_EQ(w.Box->text(), c.Text ? QLatin1String(c.Text) : c.Date.toString("yyyy-MM-dd"));
            EXPECT_EQ(refused.count(), c.Text && enter ? 1 : 0);
            // Only after Tab, since Enter left the focus in the box. Coming back with Shift+Tab
            // must find the refused text kept and fully selected, ready to retype.
            if (c.Text && !enter) {
                QTest::keyClick(w.After, Qt::Key_Backtab, Qt::ShiftModifier);
                EXPECT_EQ(w.Box->text(), QLatin1String(c.Text));
                EXPECT_EQ(w.Box->findChild<QLineEdit*>()->selectedText(), QLatin1String(c.Text));
            }
        }
    }
}

// Alt+Down drops the calendar down at the box's date and changes nothing; a day picked there is taken.
// A typed date is read first, so that the calendar opens at it; one that names no day is refused as
// Enter refuses it.
TEST(DateBox, AltDownDropsTheCalendarDownWithoutChangingTheDate) {
    TDateBoxWindow w;
    ASSERT_TRUE(w.active());
    QSignalSpy refused(w.Box, &TFlatDateTimePicker::dateRefused);
    // Empty keys: this only tabs into the box from Before.
    w.type(QString());
    QTest::keyClick(w.Box, Qt::Key_Down, Qt::AltModifier);
    QCalendarWidget* calendar = w.Box->calendarWidget();
    EXPECT_TRUE(calendar->isVisible());
    EXPECT_EQ(w.Box->date(), TDateBoxWindow::Start());
    EXPECT_EQ(calendar->selectedDate(), TDateBoxWindow::Start());
    // The calendar's day grid is found by its Qt-internal object name, so keys can be sent
    // straight to it.
    auto* days = calendar->findChild<QAbstractItemView*>(QStringLiteral("qt_calendar_calendarview"));
    ASSERT_NE(days, nullptr);
    // Right moves one day on, to the 15th, and Return picks it, which closes the popup.
    QTest::keyClick(days, Qt::Key_Right);
    QTest::keyClick(days, Qt::Key_Return);
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(w.Box->date(), QDate(2026, 12, 15));
    EXPECT_EQ(w.Box->text(), QStringLiteral("2026-12-15"));

    // Reactivated and awaited before typing, since type() needs the box to take the focus.
    w.Window.activateWindow();
    ASSERT_TRUE(w.active());
    w.type(QStringLiteral("20260105"));
    QTest::keyClick(w.Box, Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 1, 5));
    // Escape closes the popup without picking; the date stays at the typed 2026-01-05, which
    // Alt+Down had already read.
    QTest::keyClick(days, Qt::Key_Escape);
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(w.Box->date(), QDate(2026, 1, 5));

    w.Window.activateWindow();
    ASSERT_TRUE(w.active());
    // A refused text: no popup opens, dateRefused fires once, and both the date and the text stay
    // as they were.
    w.type(QStringLiteral("20261332"));
    QTest::keyClick(w.Box, Qt::Key_Down, Qt::AltModifier);
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(refused.count(), 1);
    EXPECT_EQ(w.Box->date(), QDate(2026, 1, 5));
    EXPECT_EQ(w.Box->text(), QStringLiteral("20261332"));
}

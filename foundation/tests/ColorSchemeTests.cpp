/*
 * Checks the colour scheme, which recolours a form's controls by class name, object name and
 * design colour using the colour options in the host's ini file. TFixtureForm builds one form with
 * a control of each kind. RuleCases states, for each object and property it checks, how the
 * expected colour follows from the options and the design colour. The main test records every
 * design colour, runs ApplyColourScheme and compares the results under several ini scenarios.
 * Further tests cover the messages sent around the tree's recolouring, the dialog variant,
 * ReadColourOptions and SplitPair, plus a before-and-after screenshot pair.
 */
#include "UnitColorScheme.h"

#include "ColorSchemeIni.h"
#include "FlatControls.h"
#include "HostAbi.h"
#include "ListView.h"
#include "StandardControls.h"
#include "TestArtifacts.h"

#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

// Stand-ins for the controls of other packs that the scheme recolours by class name; they carry
// the colours as plain properties.
namespace fixture {
// These empty subclasses matter only for their class names, which the scheme matches on. The
// colours they carry are set through setProperty by TFixtureForm::add.
class TAdvColumnGrid : public QWidget {
    Q_OBJECT
    using QWidget::QWidget;
};
class TAdvStringGrid : public QWidget {
    Q_OBJECT
    using QWidget::QWidget;
};
class TAdvDBGridEh : public QWidget {
    Q_OBJECT
    using QWidget::QWidget;
};
class TDBGridEh : public QWidget {
    Q_OBJECT
    using QWidget::QWidget;
};
// Derives from QTreeWidget rather than QWidget, so it can hold items and the test can check that
// expanded nodes survive recolouring.
class TTreeNT : public QTreeWidget {
    Q_OBJECT
    using QTreeWidget::QTreeWidget;
};
class TMonthCalendar : public QWidget {
    Q_OBJECT
    using QWidget::QWidget;
};
class TSplitter : public QWidget {
    Q_OBJECT
    using QWidget::QWidget;
};
class TCheckListBox : public QWidget {
    Q_OBJECT
    using QWidget::QWidget;
};
class TRichEdit : public QWidget {
    Q_OBJECT
    using QWidget::QWidget;
};
class TTreeView : public QWidget {
    Q_OBJECT
    using QWidget::QWidget;
};
class TDBText : public QWidget {
    Q_OBJECT
    using QWidget::QWidget;
};
class TSimpListView : public QWidget {
    Q_OBJECT
    using QWidget::QWidget;
};

// A form that notes the window messages it is sent.
class TNotedForm : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // The WParam of each message 1030 received, in arrival order.
    QList<WPARAM> Messages1030;

protected:
    // Records and swallows message 1030; every other event takes the normal QWidget path.
    bool event(QEvent* e) override {
        if (e->type() == TMessageEvent::MessageType && static_cast<TMessageEvent*>(e)->Msg == 1030) {
            Messages1030 << static_cast<TMessageEvent*>(e)->WParam;
            return true;
        }
        return QWidget::event(e);
    }
};
} // namespace fixture

using namespace fixture;

namespace {

constexpr TColor Other = 0x123456; // a design colour no rule looks for

// One control of each kind the forms hold, with the design colours the rules look at.
struct TFixtureForm {
    // Parent of every control the fixture adds, so Qt deletes them all with it.
    QWidget Form;

    // Creates a T as a child of Form, names it, and sets each listed colour through setProperty;
    // the scheme then reads these as the control's design colours.
    template <class T>
    T* add(const char* name, std::initializer_list<std::pair<const char*, TColor>> colours = {}) {
        auto* w = new T(&Form);
        w->setObjectName(QLatin1String(name));
        for (const auto& [property, colour] : colours)
            w->setProperty(property, colour);
        return w;
    }

    // Geometry matters only for the screenshots; the rules depend on class, object name and design
    // colour. Several controls of one class differ only in design colour, so each branch of a rule
    // has its own control.
    TFixtureForm() {
        Form.setObjectName(QStringLiteral("FrmFixture"));
        Form.resize(760, 420);
        auto* main = add<TPanel>("PanelMain");
        main->setBevelOuter(TPanel::bvNone);
        main->setGeometry(0, 0, 760, 420);
        add<TPanel>("pnlGreen", {{"Color", clGreen}})->setGeometry(0, 0, 760, 30);
        add<TPanel>("pnlYellow", {{"Color", BillGridColour}})->setGeometry(0, 30, 250, 150);
        add<TPanel>("pnlInfo", {{"Color", clInfoBk}})->setGeometry(250, 30, 250, 150);
        add<TPanel>("pnlFace")->setGeometry(500, 30, 260, 150);
        add<TPanel>("pnlWindow", {{"Color", clWindow}})->setGeometry(0, 180, 760, 240);
        // Differs from PanelMain only in case and class; both are expected to take the back
        // colour.
        add<TFlatPanel>("PANELMAIN")->setGeometry(600, 300, 150, 20);
        add<TFlatPanel>("fpnFace")->setGeometry(600, 330, 150, 20);
        add<TFlatPanel>("fpnYellow", {{"Color", BillGridColour}})->setGeometry(600, 360, 150, 20);
        add<TFlatPanel>("fpnGreen", {{"Color", clGreen}, {"ColorHighLight", clGreen}})
            ->setGeometry(600, 390, 150, 20);
        auto* title = add<TLabel>("lblTitle", {{"FontColor", clGreen}});
        title->setText(QStringLiteral("代配单"));
        title->setGeometry(340, 5, 80, 20);
        auto* green = add<TLabel>("lblGreen", {{"Color", clGreen}, {"FontColor", clGreen}});
        green->setText(QStringLiteral("合计:"));
        green->setGeometry(10, 5, 60, 20);
        auto* grey = add<TLabel>("lblGrey", {{"Color", LightGreyColour}});
        grey->setText(QStringLiteral("单据号:"));
        grey->setGeometry(520, 160, 60, 14);
        auto* yellow = add<TLabel>("lblYellow", {{"Color", BillGridColour}});
        yellow->setText(QStringLiteral("部门编码:"));
        yellow->setGeometry(10, 40, 70, 20);
        add<TShape>("quorShapeLine")->setGeometry(0, 178, 760, 1);
        add<TShape>("Shape1")->setGeometry(0, 176, 760, 1);
        add<TFlatEdit>("edtDefault")->setGeometry(90, 40, 140, 20);
        add<TFlatEdit>("edtYellow", {{"ColorFlat", BillGridColour},
                                     {"ColorFocused", BillGridColour},
                                     {"ColorBorder", BillGridColour}})
            ->setGeometry(90, 65, 140, 20);
        add<TFlatEdit>("edtGreen", {{"ColorBorder", clGreen}})->setGeometry(90, 90, 140, 20);
        add<TFlatEdit>("edtInfo", {{"ColorBorder", clInfoBk}})->setGeometry(90, 115, 140, 20);
        add<TEdit>("edtPlainYellow", {{"Color", BillGridColour}})->setGeometry(90, 140, 140, 20);
        add<TEdit>("edtPlain")->setGeometry(10, 140, 70, 20);
        add<TFlatComboBox>("cmbYellow", {{"Color", BillGridColour}, {"ColorBorder", clGreen}})
            ->setGeometry(260, 40, 140, 20);
        add<TFlatComboBox>("cmbPlain")->setGeometry(260, 65, 140, 20);
        add<TFlatButton>("btnGreen", {{"ColorBorder", clGreen}})->setGeometry(520, 40, 80, 24);
        add<TFlatButton>("btnPlain")->setGeometry(620, 40, 80, 24);
        add<TFlatCheckBox>("Cbpack")->setGeometry(520, 70, 100, 20);
        add<TFlatRadioButton>("rdoddqb")->setGeometry(620, 70, 100, 20);
        add<TFlatSpinEditInteger>("SpeYear")->setGeometry(520, 95, 80, 20);
        add<TFlatDateTimePicker>("dtpGreen", {{"ColorBorder", clGreen}})->setGeometry(260, 90, 140, 20);
        add<TFlatDateTimePicker>("dtpYellow", {{"Color", BillGridColour}, {"ColorBorder", BillGridColour}})
            ->setGeometry(260, 115, 140, 20);
        add<TFlatDateTimePicker>("dtpPlain")->setGeometry(260, 140, 140, 20);
        add<TFlatGroupBox>("gbxGoodsInfo")->setGeometry(10, 190, 180, 100);
        add<TFlatMemo>("meoGysmc")->setGeometry(200, 190, 180, 60);
        add<TFlatGauge>("gauge")->setGeometry(200, 260, 180, 20);
        add<TFlatListBox>("listFlat")->setGeometry(390, 190, 100, 60);
        auto* tab = add<TFlatTabControl>("tabFlat");
        tab->addTab(QStringLiteral("明细"));
        tab->addTab(QStringLiteral("汇总"));
        tab->setGeometry(10, 300, 180, 24);
        auto* splitter = add<TFlatSplitter>("splFlat");
        splitter->addWidget(new TListBox);
        splitter->addWidget(new TListBox);
        splitter->setGeometry(10, 340, 180, 60);
        add<TToolBar>("Toolbar", {{"Color", clWindow}})->setGeometry(520, 125, 230, 30);
        add<TMemo>("MemoCondition")->setGeometry(390, 260, 100, 40);
        add<TListBox>("listInfo")->setGeometry(500, 190, 90, 60);
        add<TListView>("LvBm")->setGeometry(500, 260, 90, 60);
        add<TAdvColumnGrid>("sgdInput", {{"FixedColor", Other}, {"FixedFontColor", clWhite}});
        add<TAdvColumnGrid>("sgdGreen", {{"FixedColor", clGreen}, {"FixedFontColor", clWhite}});
        add<TAdvStringGrid>("sgdPlain");
        add<TAdvDBGridEh>("dgdView", {{"FixedColor", clGreen}});
        add<TDBGridEh>("dgdPlain");
        add<TMonthCalendar>("calMonth");
        add<TSplitter>("splPlain");
        // These five kinds start with clWindow and are all expected to take the back colour.
        for (auto* w : {(QWidget*)add<TCheckListBox>("clb"), (QWidget*)add<TRichEdit>("rich"),
                        (QWidget*)add<TTreeView>("tree"), (QWidget*)add<TDBText>("dbtext"),
                        (QWidget*)add<TSimpListView>("simp")})
            w->setProperty("Color", clWindow);
        // The stand-ins are not drawn.
        for (QWidget* w : Form.findChildren<QWidget*>())
            if (QByteArray(w->metaObject()->className()).startsWith("fixture::"))
                w->hide();
        auto* treeNt = add<TTreeNT>("treeNt", {{"Color", clWindow}});
        treeNt->setGeometry(390, 310, 100, 100);
        auto* a = new QTreeWidgetItem(treeNt, {QStringLiteral("a")});
        new QTreeWidgetItem(a, {QStringLiteral("a1")});
        auto* b = new QTreeWidgetItem(treeNt, {QStringLiteral("b")});
        new QTreeWidgetItem(b, {QStringLiteral("b1")});
        b->setExpanded(true);
    }
};

// The four colours a scenario expects the scheme to apply.
struct TOptions {
    TColor back, line, title, menu;
};

using TExpect = std::function<TColor(const TOptions&, TColor design)>;
// Each TExpect turns a scenario's options and a property's recorded design colour into the colour
// expected after the scheme; Keep means the scheme must leave the property unchanged.
const TExpect Back = [](const TOptions& o, TColor) { return o.back; };
const TExpect Line = [](const TOptions& o, TColor) { return o.line; };
const TExpect Title = [](const TOptions& o, TColor) { return o.title; };
const TExpect Menu = [](const TOptions& o, TColor) { return o.menu; };
const TExpect Keep = [](const TOptions&, TColor design) { return design; };
// Used where the scheme sets a constant whatever the options are.
TExpect Fixed(TColor c) {
    return [c](const TOptions&, TColor) { return c; };
}

// One check: the object's name, the property, and how the expected value is derived.
struct TRuleCase {
    const char* object;
    const char* property;
    TExpect expect;
};

// Objects of one class with different design colours get different rules. pnlGreen (clGreen) takes
// the line colour; pnlYellow and pnlInfo take the back colour; pnlFace, left unset, keeps its own;
// pnlWindow becomes PlainPanelColour.
const TRuleCase RuleCases[] = {
    {"PanelMain", "Color", Back},
    {"pnlGreen", "Color", Line},
    {"pnlYellow", "Color", Back},
    {"pnlInfo", "Color", Back},
    {"pnlFace", "Color", Keep},
    {"pnlWindow", "Color", Fixed(PlainPanelColour)},
    {"PANELMAIN", "Color", Back},
    {"fpnFace", "Color", Fixed(LightGreyColour)},
    {"fpnFace", "ColorHighLight", Keep},
    {"fpnYellow", "Color", Back},
    {"fpnYellow", "ColorHighLight", Line},
    {"fpnYellow", "ColorShadow", Line},
    {"fpnGreen", "Color", Line},
    {"fpnGreen", "ColorHighLight", Line},
    {"fpnGreen", "ColorShadow", Keep},
    {"lblTitle", "Color", Keep},
    {"lblTitle", "FontColor", Title},
    {"lblGreen", "Color", Line},
    {"lblGreen", "FontColor", Title},
    {"lblGrey", "Color", Keep},
    {"lblGrey", "FontColor", Keep},
    {"lblYellow", "Color", Back},
    {"quorShapeLine", "PenColor", Line},
    {"Shape1", "PenColor", Keep},
    {"edtDefault", "ColorFlat", Keep},
    {"edtDefault", "ColorFocused", Fixed(clWhite)},
    {"edtDefault", "ColorBorder", Line},
    {"edtYellow", "ColorFlat", Back},
    {"edtYellow", "ColorFocused", Back},
    {"edtYellow", "ColorBorder", Back},
    {"edtGreen", "ColorFlat", Fixed(clWhite)},
    {"edtGreen", "ColorBorder", Line},
    {"edtInfo", "ColorBorder", Back},
    {"edtPlainYellow", "Color", Back},
    {"edtPlain", "Color", Keep},
    {"cmbYellow", "Color", Back},
    {"cmbYellow", "ColorBorder", Line},
    {"cmbPlain", "Color", Fixed(clWhite)},
    {"cmbPlain", "ColorBorder", Keep},
    {"btnGreen", "Color", Back},
    {"btnGreen", "ColorBorder", Line},
    {"btnGreen", "ColorFocused", Fixed(clWhite)},
    {"btnGreen", "ColorHighLight", Line},
    {"btnPlain", "Color", Back},
    {"btnPlain", "ColorBorder", Keep},
    {"btnPlain", "ColorFocused", Keep},
    {"Cbpack", "ColorBorder", Line},
    {"rdoddqb", "ColorBorder", Line},
    {"SpeYear", "ColorFlat", Back},
    {"SpeYear", "ColorBorder", Line},
    {"dtpGreen", "Color", Fixed(clWhite)},
    {"dtpGreen", "ColorBorder", Line},
    {"dtpGreen", "CalTitleBackColor", Line},
    {"dtpYellow", "Color", Back},
    {"dtpYellow", "ColorBorder", Back},
    {"dtpPlain", "Color", Fixed(clWhite)},
    {"dtpPlain", "ColorBorder", Line},
    {"gbxGoodsInfo", "Color", Back},
    {"gbxGoodsInfo", "ColorBorder", Line},
    {"meoGysmc", "ColorFlat", Back},
    {"meoGysmc", "ColorFocused", Back},
    {"meoGysmc", "ColorBorder", Line},
    {"gauge", "Color", Back},
    {"gauge", "ColorBorder", Line},
    {"listFlat", "Color", Back},
    {"listFlat", "ColorItemsBackground", Back},
    {"listFlat", "ColorItemsSelect", Keep},
    {"tabFlat", "Color", Back},
    {"tabFlat", "ColorBorder", Line},
    {"tabFlat", "ColorUnselectedTab", Line},
    {"splFlat", "Color", Line},
    {"splFlat", "ColorBorder", Line},
    {"Toolbar", "Color", Fixed(clBtnFace)},
    {"MemoCondition", "Color", Back},
    {"listInfo", "Color", Back},
    {"LvBm", "Color", Back},
    {"sgdInput", "BigCellColor", Line},
    {"sgdInput", "GridLineColor", Line},
    {"sgdInput", "Color", Back},
    {"sgdInput", "ColumnsColor", Back},
    {"sgdInput", "FixedColor", Back},
    {"sgdInput", "FixedFontColor", Fixed(clBlack)},
    {"sgdInput", "FloatingFooterColor", Menu},
    {"sgdGreen", "FixedColor", Line},
    {"sgdGreen", "FixedFontColor", Keep},
    {"sgdPlain", "Color", Back},
    {"sgdPlain", "GridLineColor", Line},
    {"sgdPlain", "FixedLineColor", Line},
    {"dgdView", "Color", Back},
    {"dgdView", "FixedColor", Line},
    {"dgdView", "ColumnsColor", Back},
    {"dgdView", "ColumnsTitleColor", Line},
    {"dgdPlain", "Color", Back},
    {"dgdPlain", "ColumnsColor", Back},
    {"dgdPlain", "FixedColor", Keep},
    {"calMonth", "CalTitleBackColor", Line},
    {"splPlain", "Color", Line},
    {"clb", "Color", Back},
    {"rich", "Color", Back},
    {"tree", "Color", Back},
    {"dbtext", "Color", Back},
    {"simp", "Color", Back},
    {"treeNt", "Color", Back},
    {"treeNt", "LineColor", Fixed(16244694)},
};

// QVariant::toInt gives 0 for a missing or invalid property.
TColor colourOf(QObject* o, const char* property) {
    return o->property(property).toInt();
}

} // namespace

TEST(ColourScheme, EveryRuleOnOneFormOfEveryControlKind) {
    // Each scenario has three parts: ini pairs written before the form is built, whether the
    // scheme should act at all, and the colours expected when it does. A colorstyle of 0 turns the
    // scheme off even though colours are given. With no ini file the defaults apply. Values that
    // do not parse as integers fall back to their defaults, while a valid menucolor of 444444 is
    // still used.
    struct Scenario {
        const char* name;
        QList<QPair<QString, QString>> ini;
        bool on;
        TOptions options;
    } scenarios[] = {
        {"colorstyle 0", {{"colorstyle", "0"}, {"backcolor", "111111"}, {"linecolor", "222222"}}, false, {}},
        {"no ini file", {}, true, {15528176, 12349763, 12349763, 65535}},
        {"full section",
         {{"colorstyle", "1"},
          {"backcolor", "111111"},
          {"linecolor", "222222"},
          {"titlecolor", "333333"},
          {"menucolor", "444444"}},
         true,
         {111111, 222222, 333333, 444444}},
        {"values that are no integers",
         {{"colorstyle", "2"},
          {"backcolor", "0x"},
          {"linecolor", ""},
          {"titlecolor", "12.5"},
          {"menucolor", "444444"}},
         true,
         {15528176, 12349763, 12349763, 444444}},
    };
    // Each scenario gets its own temporary host folder and a fresh form, so ini values and colours
    // from an earlier scenario cannot leak into it.
    for (const Scenario& sc : scenarios) {
        TColourIni ini;
        for (const auto& [key, value] : sc.ini)
            ini.Set(key, value);
        TFixtureForm f;
        QHash<QString, TColor> design;
        // Records every checked property's colour before the scheme runs, keyed as
        // object.property.
        for (const TRuleCase& c : RuleCases) {
            QObject* o = f.Form.findChild<QObject*>(QLatin1String(c.object));
            ASSERT_NE(o, nullptr) << c.object;
            if (!o->property(c.property).isValid())
                o->setProperty(c.property, Other);
            design[QLatin1String(c.object) + u'.' + QLatin1String(c.property)] = colourOf(o, c.property);
        }
        // Looked up before the scheme runs so that its expansion state can be checked afterwards.
        auto* tree = f.Form.findChild<TTreeNT*>();

        ApplyColourScheme(&f.Form);

        for (const TRuleCase& c : RuleCases) {
            QObject* o = f.Form.findChild<QObject*>(QLatin1String(c.object));
            const TColor before = design[QLatin1String(c.object) + u'.' + QLatin1String(c.property)];
            // When the scheme is off, every property must equal its design colour. Otherwise the
            // rule's TExpect gives the value: in the full-section scenario, for example,
            // pnlGreen.Color expects the line colour 222222.
            const TColor expected = sc.on ? c.expect(sc.options, before) : before;
            EXPECT_EQ(colourOf(o, c.property), expected) << sc.name << ": " << c.object << "." << c.property;
        }
        // The form itself gains a Color property, with a matching Window palette colour, only when
        // the scheme acts.
        EXPECT_EQ(f.Form.property("Color").isValid(), sc.on) << sc.name;
        if (sc.on) {
            EXPECT_EQ(colourOf(&f.Form, "Color"), sc.options.back) << sc.name;
            EXPECT_EQ(f.Form.palette().color(QPalette::Window), ColorToQColor(sc.options.back)) << sc.name;
        }
        // Row 0 is node a, left collapsed; row 1 is node b, expanded by the fixture.
        EXPECT_FALSE(tree->isExpanded(tree->model()->index(0, 0)));
        EXPECT_TRUE(tree->isExpanded(tree->model()->index(1, 0))) << "the tree keeps its open nodes";
    }
}

TEST(ColourScheme, TheCorpFrameIsToldBeforeAndAfterItsTreeIsRecoloured) {
    TColourIni ini;
    for (const char* name : {"FrmCorpoFrame", "FrmOther"}) {
        TNotedForm form;
        form.setObjectName(QLatin1String(name));
        new TTreeNT(&form);
        // FrmCorpoFrame must receive message 1030 with WParam 0 and then 1 around the recolouring
        // of its tree; FrmOther must receive none.
        ApplyColourScheme(&form);
        EXPECT_EQ(form.Messages1030,
                  qstrcmp(name, "FrmCorpoFrame") == 0 ? QList<WPARAM>({0, 1}) : QList<WPARAM>())
            << name;
    }
}

// With no ini values the dialog variant leaves the form without a Color property, and Shape1 keeps
// clBlack. Once colours are set, it recolours labels, shapes, list views and buttons, but leaves
// panels alone.
TEST(ColourScheme, DialogCopyIsOffByDefaultAndRecoloursEveryShape) {
    TColourIni ini;
    TFixtureForm off;
    ApplyDialogColourScheme(&off.Form);
    EXPECT_FALSE(off.Form.property("Color").isValid());
    EXPECT_EQ(off.Form.findChild<TShape*>(QStringLiteral("Shape1"))->PenColor(), clBlack);

    // menucolor is left unset here.
    ini.Set(QStringLiteral("colorstyle"), QStringLiteral("1"));
    ini.Set(QStringLiteral("backcolor"), QStringLiteral("111111"));
    ini.Set(QStringLiteral("linecolor"), QStringLiteral("222222"));
    ini.Set(QStringLiteral("titlecolor"), QStringLiteral("333333"));
    TFixtureForm on;
    ApplyDialogColourScheme(&on.Form);
    EXPECT_EQ(colourOf(&on.Form, "Color"), 111111);
    const auto* green = on.Form.findChild<TLabel*>(QStringLiteral("lblGreen"));
    EXPECT_EQ(green->Color(), 111111) << "no line colour for green labels in the dialog copy";
    EXPECT_EQ(green->FontColor(), 333333);
    // In the main scheme lblTitle.Color keeps its design colour; the dialog variant gives it
    // clBtnFace instead.
    EXPECT_EQ(on.Form.findChild<TLabel*>(QStringLiteral("lblTitle"))->Color(), clBtnFace);
    // In the main scheme Shape1's pen is kept; here it takes the line colour just as quorShapeLine
    // does.
    EXPECT_EQ(on.Form.findChild<TShape*>(QStringLiteral("Shape1"))->PenColor(), 222222);
    EXPECT_EQ(on.Form.findChild<TShape*>(QStringLiteral("quorShapeLine"))->PenColor(), 222222);
    EXPECT_EQ(colourOf(on.Form.findChild<TListView*>(), "Color"), 111111);
    const auto* button = on.Form.findChild<TFlatButton*>(QStringLiteral("btnGreen"));
    EXPECT_EQ(button->Color(), 111111);
    EXPECT_EQ(button->ColorBorder(), 222222);
    EXPECT_EQ(button->ColorFocused(), clWhite);
    EXPECT_EQ(button->ColorHighLight(), 222222);
    EXPECT_EQ(on.Form.findChild<TPanel*>(QStringLiteral("pnlGreen"))->Color(), clGreen)
        << "panels are not its business";
}

TEST(ColourScheme, ReadColourOptionsUsesItsOwnMenuDefault) {
    TColourIni ini;
    TColourOptions options{-1, -1, -1, -1, -1};
    // Index 4 fills all five fields. With no ini file the last field gets the same default as the
    // line and title fields, whereas the main scheme expected 65535 for the menu colour.
    ReadColourOptions(options, 4);
    EXPECT_EQ(options, (TColourOptions{1, 15528176, 12349763, 12349763, 12349763}));
    ini.Set(QStringLiteral("colorstyle"), QStringLiteral("0"));
    ini.Set(QStringLiteral("menucolor"), QStringLiteral("65535"));
    options = {-1, -1, -1, -1, -1};
    // Index 2 fills only the first three fields, leaving the last two at -1; menucolor is
    // therefore never read even though it is set.
    ReadColourOptions(options, 2);
    EXPECT_EQ(options, (TColourOptions{0, 15528176, 12349763, -1, -1})) << "filled up to the index given";
}

TEST(ColourScheme, SplitPair) {
    struct Case {
        QString text, left, right;
    } cases[] = {
        {" 0000000012 , 0000000013 ", "0000000012", "0000000013"},
        {"0000000012", "", "0000000012"},
        {",7", "", "7"},
        {"1,2,3", "1", "2,3"},
        {"", "", ""},
    };
    // Both outputs are preset to "x" and "y", so a part left unassigned would show. SplitPair cuts
    // at the first comma and trims each side: "1,2,3" gives "1" and "2,3". Text with no comma goes
    // wholly to the right part, with an empty left.
    for (const Case& c : cases) {
        QString left = QStringLiteral("x"), right = QStringLiteral("y");
        SplitPair(c.text, left, right);
        EXPECT_EQ(left, c.left) << qPrintable(c.text);
        EXPECT_EQ(right, c.right) << qPrintable(c.text);
    }
}

// Writes before and after images of the fixture form to the test artifact folder; only the saves
// are checked.
TEST(Screenshots, RecolouredFixtureForm) {
    TColourIni ini;
    ini.Set(QStringLiteral("colorstyle"), QStringLiteral("1"));
    ini.Set(QStringLiteral("backcolor"), QStringLiteral("14745599")); // light yellow
    ini.Set(QStringLiteral("linecolor"), QStringLiteral("9109504"));  // dark blue
    TFixtureForm f;
    EXPECT_TRUE(f.Form.grab().save(TestArtifactPath(QStringLiteral("colour-scheme-before.png"))));
    ApplyColourScheme(&f.Form);
    EXPECT_TRUE(f.Form.grab().save(TestArtifactPath(QStringLiteral("colour-scheme-after.png"))));
}

#include "ColorSchemeTests.moc"

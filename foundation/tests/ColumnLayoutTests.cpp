/*
 * Tests loading and saving a grid's column visibility and width in an ini section beside the host
 * program, keyed by each column's plain header text. HostFolder points the host program folder at
 * a temporary directory, so writes and reads stay inside the test. gridWith builds a grid with the
 * given headers, each column 64 pixels wide. The helpers for the layout folder and for the
 * "visible,width" value format are checked on their own.
 */
#include "ColumnLayout.h"

#include "AdvColumnGrid.h"
#include "IniFiles.h"
#include "global.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString Section = QStringLiteral("Subdist2Input");

// An ini file beside a stand-in host program.
struct HostFolder {
    QTemporaryDir dir;
    HostFolder() { SetHostProgramFolderOverride(dir.path() + QLatin1Char('/')); }
    ~HostFolder() { SetHostProgramFolderOverride(QString()); }
    void write(const QString& key, const QString& value) { IniWriteString(IniFileName, Section, key, value); }
    QString read(const QString& key) {
        return IniReadString(IniFileName, Section, key, QStringLiteral("<none>"));
    }
};

TAdvColumnGrid* gridWith(QWidget* owner, const QStringList& headers) {
    auto* grid = new TAdvColumnGrid(owner);
    grid->SetColCount(int(headers.size()));
    for (int c = 0; c < headers.size(); ++c) {
        grid->Columns()[c]->SetHeader(headers[c]);
        grid->Columns()[c]->SetWidth(64);
    }
    return grid;
}

} // namespace

TEST(ColumnLayout, LoadAppliesStoredVisibilityAndWidth) {
    HostFolder host;
    QWidget owner;
    TAdvColumnGrid* g = gridWith(&owner, {"<b>Qty</b>", "Price", "Amount", "Tax", "Design hidden"});
    g->Columns()[4]->SetVisible(false);
    host.write(QStringLiteral("Qty"), QStringLiteral("0,120")); // the tagged header's plain key
    host.write(QStringLiteral("Price"), QStringLiteral("1,0"));
    host.write(QStringLiteral("Amount"), QStringLiteral("120"));
    host.write(QStringLiteral("Design hidden"), QStringLiteral("1,80"));

    // The tagged header "<b>Qty</b>" is looked up under "Qty". "0,120" hides that column at 120
    // pixels. "1,0" leaves Price visible, and since width 0 is not applied it stays at 64.
    // Amount's "120" has no visibility part, so the column is hidden at 120. Tax has no key and is
    // unchanged. The column hidden at design stays hidden at 64 despite "1,80".
    LoadColumnLayout(*g, IniFileName, Section);
    const struct {
        bool visible;
        int width;
    } expected[] = {{false, 120}, {true, 64}, {false, 120}, {true, 64}, {false, 64}};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(g->Columns()[c]->Visible(), expected[c].visible) << c;
        EXPECT_EQ(g->Columns()[c]->Width(), expected[c].width) << c;
    }
    // A false Visible also hides the view's own column.
    EXPECT_TRUE(g->isColumnHidden(0));
}

TEST(ColumnLayout, SaveWritesEveryColumnUnderItsKey) {
    HostFolder host;
    QWidget owner;
    TAdvColumnGrid* g = gridWith(&owner, {"<font color=red><b>Qty</b></font>", "", "Price", "Name"});
    g->SetFixedRows(2);
    g->SetCells(0, 1, QStringLiteral("Qty"));
    g->SetCells(2, 1, QStringLiteral("Unit"));
    g->SetCells(3, 1, QStringLiteral("Name"));
    g->Columns()[1]->SetVisible(false);
    g->Columns()[1]->SetWidth(33);
    g->Columns()[2]->SetWidth(90);

    // Markup is stripped from the key. Where the second fixed row repeats the header, as for Qty
    // and Name, the key is that single text; where it differs, as for Price and Unit, the two are
    // joined with "|". The column with no header text is stored under the key 12345.
    SaveColumnLayout(*g, IniFileName, Section, QStringLiteral("\\"));
    EXPECT_EQ(host.read(QStringLiteral("Qty")), QStringLiteral("1,64"));
    EXPECT_EQ(host.read(QStringLiteral("12345")), QStringLiteral("0,33"));
    EXPECT_EQ(host.read(QStringLiteral("Price|Unit")), QStringLiteral("1,90"));
    EXPECT_EQ(host.read(QStringLiteral("Name")), QStringLiteral("1,64"));

    // the column without a header reads its setting back
    TAdvColumnGrid* again = gridWith(&owner, {"Qty", "", "Price", "Name"});
    LoadColumnLayout(*again, IniFileName, Section);
    EXPECT_FALSE(again->Columns()[1]->Visible());
    EXPECT_EQ(again->Columns()[1]->Width(), 33);
}

TEST(ColumnLayout, FolderAndValueRules) {
    // An empty folder gives a backslash, which IniFilePath resolves to the host program folder.
    // Any other folder gains a trailing slash only if it lacks one.
    EXPECT_EQ(LayoutFolder(QString()), QStringLiteral("\\"));
    EXPECT_EQ(IniFilePath(IniFileName, LayoutFolder(QString())), HostProgramFolder() + IniFileName);
    EXPECT_EQ(LayoutFolder(QStringLiteral("/tmp/x")), QStringLiteral("/tmp/x/"));
    EXPECT_EQ(LayoutFolder(QStringLiteral("/tmp/x/")), QStringLiteral("/tmp/x/"));
    QString v, w;
    SplitLayoutValue(QStringLiteral("0,120"), v, w);
    EXPECT_EQ(v + QLatin1Char('|') + w, QStringLiteral("0|120"));
    SplitLayoutValue(QStringLiteral("120"), v, w);
    EXPECT_EQ(v + QLatin1Char('|') + w, QStringLiteral("|120"));
    int pixels = 7;
    // LayoutWidth returns false for "0", text with non-digits, empty text, and a value too large
    // for an int.
    for (const char* bad : {"0", "12a", "", "99999999999"})
        EXPECT_FALSE(LayoutWidth(QString::fromLatin1(bad), pixels)) << bad;
    EXPECT_TRUE(LayoutWidth(QStringLiteral("120"), pixels));
    EXPECT_EQ(pixels, 120);
    // any whole number but "0" is a width to apply, a negative one too
    EXPECT_TRUE(LayoutWidth(QStringLiteral("-5"), pixels));
    EXPECT_EQ(pixels, -5);
    EXPECT_TRUE(LayoutWidth(QStringLiteral("00"), pixels));
    EXPECT_EQ(pixels, 0);
    // The visibility comes first as 0 or 1, then the width.
    EXPECT_EQ(LayoutValue(false, 75), QStringLiteral("0,75"));
}

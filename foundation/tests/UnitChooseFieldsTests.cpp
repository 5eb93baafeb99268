/*
 * Drives the column-chooser dialog of ChooseColumns through TModalDriver: each Then handler runs
 * on the next modal dialog in turn, reads or ticks its list and presses its buttons. The driver's
 * records keep each dialog's caption, placement and text. After the dialog closes, the tests read
 * back which grid columns are visible, as one digit per column. Colours come from the colour
 * options in the ini file under the host program folder, which one test points at a temporary
 * folder.
 */
#include "UnitChooseFields.h"

#include "AdvColumnGrid.h"
#include "Colors.h"
#include "FlatControls.h"
#include "IniFiles.h"
#include "ModalDriver.h"
#include "StandardControls.h"
#include "UnitColorScheme.h"
#include "global.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Columns: A, B (hidden; its second line ends in a full-width blank, which Trim keeps), C (kept out of
// the chooser, hidden), D (second header line "kg").
struct ChooserFixture {
    QWidget form;
    // Parented to form, which owns it.
    TAdvColumnGrid* grid = new TAdvColumnGrid(&form);
    TModalDriver driver;

    ChooserFixture() {
        grid->SetColCount(4);
        // Two fixed rows, so row 1 holds each column's second header line, which the list shows
        // after a '|'.
        grid->SetFixedRows(2);
        const QStringList headers = {"<b>A</b>", "B", "C", "D"};
        for (int c = 0; c < 4; ++c) {
            grid->Columns()[c]->SetHeader(headers[c]);
            grid->SetCells(c, 1, headers[c]);
        }
        // The full-width blank survives the trim, so this second line differs from 'B' and is
        // listed after it.
        grid->SetCells(1, 1, QStringLiteral("B\u3000"));
        grid->SetCells(3, 1, QStringLiteral("kg"));
        grid->Columns()[1]->SetVisible(false);
        grid->Columns()[2]->SetVisible(false);
        // A nonzero Tag keeps C out of the list, and its visibility stays as the grid had it.
        grid->Columns()[2]->SetTag(1);
    }
    // One character per column from A to D: '1' visible, '0' hidden.
    QString visibility() const {
        QString s;
        for (int c = 0; c < 4; ++c)
            s += grid->Columns()[c]->Visible() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    }
};

QTreeWidget* listOf(QWidget* dialog) {
    return dialog->findChild<QTreeWidget*>(QStringLiteral("ltvChoose"));
}

void tick(QWidget* dialog, int item, bool on) {
    listOf(dialog)->topLevelItem(item)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

} // namespace

TEST(UnitChooseFields, ListsTheChooserColumnsWithTheirTicks) {
    ChooserFixture f;
    QStringList captions;
    QList<bool> ticks;
    QColor back, listBack;
    f.driver.Then([&](QWidget* dialog) {
        QTreeWidget* list = listOf(dialog);
        back = dialog->palette().color(QPalette::Window);
        listBack = list->palette().color(QPalette::Base);
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            captions << list->topLevelItem(i)->text(0);
            ticks << (list->topLevelItem(i)->checkState(0) == Qt::Checked);
        }
        tick(dialog, 1, true);  // B
        tick(dialog, 2, false); // D
        TModalDriver::Click(QStringLiteral("确  定(&O)"))(dialog);
    });
    // ChooseColumns blocks in the modal dialog, and the handler queued above runs inside it.
    ChooseColumns(f.grid);
    EXPECT_EQ(f.driver.Records().first().Caption, QStringLiteral("选择项目"));
    EXPECT_EQ(f.driver.Records().first().ShownPlace, f.driver.Records().first().Place)
        << "placed in the middle of the screen before it shows";
    // C is left out, and A's bold markup is dropped with no second part added, while B's and D's
    // second lines follow a '|'. The ticks mirror visibility: A and D shown, B hidden.
    EXPECT_EQ(captions, QStringList({"A", QStringLiteral("B|B\u3000"), "D|kg"}));
    EXPECT_EQ(ticks, QList<bool>({true, false, true}));
    EXPECT_EQ(f.visibility(), QStringLiteral("1100"));
    // Window and list background both take the same colour value.
    EXPECT_EQ(back, ColorToQColor(14614267));
    EXPECT_EQ(listBack, ColorToQColor(14614267));
}

TEST(UnitChooseFields, AllNoneCancelAndEsc) {
    ChooserFixture f;
    f.driver.Then([](QWidget* dialog) {
        TModalDriver::Click(QStringLiteral("全  选(&A)"))(dialog);
        TModalDriver::Click(QStringLiteral("确  定(&O)"))(dialog);
    });
    ChooseColumns(f.grid);
    EXPECT_EQ(f.visibility(), QStringLiteral("1101")); // the column kept out stays hidden

    // unticking everything is refused; Esc does nothing; Cancel leaves the grid as it was
    bool openAfterRefusal = false;
    // The warning box opens inside the first handler's OK click, so the second handler, queued
    // next, answers it.
    bool openAfterEsc = false;
    f.driver.Then([&](QWidget* dialog) {
        TModalDriver::Click(QStringLiteral("全不选(&N)"))(dialog);
        TModalDriver::Click(QStringLiteral("确  定(&O)"))(dialog);
        openAfterRefusal = dialog->isVisible();
        QTest::keyClick(dialog, Qt::Key_Escape);
        openAfterEsc = dialog->isVisible();
        TModalDriver::Click(QStringLiteral("取  消(&C)"))(dialog);
    });
    f.driver.Then(TModalDriver::Click(QStringLiteral("确定")));
    ChooseColumns(f.grid);
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_TRUE(openAfterEsc);
    EXPECT_EQ(f.driver.Last().Caption, QStringLiteral("警告"));
    EXPECT_EQ(f.driver.Last().Icon, QStringLiteral("warning"));
    EXPECT_EQ(f.driver.Last().Text, QStringLiteral("至少要选择一列!"));
    EXPECT_EQ(f.driver.Unexpected(), 0);
    EXPECT_EQ(f.visibility(), QStringLiteral("1101"));

    // while a column the chooser leaves out stays visible, every listed column may go
    f.grid->Columns()[2]->SetVisible(true);
    // With C visible outside the list, unticking every listed column is taken and leaves only C
    // shown.
    f.driver.Then([](QWidget* dialog) {
        TModalDriver::Click(QStringLiteral("全不选(&N)"))(dialog);
        TModalDriver::Click(QStringLiteral("确  定(&O)"))(dialog);
        if (dialog->isVisible()) // refused
            TModalDriver::Click(QStringLiteral("取  消(&C)"))(dialog);
    });
    ChooseColumns(f.grid);
    EXPECT_EQ(f.driver.Unexpected(), 0);
    EXPECT_EQ(f.visibility(), QStringLiteral("0010"));
}

TEST(UnitChooseFields, TakesItsColoursFromTheColourOptions) {
    QTemporaryDir dir;
    // The ini file is read from this folder, so the two options written next apply only to this
    // test; the override is cleared after ChooseColumns returns.
    SetHostProgramFolderOverride(dir.path() + QLatin1Char('/'));
    IniWriteString(IniFileName, ColourOptionSection, QStringLiteral("colorstyle"), QStringLiteral("1"));
    IniWriteString(IniFileName, ColourOptionSection, QStringLiteral("backcolor"), QStringLiteral("255"));
    ChooserFixture f;
    TColor button = 0;
    TColor line = 0;
    f.driver.Then([&](QWidget* dialog) {
        button = dialog->findChild<TFlatButton*>(QStringLiteral("btnok"))->Color();
        line = dialog->findChild<TShape*>(QStringLiteral("Shape"))->PenColor();
        TModalDriver::Click(QStringLiteral("取  消(&C)"))(dialog);
    });
    ChooseColumns(f.grid);
    SetHostProgramFolderOverride(QString());
    // Style 1 with backcolor 255 colours the OK button, while the line shape keeps its default.
    EXPECT_EQ(button, 255);
    EXPECT_EQ(line, 12349763); // the default line colour
}

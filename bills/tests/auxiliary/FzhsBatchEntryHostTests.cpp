// Batch entry on the reference host's sample database, in both dialects: the dialogs list what the
// host holds and every line they make meets the host's control flags.

#include "AdvColumnGrid.h"
#include "FzhsTestSysInfo.h"
#include "HostServer.h"
#include "IniFiles.h"
#include "ModalDriver.h"
#include "TestArtifacts.h"
#include "UnitFzhsBInput.h"
#include "UnitFzhsClass.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each run creates a sample database dated 15 March 2024 in a temporary folder and opens the host
// server on it in the dialect given as the parameter. It then binds a 19-column grid, the line
// list and a memo to the batch-entry service.
class BatchEntryOnHost : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        SetHostProgramFolderOverride(dir.path() + QLatin1Char('/'));
        const QString path = dir.filePath(QStringLiteral("sample.db"));
        CreateSampleDatabase(path, QDate(2024, 3, 15));
        server = THostServer::Open(path, QString::fromLatin1(GetParam()));
        form.resize(900, 400);
        grid = new TAdvColumnGrid(&form);
        grid->resize(900, 300);
        grid->SetColCount(19);
        grid->SetRowCount(6);
        grid->FloatingFooter().SetVisible(true);
        memo = new QPlainTextEdit(&form);
        form.show();
        const TsysmsgInfo sys = FzhsTestSysInfo();
        TFzhsFormBinding binding;
        binding.Server = ICoorDisp(server.get());
        // The memo collects the service's progress and refusal messages; the sub-code test checks
        // its full text.
        binding.InfoMemo = memo;
        binding.CostVisible = true;
        svc = SetUpFzhs(sys, &lines, grid, binding);
    }
    void TearDown() override { SetHostProgramFolderOverride(QString()); }

    // Adds one line with fixed unit, prices and conversion 1, and moves the grid to row 1 so the
    // service works on that line. The tests pass phhs or zmqy as 1 to reach the batch or the
    // sub-code dialog.
    TInCounterRecord* Line(const QString& goods, const QString& name, int phhs, int zmqy) {
        TInCounterRecord* line = lines.Add();
        line->FSpbm = goods;
        line->FSpmc = name;
        line->FDwbl = 1;
        line->FJldw = line->FBzjldw = QStringLiteral("件");
        line->FPhhs = phhs;
        line->FZmqy = zmqy;
        line->FGjdj = 5;
        line->FHsdj = 5.65;
        line->FLsdj = 9.9;
        grid->MoveTo(0, 1);
        return line;
    }

    // Looks at the dialog's rows (size or batch code, colour code, sub-code), types the quantities and
    // confirms.
    void Enter(QStringList& shown, const QList<QPair<int, QString>>& loose, int looseCol) {
        // Queues the action for the next dialog; shown is captured by reference and must outlive
        // the dialog. Rows 1 to RowCount-2 skip the header and footer. A sub-code row is recorded
        // as the text of columns 2 and 4, "=" and its code, e.g. "FB=02"; a batch row is recorded
        // as its non-empty column 0.
        boxes.Then([&shown, loose, looseCol](QWidget* dialog) {
            TAdvColumnGrid* g = dialog->findChild<TAdvColumnGrid*>(QStringLiteral("sgdInput"));
            auto* subCodes = qobject_cast<TFrmFzhsBInput*>(dialog);
            for (int row = 1; row < g->RowCount() - 1; ++row) {
                QString code, name;
                if (subCodes && subCodes->SubCodeOfRow(row, code, name))
                    shown << g->Cells(2, row) + g->Cells(4, row) + QLatin1Char('=') + code;
                else if (!subCodes && !g->Cells(0, row).isEmpty())
                    shown << g->Cells(0, row);
            }
            for (const auto& [row, text] : loose)
                g->SetCells(looseCol, row, text);
            // Footers are recalculated after the quantities are written, so the totals match them
            // before the dialog is confirmed.
            g->CalcAllFooters();
            dialog->grab().save(TestArtifactPath(
                QStringLiteral("batch-entry-%1.png").arg(QLatin1String(subCodes ? "subcode" : "batch"))));
            // Ctrl+S to the focused widget confirms the dialog.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        });
    }

    QTemporaryDir dir;
    TModalDriver boxes;
    TComPtr<THostServer> server;
    QWidget form;
    TAdvColumnGrid* grid = nullptr;
    QPlainTextEdit* memo = nullptr;
    TInCounterRecords lines;
    std::unique_ptr<TFZHSClass> svc;
};

INSTANTIATE_TEST_SUITE_P(Dialects, BatchEntryOnHost, testing::Values("SQLSERVER", "DB2"));

// Quantities 2, 3 and 1 go to the F rows of colours B, G and W. Only two lines result because
// sub-code 03 is refused, which the memo reports, so its quantity of 3 is dropped.
TEST_P(BatchEntryOnHost, SubCodesOfTheGoodsSizeGroupCrossedWithColours) {
    Line(QStringLiteral("020002"), QStringLiteral("纯棉运动袜"), 0, 1);
    QStringList shown;
    // rows run colour by colour (B, G, W as the host lists them) through the sizes (F, L, S): F stands in
    // rows 1, 4 and 7
    Enter(shown, {{1, "2"}, {4, "3"}, {7, "1"}}, 9);
    svc->OpenBatchEntry(QStringLiteral("0102"), TManufacturerInfo());

    EXPECT_EQ(shown, QStringList({"FB=02", "FG=03", "FW=01"}));
    ASSERT_EQ(lines.Count(), 2);
    EXPECT_EQ(lines.Items(0)->FZmbm, "02");
    EXPECT_EQ(lines.Items(0)->FZmmc, "黑色");
    EXPECT_DOUBLE_EQ(lines.Items(0)->FGjsl, 2);
    EXPECT_EQ(lines.Items(1)->FZmbm, "01");
    EXPECT_EQ(lines.Items(1)->FZmmc, "白色");
    EXPECT_DOUBLE_EQ(lines.Items(1)->FGjsl, 1);
    EXPECT_EQ(memo->toPlainText(), "正在加载商品：纯棉运动袜的批录入数据...\n"
                                   "进货控制或者下架，不能进行代配！\n"
                                   "加载完毕...")
        << "sub-code 03 is stopped for purchases";
}

// Rows 1 and 2 receive 4 and 6. The order in which the host lists B001 and B002 is not fixed, so
// the expected batch and date pairs are built from shown.
TEST_P(BatchEntryOnHost, BatchesTheDepartmentHolds) {
    Line(QStringLiteral("010002"), QStringLiteral("纯牛奶"), 1, 0);
    QStringList shown;
    Enter(shown, {{1, "4"}, {2, "6"}}, 5);
    svc->OpenBatchEntry(QStringLiteral("0101"), TManufacturerInfo());

    EXPECT_EQ(shown.size(), 2) << "B003 stops purchases: " << shown.join(',').toStdString();
    EXPECT_TRUE(shown.contains("B001") && shown.contains("B002"));
    ASSERT_EQ(lines.Count(), 2);
    QStringList batches;
    for (int i = 0; i < lines.Count(); ++i)
        batches << lines.Items(i)->FSpph + QLatin1Char('/') + lines.Items(i)->FScrq;
    EXPECT_EQ(batches, QStringList({shown[0] + (shown[0] == "B001" ? "/20240205" : "/20240220"),
                                    shown[1] + (shown[1] == "B001" ? "/20240205" : "/20240220")}));
}

} // namespace

#pragma once
// The entry form opened through its export on a scripted server, in a container window.
#include "AdvColumnGrid.h"
#include "BillLineEntry.h"
#include "Dialogs.h"
#include "Encoding.h"
#include "FakeServer.h"
#include "Forms.h"
#include "InputStartAnswers.h"
#include "ListView.h"
#include "MessageSink.h"
#include "ModalDriver.h"
#include "Subdist2Exports.h"
#include "UnitSubdistInput.h"
#include "UnitVeyraClass.h"
#include "global.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QString IniSection = QStringLiteral("Subdist2Input");
const QStringList PartyFields = {"f_csbm", "f_csmc", "f_zjf", "f_mj", "f_kzbz",
                                 "f_lxr",  "f_dh",   "f_dz",  "f_Cz", "f_sh"};

class InputForm : public ::testing::Test {
protected:
    void SetUp() override {
        iniPath = IniFilePath(IniFileName, QString());
        QFile::remove(iniPath);
        container.resize(1000, 640);
        container.show();
        container.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&container));
        AnswerInputStart(fake);
    }
    void TearDown() override {
        if (form)
            form->Close();
        FinalizeBaseFormUnit();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QFile::remove(iniPath);
        EXPECT_EQ(boxes.Unexpected(), 0);
    }
    TFrmSubdist2Input* Open() {
        const unsigned char user[] = {4, '0', '0', '0', '1'};
        GetVeyraFormInput(HWND(1), WindowHandle(&sink), user, WindowHandle(&container), &fake);
        QCoreApplication::processEvents();
        form = FrmSubdist2Input;
        return form;
    }
    template <class T = QWidget> T* W(const char* name) const {
        T* w = form->findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString Text(const char* name) const { return W<QLineEdit>(name)->text(); }
    // The control that has the focus in the form's window (message boxes take the active window).
    QWidget* Focused() const { return container.focusWidget(); }
    TAdvColumnGrid* Grid() const { return W<TAdvColumnGrid>("sgdInput"); }
    TListView* List() const { return form->Service->ListView(); }
    QStringList Sql() const {
        QStringList sql;
        for (const TFakeCall& c : fake.CallsTo(CoorDisp::RunQuery))
            sql << c.Command;
        return sql;
    }
    // What every pick list reads first: the period and the levels of the codes.
    void AnswerListBasics() {
        fake.OnSql("Where f_Csmc='dqny'", TFakeAnswer::Ok(MakePacket({"f_Csz"}, {{"202412"}})));
        fake.OnSql("Select min(f_jb)", TFakeAnswer::Ok(MakePacket({"m_jb"}, {{1}})));
        fake.OnSql("len(f_bmbm)", TFakeAnswer::Ok(MakePacket({"f_len"}, {{2}})));
    }
    // A header the grid accepts: entering it asks for a department and a supplier.
    void FillHeader(bool supplier = true) {
        form->Department() = {QStringLiteral("0102"), QStringLiteral("二号店"), QStringLiteral("02"), 0};
        if (supplier)
            form->Supplier().FCsbm = QStringLiteral("0301");
    }
    // Types into a box and presses Enter there.
    void TypeAndEnter(QWidget* box, const QString& text) {
        box->setFocus();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    void ExpectOneBox(const QString& text, const QString& caption) const {
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Last().Text, text);
        EXPECT_EQ(boxes.Last().Caption, caption);
    }
    // Presses a key in a box and, while a pick list waits, runs `inList` once it shows.
    void KeyIn(QWidget* box, Qt::Key key, std::function<void()> inList = {}) {
        if (inList)
            QTimer::singleShot(0, [inList] { inList(); });
        QTest::keyClick(box, key);
    }

    TFakeServer fake;
    TModalDriver boxes;
    TMessageSink sink;
    QWidget container;
    QPointer<TFrmSubdist2Input> form;
    QString iniPath;
};

} // namespace

namespace {

class InputLines : public InputForm {
protected:
    // Opens the form with the parameters changed, a header filled in and one line in row 1.
    TInCounterRecord& OpenWithLine(const TParamRows& params = {}, bool costVisible = true) {
        fake.On(CoorDisp::GetSystemParams, TFakeAnswer::Ok(ParamPacket(ParamsWith(params))));
        fake.On(CoorDisp::CheckUserRight, costVisible ? TFakeAnswer::Ok() : TFakeAnswer::Failed({}));
        EXPECT_TRUE(Open());
        FillHeader();
        TInCounterRecord& line = *form->Lines().Add();
        line.FSpbm = QStringLiteral("010001");
        line.FSpmc = QStringLiteral("红烧牛肉面");
        line.FDwbl = 1;
        line.FSl = 0.13;
        line.FLsdj = 5;
        line.FGjdj = 2.5;
        line.FHsdj = 2.825;
        line.FZhjj = 2.6;
        Grid()->SetCells(BillCol::Goods, 1, line.FSpbm);
        Grid()->SetCells(BillCol::Name, 1, line.FSpmc);
        Cursor(BillCol::LooseQty, 1);
        return line;
    }
    // Moves the cursor without the cell-selection rules.
    void Cursor(int col, int row) {
        form->EntryState().ProbingCells = true;
        Grid()->MoveTo(col, row);
        form->EntryState().ProbingCells = false;
    }
    void Cells(const QList<QPair<int, QString>>& cells, int row = 1) {
        for (const auto& [col, text] : cells)
            Grid()->SetCells(col, row, text);
    }
    QString Cell(int col, int row = 1) const { return Grid()->Cells(col, row); }
    TBillLineEntry& Entry() const { return *form->LineEntry(); }
};

} // namespace

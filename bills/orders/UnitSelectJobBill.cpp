/*
 * A modal picker of orders. The constructor adds the grid columns, parses the kind and lets
 * ApplyKind retitle and show or hide controls from Kinds. The three filter boxes each set a filter
 * on cdset, clearing the other two. The option buttons save their state to the ini file, and
 * buttons with Tag 1 also reload the order list from the host. OK copies the current row's fields
 * into the F… members and, when weight allocation is checked, first sends the chosen orders for
 * allocation. cdset is filled either by the caller before ShowModal, as PickSupplierOrder does, or
 * by a Tag 1 reload.
 */
#include "UnitSelectJobBill.h"

#include "ui_UnitSelectJobBill.h"

#include "AdvDBEh.h"
#include "Dialogs.h"
#include "Forms.h"
#include "HostAbi.h"
#include "SysUtils.h"
#include "global.h"

#include <QKeyEvent>

namespace {

// Separates the fields of the parameters sent to the host.
const QChar Tab(u'\t');

// What a kind of order changes in the picker.
struct TPickerKind {
    int Kind;
    const char* Caption;
    const char* ShipperCode; // titles of columns 4 and 5; empty: the designed ones
    const char* ShipperName;
    bool ShipperShown;
    const char* ReceiverCode; // titles of columns 6 and 7; empty: the designed ones
    const char* ReceiverName;
    const char* CodeLabel;
    const char* NameLabel;
    bool ClassFilter;
    bool Allocation; // 权重配比 and its two group boxes
    bool CycleBoxes; // the two check boxes of Tag 1
    bool Warehouse;  // 4.转入仓库
    bool MultiSelect;
    bool AlwaysShowSelection = true;
};

// Rows that give 14 values (kinds 0, 1, 5 and 6) leave AlwaysShowSelection true. Only kind 2 shows
// the allocation and cycle boxes, and only kinds 5 and 6 show the warehouse.
const TPickerKind Kinds[] = {
    {0, "选择采购订单号", "供应商编码", "供应商名称", true, "", "", "1.单据号或供应商编码",
     "2.供应商名称(至少两个字)", false, false, false, false, false},
    {1, "选择直配订单号", "供应商编码", "供应商名称", true, "", "", "1.单据号或供应商编码",
     "2.供应商名称(至少两个字)", false, false, false, false, false},
    {2, "选择配送订单号", "出货部门编码", "出货部门名称", false, "", "", "1.单据号或连锁店编码",
     "2.连锁店名称(至少两个字)", true, true, true, false, true, false},
    {3, "选择要货订单号", "配送中心编码", "配送中心名称", true, "", "", "1.单据号或订货部门编码",
     "2.订货部门名称(至少两个字)", true, false, false, false, true, false},
    {4, "选择销售订单号", "", "", false, "客户编码", "客户名称", "1.单据号或客户编码",
     "2.客户名称(至少两个字)", false, false, false, false, true, false},
    {5, "选择要货退单号", "配送中心编码", "配送中心名称", false, "", "", "1.单据号或订货部门编码",
     "2.订货部门名称(至少两个字)", true, false, false, true, true},
    {6, "选择销售退单号", "", "", false, "客户编码", "客户名称", "1.单据号或客户编码",
     "2.客户名称(至少两个字)", false, false, false, true, true},
    {-1, "选择配送或要货订单号", "出货部门编码", "出货部门名称", true, "", "",
     "1.单据号或入货部门或出货部门编码", "2.入货部门或出货部门名称(至少两个字)", true, false, false, false,
     true, false},
};

struct TOrderColumn {
    const char* Field;
    const char* Caption;
    int Width;
    bool Visible;
};
// ApplyKind addresses columns 4 to 7 by position, so f_chbm, f_chbmmc, f_rhbm and f_rhbmmc must
// keep these places.
const TOrderColumn OrderColumns[] = {
    {"f_ddmc", "订单类型", 80, true},        {"f_djh", "单据号", 84, true},
    {"f_dhbm", "订货部门编码", 64, false},   {"f_dhbmmc", "订货部门名称", 64, false},
    {"f_chbm", "出货编码", 64, true},        {"f_chbmmc", "出货名称", 109, true},
    {"f_rhbm", "入货部门编码", 64, true},    {"f_rhbmmc", "入货部门名称", 119, true},
    {"f_zbdhbz", "主表订货备注", 100, true},
};

// The table texts are UTF-8 literals holding Chinese, so they need this conversion.
QString Str(const char* s) {
    return QString::fromUtf8(s);
}

// Digits, Backspace and Enter: any other character typed is swallowed.
bool DigitsOnly(const QKeyEvent* e) {
    const QString text = e->text();
    if (text.isEmpty() || !text.at(0).isPrint())
        return true;
    return text.at(0).isDigit();
}

} // namespace

// Matches a row when any named field that exists contains the text, ignoring case: "12" matches
// f_djh "A0123". Fields absent from the data set are passed over.
std::function<bool(const TClientDataSet&)> ContainsFilter(const QStringList& fields, const QString& text) {
    return [fields, text](const TClientDataSet& ds) {
        for (const QString& name : fields) {
            const TField* field = ds.FindField(name);
            if (field && field->AsString().contains(text, Qt::CaseInsensitive))
                return true;
        }
        return false;
    };
}

// The class code becomes a LIKE prefix, so class "01" selects departments whose class code begins
// with 01.
QString DepartmentClassSql(const QString& classCode) {
    return QStringLiteral("select distinct f_dzbm from tbbmfldz where f_dzlx='0' and f_bmflbm like ") +
           QuotedStr(classCode + QLatin1Char('%'));
}

TFrmSelectJobBill::TFrmSelectJobBill(QWidget* owner, const QString& kind, const ICoorDisp& server,
                                     const QString& paramA, const QString& paramB)
    : QDialog(owner), ui(new Ui::TFrmSelectJobBill), FServer(server), FParamA(paramA), FParamB(paramB) {
    ui->setupUi(this);
    setFixedSize(783, 334);
    CentreOnScreen(this);
    bool ok = false;
    // A kind that is not an integer makes the constructor throw, so no dialog is built.
    FKind = kind.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(kind));

    TAdvDBGridEh* grid = ui->AV;
    grid->AutoSorted = true;
    grid->SetRowSelect(true);
    // ApplyKind overrides multi-select for the kinds in Kinds; any other kind keeps it on.
    grid->SetMultiSelect(true);
    for (const TOrderColumn& c : OrderColumns) {
        TColumnEh* column = grid->Columns().AddField(Str(c.Field), Str(c.Caption), c.Width);
        column->Title.TitleButton = true;
        column->SetVisible(c.Visible);
    }
    grid->SortMarking = true;
    // The grid is bound before any data is loaded; cdset is filled later by the caller or by a Tag
    // 1 reload.
    grid->SetDataSet(&cdset);
    ApplyKind();

    // Key presses in these boxes are routed through eventFilter, for the digit filter and Enter
    // navigation.
    for (QWidget* edit : {static_cast<QWidget*>(ui->edtbm), static_cast<QWidget*>(ui->edtmc),
                          static_cast<QWidget*>(ui->edtbmfl)})
        edit->installEventFilter(this);
    connect(ui->edtbm, &QLineEdit::textChanged, this,
            Guarded(this, [this](const QString&) { edtbmChange(); }));
    connect(ui->edtmc, &QLineEdit::textChanged, this,
            Guarded(this, [this](const QString&) { edtmcChange(); }));
    connect(ui->btnbmfl, &QPushButton::clicked, this, Guarded(this, [this](bool) { btnbmflClick(); }));
    connect(ui->btnOk, &QPushButton::clicked, this, Guarded(this, [this](bool) { btnOKClick(); }));
    connect(ui->btncancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    // Every option button shares one handler, which is given the button so it can read its Tag.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
             ui->Chkqypszq, ui->ChkPsmddd, ui->chkqzpb, ui->rdokcbz, ui->rdokcgl, ui->rdokcbx, ui->rdoddqb,
             ui->rdoddkx, ui->rdoddxz})
        connect(b, &QAbstractButton::clicked, this, Guarded(this, [this, b](bool) { ChkPsmdddClick(b); }));
}

TFrmSelectJobBill::~TFrmSelectJobBill() {
    // the grid outlives the data sets, which are members
    ui->AV->SetDataSet(nullptr);
    delete ui;
}

void TFrmSelectJobBill::ApplyKind() {
    const TPickerKind* k = nullptr;
    // The Kind values in Kinds are distinct, so at most one row matches.
    for (const TPickerKind& candidate : Kinds)
        if (candidate.Kind == FKind)
            k = &candidate;
    if (!k)
        return; // another kind keeps the form as designed
    setWindowTitle(Str(k->Caption));
    TDBGridColumnsEh& columns = ui->AV->Columns();
    // An empty caption text keeps the designed titles, but the visibility of columns 4 and 5 is
    // set in every case; columns 6 and 7 are never hidden.
    if (*k->ShipperCode) {
        columns[4]->Title.Caption = Str(k->ShipperCode);
        columns[5]->Title.Caption = Str(k->ShipperName);
    }
    columns[4]->SetVisible(k->ShipperShown);
    columns[5]->SetVisible(k->ShipperShown);
    if (*k->ReceiverCode) {
        columns[6]->Title.Caption = Str(k->ReceiverCode);
        columns[7]->Title.Caption = Str(k->ReceiverName);
    }
    ui->lblbm->setText(Str(k->CodeLabel));
    ui->lblmc->setText(Str(k->NameLabel));
    for (QWidget* w : {static_cast<QWidget*>(ui->lblbmfl), static_cast<QWidget*>(ui->edtbmfl),
                       static_cast<QWidget*>(ui->btnbmfl)})
        w->setVisible(k->ClassFilter);
    ui->chkqzpb->setVisible(k->Allocation);
    ui->GroupBoxkc->setVisible(k->Allocation);
    ui->GroupBoxdd->setVisible(k->Allocation);
    ui->Chkqypszq->setVisible(k->CycleBoxes);
    ui->ChkPsmddd->setVisible(k->CycleBoxes);
    ui->lblzrck->setVisible(k->Warehouse);
    ui->cmbzrck->setVisible(k->Warehouse);
    ui->AV->SetMultiSelect(k->MultiSelect);
    ui->AV->SetAlwaysShowSelection(k->AlwaysShowSelection);
}

int TFrmSelectJobBill::ShowModal() {
    return exec();
}

void TFrmSelectJobBill::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    GuardEvent(this, [this] { FormShow(); });
}

void TFrmSelectJobBill::FormShow() {
    // Until the form is first shown, option clicks write nothing and OK does nothing, so setting
    // up the controls cannot overwrite saved settings.
    FShowing = true;
    ui->AV->setFocus();
    FocusBox(ui->edtbm);
}

void TFrmSelectJobBill::keyPressEvent(QKeyEvent* e) {
    int key = e->key();
    // FormKeyDown sets the key to 0 when it has handled it, and then the base class never sees the
    // key.
    GuardEvent(this, [&] { FormKeyDown(focusWidget(), key); });
    if (key != 0)
        QDialog::keyPressEvent(e);
}

bool TFrmSelectJobBill::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        // Only the code and class boxes are limited to digits; the name box takes any text.
        if ((watched == ui->edtbm || watched == ui->edtbmfl) && !DigitsOnly(key))
            return true;
        int k = key->key();
        GuardEvent(this, [&] { FormKeyDown(static_cast<QWidget*>(watched), k); });
        if (k == 0)
            return true;
    }
    return QDialog::eventFilter(watched, e);
}

void TFrmSelectJobBill::FormKeyDown(QWidget* sender, int& key) {
    // Enter or Down moves from the code box to the name box and then to the grid; Escape from
    // anywhere rejects the dialog.
    const bool onward = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down;
    if (onward && sender == ui->edtbm) {
        FocusBox(ui->edtmc);
        key = 0;
    } else if (onward && sender == ui->edtmc) {
        ui->AV->setFocus();
        key = 0;
    } else if (key == Qt::Key_Escape) {
        key = 0;
        done(QDialog::Rejected);
    }
}

void TFrmSelectJobBill::SetFilter(std::function<bool(const TClientDataSet&)> filter) {
    // Filtering is ignored while no list is loaded.
    if (!cdset.Active())
        return;
    // Filtering is switched off first, so a null filter shows every row.
    cdset.SetFiltered(false);
    if (filter) {
        cdset.SetFilter(std::move(filter));
        cdset.SetFiltered(true);
    }
}

void TFrmSelectJobBill::edtbmChange() {
    // The blockers keep the clears from firing the other boxes' change handlers, which would clear
    // this box and reset the filter.
    const QSignalBlocker a(ui->edtmc), b(ui->edtbmfl);
    ui->edtmc->clear();
    ui->edtbmfl->clear();
    const QString t = Trim(ui->edtbm->text());
    SetFilter(t.isEmpty()
                  ? nullptr
                  : ContainsFilter(
                        {QStringLiteral("f_djh"), QStringLiteral("f_rhbm"), QStringLiteral("f_chbm")}, t));
}

void TFrmSelectJobBill::edtmcChange() {
    const QSignalBlocker a(ui->edtbm), b(ui->edtbmfl);
    ui->edtbm->clear();
    ui->edtbmfl->clear();
    const QString t = Trim(ui->edtmc->text());
    SetFilter(t.isEmpty() ? nullptr
                          : ContainsFilter({QStringLiteral("f_rhbmmc"), QStringLiteral("f_chbmmc")}, t));
}

void TFrmSelectJobBill::btnbmflClick() {
    const QSignalBlocker a(ui->edtbm), b(ui->edtmc);
    ui->edtbm->clear();
    ui->edtmc->clear();
    QVariant data;
    // The class box's digits select departments through tbbmfl, and on error the host's error list
    // is shown.
    if (!FServer.RunQuery(DepartmentClassSql(Trim(ui->edtbmfl->text())), data)) {
        ShowErrorList(WindowHandle(this), data);
        return;
    }
    TClientDataSet rows;
    rows.SetData(data.toByteArray());
    QSet<QString> departments;
    // Rows are read only while the packet loaded as an active data set.
    for (rows.First(); rows.Active() && !rows.Eof(); rows.Next())
        departments.insert(rows.Fields(0)->AsString());
    // A class with no departments removes the filter instead of hiding every row.
    if (departments.isEmpty()) {
        SetFilter(nullptr);
        return;
    }
    // An order is kept when either its receiving or its shipping department belongs to the class.
    SetFilter([departments](const TClientDataSet& ds) {
        return departments.contains(ds.FieldByName(QStringLiteral("f_rhbm"))->AsString()) ||
               departments.contains(ds.FieldByName(QStringLiteral("f_chbm"))->AsString());
    });
}

QString TFrmSelectJobBill::IniValue(const QString& key, const QString& fallback) const {
    return IniReadString(IniFileName, SelectJobBillSection, key, fallback);
}

void TFrmSelectJobBill::ChkPsmdddClick(QObject* sender) {
    if (!FShowing)
        return;
    auto flag = [](const QAbstractButton* b) {
        return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    };
    const QString psmddd = flag(ui->ChkPsmddd);
    const QString qypszq = flag(ui->Chkqypszq);
    IniWriteString(IniFileName, SelectJobBillSection, QStringLiteral("PsMdDd"), psmddd);
    IniWriteString(IniFileName, SelectJobBillSection, QStringLiteral("qypszq"), qypszq);
    IniWriteString(IniFileName, SelectJobBillSection, QStringLiteral("qzpb"), flag(ui->chkqzpb));
    // rdokcgl is saved as "1", rdokcbx as "3", and rdokcbz or no choice as "0".
    const QString stock = ui->rdokcgl->isChecked()   ? QStringLiteral("1")
                          : ui->rdokcbx->isChecked() ? QStringLiteral("3")
                                                     : QStringLiteral("0");
    IniWriteString(IniFileName, SelectJobBillSection, QStringLiteral("qzpbkc"), stock);
    // rdoddkx is saved as "1", rdoddxz as "2", and rdoddqb or no choice as "0".
    const QString scope = ui->rdoddkx->isChecked()   ? QStringLiteral("1")
                          : ui->rdoddxz->isChecked() ? QStringLiteral("2")
                                                     : QStringLiteral("0");
    IniWriteString(IniFileName, SelectJobBillSection, QStringLiteral("qzpbdd"), scope);
    // Both group boxes follow the allocation box, whichever button was clicked.
    ui->GroupBoxkc->setEnabled(ui->chkqzpb->isChecked());
    ui->GroupBoxdd->setEnabled(ui->chkqzpb->isChecked());

    // Only buttons whose Tag property is 1 reload the order list; the others just save.
    if (sender->property("Tag").toInt() != 1)
        return;
    QVariant data;
    // Sent as FParamB, FParamA, "A" and the two cycle flags, in this order.
    QVariant param = FParamB + Tab + FParamA + Tab + QStringLiteral("A") + Tab + psmddd + Tab + qypszq;
    if (!FServer.QueryOrders(oqkOrderList, data, param)) {
        ShowErrorList(WindowHandle(this), data);
        return;
    }
    cdset.Close();
    cdset.SetData(data.toByteArray());
}

void TFrmSelectJobBill::btnOKClick() {
    if (!FShowing)
        return;
    if (!cdset.Active()) {
        done(QDialog::Rejected);
        return;
    }
    const QList<int> selected = ui->AV->SelectedRows();
    // An empty list, or a multi-select grid with no row chosen, rejects the dialog.
    if (cdset.RecordCount() == 0 || (ui->AV->MultiSelect() && selected.isEmpty())) {
        done(QDialog::Rejected);
        return;
    }
    // The fields come from the current record, not from the selection, and each must exist in the
    // packet.
    auto text = [this](const char* field) { return cdset.FieldByName(QLatin1String(field))->AsString(); };
    FBillNo = text("f_djh");
    FRhbm = text("f_rhbm");
    FRhbmmc = text("f_rhbmmc");
    FDhbm = text("f_dhbm");
    FDhbmmc = text("f_dhbmmc");
    FChbm = text("f_chbm");
    FDdlx = text("f_ddlx");
    // The warehouse is the first space-separated word of the combo text: "01 Main" gives "01".
    if (FDdlx == QLatin1String("3"))
        FCkbm = ui->cmbzrck->currentText().section(QLatin1Char(' '), 0, 0);
    // Without weight allocation the dialog accepts at once.
    if (!ui->chkqzpb->isChecked()) {
        done(QDialog::Accepted);
        return;
    }

    // The allocation packet is rebuilt from scratch each time, with three string fields.
    cdstmp.Close();
    cdstmp.FieldDefs.Clear();
    cdstmp.FieldDefs.Add(QStringLiteral("f_djh"), ftString, 10);
    cdstmp.FieldDefs.Add(QStringLiteral("f_dhbm"), ftString, 15);
    cdstmp.FieldDefs.Add(QStringLiteral("f_ddlx"), ftString, 2);
    cdstmp.CreateDataSet();
    auto copy = [&] { cdstmp.AppendRecord({text("f_djh"), text("f_dhbm"), text("f_ddlx")}); };
    const int current = cdset.RecNo();
    // rdoddkx sends every row and rdoddxz the selected rows; with neither checked no row is copied
    // and an empty packet is sent.
    if (ui->rdoddkx->isChecked()) {
        for (cdset.First(); !cdset.Eof(); cdset.Next())
            copy();
    } else if (ui->rdoddxz->isChecked()) {
        for (int recNo : selected) {
            cdset.SetRecNo(recNo);
            copy();
        }
    }
    // The cursor is put back on the row the result was read from.
    cdset.SetRecNo(current);
    // Folds the appended records into the data so that Data() carries them.
    cdstmp.MergeChangeLog();
    QVariant data = cdstmp.Data();
    // The options are read back from the ini file, where the clicks saved them, with "0" when none
    // was ever saved.
    QVariant param = FParamB + Tab + IniValue(QStringLiteral("qzpbkc"), QStringLiteral("0")) + Tab +
                     IniValue(QStringLiteral("qzpbdd"), QStringLiteral("0"));
    // `data` goes out as the order packet and comes back as the error list on failure.
    if (!FServer.QueryOrders(oqkWeightAllocation, data, param)) {
        ShowErrorList(WindowHandle(this), data);
        done(QDialog::Rejected);
        return;
    }
    done(QDialog::Accepted);
}

// Loads the supplier's orders (period, supplier, "8"), runs the picker as kind 1 and answers the
// chosen order's department and number.
bool PickSupplierOrder(QWidget* owner, const ICoorDisp& server, const QString& period,
                       const QString& supplier, QString& orderDept, QString& orderNo) {
    QVariant data;
    QVariant param = period + Tab + supplier + Tab + QStringLiteral("8");
    if (!server.QueryOrders(oqkOrderList, data, param)) {
        ShowErrorList(WindowHandle(owner), data);
        return false;
    }
    TFrmSelectJobBill picker(owner, QStringLiteral("1"), server, QString(), QString());
    picker.cdset.Close();
    picker.cdset.SetData(data.toByteArray());
    // A cancelled dialog or an empty order number answers false and leaves orderDept and orderNo
    // unchanged.
    if (picker.ShowModal() != QDialog::Accepted || picker.FBillNo.isEmpty())
        return false;
    orderDept = picker.FDhbm;
    orderNo = picker.FBillNo;
    return true;
}

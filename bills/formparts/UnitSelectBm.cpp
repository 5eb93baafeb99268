/*
 * A fixed-size department picker. PickDepartment asks the host for the operator's departments,
 * takes a single one directly, and otherwise fills TFrmSelectBm with code and name rows and runs
 * it modally. In the dialog, Enter, double-click and OK all end in btnOkClick, which stores the
 * selected code in FChosenCode and accepts. F3 asks for a search text and searches from the top;
 * Ctrl+F3 continues from the item after the selection. Both go through FindDepartment.
 */
#include "UnitSelectBm.h"

#include "ClientDataSet.h"
#include "FlatDialog.h"
#include "Forms.h"
#include "Troppop.h"
#include "UnitColorScheme.h"
#include "global.h"
#include "ui_UnitSelectBm.h"

#include <QKeyEvent>

namespace {
const QString SearchPrompt = QStringLiteral("请输入部门编码或名称(Ctrl+F3查找下一个):");
const QString NotFound = QStringLiteral("找不到该部门！");
} // namespace

TFrmSelectBm::TFrmSelectBm(QWidget* owner)
    : QDialog(owner), ui(new Ui::TFrmSelectBm), RopHelp(new TRopWin(this)) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(226, 272);
    CentreOnScreen(this);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, ColorToQColor(BillGridColour));
    setPalette(p);
    ui->LvBm->AddColumn(QStringLiteral("部门编码"), 80);
    ui->LvBm->AddColumn(QStringLiteral("部门名称"), 130);
    QFont font;
    font.setFamilies(
        {QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei")});
    RopHelp->Font = font;
    RopHelp->Lines = {QStringLiteral("快捷键："), QStringLiteral("    查  找: F3"),
                      QStringLiteral("    继续查找:Ctrl+F3"), QStringLiteral("    退  出: ESC")};
    connect(ui->btnOk, &QPushButton::clicked, this, Guarded(this, [this](bool) { btnOkClick(); }));
    connect(ui->btnhelp, &QPushButton::clicked, this, Guarded(this, [this](bool) { btnhelpClick(); }));
    // List-view callbacks are wrapped in GuardEvent like the button handlers. The key is passed by
    // reference so LvBmKeyDown can clear it.
    ui->LvBm->OnDblClick = [this] { GuardEvent(this, [this] { LvBmDblClick(); }); };
    ui->LvBm->OnKeyDown = [this](int& key, Qt::KeyboardModifiers shift) {
        GuardEvent(this, [&] { LvBmKeyDown(key, shift); });
    };
    // FormCreate empties the list, so AddDepartment must only be called after construction.
    FormCreate();
}

TFrmSelectBm::~TFrmSelectBm() {
    delete ui;
}

void TFrmSelectBm::FormCreate() {
    ui->LvBm->ClearItems();
    ApplyColourScheme(this);
}

void TFrmSelectBm::AddDepartment(const QString& code, const QString& name) {
    ui->LvBm->AddItem(code, {name});
}

void TFrmSelectBm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    GuardEvent(this, [this] { FormShow(); });
}

void TFrmSelectBm::FormShow() {
    ui->LvBm->setFocus();
    // Selecting the first item on show lets Enter pick it without moving.
    if (ui->LvBm->ItemCount() > 0)
        ui->LvBm->SelectItem(0);
}

void TFrmSelectBm::keyPressEvent(QKeyEvent* e) {
    // Only F3 and Esc are handled at form level and consumed. Every other key goes on to QDialog's
    // default handling.
    if (e->key() == Qt::Key_F3 || e->key() == Qt::Key_Escape) {
        GuardEvent(this, [&] { FormKeyDown(e->key(), e->modifiers()); });
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFrmSelectBm::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
    if (key == Qt::Key_Escape) {
        reject();
    } else if (key == Qt::Key_F3 && shift.testFlag(Qt::ControlModifier)) {
        FindDepartment(false);
    } else if (key == Qt::Key_F3) {
        QString text;
        FlatInputQuery(QStringLiteral("输入"), SearchPrompt, QString(), text);
        // A blank answer is trimmed to empty, and FindDepartment then returns without searching or
        // warning.
        FSearchText = text.trimmed();
        FindDepartment(true);
    }
}

void TFrmSelectBm::FindDepartment(bool fromStart) {
    if (FSearchText.isEmpty())
        return;
    TListView* list = ui->LvBm;
    int from = 0;
    if (!fromStart) {
        QTreeWidgetItem* selected = list->Selected();
        // With nothing selected, continuing starts at ItemCount, so the loop never runs and
        // NotFound is shown. With item 2 selected the search starts at item 3.
        from = selected ? list->indexOfTopLevelItem(selected) + 1 : list->ItemCount();
    }
    for (int i = from; i < list->ItemCount(); ++i) {
        const QTreeWidgetItem* item = list->Item(i);
        // Matches a substring of either the code (caption) or the name (first sub-item), as
        // QString::contains does with its default case sensitivity.
        if (TListView::Caption(item).contains(FSearchText) ||
            TListView::SubItem(item, 0).contains(FSearchText)) {
            list->SelectItem(i);
            list->setFocus();
            return;
        }
    }
    FlatMessageDlg(NotFound, mtWarning, {mbOK}, 0);
}

void TFrmSelectBm::btnOkClick() {
    QTreeWidgetItem* selected = ui->LvBm->Selected();
    // With no selection, OK does nothing and the dialog stays open.
    if (!selected)
        return;
    FChosenCode = TListView::Caption(selected);
    done(QDialog::Accepted);
}

void TFrmSelectBm::btnhelpClick() {
    RopHelp->Execute();
}

void TFrmSelectBm::LvBmDblClick() {
    btnOkClick();
}

void TFrmSelectBm::LvBmKeyDown(int& key, Qt::KeyboardModifiers shift) {
    if (key == TListView::VK_RETURN) {
        // The key is zeroed so the list view does no further handling of Enter.
        key = 0;
        btnOkClick();
    } else if (key == TListView::VK_ESCAPE) {
        FormKeyDown(Qt::Key_Escape, shift);
    }
}

bool PickDepartment(QWidget* owner, const ICoorDisp& server, TClientDataSet& list, QString& department,
                    const QString& period, QString& command) {
    // The command is built from the period plus three empty fields, and is handed back to the
    // caller through `command`.
    command = MakeCommand({period, QString(), QString(), QString()});
    QVariant data;
    if (!server.QueryBill(bqkUserDepartments, data, command)) {
        ShowErrorList(WindowHandle(owner), data);
        return false;
    }
    list.SetData(data.toByteArray());
    list.First();
    // No departments is success, with `department` left unchanged.
    if (list.RecordCount() == 0)
        return true;
    if (list.RecordCount() == 1) {
        // A single department's first field is taken without showing the dialog.
        department = list.Fields(0)->AsString();
        return true;
    }
    TFrmSelectBm dialog(owner);
    // The loop continues from the record set by First above. The name is empty when the packet has
    // only one field.
    for (; !list.Eof(); list.Next())
        dialog.AddDepartment(list.Fields(0)->AsString(),
                             list.FieldCount() > 1 ? list.Fields(1)->AsString() : QString());
    // Cancel or close returns false and leaves `department` unchanged.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    department = dialog.FChosenCode;
    return true;
}

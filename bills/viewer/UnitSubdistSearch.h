#pragma once
// The one-bill viewer: embedded in a host window, or modal for one bill of the detail query. Each
// viewer keeps its own service, lines and browsing state.

#include "BillBrowse.h"
#include "BillView.h"
#include "RMReport.h"

#include <QPointer>
#include <memory>

namespace Ui {
class TFrmSubdist2Search;
}

// Ini section of the viewer.
inline const QString SearchIniSection = QStringLiteral("Subdist2Search");

class TFrmSubdist2Search : public TBillView, public IBillBrowseForm {
    Q_OBJECT
    // The form's design; tests find its components by name.
    Ui::TFrmSubdist2Search* ui;

public:
    // The embedded viewer with its start-up.
    static TFrmSubdist2Search* CreateEmbedded(QWidget* owner, std::shared_ptr<TModuleContext> context);
    // The viewer of one bill for the detail query: the caller shows it with ShowModal and frees it.
    static TFrmSubdist2Search* CreateModal(QWidget* owner, std::shared_ptr<TModuleContext> context,
                                           const QString& department, const QString& billNo,
                                           const QString& period);
    ~TFrmSubdist2Search() override;

    // Shows the modal viewer and returns when it has closed.
    int ShowModal();

    bool LoadBill(const QString& billNo, const QString& department) override;
    void ClearBill() override;
    void ShowHeader(const TInCounterRecord& first, const QString& billNo);
    void ShowLineDetails(int row);
    void SetFooterSums();
    bool FillPrintData();
    void PrintBill(bool direct);

    // Handlers.
    void FormShow();
    void FormClose(TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void PanelMainResize();
    void sgdInputSelectCell(int col, int row, bool& canSelect);
    void btnYyClick();
    void btnPreviewClick();
    void btnPrintClick();
    void btnhandClick();
    void btnExitClick();
    void btnFirstClick();
    void btnPrevClick();
    void btnNextClick();
    void btnLastClick();
    void btnBillNoClick();
    void btnDateClick();
    void btnYMClick();
    void btndepClick();

    bool PickDepartment(QString& department, const QString& period) override;

    // What tests read of the form.
    TBillNavigator& Navigator() { return FNav; }
    TRMReport& Report() { return Rrt; }
    TColor LineColour() const { return RowColour; }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    TRMReport Rrt;
    TRMDBDataSet RrtDataSet{&cdsPrint, QStringLiteral("Cdsprint")};

    TBillNavigator FNav;
    bool Modal = false;
    TColor GiftRowColour = 8241578;

    explicit TFrmSubdist2Search(QWidget* owner);
    void ConnectHandlers();
    void SetToolVisible(QWidget* tool, bool visible);
    // Start-up steps the two variants share (colours to cost columns); false when start-up failed.
    bool StartUp();
    TBillRowStyle RowStyle() const;

    void ShowBrowsePeriod(const QString& period) override;
    void ShowDepartmentCode(const QString& code) override;
    QString DepartmentBoxText() const override;
    QString PostingDateText() const override;
    QWidget* BrowseWindow() override { return this; }

    bool FShownOnce = false;
};

extern QPointer<TFrmSubdist2Search> FrmSubdist2Search;

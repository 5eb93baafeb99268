#pragma once
// The detail and summary query form: the bill lines posted in a date range, in detail or summed one of
// seven ways, in the data-aware grid; filter, column choice, conditions, print and the bill viewer.

#include "ADODataSet.h"
#include "BillSearchSql.h"
#include "RMDBGridSource.h"
#include "RMGridReport.h"
#include "SysmsgInfo.h"
#include "UnitBaseForm.h"

#include <QPointer>
#include <memory>

class QAction;
class QMenu;
class TRopWin;
class TVeyraClass;

namespace Ui {
class TFrmSubdist2BillSearch;
}

// The column layout of mode n lies in the section with n appended.
inline const QString BillSearchIniSection = QStringLiteral("Subdist2Bill");

// A date as the pickers show it (YYYY-MM-DD, or YYYYMMDD as typed) read as YYYYMMDD: a fixed reading with a
// calendar check, whatever the locale; false when the text names no day.
bool ReadBillSearchDate(const QString& text, QString& yyyymmdd);

class TFrmSubdist2BillSearch : public TFrmBase {
    Q_OBJECT
    // The form's design; tests find its components by name.
    Ui::TFrmSubdist2BillSearch* ui;

public:
    explicit TFrmSubdist2BillSearch(QWidget* owner);
    ~TFrmSubdist2BillSearch() override;

    // Its own start-up; the base form's creation handler does not run.
    void FormCreate() override;
    void FormShow();
    void FormClose(TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift);

    void btnSearchClick();
    void ButFilterClick();
    void btnChooseClick();
    void btnShowClick();
    void btnPreviewClick();
    void btnPrintClick();
    void MAllClick(QAction* sender);
    void btnHandClick();
    void btnExitClick();
    void CBselectChange();
    void dgdViewDblClick();

    QString DateRangeText() const;
    void ShowSummaryOptions(bool on);
    void SetTitleButtons();
    void AddAuxQueryColumns();

    // What tests read of the form.
    TADODataSet& QueryData() { return cdspass; }
    TRMGridReport& GridReport() { return PrintDG; }
    QAction* AllItem() const { return MAll; }
    QAction* SumItem() const { return Msum; }
    int Mode() const { return QueryMode; }
    const QString& Title() const { return ReportTitle; }
    bool SeesCosts() const { return CostVisible; }
    TsysmsgInfo& SysInfo() { return FSysInfo; }

protected:
    void showEvent(QShowEvent* e) override;
    // Key preview: the form sees the keys of its controls first.
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    TADODataSet cdspass;
    QMenu* MenuDyfs = nullptr;
    QAction* MAll = nullptr;
    QAction* Msum = nullptr;
    TRopWin* RopHelp = nullptr;
    // The grid report of dgdView.
    TRMGridReport PrintDG;
    TRMDBGridEhSource PrintSource;

    TsysmsgInfo FSysInfo;
    std::unique_ptr<TVeyraClass> Service;
    bool CreateFailed = false;
    bool CostVisible = false;
    int QueryMode = 0;
    QString ReportTitle;
    QString StartDateText;
    QString EndDateText;

    void ConnectHandlers();
    void StartUp();
    void CreateQueryFields();
    void SetCostFormats(int mode);
    QString ConditionHeadingText() const;
    // The report's variables and page header for what the grid shows now.
    void PrepareReportVariables();
    bool FShownOnce = false;
};

extern QPointer<TFrmSubdist2BillSearch> FrmSubdist2BillSearch;

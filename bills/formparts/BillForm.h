#pragma once
// The base of the two bill-grid forms (entry and editing): the components both designs hold, the
// state both keep beyond the view's (BillView.h), and the routines alike in both (the start-up,
// closing, exit, layout, the header and its keys, the save sequence, the shelf-life panel and the print
// job). Each form binds its components once after its design is set up.

#include "BillLineEntry.h"
#include "BillLineState.h"
#include "BillView.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QSpinBox;
class TAdvColumnGrid;
class TBillHeaderPanel;
class TBillLineDetails;
class TBillLineEntry;
class TBillLinePanels;
class TBillLinePolicy;
class TFZHSClass;
class TRMDBDataSet;
class TRMReport;
class TRopWin;
class TVeyraClass;
struct TBillHeader;
struct TBillHeaderParties;
struct TBillPanelControls;
struct TBillPrintJob;
struct TFzhsFormBinding;
enum class TBillLayout;

// The components of a bill form's design that the shared routines work on.
struct TBillFormControls {
    QWidget* Toolbar = nullptr;
    QLabel* lblTitle = nullptr;
    QWidget* PnlInput = nullptr;
    TBillHeaderPanel* pnlHeader = nullptr;
    TAdvColumnGrid* sgdInput = nullptr;
    TBillLineDetails* PanelB = nullptr;
    QWidget* pnlBzqInput = nullptr;
    QSpinBox* SpeYear = nullptr;
    QSpinBox* SpeMonth = nullptr;
    QSpinBox* SpeDay = nullptr;
    QLabel* LblBzq = nullptr;
    QComboBox* FCzbqkz = nullptr;
    QComboBox* cmbRqkz = nullptr;
    QComboBox* ChkTemplate = nullptr;
    QWidget* Panel5 = nullptr;
    QWidget* Label45 = nullptr;
    QCheckBox* Cbpack = nullptr;
    QAbstractButton* btnCj = nullptr;
    QAbstractButton* btnpresent = nullptr;
    QWidget* pnlInfo = nullptr;
    QAbstractButton* btnOk = nullptr;
    QPlainTextEdit* listInfo = nullptr;
    QProgressBar* Pbarrecord = nullptr;
};

// What the two forms' start-ups do differently; each form answers its own.
struct TBillStartUp {
    TSysParamItems Params{};                     // the system parameters the form reads
    TBillLayout Layout{};                        // the layout of its bill packet
    bool PrintsGoodsClass = false;               // the print data carries the goods class
    std::vector<TClientDataSet*> MoreDataSets{}; // beside cdsPass, data sets that take the auxiliary fields
    QString SettingsSection{};                   // the ini section of the grid's column layout
    bool RunsBaseCreate = false;                 // the base form's creation handler runs first
    bool StorePricedGoodsFirst = false;          // read before the period check rather than after it
    bool StorePricedGoodsRefuse = false;         // a failed read refuses the start rather than going on
    bool TemplatesRefuse = false;                // templates that cannot be read refuse the start
    QString FailureText{};                       // the box of an exception; empty: the exception's text
};

class TBillForm : public TBillView {
    Q_OBJECT
public:
    // purpose: what the exit question names after the title ("录入", "修改").
    TBillForm(QWidget* owner, const QString& purpose);
    ~TBillForm() override;

    // Runs StartUp; a start that fails or throws sets StartFailed and the form closes when shown.
    void FormCreate() override;
    // The first show after a start that succeeded; after one that failed the form closes instead.
    virtual void FormShow() = 0;
    void FormClose(TCloseAction& action) override;
    bool CloseQuery() override;
    void PanelMainResize();
    void btnExitClick();
    void btnYyClick();
    void CbpackClick() {}

    // The form's keys are the header's keys with the form as sender.
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    // Sender is the form (every key passes here first) or a header box.
    virtual void HeadKeyDown(QWidget* Sender, int& Key, Qt::KeyboardModifiers Shift) = 0;
    void HeadKeyPress(QWidget* Sender, QChar& Key);
    virtual void HeadRefresh() = 0;

    virtual void ShowLineDetails(int row) = 0;
    // The shelf-life prompt of the cell selection: false when the selection is to end quietly (the
    // panel took the last editable column, or the row has no line).
    virtual bool ShowShelfLifePanel(int row);
    void SetRowColour(int row, TColor colour);
    void SetFooterSums();
    bool IsStorePricedGoods(const QString& goodsCode) const;
    void sgdInputGetAlignment(int ARow, int ACol, Qt::Alignment& Alignment) const;
    void btnhandClick();

    // True while a pick list or the shelf-life panel is open: keys and tool-bar commands then wait, so
    // that nothing moves the line the list or panel is about to write into.
    bool ToolBarBlocked() const;

    // ---- the form's state as tests and the host road read it -------------------------------------
    TLineEntryState& EntryState() { return LineState; }
    TDepartmentInfo& Department() { return FDepartment; }
    TBillLineEntry* LineEntry() const { return FLineEntry.get(); }
    TBillLinePanels* Panels() const { return FPanels.get(); }
    TRMReport* Report() const { return Rrt.get(); }

protected:
    // ---- state ---------------------------------------------------------------------------------------
    TLineEntryState LineState;
    TDepartmentInfo FDepartment;
    std::unique_ptr<TClientDataSet> FStorePricedGoods;
    std::unique_ptr<TBillLinePanels> FPanels;
    QString FCommand; // the command string last sent to the host
    // The line machinery the two forms share (BillLineEntry.h); each form lends it its switches.
    std::unique_ptr<TBillLinePolicy> FLinePolicy;
    std::unique_ptr<TBillLineEntry> FLineEntry;
    std::unique_ptr<TRMReport> Rrt;
    std::unique_ptr<TRMDBDataSet> RrtDataSet;

    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

    void BindControls(const TBillFormControls& controls);
    // Every key passes FormKeyDown first: the grid asks through its key preview, the other controls
    // through the form's event filter, which also sees the main panel. Once every control is made.
    void InstallFormKeys();
    // The settings the form writes when it closes after a start that succeeded.
    virtual void WriteSettings() = 0;
    // The title text ("代配单") of the captions, messages and print templates.
    QString TitleText() const;

    // ---- start-up ------------------------------------------------------------------------------------
    // What the form's start-up does differently; read once, when the form is created.
    virtual TBillStartUp StartUpSwitches() = 0;
    // The form's own steps of the start-up, in its order: once the header shows its start values; once
    // the grid has its switches; last, the bill the form starts on (false refuses, having said why).
    virtual void ShowFixedDepartment() {}
    virtual void ApplyOwnSwitches() {}
    virtual bool StartBill() = 0;
    // The view's start of the service, lent to the line machinery.
    bool StartService(const TSysParamItems& items);
    // The auxiliary-accounting service's view of the form.
    TFzhsFormBinding FormBinding();
    // The date-control box shows only with batch accounting; the cost columns (purchase price, tax
    // price, margin) are hidden and left out of the column chooser without the right to see costs.
    // Answers the columns hidden for the right.
    QList<int> ApplySwitches();
    // Nothing typed into the grid or the header is longer than what the save stores.
    void LimitTexts();
    TBillPanelControls PanelControls() const;

    // ---- header and save -----------------------------------------------------------------------------
    TBillHeaderParties HeaderParties();
    // The header from the boxes; refused (warning, focus in its box) when it lacks a value.
    bool ReadHeader(const QString& makerCode, const QString& postingDate, TBillHeader& header);
    // Completes the lines with the header and sends the bill under the wait cursor; `saved` runs
    // there too once the host took it. On false the caller shows the answer.
    bool SendBillLines(TBillLayout layout, const TBillHeader& header, QVariant& answer,
                       const std::function<void()>& saved = {});
    // A print of the bill on the form: its report, data sets, lines, template choice and settings.
    virtual TBillPrintJob PrintJob();

    TBillFormControls C;

private:
    // The start-up both forms run; false when it refused, having said why.
    bool StartUp(const TBillStartUp& form);
    // The key that a control leaves unhandled goes on to the controls around it, each watched by this
    // filter too: the form has seen that key already (one Esc, one exit question).
    bool KeyPassingUp(QObject* watched, const QEvent* e);
    // A key pressed outside the grid: the form's key handler first (the form as sender), then the
    // header box's, then the box's character filter. True swallows the key.
    bool RouteKey(QWidget* box, QKeyEvent* e);

    QString FPurpose;
    bool FShown = false;
    const QEvent* FRoutedKey = nullptr;
    QPointer<QWidget> FKeyReceiver;

    friend class TBillFormLinePolicy;
};

// The lending of a bill form to the line machinery, alike in both forms; each form's policy adds
// what it does differently.
class TBillFormLinePolicy : public TBillLinePolicy {
public:
    explicit TBillFormLinePolicy(TBillForm* form) : F(form) {}
    bool CostVisible() const override;
    bool MultiPack() const override;
    bool Sampling() const override;
    bool GiftDown() const override;
    void SetGiftDown(bool down) override;
    int ShelfLifeMode() const override;
    bool Showing() const override;
    void HideShelfLifePanel() override;
    void ShowLineDetails(int row) override;
    void ShowTotalQuantity(const QString& text) override;
    void SetFooterSums() override;
    void MarkLineColour(int row, bool gift) override;
    bool PromptShelfLife(int row) override;
    bool ApplyProductionDate(const QString& text, int row) override;
    bool ShowReturnPriceHistory(int) override { return false; }

protected:
    TBillForm* F;
};

#pragma once
// TFZHSClass: the auxiliary accounting of the bill forms. It adds batch numbers with production dates
// and sub-codes with their names to a form's bill grid, its bill lines and its client data sets, and
// checks them. The entry and editing forms and the viewer create one through SetUpFzhs and free it
// through FreeFzhs; the detail query makes a detached one only for its field descriptors.

#include "BillLineTexts.h"
#include "ClientDataSet.h"
#include "Colors.h"
#include "HostAbi.h"
#include "QuorinMIS_TLB.h"
#include "SysmsgInfo.h"
#include "UnitSet.h"
#include "VeyraRecords.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QWidget;
class TAdvColumnGrid;

// One field the service knows; FieldType and PrintFieldType are 1 (string) or 3 (integer).
struct TFzhsField {
    QString FieldName;
    QString DisplayLabel;
    quint8 FieldType = 0;
    int Size = 0;
    quint8 PrintFieldType = 0; // 0: as FieldType
    int PrintSize = 0;
    bool Required = false;
};

constexpr quint8 FzhsStringField = 1;
constexpr quint8 FzhsIntegerField = 3;

// The grid columns the service inserts into a bill grid of 19 columns.
constexpr int FzhsColBatch = 4;
constexpr int FzhsColProdDate = 5;
constexpr int FzhsColSubCode = 6;
constexpr int FzhsColSubName = 7;
constexpr int FzhsColColourCode = 8;
constexpr int FzhsColColourName = 9;

// Row colours of the lines a batch entry paints.
constexpr TColor FzhsGiftRowColour = 8241578;
constexpr TColor FzhsLineRowColour = 14614267;

class TFzhsBaseClass {
public:
    TAdvColumnGrid* FGrid = nullptr;            // the bill grid, not owned
    TInCounterRecords* FRecords = nullptr;      // the bill lines, not owned
    HWND FOwnerHandle = 0;                      // owner of every message box of the service
    bool FBatchOn = false;                      // batch accounting in use
    bool FSubCodeOn = false;                    // sub-code accounting in use
    QString FBatchMode;                         // batch handling mode, "0" when none was given
    ICoorDisp FServer;                          // one reference to the host's server object
    QPointer<QLineEdit> FExpiryEdit;            // the form's expiry-date box
    QString FQtyFormat;                         // quantity display format, "0." and zeros
    QString FCurrentDate;                       // system date YYYYMMDD
    QString FPeriod;                            // current period YYYYMM
    std::unique_ptr<TClientDataSet> FQueryData; // control-flag queries; owned
    QPointer<QWidget> FMainPanel;               // disabled while a batch entry loads
    QPointer<QWidget> FInfoPanel;               // progress panel (entry and editing forms)
    QPointer<QAbstractButton> FOkButton;        // the progress panel's button
    QPointer<QPlainTextEdit> FInfoMemo;         // the progress panel's memo
    QPointer<QProgressBar> FGauge;              // the progress panel's gauge
    QPointer<QAbstractButton> FSampleButton;    // the form's sampling button; down: sampling mode
    bool FCostVisible = false;                  // the operator may see cost prices
    // Goods whose purchase price the stores set themselves: never masked.
    std::function<bool(const QString& goods)> FStorePriced;
    TsysmsgInfo FSysInfo;              // copy of the form's system parameters
    TManufacturerInfo FSupplier;       // the bill's supplier, kept by a batch entry
    QString FChainCode;                // kept for the forms, read by nobody here
    QPointer<QWidget> FShelfLifePanel; // kept for the forms, read by nobody here
};

class TFZHSClass : public TFzhsBaseClass {
public:
    // The switches are the system parameters ypphqy and zmqy ("1": on); records and grid may be null
    // for a service that only hands out its field descriptors.
    TFZHSClass(const QString& batchSwitch, const QString& subCodeSwitch, const QString& batchMode,
               TInCounterRecords* records, TAdvColumnGrid* grid);
    ~TFZHSClass();
    TFZHSClass(const TFZHSClass&) = delete;
    TFZHSClass& operator=(const TFZHSClass&) = delete;

    // Descriptors 1 to 12 at FFields[0] to FFields[11].
    TFzhsField FFields[12];

    // ---- grid, data sets and lines -----------------------------------------------------------------
    void InsertAuxColumns();
    void ApplyColumnRules();
    // Adds f_phhs, f_zmqy, f_spph, f_zmbm and f_zmmc to the field definitions (closing the data set);
    // the print variant makes the two switches strings of 2.
    void AddAuxFields(TClientDataSet* dataSet, bool printVariant);
    // Closes the data set and removes the fields the service added; the form's own fields stay.
    void RemoveAuxFields(TClientDataSet* dataSet);
    void GetFieldDef(const TFzhsField& descriptor, bool printVariant, TFzhsField& def) const;
    // Add a field definition owned by the data set; the answer is its index in FieldDefs.
    int AddStringField(TClientDataSet* dataSet, const TFzhsField& def);
    int AddIntegerField(TClientDataSet* dataSet, const TFzhsField& def);
    // The grid's CanEditCell rule for the auxiliary columns; other columns keep CanEdit.
    void CanEditAuxCell(QObject* sender, int aRow, int aCol, bool& canEdit);
    // A goods was chosen for the line: its switches go into the line, its batch is cleared.
    bool ResetForGoods(const TGoodsInfo& goods, TInCounterRecord* line, const QString& deptCode);
    // The current record of the data set; CopyToPrint writes the switches as "是"/"否".
    void CopyToPacket(const TInCounterRecord* line, TClientDataSet* dataSet);
    void CopyFromPacket(TInCounterRecord* line, TClientDataSet* dataSet);
    void CopyToPrint(int index, TClientDataSet* dataSet);
    void PaintAuxCells(const TInCounterRecord* line);
    void PaintLine(int index, TInCounterRecords* lines);
    void SetRowColour(int row, TColor colour);
    void RecalcFooter();
    // Packages × ratio + loose; empty texts count as 0; a text that is no number gives 0 and
    // "数量输入错误！" in errorText.
    double CalcQuantity(const QString& packages, const QString& loose, QString& errorText, double ratio);
    void CopyLine(const TInCounterRecord* source, TInCounterRecord* target);

    // ---- checks ------------------------------------------------------------------------------------
    // Exactly 8 digits naming a calendar day as YYYYMMDD.
    bool IsValidDate(const QString& text) const;
    // The batch and sub-code of line index as typed in its row; a refusal shows an error box, puts the
    // cursor on the offending cell and answers false.
    bool CheckAuxLine(int index, int shelfMode);
    // The control flag of the line's batch or sub-code; a refusal puts its text into reason.
    bool CheckControlFlag(const TInCounterRecord* line, QString& reason);
    // Every rule a line made by a batch entry must pass; a refusal goes into the progress memo.
    bool CheckLoadedLine(const TInCounterRecord* line);

    // ---- batch entry -------------------------------------------------------------------------------
    // F5 in a bill form: the batch-number entry for a batch-tracked line, else the sub-code entry.
    void OpenBatchEntry(const QString& deptCode, const TManufacturerInfo& supplier);
    void LoadBatchNoEntry(const QString& deptCode);
    void LoadSubCodeEntry();
    // Undoes a refused row: the reused current line keeps only its goods, a copy leaves the bill.
    void DiscardLoadedLine(bool reused, TInCounterRecord* line);

private:
    // The current line of the grid, or null when the cursor is on no line.
    TInCounterRecord* CurrentLine() const;
    // Disables the form's main panel while a batch entry loads, but never the progress panel's OK button.
    void HoldMainPanel();
    void BeginLoading(const QString& goodsName, int rows);
    void EndLoading();
    // What tells the rows of the two dialogs apart: where their quantities stand, whether a row fits the
    // current line, what it writes into its line (a fault text refuses it) and its memo prefix.
    struct TEntryRowRules {
        int PackagesCol = 0;
        int LooseCol = 0;
        std::function<bool(int row)> Fits;
        std::function<QString(TInCounterRecord* line, int row)> Stamp;
        std::function<QString(const TInCounterRecord* line, int row)> Prefix;
    };
    // The current line with the batch typed in its row, or null.
    TInCounterRecord* EntryLine(int row) const;
    void LoadRows(TInCounterRecord* current, const TAdvColumnGrid* rows, int count, double ratio,
                  const TEntryRowRules& rules);
    void ErrorBox(const QString& text) const;
    void MemoLine(const QString& text) const;
    bool Sampling() const;
    std::vector<TClientDataSet*> FExtended; // data sets AddAuxFields extended
    friend void FreeFzhs(std::unique_ptr<TFZHSClass>& service);
};

// Writes a bill line into grid row `row` as a bill shows it: goods, units, the quantity in whole packages
// and loose units (a quantity that does not split leaves both cells as they were), the prices ("0.0000"
// unless purchase, tax and retail price are all set), amounts, margin and reasons. Masking, gift
// figures and colours are the caller's.
void ShowLineFigures(TAdvColumnGrid& grid, int row, const TInCounterRecord& line, const QString& qtyFormat);
// A gift costs nothing: zero prices, amounts and input tax in its row.
void ShowGiftFigures(TAdvColumnGrid& grid, int row);
// Makes the footer of a bill grid's column show its sum. Without cost visibility the money columns
// that mask their cells (amounts, input tax, margin) show the mask instead: a sum would count the
// masked cells as 0.
void SetBillFooterSum(TAdvColumnGrid& grid, int col, bool costVisible);

// What a form hands its auxiliary-accounting service: its widgets (which stay the form's), its rights
// and the data sets that carry bill lines.
struct TFzhsFormBinding {
    HWND OwnerHandle = 0;
    ICoorDisp Server;
    QLineEdit* ExpiryEdit = nullptr;
    QWidget* MainPanel = nullptr;
    QWidget* InfoPanel = nullptr; // progress panel: entry and editing forms only
    QAbstractButton* OkButton = nullptr;
    QPlainTextEdit* InfoMemo = nullptr;
    QProgressBar* Gauge = nullptr;
    QAbstractButton* SampleButton = nullptr;
    QWidget* ShelfLifePanel = nullptr;
    bool CostVisible = false;
    std::vector<TClientDataSet*> PlainDataSets; // e.g. cdsindent, cdsPass
    std::vector<TClientDataSet*> PrintDataSets; // e.g. cdsPrint
    QString LayoutSection; // ini section of the grid's column layout; empty: not loaded here
};

// The set-up every bill form runs after loading its system parameters: creates the service on the
// grid and lines, inserts the auxiliary columns, loads the grid's column layout, binds the form,
// extends the data sets and applies the column rules.
std::unique_ptr<TFZHSClass> SetUpFzhs(const TsysmsgInfo& sysInfo, TInCounterRecords* records,
                                      TAdvColumnGrid* grid, const TFzhsFormBinding& binding);
// The close of a form: removes the added fields from every data set the set-up extended, then frees
// the service.
void FreeFzhs(std::unique_ptr<TFZHSClass>& service);

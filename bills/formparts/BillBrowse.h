#pragma once
// Loading a saved bill into a bill form and choosing which bill to show. The viewer and the editing
// form share both; where the editing form differs, it says so in its TBillLoadPolicy and
// TBrowsePolicy.

#include "BillColumns.h"
#include "Colors.h"
#include "QuorinMIS_TLB.h"
#include "UnitSet.h"
#include "VeyraRecords.h"

#include <QString>
#include <functional>

class QWidget;
class TAdvColumnGrid;
class TClientDataSet;
class TFZHSClass;
class TVeyraClass;

// The texts of loading and browsing; tests compare them exactly.
namespace BrowseText {
inline const QString Info = QStringLiteral("提示");
inline const QString Input = QStringLiteral("输入");
inline const QString Choose = QStringLiteral("选择");
inline const QString AtFirst = QStringLiteral("已是首张代配单!");
inline const QString AtLast = QStringLiteral("已是末张代配单!");
inline const QString NoBillOfDate = QStringLiteral("该入账日期没有单据!");
inline const QString NoBillOfMonth = QStringLiteral("本月没有代配单!");
inline const QString BadDate = QStringLiteral("入账日期不合法！");
inline const QString BadMonth = QStringLiteral("单据年月不合法！");
inline const QString BadBillNo = QStringLiteral("代配单号不合法！");
inline const QString NoSuchBill = QStringLiteral("没有该代配单！");
inline const QString AskBillNo = QStringLiteral("请输入代配单号:");
inline const QString AskDate = QStringLiteral("请输入入账日期(得到该日期最小单号):");
inline const QString AskMonth = QStringLiteral("请选择单据年月:");
} // namespace BrowseText

// ---- loading ------------------------------------------------------------------------------------

// Where a form's loading differs from the viewer's.
struct TBillLoadPolicy {
    // A row is appended before a line is written while the lines reach the row count less this.
    int SpareRows = 2;
    // Gift lines: the packet's f_zpbz, or (editing form) lines whose price, tax and amount are all 0.
    bool GiftFromPrices = false;
    // Without cost visibility the amounts of lines with a retail price read "*.**" (editing form).
    bool MaskAmounts = false;
    // A sub-coded line shows the sub-code's barcode from master data; off, it keeps the stored one
    // (editing form: the barcode travels to the save as loaded).
    bool SubCodeBarcode = true;
    // Runs on each line once it is read, its record current (the editing form's supplier stop flag).
    std::function<void(TInCounterRecord& line)> OnLineRead;
    // Runs on each line as its row is written (the editing form's lock).
    std::function<void(const TInCounterRecord& line)> OnRowShown;
};

// A bill read from the host, not yet on screen.
struct TLoadedBill {
    TInCounterRecords Lines;
    QString InternalSupplierCode;
    QString InternalSupplierName;
};

enum class TFetchResult { Refused, NoLines, Loaded };

// Asks the host for the lines of one bill (QueryBill kind 5, the empty `pass` as the layout) and reads
// them into `bill`: Refused when the host says no (nothing shown), NoLines when it answers an empty
// bill. Raises when the answer cannot be read; nothing on screen has changed by then.
TFetchResult FetchBill(const ICoorDisp& server, const QString& period, const QString& department,
                       const QString& billNo, TClientDataSet& pass, const TBillLoadPolicy& policy,
                       TVeyraClass* service, TFZHSClass* aux, TLoadedBill& bill, QString& command);

// How the rows of a bill look.
struct TBillRowStyle {
    QString QtyFormat;
    TColor RowColour = 14614267;
    TColor GiftRowColour = 8241578;
    bool CostVisible = true;
};

// Gives the grid at once the rows that showing this many lines appends.
void ReserveBillRows(TAdvColumnGrid& grid, int lineCount, const TBillLoadPolicy& policy);
// Writes line `index` of the form's lines (those `aux` is bound to) into grid row index + 1, appending a
// row first when the lines reach the footer.
void ShowBillRow(TAdvColumnGrid& grid, int index, const TInCounterRecord& line, const TBillLoadPolicy& policy,
                 const TBillRowStyle& style, TFZHSClass& aux);

// ---- browsing -----------------------------------------------------------------------------------

// What a bill form does for the navigator.
class IBillBrowseForm {
public:
    virtual ~IBillBrowseForm() = default;
    // Loads and shows one bill of the navigator's period; true when it is on screen.
    virtual bool LoadBill(const QString& billNo, const QString& department) = 0;
    virtual void ClearBill() = 0;
    virtual void ShowBrowsePeriod(const QString& period) = 0;
    virtual void ShowDepartmentCode(const QString& code) = 0;
    virtual QString DepartmentBoxText() const = 0;
    virtual QString PostingDateText() const = 0;
    virtual bool PickDepartment(QString& department, const QString& period) = 0;
    virtual QWidget* BrowseWindow() = 0;
};

// Where a form's browsing differs from the viewer's.
struct TBrowsePolicy {
    // Refuses a posting date (YYYYMMDD) with a text, or lets it through with an empty one.
    std::function<QString(const QString& date)> DateRefusal;
};

// The commands that choose the bill on screen. It keeps which bill of which month and department is
// shown; the form loads and clears.
class TBillNavigator {
public:
    explicit TBillNavigator(IBillBrowseForm& form) : FForm(form) {}

    ICoorDisp FServerRef;        // the server the commands ask
    QString BrowsePeriod;        // YYYYMM
    TDepartmentInfo FDepartment; // code and name of the department browsed
    QString FBillNo;             // the bill on screen; empty when none
    QString FCommand;            // the last command string sent
    TBrowsePolicy Policy;

    void First();
    void Prior();
    void Next();
    void Last();
    // 单号: asks for a number and shows that bill.
    void ByNumber();
    // 入账日: asks for a posting date and shows its first bill.
    void ByDate();
    // 年月: offers the months from startMonth to endMonth; unit type "00" then picks a department.
    void ByMonth(const QString& startMonth, const QString& endMonth, bool pickDepartment);
    // 部门: picks a department and shows its last bill of `period` (which becomes the period).
    void ByDepartment(const QString& period);

    // The bill number the host answers for one command; empty after the host's error list.
    QString Ask(int kind, const QString& command);

private:
    void askAndShow(int kind, const QString& billField, const QString& noBillText);
    // Shows the answered bill; false when it is no bill or did not load.
    bool showAnswer(const QString& answer, const QString& noBillText);
    // The last bill of a month and department; both change only with a bill shown or a cleared screen.
    // The department by value: clearing the screen clears the one the navigator holds.
    void showLastOfMonth(const QString& period, QString department, bool padded);
    void info(const QString& text);
    void error(const QString& text);
    IBillBrowseForm& FForm;
};

// A posting date typed as YYYY-MM-DD or YYYYMMDD as YYYYMMDD; empty when it is no calendar date.
QString ParsePostingDate(const QString& text);
// A typed bill number as ten digits (the last ten of a longer one); empty when it is no number.
QString ParseBillNo(const QString& text);

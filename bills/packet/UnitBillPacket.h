#pragma once
// The bill data packet (the transfer data set cdsPass) that the entry form sends as a new bill, the
// editing form loads and sends back changed, and the viewer loads; the host calls that save and
// delete a bill. No widgets: the forms drive these routines and show what they answer.
//
// f_zhjj: a saved line carries its special purchase price there (0 when none). Loading reads it back
// into FSpecialPrice (FSpecialPriceOn when it is not 0) as well as into FZhjj, the latest purchase
// price that the line panels of the viewer and the editing form show alike; saving writes
// FSpecialPrice again, so an unchanged bill keeps its stored f_zhjj.

#include "QuorinMIS_TLB.h"
#include "UnitSet.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>

class TClientDataSet;
class TField;
class TFZHSClass;

// The three layouts of cdsPass. They differ in their declared fields only: the routines below write
// and read every field of the data set that has a meaning for a line.
enum class TBillLayout {
    NewBill,     // the entry form: a new bill, saved with kind 0
    ChangedBill, // the editing form: loaded with kind 5, saved back with kind 2
    Viewer,      // the viewer: loaded with kind 5
};

// Defines the declared fields of cdsPass (FieldDefs, cleared first); the auxiliary-accounting service
// appends its fields after them (TFZHSClass::AddAuxFields).
void DefineBillPacketFields(TClientDataSet& cdsPass, TBillLayout layout);

// The header values that a save writes into every line.
struct TBillHeader {
    QString BillNo;      // the text of the bill-number box
    QString BillDate;    // YYYYMMDD
    QString PostingDate; // YYYYMMDD
    QString MakerCode;
    QString MakerName;
    QString DeptCode;
    QString DeptName;
    QString SupplierCode;
    QString SupplierMnemonic;
    QString SupplierName;
    QString Waybill; // the text of the waybill box
};

// The first header value a save lacks: the box to focus and the warning to show (caption "警告").
enum class THeaderFault { None, PostingDate, Department, Supplier, BillNo };
// postingDateText: the text of the posting-date box as shown.
THeaderFault CheckBillHeader(const QString& postingDateText, const TBillHeader& header, QString& message);

// Completes every line for the save: purchase type "5", the bill number padded to 10 digits, line
// numbers from 0, the header, a gift line's zero prices, the input tax and retail amount. A new bill
// also clears the responsible person. Raises EConvertError when the bill number is no number.
void CompleteBillLines(TInCounterRecords& lines, const TBillHeader& header, TBillLayout layout);

// Rebuilds cdsPass empty from its field definitions, appends one record per line (the auxiliary
// service, when given, adds its values) and returns the packet.
QByteArray BuildBillPacket(TClientDataSet& cdsPass, const TInCounterRecords& lines,
                           const QString& internalSupplierCode, TFZHSClass* aux);

// Reads the current record of a loaded bill packet into the line: every line field the data set
// carries; f_sl from percent to a fraction; f_zhjj as described above; the gift flag from f_zpbz.
// The auxiliary values are the auxiliary service's (CopyFromPacket).
void ReadBillLine(const TClientDataSet& cdsPass, TInCounterRecord& line);
// The same for every record of one packet, each field looked up once.
class TBillLineReader {
public:
    explicit TBillLineReader(const TClientDataSet& cdsPass) : FDs(cdsPass) {}
    void Read(TInCounterRecord& line);

private:
    const TField* Field(const char* name);
    const TClientDataSet& FDs;
    QHash<const char*, const TField*> FFields;
};

// ---- host calls -----------------------------------------------------------------------------------

QString NewBillCommand(const QString& period);     // period, TAB, "0"
QString ChangedBillCommand(const QString& period); // period and three empty fields
QString DeleteBillCommand(const QString& department, const QString& billNo);

// SaveBill kind 0 (NewBill) or 2 (ChangedBill) with the packet. True: answer holds the host's answer
// (for a new bill its number or numbers); False: answer holds the error list for ShowErrorList.
bool SendBill(const ICoorDisp& server, TBillLayout layout, const QString& period, const QByteArray& packet,
              QVariant& answer);
// SaveBill kind 1. False: errors holds the error list.
bool DeleteBill(const ICoorDisp& server, const QString& department, const QString& billNo, QVariant& errors);

// Gives the lines of a saved new bill the numbers the host answered and returns the number the
// bill-number box shows. With dztqy on the host may split the bill by goods class and answer "a,b":
// lines of class "0" take a, the others b; a single number applies to every line.
QString ApplySavedBillNumbers(TInCounterRecords& lines, const QString& answer, bool dztqy,
                              const QString& shownBillNo);

// ---- texts of the save ----------------------------------------------------------------------------

namespace BillText {
inline const QString CaptionWarning = QStringLiteral("警告");
inline const QString CaptionError = QStringLiteral("错误");
inline const QString CaptionQuestion = QStringLiteral("提问");
inline const QString PostingDateEmpty = QStringLiteral("入账日期不能为空!");
inline const QString DepartmentEmpty = QStringLiteral("部门编码不能为空!");
inline const QString SupplierEmpty = QStringLiteral("供应商编码不能为空!");
inline const QString BillNoEmpty = QStringLiteral("单据号不能为空!");
inline const QString Saving = QStringLiteral("正在保存，请稍候...");
inline const QString AskPrint = QStringLiteral("是否打印该单据？");
inline const QString NoTemplate = QStringLiteral("未选择报表模板！");
inline const QString TemplateMissing = QStringLiteral("报表模板不存在！"); // after the template name
} // namespace BillText

#pragma once
// What crosses the boundary between the host program and the module: window handles and window
// messages, the automation interfaces of the server object and its recordsets, the dispatch numbers
// and kinds of the server operations, and the signature of the exported form functions.

#include <QEvent>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QtGlobal>

#include "PodVector.h"

#include <atomic>

class QWidget;

// ---- window handles and messages ---------------------------------------------------------------

using HWND = quintptr; // the native window id of a QWidget (WId)
using UINT = quint32;
using WPARAM = quintptr;
using LPARAM = qintptr;
using LRESULT = qintptr;

constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_RESIZEMAINPANEL = WM_USER + 2; // host to form: height in wParam, width in lParam
constexpr UINT WM_BEFORELONGQUERY = WM_USER + 3; // form to the host application window
constexpr UINT WM_FORMCLOSED = WM_USER + 4;      // form to the host notification window

// A window message as Qt delivers it: a synchronous event on the widget that owns the handle.
class TMessageEvent : public QEvent {
public:
    static constexpr QEvent::Type MessageType = QEvent::Type(QEvent::User + 0x402);
    TMessageEvent(UINT msg, WPARAM wParam, LPARAM lParam)
        : QEvent(MessageType), Msg(msg), WParam(wParam), LParam(lParam) {}
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
    LRESULT Result = 0;
};

// The handle of a widget (creates its native window when it has none yet).
HWND WindowHandle(QWidget* widget);
// The widget behind a handle, or nullptr.
QWidget* FindWindowWidget(HWND wnd);
// Delivers the message to the widget before returning; 0 when the handle names no widget.
LRESULT SendMessageA(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

// ---- automation ---------------------------------------------------------------------------------

using HRESULT = qint32;
using DISPID = qint32;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = qint32(0x80004005u);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = qint32(0x80020003u);
constexpr HRESULT DISP_E_BADPARAMCOUNT = qint32(0x8002000Eu);
constexpr HRESULT DISP_E_EXCEPTION = qint32(0x80020009u);

inline bool Succeeded(HRESULT hr) {
    return hr >= 0;
}

class IUnknown {
public:
    virtual quint32 AddRef() = 0;
    virtual quint32 Release() = 0;

protected:
    virtual ~IUnknown() = default;
};

// An object of an interface that frees itself when its last reference goes.
template <class Interface> class TRefCounted : public Interface {
public:
    quint32 AddRef() override { return ++FRefs; }
    quint32 Release() override {
        const quint32 left = --FRefs;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    // Whether a reference besides the caller's is held.
    bool HeldElsewhere() const { return FRefs.load() > 1; }

private:
    std::atomic<quint32> FRefs{0};
};

// One positional argument of an Invoke; the callee may replace Value when ByRef is set.
struct TDispArg {
    QVariant Value;
    bool ByRef = false;
};
using TDispArgs = QList<TDispArg>;

// What a server raises instead of answering: its text reaches the caller as an exception.
struct TExcepInfo {
    QString Source;
    QString Description;
};

// The late-bound automation interface of the host's server object. Arguments are in declaration
// order. A data packet travels as a QByteArray, an error list as a QStringList (or QVariantList),
// a recordset as a QVariant holding a TRecordsetRef.
class IDispatch : public IUnknown {
public:
    virtual HRESULT Invoke(DISPID dispId, TDispArgs& args, QVariant* result, TExcepInfo* excepInfo) = 0;
};

// Holds one reference on an interface for as long as it lives.
template <class T> class TComPtr {
public:
    TComPtr() = default;
    TComPtr(T* p)
        : FPtr(p) // NOLINT: implicit, as an interface assignment is
    {
        if (FPtr)
            FPtr->AddRef();
    }
    TComPtr(const TComPtr& other) : TComPtr(other.FPtr) {}
    TComPtr(TComPtr&& other) noexcept : FPtr(other.FPtr) { other.FPtr = nullptr; }
    ~TComPtr() { reset(); }
    TComPtr& operator=(TComPtr other) noexcept {
        std::swap(FPtr, other.FPtr);
        return *this;
    }
    void reset() {
        if (FPtr) {
            T* p = FPtr;
            FPtr = nullptr;
            p->Release();
        }
    }
    T* get() const { return FPtr; }
    T* operator->() const { return FPtr; }
    explicit operator bool() const { return FPtr != nullptr; }
    bool operator==(const TComPtr& other) const { return FPtr == other.FPtr; }

private:
    T* FPtr = nullptr;
};

// A forward-only view of a result set as the host's recordset object gives it.
class IRecordset : public IUnknown {
public:
    enum TFieldKind { fkString, fkInteger, fkFloat, fkBoolean, fkDate, fkDateTime, fkBinary };
    // One column whole, in its field's kind: a cell per row holds an integer (fkInteger), the bits of
    // a double (fkFloat) or a text as offset (low 32 bits) and length (high 32 bits) into Chars
    // (fkString); Nulls holds 1 for SQL NULL. The arrays live as long as the recordset.
    struct TColumn {
        qsizetype Rows = 0;
        const qint64* Cells = nullptr;
        const quint8* Nulls = nullptr;
        const char16_t* Chars = nullptr;
        qsizetype CharCount = 0;
    };
    // The column as a whole, for readers that take every row at once; false when the recordset
    // gives this column row by row only (Value). The cells are those Value gives.
    virtual bool Column(int index, TColumn& column) {
        Q_UNUSED(index);
        Q_UNUSED(column);
        return false;
    }
    // A column's arrays, as Column gives them, owned.
    struct TColumnStorage {
        TPodVector<qint64> Cells;
        TPodVector<quint8> Nulls;
        TPodVector<char16_t> Chars;
    };
    // Hands the column's arrays over instead of their copy when the caller holds the recordset's only
    // reference: nobody can read the column again, and the recordset gives it no more. False when
    // another holds it too, or the recordset keeps its columns: read it with Column then.
    virtual bool TakeColumn(int index, TColumnStorage& column) {
        Q_UNUSED(index);
        Q_UNUSED(column);
        return false;
    }
    virtual int FieldCount() = 0;
    virtual QString FieldName(int index) = 0;
    virtual TFieldKind FieldKind(int index) = 0;
    virtual int FieldSize(int index) = 0; // byte width of a string field, 0 otherwise
    virtual int RecordCount() = 0;
    virtual bool Eof() = 0;
    virtual void MoveFirst() = 0;
    virtual void MoveNext() = 0;
    virtual QVariant Value(int index) = 0; // a null QVariant for SQL NULL
};
using TRecordsetRef = TComPtr<IRecordset>;

// ---- server operations (dispatch numbers and kinds) ----------------------------------------------

namespace CoorDisp {
constexpr DISPID RunQuery = 0x60020000;
constexpr DISPID OpenRecordset = 3;
constexpr DISPID GetCurrentPeriod = 4;
constexpr DISPID GetCurrentDate = 5;
constexpr DISPID GetCurrentDateTime = 6;
constexpr DISPID CheckUserRight = 8;
constexpr DISPID GetOperator = 10;
constexpr DISPID GetReportTemplates = 17;
constexpr DISPID GetDatabaseType = 20;
constexpr DISPID GetSystemParams = 100;
constexpr DISPID GetDepartmentRecord = 104;
constexpr DISPID QueryGoodsHistory = 314;
constexpr DISPID QueryOrders = 341;
constexpr DISPID QueryBill = 392;
constexpr DISPID SaveBill = 393;
} // namespace CoorDisp

// The argument layout of one server operation: the one table that the typed calls, the host's server
// and the test server read.
struct TDispLayout {
    DISPID Id;
    int ArgCount;
    quint32 ByRef;   // bit i: argument i is passed by reference
    int ResultArg;   // the argument that takes the result or, on failure, the error list; -1: the
                     // operation answers in its result value alone
    int KindArg;     // the Integer kind of a multi-kind operation, else -1
    int CommandArg;  // the SQL, command string or title, else -1
    int CommandArg2; // a second text the operation names (the right of CheckUserRight), else -1
};

// The layout of an operation; nullptr for a dispatch number that names none.
const TDispLayout* DispLayout(DISPID dispId);
// The arguments of an operation in its layout, by reference where the layout says so.
TDispArgs MakeDispArgs(DISPID dispId, const QVariantList& values);

// Kinds of QueryBill (392).
enum TBillQueryKind : qint32 {
    bqkNewBillNo = 0,
    bqkFirstBill = 1,
    bqkPriorBill = 2,
    bqkNextBill = 3,
    bqkLastBill = 4,
    bqkBillLines = 5,
    bqkFirstBillOfDate = 6,
    bqkLastBillOfMonth = 7,
    bqkUserDepartments = 8,
    bqkInternalSupplier = 9,
};
// Kinds of SaveBill (393).
enum TBillSaveKind : qint32 { bskSaveNew = 0, bskDelete = 1, bskSaveModified = 2 };
// Kinds of QueryOrders (341).
enum TOrderQueryKind : qint32 { oqkOrderList = 19, oqkOrderLines = 20, oqkWeightAllocation = 66 };
// Kinds of QueryGoodsHistory (314).
enum TGoodsHistoryKind : qint32 { ghkPurchasePrices = 9 };
// Kinds of GetOperator (10) and GetDepartmentRecord (104).
constexpr qint32 opkByCode = 1;
constexpr qint32 drkByCode = 1;

// The field separator of command strings.
constexpr char16_t CommandFieldSeparator = u'\t';

// ---- exported form functions --------------------------------------------------------------------

// Arguments: application window, notification window, operator code as a short string (a length
// byte, then at most 255 bytes in code page 936), container window, server object.
using TGetVeyraFormProc = void (*)(HWND AppHandle, HWND NotifyWindow, const unsigned char* UserCode,
                                   HWND Container, IDispatch* Server);

Q_DECLARE_METATYPE(TRecordsetRef)

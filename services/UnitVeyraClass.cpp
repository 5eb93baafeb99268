/*
 * The service's core: the constructor asks the host for its database kind and picks the SQL
 * dialect from it, the one list view is made on first use and let go when a form's panel destroys
 * it, a table maps each list kind to the word the accept knows it by, and every query of the
 * service passes through RunServiceQuery, which keeps the SQL and the host's raw answer before
 * loading the data set. QueryOrRaise and ErrorBox build on that for callers that raise or show a
 * box.
 */
#include "UnitVeyraClass.h"

#include "Dialogs.h"
#include "Forms.h"
#include "ListView.h"
#include "SysUtils.h"
#include "global.h"

namespace {

// The host's answer as text; a list, a data packet or an object is none.
QString VariantText(const QVariant& v) {
    // Lists, byte arrays and any non-null value QVariant cannot turn into text raise
    // EConvertError; a null answer passes and gives an empty string.
    const int type = v.typeId();
    if (type == QMetaType::QStringList || type == QMetaType::QVariantList || type == QMetaType::QByteArray ||
        (!v.isNull() && !v.canConvert<QString>()))
        throw EConvertError(QStringLiteral("Could not convert variant of type (%1) into type (String)")
                                .arg(QString::fromLatin1(v.typeName())));
    return v.toString();
}

} // namespace

TVeyraClass::TVeyraClass(const TModuleContext& context, HWND ownerHandle) {
    FLevel1CodeLen = 0;
    FContext = context;
    FDataSet = std::make_unique<TClientDataSet>();
    // The whole handle is kept: a truncated one would name no window on this platform.
    FOwnerHandle = ownerHandle != 0 ? ownerHandle : Application.Handle;
    try {
        // A std::exception from the call or the conversion warns the user and falls back to SQL
        // Server.
        FDatabaseKind = VariantText(FContext.Server.GetDatabaseType());
    } catch (const std::exception&) {
        MessageBoxA(FOwnerHandle, QStringLiteral("获取数据库类型失败!"), QStringLiteral("警告"),
                    MB_OK | MB_ICONWARNING);
        FDatabaseKind = QStringLiteral("SQLSERVER");
    }
    // Any other answer, an empty one included, selects DB2's dialect.
    FDialect = TDbDialect::OfKind(FDatabaseKind == QLatin1String("SQLSERVER") ? dkSqlServer
                                  : FDatabaseKind == QLatin1String("ORACLE")  ? dkOracle
                                                                              : dkDb2);
}

// Made when a list first needs it: most forms open and close without showing one.
TListView* TVeyraClass::ListView() {
    // FListViewGone keeps a view that a form destroyed from being made again, so ListView answers
    // nullptr from then on; the inner ListView() call finds FListView already set and returns it.
    if (!FListView && !FListViewGone) {
        FListView = std::make_unique<TListView>();
        ListView()->setVisible(false);
        // A pick list parents the view to a form's panel; should that form go first, the view goes
        // with it and must not be freed a second time.
        QObject::connect(FListView.get(), &QObject::destroyed, [this] {
            (void)FListView.release();
            FListViewGone = true;
        });
    }
    return FListView.get();
}

bool TVeyraClass::ListOpen() const {
    // False both before the view is first made and after a form took it down.
    return FListView && FListView->isVisible();
}

TVeyraClass::~TVeyraClass() {
    // unique_ptr::reset clears the pointer before deleting, so the destroyed handler then finds it
    // empty and only sets FListViewGone.
    FListView.reset();
    FDataSet.reset();
}

namespace {

// Both lookups below scan this table in order and take the first match; words differ by letter
// case, e.g. "clientclass" is ClientClassPlain and "fxclientclass" is ClientClass.
const struct {
    TListKind Kind;
    const char* Word;
} ListKindWords[] = {
    {TListKind::Manufacturer, "manufacturer"},
    {TListKind::Department, "department"},
    {TListKind::Goods, "goods"},
    {TListKind::MorePack, "morepack"},
    {TListKind::Reason, "reason"},
    {TListKind::Spph, "spph"},
    {TListKind::Zm, "zm"},
    {TListKind::GoodsClass, "spfzfl"},
    {TListKind::GoodsClassById, "spfzflex"},
    {TListKind::Storage, "storage"},
    {TListKind::Exhibit, "exhibit"},
    {TListKind::DeptClass, "departmentclass"},
    {TListKind::District, "sqda"},
    {TListKind::DjDeptClass, "djdepartmentclass"},
    {TListKind::Client, "Khjyzedszkh2"},
    {TListKind::ClientClass, "fxclientclass"},
    {TListKind::ChannelFee, "tdclxm"},
    {TListKind::CheckArea, "checkarea"},
    {TListKind::MultiGoods, "Multgoods"},
    {TListKind::Hsda, "hsda"},
    {TListKind::Hsmxda, "hsmxda"},
    {TListKind::Employee, "employee"},
    {TListKind::PdDjh, "PdDjh"},
    {TListKind::Km, "Km"},
    {TListKind::Zy, "Zy"},
    {TListKind::Jsfs, "Jsfs"},
    {TListKind::Sfwl, "Sfwl"},
    {TListKind::Dyccy, "Dyccy"},
    {TListKind::Ypjx, "Ypjx"},
    {TListKind::Dycl, "Dycl"},
    {TListKind::Emulant, "Emulant"},
    {TListKind::Mdkh, "Mdkh"},
    {TListKind::Jkfs, "Jkfs"},
    {TListKind::Zjrzxm, "Zjrzxm"},
    {TListKind::OperationGroup, "operationGroup"},
    {TListKind::Diversity, "diversity"},
    {TListKind::Cwid, "cwid"},
    {TListKind::Spsx, "spsx"},
    {TListKind::Hsdwda, "Hsdwda"},
    {TListKind::Spstorage, "Spstorage"},
    {TListKind::Gysdz, "gysdz"},
    {TListKind::Paymode, "paymode"},
    {TListKind::ClientClassPlain, "clientclass"},
    {TListKind::JobStorage, "jobstorage"},
    {TListKind::Payinout, "payinout"},
    {TListKind::Jsfksp, "jsfksp"},
    {TListKind::TDspdh, "TDspdh"},
    {TListKind::WhShdh, "WhShdh"},
    {TListKind::Tdda, "tdda"},
    {TListKind::PPda, "PPda"},
    {TListKind::Period, "Period"},
    {TListKind::Khjyzedszkh1, "Khjyzedszkh1"},
    {TListKind::Khjyzedszzq, "Khjyzedszzq"},
    {TListKind::Area, "Area"},
    {TListKind::Flag, "flag"},
    {TListKind::Yhdqm, "yhdqm"},
    {TListKind::GoodsCw, "goodscw"},
    {TListKind::Cwda, "cwda"},
    {TListKind::SpGys, "SpGys"},
    {TListKind::Zqfa, "Zqfa"},
};

} // namespace

// A kind without a row, None for one, gets an empty word.
QString ListKindWord(TListKind kind) {
    for (const auto& entry : ListKindWords)
        if (entry.Kind == kind)
            return QLatin1String(entry.Word);
    return QString();
}

TListKind ListKindOfWord(const QString& word) {
    for (const auto& entry : ListKindWords)
        if (word == QLatin1String(entry.Word))
            return entry.Kind;
    return TListKind::None;
}

bool TVeyraClass::RunServiceQuery(const QString& sql, bool showErrors) {
    // FData is cleared first, so after a failure it holds only the host's error list, which
    // ShowErrorList and QueryOrRaise read.
    FSQL = sql;
    FData = QVariant();
    if (!FContext.Server.RunQuery(sql, FData)) {
        if (showErrors)
            ShowErrorList(FOwnerHandle, FData);
        // Closing the data set leaves no rows of an earlier query for a caller to read by mistake.
        FDataSet->Close();
        return false;
    }
    FDataSet->SetData(FData.toByteArray());
    return true;
}

void TVeyraClass::QueryOrRaise(const QString& sql) {
    // The refusal's message is the text ShowErrorList returns for FData, asked for with window
    // handle 0.
    if (!RunServiceQuery(sql, false))
        throw Exception(ShowErrorList(0, FData));
}

void TVeyraClass::ErrorBox(const QString& text) const {
    MessageBoxA(FOwnerHandle, text, QStringLiteral("错误"), MB_OK | MB_ICONERROR);
}

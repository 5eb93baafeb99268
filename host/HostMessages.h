#pragma once
// Every message the reference host puts into an error list or shows.

#include <QString>

namespace HostMsg {
inline const QString DatabaseOpenFailed = QStringLiteral("无法打开数据库%1：%2");
inline const QString SampleTargetExists = QStringLiteral("文件已存在");
inline const QString DatabaseReadOnly = QStringLiteral("数据库文件%1只读，不能保存！");
inline const QString DatabaseBusy = QStringLiteral("数据库文件%1正忙，请稍后再试！");
inline const QString DatabaseFileFailed = QStringLiteral("数据库文件%1无法读写：%2");
inline const QString LogNotFolded =
    QStringLiteral("数据库文件%1的日志未能并入文件：%2。文件现在只有连同日志%3才完整，请将两者一并保留，"
                   "不要单独复制或保留文件；下一个在有空间时打开它的宿主程序会把日志并入文件。");
inline const QString DatabaseCopyFailed = QStringLiteral("数据库文件%1无法复制到临时文件夹：%2");
inline const QString NotAHostDatabase = QStringLiteral("%1不是代配单宿主数据库：%2");
inline const QString MissingTables = QStringLiteral("缺少表%1");
inline const QString SqlFailed = QStringLiteral("SQL语句无法执行：%1");
inline const QString SqlEmpty = QStringLiteral("SQL语句为空！");
inline const QString ResultTooLarge = QStringLiteral("查询结果的文字太多，无法返回！");
inline const QString SqlNotAQuery = QStringLiteral("只能执行一条查询语句！");
inline const QString UnknownKind = QStringLiteral("不支持的操作类型：%1！");
inline const QString BadArgument = QStringLiteral("参数%1不正确：%2");
inline const QString BadPeriod = QStringLiteral("会计年月%1不合法！");
inline const QString BadDate = QStringLiteral("日期%1不合法！");
inline const QString BadMonths = QStringLiteral("查询月数%1不合法！");
inline const QString NotCurrentPeriod = QStringLiteral("会计年月%1不是当前会计年月%2，不能保存或删除单据！");
inline const QString PostingDateOutside = QStringLiteral("入账日期%1不在会计年月%2内！");
inline const QString BillNotFound = QStringLiteral("代配单%1不存在！");
inline const QString BillNotCalledUp = QStringLiteral("代配单%1未调出，不能删除！");
inline const QString BillNotCalledUpToSave = QStringLiteral("代配单%1未调出，不能保存！");
inline const QString BillChangedSinceLoaded = QStringLiteral("代配单%1已被其他用户修改，请重新调出!");
inline const QString PacketUnreadable = QStringLiteral("数据包无法读取：%1");
inline const QString PacketNoFields = QStringLiteral("数据包没有字段");
inline const QString PacketFieldMissing = QStringLiteral("数据包缺少字段%1！");
inline const QString PacketEmpty = QStringLiteral("单据没有明细行！");
inline const QString PacketValueMissing = QStringLiteral("第%1行的%2不能为空！");
inline const QString PacketHeaderDiffers = QStringLiteral("单据各行的%1不一致！");
inline const QString DepartmentUnknown = QStringLiteral("部门%1不存在！");
inline const QString SupplierUnknown = QStringLiteral("供应商%1不存在！");
inline const QString GoodsUnknown = QStringLiteral("商品%1不存在！");
inline const QString OperatorUnknown = QStringLiteral("职员%1不存在！");
inline const QString OrderUnknown = QStringLiteral("订单%1不存在！");
inline const QString BadAllocationMode = QStringLiteral("配比方式%1不合法！");
inline const QString Internal = QStringLiteral("宿主程序内部错误：%1");
} // namespace HostMsg

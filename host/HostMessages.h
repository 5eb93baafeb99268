/*
 * Each text is an inline QStringLiteral constant, so every file that includes the header shares
 * one object and no text is converted at run time. QString::arg fills the placeholders where the
 * error is raised, the lowest-numbered one first; HostOrders.cpp throws OrderUnknown and
 * BadAllocationMode this way inside EHostError. A message without placeholders is used as it
 * stands.
 */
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
// A log file beside the file that does not belong to it: which, why, and who may remove it.
inline const QString LogFileNotTheFiles =
    QStringLiteral("数据库文件%1旁的%2不是它的日志文件：%3。宿主程序不通过它读写数据库；请%4，再重新打开。");
inline const QString LogIsALink = QStringLiteral("它是一个链接");
inline const QString LogNotAFile = QStringLiteral("它不是普通文件");
// Six placeholders: the log file's user, group and mode, then the database file's user, group and
// mode. These are the values LogFileRefusal compares.
inline const QString LogOfAnotherUser =
    QStringLiteral("它属于用户%1（组%2，权限%3），数据库文件属于用户%4（组%5，权限%6）");
inline const QString LogModeWider = QStringLiteral("它的权限%1比数据库文件的权限%2宽");
inline const QString RemoveTheLogFile = QStringLiteral("它的所有者%1或系统管理员删除它");
inline const QString NarrowTheLogFile = QStringLiteral("它的所有者%1或系统管理员把它的权限改成%2（chmod）");
// Three placeholders: the database file, the log file and the log file's owner. This is the case
// of the log file this user may not write, which ReadOnlyMessage gives as a reason.
inline const QString LogNotWritable =
    QStringLiteral("数据库文件%1旁的日志文件%2属于用户%3，本用户不能写入它，所以不能保存！"
                   "请把日志文件同数据库文件一起交给保存它的用户（chown/chgrp三个文件）。");
inline const QString DatabaseKeptChanging = QStringLiteral("数据库文件%1在读取时一再被改写，请稍后再试！");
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
// Takes the order number after BillNumberText. OrderLines and WeightAllocation raise it when
// orderExists finds no such order. In WeightAllocation the search is limited to the record's
// f_dhbm when that is not empty.
inline const QString OrderUnknown = QStringLiteral("订单%1不存在！");
// WeightAllocation raises it for a qzpbkc other than "0", "1" or "3". An empty one is taken as "0"
// first, so it never reaches this message.
inline const QString BadAllocationMode = QStringLiteral("配比方式%1不合法！");
inline const QString Internal = QStringLiteral("宿主程序内部错误：%1");
} // namespace HostMsg

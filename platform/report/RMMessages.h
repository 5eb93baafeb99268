#pragma once
// Messages and captions of the report engine.

#include <QString>

namespace RMMessages {
inline const QString NotHex = QStringLiteral("报表模板不是十六进制文本：第%1个字符“%2”有误");
inline const QString NoEndMark = QStringLiteral("报表模板缺少结束符“#”");
inline const QString NotTemplate = QStringLiteral("报表模板不是本系统的报表格式");
inline const QString BadLine = QStringLiteral("报表模板第%1行有误：%2");
inline const QString UnknownVariable = QStringLiteral("报表变量不存在：%1");
inline const QString UnknownDataSet = QStringLiteral("报表数据集不存在：%1");
inline const QString UnknownField = QStringLiteral("报表数据集%1中没有字段：%2");
inline const QString BadExpression = QStringLiteral("报表表达式有误：%1");
inline const QString NoGrid = QStringLiteral("报表没有可打印的表格");
inline const QString CannotWrite = QStringLiteral("无法写入文件：%1");
inline const QString UnknownExport = QStringLiteral("不支持的导出格式：%1");
inline const QString BandTooHigh = QStringLiteral("报表的栏目高度超出纸张：%1");
inline const QString PrintFailed = QStringLiteral("打印失败：%1");
// Where a print that became a file, or an export, went; shown on the status line.
inline const QString OutputTo = QStringLiteral("已输出到 %1");
inline const QString NoPages = QStringLiteral("报表没有可输出的页");
} // namespace RMMessages

#pragma once
// The refusals of a bill line: line validation in the bill grid, the check of the lines a batch entry
// makes and the order import give the same reasons.

#include <QString>

inline const QString PriceAboveCeilingText = QStringLiteral("进价不能大于供应商的最高核定进价");
inline const QString WholeQtyText = QStringLiteral("合计数量不能为小数，请重新输入");
inline const QString ZeroQtyText = QStringLiteral("购进数量不能为零!");
inline const QString SamplingReturnOnlyText = QStringLiteral("抽检方式下商品只能做退货!");
inline const QString ZeroAmountText = QStringLiteral("购进金额不能为零!");
inline const QString AbsurdAmountText = QStringLiteral("购进金额异常请删除并重录该商品!");
inline const QString SupplierPausedText = QStringLiteral("供应商已经暂停进货或清场，不能录入!");

inline QString QtyLimitText(int limit) {
    return QStringLiteral("进货数量不能大于") + QString::number(limit) + QLatin1Char('!');
}

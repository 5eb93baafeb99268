#pragma once
// Goods whose purchase price the stores set themselves (table tbMdzdjsp): their prices are never
// masked and stay editable under purchase-price control.

#include <QString>

class TClientDataSet;
struct TsysmsgInfo;

// " Select * From tbMdzdjsp ": every row of the table, read once when a bill form opens.
inline const QString StorePricedGoodsSql = QStringLiteral(" Select * From tbMdzdjsp ");
inline const QString StorePricedGoodsFailedText = QStringLiteral("取自定价商品时出错");

// True when the store sets its own purchase prices, purchase-price control is on and a row's
// f_Spbm (a goods or a goods-class code) begins the goods code. `rows` may be null.
bool IsStorePricedGoods(const TsysmsgInfo& info, const TClientDataSet* rows, const QString& goodsCode);

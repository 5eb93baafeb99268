#pragma once
// Columns of a bill grid once the auxiliary-accounting columns (4 to 9) are in, and the formats of its
// money cells: the entry and editing forms, the viewer, the loader and the printing share them.

#include <QString>

namespace BillCol {
constexpr int Goods = 0, ArticleNo = 1, Barcode = 2, Name = 3, Batch = 4, ProdDate = 5, SubCode = 6,
              SubName = 7, PackUnit = 10, WholeQty = 11, BaseUnit = 12, LooseQty = 13, Price = 14,
              Amount = 15, TaxPrice = 16, TaxAmount = 17, InputTax = 18, RetailAmount = 19, Margin = 20,
              ReasonCode = 21, ReasonMnemonic = 22, ReasonText = 23, Remark = 24, Count = 25;
}

// Formats and masks of the money cells.
inline const QString PriceFormat = QStringLiteral("0.0000");
inline const QString AmountFormat = QStringLiteral("0.00");
inline const QString MaskedPrice = QStringLiteral("*.****");
inline const QString MaskedAmount = QStringLiteral("*.**");

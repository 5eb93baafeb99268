/*
 * Tests whether a goods code is store-priced: only with store pricing (FMdzdyjj) and price control
 * (FJjkz) both on does it compare each loaded row's trimmed f_Spbm as a prefix of the code.
 */
#include "StorePricedGoods.h"

#include "ClientDataSet.h"
#include "SysUtils.h"
#include "SysmsgInfo.h"

bool IsStorePricedGoods(const TsysmsgInfo& info, const TClientDataSet* rows, const QString& goodsCode) {
    if (!info.FMdzdyjj || !info.FJjkz || !rows || !rows->Active())
        return false;
    const TField* spbm = rows->FindField(QStringLiteral("f_Spbm"));
    if (!spbm)
        return false;
    const int field = spbm->Index();
    for (int r = 0; r < rows->RecordCount(); ++r) {
        const QString code = Trim(rows->RecordValue(r, field).toString());
        if (goodsCode.left(code.size()) == code)
            return true;
    }
    return false;
}

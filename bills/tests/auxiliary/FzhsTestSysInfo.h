#pragma once
// The system parameters the batch-entry tests run under: both accountings on, 15 March 2024.

#include "SysmsgInfo.h"

inline TsysmsgInfo FzhsTestSysInfo() {
    TsysmsgInfo sys;
    sys.FYpphqy = QStringLiteral("1");
    sys.FZmqy = QStringLiteral("1");
    sys.FDqrq = QStringLiteral("20240315");
    sys.FDqny = QStringLiteral("202403");
    sys.FSljd = QStringLiteral("0.00");
    sys.FJhxzsl = 100000;
    return sys;
}

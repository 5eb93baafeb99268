// The shared module: the exports come from the bills library; this file adds the unload step.
#include "UnitBaseForm.h"

__attribute__((destructor)) static void Subdist2Unload() {
    FinalizeBaseFormUnit();
}

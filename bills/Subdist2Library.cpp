// The shared module: the exports come from the bills library; this file adds the unload step.
#include "UnitBaseForm.h"

// Unloading releases the module's reference on the host's server object. Forms still open keep the
// context they read; nothing of the module runs after this.
__attribute__((destructor)) static void Subdist2Unload() {
    FreeHostContext();
}

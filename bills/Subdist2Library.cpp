// The shared module: the exports come from the bills library; this file adds the unload step.
#include "UnitBaseForm.h"

// Unloading releases the module's reference on the host's server object and frees its holder. The module's texts are
// left to their own destructors, which may run before or after this function.
__attribute__((destructor)) static void Subdist2Unload() {
    HostServer = ICoorDisp();
    // Nothing of the module runs after this, and a module that is unloaded takes no leak with it.
    delete &HostServer;
}

#pragma once
// What the host hands over when it opens a form. The module keeps one (HostContext) that every
// export call overwrites and every form an export opened reads; a form's services copy it when they
// are created and keep their own reference on the server.

#include "HostAbi.h"
#include "QuorinMIS_TLB.h"
#include "global.h"

#include <QString>

struct TModuleContext {
    TModuleContext() = default;
    explicit TModuleContext(const ICoorDisp& server) : Server(server) {}

    ICoorDisp Server;
    QString OperatorCode;
    HWND AppHandle = 0;
    HWND NotifyWindow = 0;
};

#pragma once
// What the host hands over when it opens a form. Each form holds its own copy and hands it to its
// services, so forms opened for different operators or servers keep theirs apart.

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
    // The statement-block words of the server's database kind, once a service has learnt it.
    TDbDialect Dialect;
};

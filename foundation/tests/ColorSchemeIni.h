#pragma once
// A host folder of its own for a test, with the colour options it writes.

#include "IniFiles.h"
#include "UnitColorScheme.h"
#include "global.h"

#include <QTemporaryDir>

struct TColourIni {
    QTemporaryDir Dir;
    TColourIni() { SetHostProgramFolderOverride(Dir.path()); }
    ~TColourIni() { SetHostProgramFolderOverride(QString()); }
    void Set(const QString& key, const QString& value) {
        IniWriteString(IniFileName, ColourOptionSection, key, value);
    }
};

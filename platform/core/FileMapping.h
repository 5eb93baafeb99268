#pragma once
// Named file mappings on POSIX shared memory, with the calls and access values of the Windows API.

#include <QString>
#include <QtGlobal>

using HANDLE = qintptr; // 0 means none
constexpr quint32 FILE_MAP_WRITE = 0x0002;
constexpr quint32 FILE_MAP_READ = 0x0004;
constexpr quint32 FILE_MAP_ALL_ACCESS = 0xF001F;

// Opens an existing mapping; 0 when there is none (nothing is created).
HANDLE OpenFileMappingA(quint32 desiredAccess, bool inheritHandle, const QString& name);
// Creates (or opens) a mapping of the given size; used by the host.
HANDLE CreateFileMappingA(const QString& name, quint32 size);
// Maps the whole mapping when length is 0; nullptr on failure.
void* MapViewOfFile(HANDLE mapping, quint32 desiredAccess, quint32 offsetHigh, quint32 offsetLow,
                    quint32 length);
bool UnmapViewOfFile(const void* view);
bool CloseHandle(HANDLE handle);
// Removes the name so that later opens fail; used by the host when it exits.
void UnlinkFileMapping(const QString& name);

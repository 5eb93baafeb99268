/*
 * Gives Windows-style named file mappings on POSIX shared memory. A name becomes "/" plus its GBK
 * bytes with both kinds of slash replaced. A handle is the descriptor plus one, so 0 stays free
 * for "none". Because munmap needs a length that UnmapViewOfFile is not given, each view's length
 * is kept in a table under a mutex. The calls go create or open, map, unmap, close, and
 * UnlinkFileMapping removes the name.
 */
#include "FileMapping.h"

#include "Encoding.h"

#include <QHash>
#include <QMutex>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray shmName(const QString& name) {
    // Windows names may hold any character but "\"; POSIX names are "/" plus one path element.
    QByteArray n = ToAnsi(name);
    // For example "a/b\c" becomes "/a_b_c", one path element as shm_open requires.
    n.replace('/', '_');
    n.replace('\\', '_');
    return "/" + n;
}

QMutex g_viewsLock;
QHash<const void*, size_t> g_views; // mapped view -> length, for munmap

} // namespace

HANDLE OpenFileMappingA(quint32 desiredAccess, bool, const QString& name) {
    const int flags = (desiredAccess & FILE_MAP_WRITE) ? O_RDWR : O_RDONLY;
    const int fd = shm_open(shmName(name).constData(), flags, 0);
    return fd < 0 ? 0 : HANDLE(fd) + 1; // keep 0 free for "none"
}

HANDLE CreateFileMappingA(const QString& name, quint32 size) {
    const int fd = shm_open(shmName(name).constData(), O_RDWR | O_CREAT, 0600);
    if (fd < 0)
        return 0;
    // A new shared memory object has size 0; ftruncate gives it `size` bytes, and on failure the
    // descriptor is closed so nothing leaks.
    if (ftruncate(fd, off_t(size)) != 0) {
        ::close(fd);
        return 0;
    }
    return HANDLE(fd) + 1;
}

void* MapViewOfFile(HANDLE mapping, quint32 desiredAccess, quint32 offsetHigh, quint32 offsetLow,
                    quint32 length) {
    // Handles of 0 or less carry no descriptor.
    if (mapping <= 0)
        return nullptr;
    const int fd = int(mapping - 1);
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return nullptr;
    const off_t offset = off_t((quint64(offsetHigh) << 32) | offsetLow);
    // A length of 0 maps from the offset to the end: an object of 4096 bytes at offset 0 maps all
    // 4096 bytes. An empty range or an offset at or past the end gives nullptr.
    size_t len = length ? length : size_t(st.st_size - offset);
    if (len == 0 || offset >= st.st_size)
        return nullptr;
    // Only exactly FILE_MAP_READ maps read-only; FILE_MAP_WRITE and FILE_MAP_ALL_ACCESS both map
    // writable.
    const int prot = desiredAccess == FILE_MAP_READ ? PROT_READ : PROT_READ | PROT_WRITE;
    void* view = mmap(nullptr, len, prot, MAP_SHARED, fd, offset);
    if (view == MAP_FAILED)
        return nullptr;
    QMutexLocker lock(&g_viewsLock);
    g_views.insert(view, len);
    return view;
}

bool UnmapViewOfFile(const void* view) {
    QMutexLocker lock(&g_viewsLock);
    const auto it = g_views.find(view);
    if (it == g_views.end())
        return false;
    // A pointer not returned by MapViewOfFile is not in the table and gives false without munmap.
    munmap(const_cast<void*>(view), it.value());
    g_views.erase(it);
    return true;
}

bool CloseHandle(HANDLE handle) {
    return handle > 0 && ::close(int(handle - 1)) == 0;
}

void UnlinkFileMapping(const QString& name) {
    shm_unlink(shmName(name).constData());
}

#include "HostFile.h"

#include "HostDatabase.h"
#include "HostMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>
#include <QUrl>
#include <sqlite3.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The log file that the VFS refused to SQLite on this thread, told by the statement that met it.
thread_local QString refusedLog;

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

QString errnoText() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString userName(uid_t uid) {
    std::vector<char> buffer(16384);
    passwd pw{}, *found = nullptr;
    if (::getpwuid_r(uid, &pw, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}

QString groupName(gid_t gid) {
    std::vector<char> buffer(16384);
    group gr{}, *found = nullptr;
    if (::getgrgid_r(gid, &gr, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->gr_name);
    return QString::number(gid);
}

// Whether the user belongs to the group: as the group of his account or as one of its members.
bool userInGroup(uid_t uid, gid_t gid) {
    std::vector<char> buffer(16384);
    passwd pw{}, *user = nullptr;
    if (::getpwuid_r(uid, &pw, buffer.data(), buffer.size(), &user) != 0 || !user)
        return false;
    if (user->pw_gid == gid)
        return true;
    std::vector<char> groupBuffer(65536);
    group gr{}, *found = nullptr;
    if (::getgrgid_r(gid, &gr, groupBuffer.data(), groupBuffer.size(), &found) != 0 || !found)
        return false;
    for (char** member = found->gr_mem; member && *member; ++member)
        if (std::strcmp(*member, user->pw_name) == 0)
            return true;
    return false;
}

// Whether the owner of a file of the group belongs to it. Where the system's group list does not say so, the
// file's group itself does, unless the folder hands its group down (set-group-id): only a member may give a
// file his group.
bool inGroup(const QString& file, const struct stat& st) {
    if (userInGroup(st.st_uid, st.st_gid))
        return true;
    struct stat folder {};
    return ::stat(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), &folder) == 0 &&
           !((folder.st_mode & S_ISGID) && folder.st_gid == st.st_gid);
}

QString modeText(mode_t mode) {
    return QStringLiteral("%1").arg(uint(mode & 07777), 4, 8, QLatin1Char('0'));
}

// Why a log file (as lstat saw it) may not be used with the file; empty when it belongs to it. Its mode is
// compared for the group and the others: what the owner may do with his own files he may change anyway
// (a file made read-only with chmod a-w keeps its log files as they were).
QString refusal(const QString& file, const QString& log, const struct stat& db, const struct stat& st) {
    const auto refused = [&](const QString& why, const QString& todo) {
        return HostMsg::LogFileNotTheFiles.arg(file, log, why, todo);
    };
    const QString owner = userName(st.st_uid);
    if (S_ISLNK(st.st_mode))
        return refused(HostMsg::LogIsALink, HostMsg::RemoveTheLogFile.arg(owner));
    if (!S_ISREG(st.st_mode))
        return refused(HostMsg::LogNotAFile, HostMsg::RemoveTheLogFile.arg(owner));
    if (st.st_uid != db.st_uid && !(st.st_gid == db.st_gid && inGroup(file, st)))
        return refused(HostMsg::LogOfAnotherUser.arg(owner, groupName(st.st_gid), modeText(st.st_mode),
                                                     userName(db.st_uid), groupName(db.st_gid),
                                                     modeText(db.st_mode)),
                       HostMsg::RemoveTheLogFile.arg(owner));
    if (st.st_mode & 077 & ~db.st_mode)
        return refused(
            HostMsg::LogModeWider.arg(modeText(st.st_mode), modeText(db.st_mode)),
            HostMsg::NarrowTheLogFile.arg(owner, modeText((st.st_mode & 0700) | (db.st_mode & 077))));
    return QString();
}

QString logRefusal(const char* file, const char* log) {
    struct stat db {};
    struct stat st {};
    if (::stat(file, &db) != 0 || ::lstat(log, &st) != 0)
        return QString();
    return refusal(QFile::decodeName(file), QFile::decodeName(log), db, st);
}

// Makes a missing log file with the file's group and mode, in one step, so that no other host ever finds
// it otherwise: in a folder without the set-group-id bit it would take its maker's group, and the other
// users of the file's group could not write it. Root makes it the file owner's, as SQLite does. A file
// made meanwhile by another host stays.
void makeLogFile(const QByteArray& log, const struct stat& db) {
    const QByteArray folder = encoded(QFileInfo(QFile::decodeName(log)).absolutePath());
    const mode_t mode = db.st_mode & 0777;
    QByteArray temp;
    int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (fd < 0) {               // a file system without unnamed files
        temp = log + ".XXXXXX"; // removed by a later writer once stale, should this host be killed
        fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0)
            return; // SQLite makes it, and says what stops it
    }
    const auto closeFile = qScopeGuard([&] {
        ::close(fd);
        if (!temp.isEmpty())
            ::unlink(temp.constData());
    });
    if (::fchown(fd, geteuid() == 0 ? db.st_uid : uid_t(-1), db.st_gid) != 0) {
        // not of the file's group: the file stays this user's, as SQLite would make it
    }
    ::fchmod(fd, mode);
    if (temp.isEmpty())
        ::linkat(AT_FDCWD, QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), AT_FDCWD,
                 log.constData(), AT_SYMLINK_FOLLOW);
    else
        ::link(temp.constData(), log.constData());
}

// Puts right the group and mode of a log file of this user's (made by SQLite on turning the file over, or by
// an older host), on the file itself, never through a link. It is reached by a path descriptor: closing any
// other descriptor of the file would drop the locks SQLite holds on it in this process.
void settleLogFile(const QByteArray& log, const struct stat& db) {
    const int fd = ::open(log.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (st.st_uid != geteuid() && geteuid() != 0) ||
        !refusal(QFile::decodeName(log.chopped(4)), QString(), db, st).isEmpty())
        return;
    if (st.st_gid == db.st_gid && (st.st_mode & 0777) == (db.st_mode & 0777))
        return;
    if (::fchownat(fd, "", geteuid() == 0 ? db.st_uid : uid_t(-1), db.st_gid, AT_EMPTY_PATH) == 0)
        ::chmod(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), db.st_mode & 0777);
}

// Removes what a writer killed while it made a log file left under a temporary name, once it is older than
// any making takes.
void removeStaleTempLogs(const QString& path) {
    const QFileInfo file(path);
    DIR* dir = ::opendir(encoded(file.absolutePath()).constData());
    if (!dir)
        return;
    const auto closeDir = qScopeGuard([dir] { ::closedir(dir); });
    const QByteArray base = encoded(file.fileName());
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        bool temp = false;
        for (const char* suffix : {"-wal.", "-shm."})
            temp = temp || (name.size() == base.size() + 11 && name.startsWith(base + suffix));
        struct stat st {};
        if (temp && ::fstatat(::dirfd(dir), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && st.st_uid == geteuid() && now - st.st_mtime > 60)
            ::unlinkat(::dirfd(dir), name.constData(), 0);
    }
}

// ---- the VFS --------------------------------------------------------------------------------------------
//
// Every file of a connection is opened through it. It refuses a log file that does not belong to the file,
// before SQLite opens it (SQLite itself follows no link, but trusts whatever file it finds, and as root gives
// it to the file's owner); a writer's missing log file it makes first, with the file's group and mode. The
// index (`-shm`) is opened by the main file's own methods: they are wrapped to look at it first.
// A reader's VFS makes nothing beside the file and removes nothing: a log file made by another user's host
// would keep that host from writing its own file.

struct TShimFile {
    sqlite3_file Base;
    sqlite3_file* Real;
    const char* Name; // the main file's, valid until it is closed
    bool Writer;
    bool IndexLooked;
};

constexpr int shimSize = int((sizeof(TShimFile) + 15) / 16 * 16);

TShimFile* shim(sqlite3_file* f) {
    return reinterpret_cast<TShimFile*>(f);
}

sqlite3_file* real(sqlite3_file* f) {
    return shim(f)->Real;
}

sqlite3_vfs* baseVfs(sqlite3_vfs* self) {
    return static_cast<sqlite3_vfs*>(self->pAppData);
}

// Looks at the log file before SQLite opens it: refused (told through refusedLog), made, or as it is.
int lookAtLog(const char* file, const QByteArray& log, bool writer) {
    struct stat db {};
    struct stat st {};
    if (::stat(file, &db) != 0)
        return SQLITE_OK; // SQLite meets it
    if (::lstat(log.constData(), &st) != 0) {
        if (writer && errno == ENOENT)
            makeLogFile(log, db);
        if (::lstat(log.constData(), &st) != 0)
            return SQLITE_OK;
    }
    const QString why = refusal(QFile::decodeName(file), QFile::decodeName(log), db, st);
    if (why.isEmpty())
        return SQLITE_OK;
    refusedLog = why;
    return SQLITE_CANTOPEN;
}

int shimShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** pp) {
    TShimFile* s = shim(f);
    if (!s->IndexLooked) {
        if (const int rc = lookAtLog(s->Name, QByteArray(s->Name) + "-shm", s->Writer); rc != SQLITE_OK)
            return rc;
        s->IndexLooked = true;
    }
    return s->Real->pMethods->xShmMap(s->Real, page, size, extend, pp);
}

const sqlite3_io_methods shimMethods = {
    3,
    [](sqlite3_file* f) {
        sqlite3_file* r = real(f);
        return r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
    },
    [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
        return real(f)->pMethods->xRead(real(f), b, n, o);
    },
    [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
        return real(f)->pMethods->xWrite(real(f), b, n, o);
    },
    [](sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); },
    [](sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); },
    [](sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); },
    [](sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); },
    [](sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); },
    [](sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); },
    [](sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); },
    [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); },
    [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
    shimShmMap,
    [](sqlite3_file* f, int offset, int n, int flags) {
        return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
    },
    [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); },
    [](sqlite3_file* f, int deleteFlag) {
        shim(f)->IndexLooked = false;
        return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
    },
    [](sqlite3_file* f, sqlite3_int64 o, int n, void** pp) {
        return real(f)->pMethods->xFetch(real(f), o, n, pp);
    },
    [](sqlite3_file* f, sqlite3_int64 o, void* p) { return real(f)->pMethods->xUnfetch(real(f), o, p); },
};

int openFile(sqlite3_vfs* self, const char* name, sqlite3_file* file, int flags, int* out, bool writer) {
    sqlite3_vfs* base = baseVfs(self);
    if (!writer && name &&
        (flags &
         (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL | SQLITE_OPEN_SUPER_JOURNAL)))
        flags &= ~SQLITE_OPEN_CREATE;
    if (name && (flags & SQLITE_OPEN_WAL)) {
        const QByteArray log(name);
        if (const int rc = lookAtLog(log.chopped(4).constData(), log, writer); rc != SQLITE_OK)
            return rc;
    }
    TShimFile* s = shim(file);
    s->Base.pMethods = nullptr;
    s->Real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + shimSize);
    s->Real->pMethods = nullptr;
    s->Name = name;
    s->Writer = writer;
    s->IndexLooked = false;
    const int rc = base->xOpen(base, name, s->Real, flags, out);
    // a file the inner open left with methods is closed through ours, even when the open failed
    if (s->Real->pMethods)
        s->Base.pMethods = &shimMethods;
    return rc;
}

sqlite3_vfs* registeredVfs(bool writer) {
    static sqlite3_vfs* const vfs[2] = {
        [] {
            static sqlite3_vfs reader = *sqlite3_vfs_find(nullptr);
            reader.pAppData = sqlite3_vfs_find(nullptr);
            reader.zName = "subdist-reader";
            reader.szOsFile = shimSize + reader.szOsFile;
            reader.xOpen = [](sqlite3_vfs* self, const char* name, sqlite3_file* file, int flags, int* out) {
                return openFile(self, name, file, flags, out, false);
            };
            reader.xDelete = [](sqlite3_vfs*, const char*, int) { return SQLITE_IOERR_DELETE; };
            sqlite3_vfs_register(&reader, 0);
            return &reader;
        }(),
        [] {
            static sqlite3_vfs file = *sqlite3_vfs_find(nullptr);
            file.pAppData = sqlite3_vfs_find(nullptr);
            file.zName = "subdist-file";
            file.szOsFile = shimSize + file.szOsFile;
            file.xOpen = [](sqlite3_vfs* self, const char* name, sqlite3_file* f, int flags, int* out) {
                return openFile(self, name, f, flags, out, true);
            };
            sqlite3_vfs_register(&file, 0);
            return &file;
        }(),
    };
    return vfs[writer ? 1 : 0];
}

// ---- looking at the file ----------------------------------------------------------------------------------

// Whether the file's header says write-ahead-log mode (its write and read versions 2).
bool walMode(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(20);
    return header.size() == 20 && header.startsWith("SQLite format 3") && header[18] == 2 && header[19] == 2;
}

bool mayWrite(const QByteArray& path) {
    return ::access(path.constData(), W_OK) == 0;
}

// The temporary folder as the user named it: QDir::tempPath() turns a folder that does not exist into "".
QByteArray tempFolder() {
    const QByteArray named = qgetenv("TMPDIR");
    return named.isEmpty() ? QByteArrayLiteral("/tmp") : named;
}

// Copies a file whole; the cause when it cannot. A log file is copied only as the file's own, never
// through a link: one put there after the look is refused as the look refuses it.
QString copyFile(const QString& from, const QString& to, const QString& logOf = QString()) {
    const auto cause = [](const QString& file) { return QStringLiteral("%1: %2").arg(file, errnoText()); };
    const int in =
        ::open(encoded(from).constData(), O_RDONLY | O_CLOEXEC | (logOf.isEmpty() ? 0 : O_NOFOLLOW));
    if (in < 0)
        return cause(from);
    const auto closeIn = qScopeGuard([in] { ::close(in); });
    if (!logOf.isEmpty()) {
        struct stat db {};
        struct stat st {};
        if (::stat(encoded(logOf).constData(), &db) != 0 || ::fstat(in, &st) != 0)
            return cause(from);
        if (const QString why = refusal(logOf, from, db, st); !why.isEmpty())
            throw EHostLogRefused(why);
    }
    const int out = ::open(encoded(to).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0)
        return cause(to);
    const auto closeOut = qScopeGuard([out] { ::close(out); });
    std::vector<char> block(1 << 20);
    for (;;) {
        const ssize_t got = ::read(in, block.data(), block.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return cause(from);
        if (got == 0)
            return QString();
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, block.data() + done, size_t(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0)
                return cause(to);
            done += put;
        }
    }
}

QByteArray uri(const QString& file) {
    return QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toEncoded() + "?mode=ro";
}

} // namespace

// A folder of our own in the temporary folder for a copy, removed with it. One that a host killed meanwhile
// left is removed by the next that makes one.
class THostFile::TCopy {
public:
    static constexpr const char* Prefix = "subdist-host-copy-";
    TCopy() {
        RemoveStale();
        QByteArray name = tempFolder() + '/' + Prefix + QByteArray::number(::getpid()) + "-XXXXXX";
        if (::mkdtemp(name.data()))
            FPath = name;
        else
            FError =
                QFile::decodeName(name.left(name.lastIndexOf('-'))) + QStringLiteral("…: ") + errnoText();
    }
    ~TCopy() {
        if (!FPath.isEmpty())
            QDir(QFile::decodeName(FPath)).removeRecursively();
    }
    QString Error() const { return FError; }
    QString FilePath(const char* name) const { return QFile::decodeName(FPath + '/' + name); }

private:
    static void RemoveStale() {
        const QDir temp(QFile::decodeName(tempFolder()));
        for (const QFileInfo& f :
             temp.entryInfoList({QLatin1String(Prefix) + QLatin1Char('*')}, QDir::Dirs | QDir::NoSymLinks)) {
            const QStringList parts = f.fileName().mid(int(std::strlen(Prefix))).split(QLatin1Char('-'));
            bool ok = false;
            const pid_t pid = pid_t(parts.value(0).toInt(&ok));
            if (ok && f.ownerId() == geteuid() && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH)
                QDir(f.absoluteFilePath()).removeRecursively();
        }
    }
    QByteArray FPath;
    QString FError;
};

THostFile::THostFile(const QString& path) : FPath(path) {}

THostFile::~THostFile() = default;

const char* THostFile::WriterVfs() {
    return registeredVfs(true)->zName;
}

const char* THostFile::ReaderVfs() {
    return registeredVfs(false)->zName;
}

QString THostFile::TakeRefusal() {
    return std::exchange(refusedLog, QString());
}

QString THostFile::LogFileRefusal(const QString& file, const QString& log) {
    return logRefusal(encoded(file).constData(), encoded(log).constData());
}

// What the file and its log files are: which files, and with `contents` also their sizes and times, which
// any write changes.
QByteArray THostFile::Stamp(bool contents) const {
    QByteArray stamp;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        struct stat st {};
        if (::lstat(encoded(FPath + QLatin1String(suffix)).constData(), &st) != 0) {
            stamp += "-;";
            continue;
        }
        stamp += QByteArray::number(quint64(st.st_dev)) + ' ' + QByteArray::number(quint64(st.st_ino));
        if (contents)
            for (const qint64 n : {qint64(st.st_size), qint64(st.st_mtim.tv_sec), qint64(st.st_mtim.tv_nsec),
                                   qint64(st.st_ctim.tv_sec), qint64(st.st_ctim.tv_nsec)})
                stamp += ' ' + QByteArray::number(n);
        stamp += ';';
    }
    return stamp;
}

THostFile::TOpening THostFile::Look(bool create) {
    FCopy.reset();
    FReadOnlyWhy.clear();
    FStamp.clear();
    FAccess = faWrite;
    // one thread uses a connection: no lock taken around every call on it
    const int writing = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    const QByteArray path = encoded(FPath);
    struct stat db {};
    if (::stat(path.constData(), &db) != 0)
        return {FPath.toUtf8(), writing | (create ? SQLITE_OPEN_CREATE : 0), WriterVfs()};
    for (const char* suffix : {"-wal", "-shm"})
        if (const QString why = LogFileRefusal(FPath, FPath + QLatin1String(suffix)); !why.isEmpty())
            throw EHostLogRefused(why);

    // Saving needs the file and its log files writable, or the folder where the log files are made. A file
    // nobody may write, root neither, is read only.
    const bool mayWriteFile = (db.st_mode & 0222) && mayWrite(path);
    const bool folderWritable = mayWrite(encoded(QFileInfo(FPath).absolutePath()));
    if (!mayWriteFile)
        return ReadOnly();
    for (const char* suffix : {"-wal", "-shm"}) {
        const QByteArray log = path + suffix;
        struct stat st {};
        if (::lstat(log.constData(), &st) == 0) {
            settleLogFile(log, db);
            if (!mayWrite(log)) {
                FReadOnlyWhy =
                    HostMsg::LogNotWritable.arg(FPath, QFile::decodeName(log), userName(st.st_uid));
                return ReadOnly();
            }
        } else if (!folderWritable) {
            return ReadOnly();
        }
    }
    removeStaleTempLogs(FPath);
    return {FPath.toUtf8(), writing, WriterVfs()};
}

// How a file this user cannot save into is read. It makes nothing beside the file. And no answer comes from
// a file that changed under it:
// - a file in rollback-journal mode, or one whose writers' log files lie beside it (the writers keep them),
//   is read through SQLite's locks, which keep a writer from folding its log into the file under a read;
//   the log's index is opened read-only, without a writer built in memory from the log;
// - a file without them, which nobody writes now, is read as it lies, and one whose log still holds saves
//   but has lost its index from a copy of both in a folder of our own. A writer that comes makes the log
//   files first; a call during which the file or its log files changed is then run again, and the next
//   opens the file anew.
THostFile::TOpening THostFile::ReadOnly() {
    if (FReadOnlyWhy.isEmpty())
        FReadOnlyWhy = HostMsg::DatabaseReadOnly.arg(FPath);
    const int reading = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
    const QString wal = FPath + QStringLiteral("-wal");
    // whether the stamp saw both log files: what decides is what the stamp saw, so that a read through
    // the log files is opened anew once they go
    const auto logFiles = [](const QByteArray& stamp) {
        const QList<QByteArray> files = stamp.split(';');
        return files.value(1) != "-" && files.value(2) != "-";
    };
    for (int attempt = 1;; ++attempt) {
        const QByteArray identity = Stamp(false);
        if (!walMode(FPath) || logFiles(identity)) {
            FAccess = faReadLocked;
            FStamp = identity;
            FStampContents = false;
            return {uri(FPath) + "&readonly_shm=1", reading, ReaderVfs()};
        }
        const QByteArray stamp = Stamp(true);
        if (logFiles(stamp) && attempt < 3)
            continue; // a writer came meanwhile
        FStamp = stamp;
        FStampContents = true;
        if (QFileInfo(wal).size() == 0) {
            FAccess = faReadAsItLies;
            return {uri(FPath) + "&immutable=1", reading, nullptr};
        }
        FAccess = faReadCopy;
        FCopy = std::make_unique<TCopy>();
        const QString copy = FCopy->FilePath("copy.db");
        QString why = FCopy->Error();
        if (why.isEmpty())
            why = copyFile(FPath, copy);
        if (why.isEmpty())
            why = copyFile(wal, copy + QStringLiteral("-wal"), FPath);
        if (Stamp(true) != stamp && attempt < 3)
            continue;
        if (!why.isEmpty())
            throw EHostFileError(HostMsg::DatabaseCopyFailed.arg(FPath, why));
        return {uri(copy), reading, nullptr};
    }
}

void THostFile::SettleLogFiles() const {
    struct stat db {};
    const QByteArray path = encoded(FPath);
    if (FAccess != faWrite || ::stat(path.constData(), &db) != 0)
        return;
    for (const char* suffix : {"-wal", "-shm"})
        settleLogFile(path + suffix, db);
}

bool THostFile::Moved() const {
    return FAccess != faWrite && Stamp(FStampContents) != FStamp;
}

void THostFile::LetTheLogEmpty() const {
    if (FAccess != faReadLocked)
        return;
    const QByteArray wal = encoded(FPath + QStringLiteral("-wal"));
    const auto large = [&wal] {
        struct stat st {};
        return ::lstat(wal.constData(), &st) == 0 && st.st_size > LogLimit;
    };
    for (QDeadlineTimer deadline(LogHoldBackMs); large() && !deadline.hasExpired();)
        QThread::msleep(5);
}

bool THostFile::Passing(int code) const {
    if (FAccess == faWrite)
        return false;
    switch (code & 0xff) {
    case SQLITE_READONLY: // the log's index being rebuilt by the host that opens it, or not yet made
    case SQLITE_PROTOCOL:
        return true;
    case SQLITE_BUSY:
        return code == SQLITE_BUSY_RECOVERY;
    case SQLITE_CANTOPEN: // its log files removed between the look and the read; not the file itself
        return QFileInfo::exists(FPath);
    case SQLITE_IOERR: // read without locks while a writer came
    case SQLITE_CORRUPT:
        return Moved();
    default:
        return false;
    }
}

TReadRuns::TReadRuns() : TReadRuns(TSqliteDb::BusyTimeoutMs) {}

TReadRuns::TReadRuns(int ms) : FDeadline(ms) {}

TReadRuns::TAfter TReadRuns::After(bool changed, bool passing) {
    if (!changed && !passing)
        return arDone;
    if (FDeadline.hasExpired())
        return changed && !passing ? arGiveUp : arDone;
    if (passing)
        QThread::msleep(10);
    return arAgain;
}

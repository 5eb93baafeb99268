#pragma once
// How one host uses a database file that the hosts of several users share: whether it writes the file
// or only reads it, and then how (through the writers' log files, as it lies, or from a copy); whether
// the log files beside it belong to it; what tells that the file changed under a read; and when a call
// is read again. TSqliteDb opens the connection as this says and keeps its statements.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <memory>

class THostFile {
public:
    enum TAccess {
        faWrite,        // this user saves into it
        faReadLocked,   // read through the writers' log files, under their locks
        faReadAsItLies, // read without locks: it has no log files, or their log is empty
        faReadCopy,     // read from a copy of it and its log, whose index is lost
    };
    // What sqlite3_open_v2 is given.
    struct TOpening {
        QByteArray Name;
        int Flags = 0;
        const char* Vfs = nullptr;
    };

    explicit THostFile(const QString& path);
    ~THostFile();
    THostFile(const THostFile&) = delete;
    THostFile& operator=(const THostFile&) = delete;

    // Decides how the file is opened for this user now. A writer first makes the log files it lacks, with
    // the file's group and mode, and puts right those it made otherwise. Raises EHostFileError when a log
    // file beside it does not belong to the file, or its copy cannot be made.
    TOpening Look(bool create);
    // After the connection has turned the file over to write-ahead logging: the log files' group and mode.
    void SettleLogFiles() const;

    TAccess Access() const { return FAccess; }
    bool Writes() const { return FAccess == faWrite; }
    // Why a change is refused on a file opened for reading: the file read-only, or the log file that
    // this user may not write.
    QString ReadOnlyMessage() const { return FReadOnlyWhy; }

    // Whether the connection no longer reads the file as it is: for a read through the log files, the file
    // or its log files are other files now (put back from a backup, log files made or removed); read
    // without locks, any of them changed.
    bool Moved() const;

    // How large the log grows before readers through it let it be emptied (see LetTheLogEmpty); a log that
    // reaches it is cut back to it whenever it starts again from the beginning.
    static constexpr qint64 LogLimit = 32 << 20;
    static constexpr int LogHoldBackMs = 500;
    // Before a read through the log files while the log has grown past LogLimit: holds the read back until
    // the log is emptied, for LogHoldBackMs at most. A log that some reader always reads from can never be
    // emptied, and the writers' ends wait for nobody; the gap lets the next end or save empty it.
    void LetTheLogEmpty() const;
    // Whether a failure of SQLite's (its extended result code) on this user's read passes once the file is
    // opened anew: another host opened or ended it meanwhile, or its log files were removed.
    bool Passing(int code) const;

    // The log file of SQLite's open that the file's VFS refused (see LogFileRefusal), taken once.
    static QString TakeRefusal();
    // Why the log file at `log` (`<file>-wal` or `<file>-shm`) may not be used with the file: a link, or not
    // a regular file belonging to the file (owned by its owner, or of its group and by a user of that group,
    // with a mode no wider than its). Empty when it may, or when there is none.
    static QString LogFileRefusal(const QString& file, const QString& log);
    // The VFS that the files of a writer and a reader are opened through.
    static const char* WriterVfs();
    static const char* ReaderVfs();

private:
    QByteArray Stamp(bool contents) const;
    TOpening ReadOnly();
    class TCopy;
    QString FPath;
    TAccess FAccess = faWrite;
    QString FReadOnlyWhy;
    QByteArray FStamp; // what the file was as it was looked at; see Moved
    bool FStampContents = false;
    std::unique_ptr<TCopy> FCopy; // the folder of the copy read in place of the file
};

// How often a call that read a file that changed under it, or failed at another host's open or end, runs
// again: for as long as a save waits for the file's lock.
class TReadRuns {
public:
    enum TAfter {
        arDone,   // the answer stands
        arAgain,  // run the call again
        arGiveUp, // the file kept changing: the answer is refused
    };
    TReadRuns(); // as long as a save waits for a lock
    explicit TReadRuns(int ms);
    // After a run that read a file that changed under it, or failed in a way that passes.
    TAfter After(bool changed, bool passing);

private:
    QDeadlineTimer FDeadline;
};

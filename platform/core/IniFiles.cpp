#include "IniFiles.h"

#include "Encoding.h"
#include "SysUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSaveFile>

#include <exception>
#include <sys/stat.h>
#include <time.h>
#include <vector>

namespace {

QString g_folderOverride;

// "[name]" -> name; false when the line is no section header.
bool sectionName(const QString& line, QString& name) {
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    const int close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    name = t.mid(1, close - 1).trimmed();
    return true;
}

// "key=value" -> key, value; false for comments and lines without "=".
bool keyValue(const QString& line, QString& key, QString& value) {
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
        return false;
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    key = line.left(eq).trimmed();
    value = line.mid(eq + 1).trimmed();
    if (value.size() >= 2 && ((value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"'))) ||
                              (value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\''))))) {
        value = value.mid(1, value.size() - 2);
    }
    return true;
}

bool same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// One line as the lookups see it, parsed once.
struct TLineInfo {
    bool Header = false;
    bool HasKey = false;
    QString Name; // the section of a header, the key of a key line
    QString Value;

    explicit TLineInfo(const QString& text) {
        Header = sectionName(text, Name);
        if (!Header)
            HasKey = keyValue(text, Name, Value);
    }
};

// The lines of the file as they are stored: a line that no write touches is written back byte for
// byte, whatever its bytes and line end; only written lines go through code page 936.
class TLines {
public:
    TLines() = default;
    explicit TLines(const QByteArray& bytes) {
        qsizetype from = 0;
        while (from < bytes.size()) {
            const qsizetype lf = bytes.indexOf('\n', from);
            const qsizetype next = lf < 0 ? bytes.size() : lf + 1;
            QByteArray raw = bytes.mid(from, next - from);
            QByteArray end;
            if (raw.endsWith("\r\n"))
                end = "\r\n";
            else if (raw.endsWith('\n'))
                end = "\n";
            raw.chop(end.size());
            const QString text = FromAnsi(raw);
            Text << text;
            Info.emplace_back(text);
            FRaw << raw;
            FEnd << end;
            from = next;
        }
    }

    // The decoded lines, for finding sections and keys.
    QStringList Text;
    std::vector<TLineInfo> Info;

    qsizetype Size() const { return Text.size(); }
    void Replace(qsizetype i, const QString& text) {
        Text[i] = text;
        Info[size_t(i)] = TLineInfo(text);
        FRaw[i] = ToAnsi(text);
    }
    void Insert(qsizetype i, const QString& text) {
        if (i == Size() && i > 0 && FEnd.last().isEmpty())
            FEnd.last() = "\r\n";
        Text.insert(i, text);
        Info.insert(Info.begin() + i, TLineInfo(text));
        FRaw.insert(i, ToAnsi(text));
        FEnd.insert(i, "\r\n");
    }
    void Append(const QString& text) { Insert(Size(), text); }
    void Remove(qsizetype i, qsizetype n) {
        Text.remove(i, n);
        Info.erase(Info.begin() + i, Info.begin() + i + n);
        FRaw.remove(i, n);
        FEnd.remove(i, n);
    }

    QByteArray Bytes() const {
        QByteArray bytes;
        for (qsizetype i = 0; i < Size(); ++i)
            bytes += FRaw[i] + FEnd[i];
        return bytes;
    }

private:
    QList<QByteArray> FRaw;
    QList<QByteArray> FEnd;
};

void saveBytes(const QString& fileName, const QByteArray& bytes) {
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("无法写入文件 %1: %2").arg(fileName, f.errorString()));
    f.write(bytes);
    if (!f.commit())
        throw Exception(QStringLiteral("无法写入文件 %1: %2").arg(fileName, f.errorString()));
}

// What tells a changed file from the one last read, without reading it.
struct TFileStamp {
    bool Exists = false;
    qint64 Size = 0;
    qint64 Modified = 0; // ns
    qint64 Changed = 0;  // ns
    quint64 Inode = 0;
    quint64 Device = 0;
    bool operator==(const TFileStamp&) const = default;
};

TFileStamp stampOf(const QString& fileName) {
    TFileStamp s;
    struct stat st;
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return s;
    s.Exists = true;
    s.Size = st.st_size;
    s.Modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.Changed = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    s.Inode = st.st_ino;
    s.Device = st.st_dev;
    return s;
}

qint64 nowNs() {
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

QByteArray readBytes(const QString& fileName) {
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One parse kept per file. It is read again only when the file changed: a file whose time stamp
// is too close to the moment it was read may have changed within the clock's resolution, so its
// bytes are compared then.
struct TCachedFile {
    TFileStamp Stamp;
    qint64 ReadAt = 0;
    QByteArray Bytes; // as last read or stored
    TLines Lines;
    bool Pending = false; // holds writes of a batch not yet stored
};

constexpr qint64 StampResolutionNs = 2000000000;

QHash<QString, TCachedFile>& cache() {
    static QHash<QString, TCachedFile> files;
    return files;
}

int g_batchDepth = 0;
int g_rewrites = 0;

TCachedFile& cachedFile(const QString& fileName) {
    TCachedFile& file = cache()[fileName];
    if (file.Pending)
        return file;
    const TFileStamp stamp = stampOf(fileName);
    if (file.ReadAt != 0 && stamp == file.Stamp &&
        (!stamp.Exists || stamp.Modified + StampResolutionNs < file.ReadAt))
        return file;
    const qint64 readAt = nowNs();
    QByteArray bytes = stamp.Exists ? readBytes(fileName) : QByteArray();
    if (file.ReadAt == 0 || bytes != file.Bytes) {
        file.Lines = TLines(bytes);
        file.Bytes = std::move(bytes);
    }
    file.Stamp = stamp;
    file.ReadAt = readAt;
    return file;
}

void storeFile(const QString& fileName, TCachedFile& file) {
    const QByteArray bytes = file.Lines.Bytes();
    file.Pending = false;
    try {
        saveBytes(fileName, bytes);
    } catch (...) {
        cache().remove(fileName);
        throw;
    }
    ++g_rewrites;
    file.Bytes = bytes;
    file.Stamp = stampOf(fileName);
    file.ReadAt = nowNs();
}

// Runs a change on the file's lines, then stores it at once or, inside a batch, when the batch commits.
template <class Change> void changeFile(const QString& fileName, Change&& change) {
    TCachedFile& file = cachedFile(fileName);
    if (!change(file.Lines))
        return;
    if (g_batchDepth > 0)
        file.Pending = true;
    else
        storeFile(fileName, file);
}

// Index range [first, end) of the section's body lines; first = -1 when there is no such section.
void findSection(const TLines& lines, const QString& section, int& header, int& end) {
    header = -1;
    end = int(lines.Size());
    for (int i = 0; i < end; ++i) {
        const TLineInfo& line = lines.Info[size_t(i)];
        if (!line.Header)
            continue;
        if (header >= 0) {
            end = i;
            return;
        }
        if (same(line.Name, section))
            header = i;
    }
}

int findKey(const TLines& lines, int header, int end, const QString& key) {
    for (int i = header + 1; i < end; ++i) {
        const TLineInfo& line = lines.Info[size_t(i)];
        if (line.HasKey && same(line.Name, key))
            return i;
    }
    return -1;
}

// Whether the header and the key line, once stored in code page 936, read back as that section and
// that key; a line break, a key that holds "=" or starts a comment, or a line that reads as a section
// header would lose the key or the ones after it.
bool readsBack(const QString& header, const QString& line, const QString& section, const QString& key) {
    const auto storable = [](const QString& text) {
        return !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')) &&
               FromAnsi(ToAnsi(text)) == text;
    };
    QString name, k, v;
    return storable(header) && storable(line) && sectionName(header, name) && same(name, section) &&
           !sectionName(line, name) && keyValue(line, k, v) && same(k, key);
}

const QString IniCannotHold = QStringLiteral("无法写入文件 %1: 节[%2]的键“%3”或其值“%4”写入后无法读回");

} // namespace

TIniFile::TIniFile(QString fileName) : FFileName(std::move(fileName)) {}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    const TLines& lines = cachedFile(FFileName).Lines;
    int header, end;
    findSection(lines, section, header, end);
    if (header < 0)
        return def;
    const int i = findKey(lines, header, end, key);
    return i < 0 ? def : lines.Info[size_t(i)].Value;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
    return StrToIntDef(ReadString(section, key, QString()), def);
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    const QString header = QLatin1Char('[') + section + QLatin1Char(']');
    const QString line = key + QLatin1Char('=') + value;
    if (!readsBack(header, line, section, key))
        throw Exception(IniCannotHold.arg(FFileName, section, key, value));
    changeFile(FFileName, [&](TLines& lines) {
        int first, end;
        findSection(lines, section, first, end);
        if (first < 0) {
            lines.Append(header);
            lines.Append(line);
            return true;
        }
        const int i = findKey(lines, first, end, key);
        if (i >= 0) {
            // The key keeps the spelling it has in the file.
            const QString text = lines.Info[size_t(i)].Name + QLatin1Char('=') + value;
            if (lines.Info[size_t(i)].Value == value && lines.Text[i] == text)
                return false;
            lines.Replace(i, text);
            return true;
        }
        int at = end;
        while (at > first + 1 && lines.Text[at - 1].trimmed().isEmpty())
            --at;
        lines.Insert(at, line);
        return true;
    });
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::SectionExists(const QString& section) const {
    int header, end;
    findSection(cachedFile(FFileName).Lines, section, header, end);
    return header >= 0;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const {
    const TLines& lines = cachedFile(FFileName).Lines;
    int header, end;
    findSection(lines, section, header, end);
    return header >= 0 && findKey(lines, header, end, key) >= 0;
}

QStringList TIniFile::ReadSection(const QString& section) const {
    const TLines& lines = cachedFile(FFileName).Lines;
    int header, end;
    findSection(lines, section, header, end);
    QStringList keys;
    if (header < 0)
        return keys;
    for (int i = header + 1; i < end; ++i)
        if (lines.Info[size_t(i)].HasKey)
            keys << lines.Info[size_t(i)].Name;
    return keys;
}

void TIniFile::EraseSection(const QString& section) {
    changeFile(FFileName, [&](TLines& lines) {
        int header, end;
        findSection(lines, section, header, end);
        if (header < 0)
            return false;
        lines.Remove(header, end - header);
        return true;
    });
}

void TIniFile::DeleteKey(const QString& section, const QString& key) {
    changeFile(FFileName, [&](TLines& lines) {
        int header, end;
        findSection(lines, section, header, end);
        if (header < 0)
            return false;
        const int i = findKey(lines, header, end, key);
        if (i < 0)
            return false;
        lines.Remove(i, 1);
        return true;
    });
}

TIniWriteBatch::TIniWriteBatch() {
    ++g_batchDepth;
}

TIniWriteBatch::~TIniWriteBatch() {
    if (--g_batchDepth > 0 || FCommitted)
        return;
    // Writes never stored are forgotten: the files keep what they hold.
    for (auto it = cache().begin(); it != cache().end();)
        it = it->Pending ? cache().erase(it) : std::next(it);
}

void TIniWriteBatch::Commit() {
    FCommitted = true;
    if (g_batchDepth > 1)
        return;
    QStringList pending;
    for (auto it = cache().cbegin(); it != cache().cend(); ++it)
        if (it->Pending)
            pending << it.key();
    std::exception_ptr failure;
    for (const QString& fileName : pending) {
        try {
            storeFile(fileName, cache()[fileName]);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

int IniFileRewrites() {
    return g_rewrites;
}

QString HostProgramFolder() {
    QString folder = g_folderOverride.isEmpty() ? QCoreApplication::applicationDirPath() : g_folderOverride;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

void SetHostProgramFolderOverride(const QString& folder) {
    g_folderOverride = folder;
}

#include "IniFiles.h"

#include "Encoding.h"
#include "SysUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

QString g_folderOverride;

// The lines of the file as they are stored: a line that no write touches is written back byte for
// byte, whatever its bytes and line end; only written lines go through code page 936.
class TLines {
public:
    explicit TLines(const QString& fileName) {
        QFile f(fileName);
        if (!f.open(QIODevice::ReadOnly))
            return;
        const QByteArray bytes = f.readAll();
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
            Text << FromAnsi(raw);
            FRaw << raw;
            FEnd << end;
            from = next;
        }
    }

    // The decoded lines, for finding sections and keys.
    QStringList Text;

    qsizetype Size() const { return Text.size(); }
    void Replace(qsizetype i, const QString& text) {
        Text[i] = text;
        FRaw[i] = ToAnsi(text);
    }
    void Insert(qsizetype i, const QString& text) {
        if (i == Size() && i > 0 && FEnd.last().isEmpty())
            FEnd.last() = "\r\n";
        Text.insert(i, text);
        FRaw.insert(i, ToAnsi(text));
        FEnd.insert(i, "\r\n");
    }
    void Append(const QString& text) { Insert(Size(), text); }
    void Remove(qsizetype i, qsizetype n) {
        Text.remove(i, n);
        FRaw.remove(i, n);
        FEnd.remove(i, n);
    }

    void Save(const QString& fileName) const {
        QSaveFile f(fileName);
        if (!f.open(QIODevice::WriteOnly))
            throw Exception(QStringLiteral("无法写入文件 %1: %2").arg(fileName, f.errorString()));
        QByteArray bytes;
        for (qsizetype i = 0; i < Size(); ++i)
            bytes += FRaw[i] + FEnd[i];
        f.write(bytes);
        if (!f.commit())
            throw Exception(QStringLiteral("无法写入文件 %1: %2").arg(fileName, f.errorString()));
    }

private:
    QList<QByteArray> FRaw;
    QList<QByteArray> FEnd;
};

// "[name]" -> name; empty optional when the line is no section header.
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

// Index range [first, end) of the section's body lines; first = -1 when there is no such section.
void findSection(const QStringList& lines, const QString& section, int& header, int& end) {
    header = -1;
    end = lines.size();
    for (int i = 0; i < lines.size(); ++i) {
        QString name;
        if (!sectionName(lines[i], name))
            continue;
        if (header >= 0) {
            end = i;
            return;
        }
        if (same(name, section))
            header = i;
    }
}

int findKey(const QStringList& lines, int header, int end, const QString& key) {
    for (int i = header + 1; i < end; ++i) {
        QString k, v;
        if (keyValue(lines[i], k, v) && same(k, key))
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
    const QStringList lines = TLines(FFileName).Text;
    int header, end;
    findSection(lines, section, header, end);
    if (header < 0)
        return def;
    const int i = findKey(lines, header, end, key);
    if (i < 0)
        return def;
    QString k, v;
    keyValue(lines[i], k, v);
    return v;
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
    TLines lines(FFileName);
    int first, end;
    findSection(lines.Text, section, first, end);
    if (first < 0) {
        lines.Append(header);
        lines.Append(line);
    } else {
        const int i = findKey(lines.Text, first, end, key);
        if (i >= 0) {
            // The key keeps the spelling it has in the file.
            QString k, v;
            keyValue(lines.Text[i], k, v);
            lines.Replace(i, k + QLatin1Char('=') + value);
        } else {
            int at = end;
            while (at > first + 1 && lines.Text[at - 1].trimmed().isEmpty())
                --at;
            lines.Insert(at, line);
        }
    }
    lines.Save(FFileName);
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::SectionExists(const QString& section) const {
    int header, end;
    findSection(TLines(FFileName).Text, section, header, end);
    return header >= 0;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const {
    const QStringList lines = TLines(FFileName).Text;
    int header, end;
    findSection(lines, section, header, end);
    return header >= 0 && findKey(lines, header, end, key) >= 0;
}

QStringList TIniFile::ReadSection(const QString& section) const {
    const QStringList lines = TLines(FFileName).Text;
    int header, end;
    findSection(lines, section, header, end);
    QStringList keys;
    if (header < 0)
        return keys;
    for (int i = header + 1; i < end; ++i) {
        QString k, v;
        if (keyValue(lines[i], k, v))
            keys << k;
    }
    return keys;
}

void TIniFile::EraseSection(const QString& section) {
    TLines lines(FFileName);
    int header, end;
    findSection(lines.Text, section, header, end);
    if (header < 0)
        return;
    lines.Remove(header, end - header);
    lines.Save(FFileName);
}

void TIniFile::DeleteKey(const QString& section, const QString& key) {
    TLines lines(FFileName);
    int header, end;
    findSection(lines.Text, section, header, end);
    if (header < 0)
        return;
    const int i = findKey(lines.Text, header, end, key);
    if (i < 0)
        return;
    lines.Remove(i, 1);
    lines.Save(FFileName);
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

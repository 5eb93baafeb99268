#include "IniFiles.h"

#include "Encoding.h"
#include "SysUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

QString g_folderOverride;

QStringList readLines(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = FromAnsi(f.readAll());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void writeLines(const QString& fileName, const QStringList& lines) {
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("无法写入文件 %1: %2").arg(fileName, f.errorString()));
    QString text;
    for (const QString& l : lines) {
        text += l;
        text += QLatin1String("\r\n");
    }
    f.write(ToAnsi(text));
    if (!f.commit())
        throw Exception(QStringLiteral("无法写入文件 %1: %2").arg(fileName, f.errorString()));
}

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

} // namespace

TIniFile::TIniFile(QString fileName) : FFileName(std::move(fileName)) {}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    const QStringList lines = readLines(FFileName);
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
    QStringList lines = readLines(FFileName);
    int header, end;
    findSection(lines, section, header, end);
    const QString line = key + QLatin1Char('=') + value;
    if (header < 0) {
        lines << QLatin1Char('[') + section + QLatin1Char(']') << line;
    } else {
        const int i = findKey(lines, header, end, key);
        if (i >= 0) {
            // The key keeps the spelling it has in the file.
            QString k, v;
            keyValue(lines[i], k, v);
            lines[i] = k + QLatin1Char('=') + value;
        } else {
            int at = end;
            while (at > header + 1 && lines[at - 1].trimmed().isEmpty())
                --at;
            lines.insert(at, line);
        }
    }
    writeLines(FFileName, lines);
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::SectionExists(const QString& section) const {
    int header, end;
    findSection(readLines(FFileName), section, header, end);
    return header >= 0;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const {
    const QStringList lines = readLines(FFileName);
    int header, end;
    findSection(lines, section, header, end);
    return header >= 0 && findKey(lines, header, end, key) >= 0;
}

QStringList TIniFile::ReadSection(const QString& section) const {
    const QStringList lines = readLines(FFileName);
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
    QStringList lines = readLines(FFileName);
    int header, end;
    findSection(lines, section, header, end);
    if (header < 0)
        return;
    lines.remove(header, end - header);
    writeLines(FFileName, lines);
}

void TIniFile::DeleteKey(const QString& section, const QString& key) {
    QStringList lines = readLines(FFileName);
    int header, end;
    findSection(lines, section, header, end);
    if (header < 0)
        return;
    const int i = findKey(lines, header, end, key);
    if (i < 0)
        return;
    lines.removeAt(i);
    writeLines(FFileName, lines);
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

// The ini writer on any file and any section, key and value: the write is refused and the file
// stays byte for byte, or the key reads back as Windows reads a value (blanks around it and one
// pair of enclosing quotes removed) and no other key of the file reads otherwise than before.
// Input: three length bytes, the section, key and value in UTF-8 by those lengths, then the file.
#include "Encoding.h"
#include "IniFiles.h"
#include "SysUtils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "IniFuzz: %s\n", what);
        std::abort();
    }
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Section and key names the file may hold: a few of each, enough to see a key vanish or change.
void namesIn(const QByteArray& bytes, QStringList& sections, QStringList& keys) {
    for (const QByteArray& raw : bytes.split('\n')) {
        const QString line = FromAnsi(raw);
        const qsizetype open = line.indexOf(QLatin1Char('['));
        const qsizetype close = line.indexOf(QLatin1Char(']'));
        if (open >= 0 && close > open && sections.size() < 4)
            sections << line.mid(open + 1, close - open - 1).trimmed();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && keys.size() < 8)
            keys << line.left(eq).trimmed();
    }
}

QString windowsValue(const QString& value) {
    QString v = value.trimmed();
    if (v.size() >= 2 && ((v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"'))) ||
                          (v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))))
        v = v.mid(1, v.size() - 2);
    return v;
}

bool same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // In memory where there is such a folder: every run writes the file.
    static QTemporaryDir dir(
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/inifuzz-XXXXXX") : QString());
    static const QString path = dir.filePath(QStringLiteral("fuzz.ini"));
    if (size < 3)
        return 0;
    const size_t lengths[3] = {data[0] % 32u, data[1] % 32u, data[2] % 64u};
    size_t at = 3;
    QString parts[3];
    for (int i = 0; i < 3; ++i) {
        const size_t n = std::min(lengths[i], size - at);
        parts[i] = QString::fromUtf8(reinterpret_cast<const char*>(data + at), qsizetype(n));
        at += n;
    }
    const QString &section = parts[0], &key = parts[1], &value = parts[2];
    const QByteArray before(reinterpret_cast<const char*>(data + at), qsizetype(size - at));
    {
        QFile f(path);
        check(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(before) == before.size(),
              "cannot write the file");
    }

    QStringList sections, keys;
    namesIn(before, sections, keys);
    sections << section;
    keys << key;
    const QString missing = QStringLiteral("\x01missing");
    TIniFile ini(path);
    QStringList values;
    for (const QString& s : sections)
        for (const QString& k : keys)
            values << ini.ReadString(s, k, missing);

    try {
        ini.WriteString(section, key, value);
    } catch (const Exception&) {
        check(fileBytes(path) == before, "a refused write changed the file");
        return 0;
    }
    check(ini.ReadString(section, key, missing) == windowsValue(value), "the written key does not read back");
    int i = 0;
    for (const QString& s : sections)
        for (const QString& k : keys) {
            const QString now = ini.ReadString(s, k, missing);
            if (!(same(s, section) && same(k, key)) && now != values[i]) {
                std::fprintf(stderr, "[%s] %s: '%s' became '%s'\n", s.toUtf8().constData(),
                             k.toUtf8().constData(), values[i].toUtf8().constData(),
                             now.toUtf8().constData());
                check(false, "another key changed");
            }
            ++i;
        }
    return 0;
}

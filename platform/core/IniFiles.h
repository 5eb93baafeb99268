#pragma once
// Ini files with Windows profile semantics: sections and keys found without regard to case, values
// taken as they stand (blanks around them trimmed, one pair of enclosing quotes removed), the default
// for a missing file, section or key, and the file itself in code page 936. One parse is kept per
// file and read again when the file changed; a write that changes the file rewrites it at once (or
// when the enclosing TIniWriteBatch commits), keeping every other line byte for byte. A write whose
// section or key would not be found again (a line break, a key with "=", a line that reads as a
// section header, a character code page 936 lacks) raises Exception and leaves the file as it was.

#include <QString>
#include <QStringList>

class TIniFile {
public:
    explicit TIniFile(QString fileName);
    const QString& FileName() const { return FFileName; }

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    int ReadInteger(const QString& section, const QString& key, int def) const;
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    QStringList ReadSection(const QString& section) const; // the key names
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);

private:
    QString FFileName;
};

// While one lives, ini writes are held back; Commit() stores each changed file in one rewrite and
// raises the first failure. Writes not committed are dropped, and reads see the file again.
class TIniWriteBatch {
public:
    TIniWriteBatch();
    ~TIniWriteBatch();
    TIniWriteBatch(const TIniWriteBatch&) = delete;
    TIniWriteBatch& operator=(const TIniWriteBatch&) = delete;
    void Commit();

private:
    bool FCommitted = false;
};

// How many times an ini file has been rewritten in this process.
int IniFileRewrites();

// The folder of the host program's executable, with a trailing "/". Tests may point it elsewhere.
QString HostProgramFolder();
void SetHostProgramFolderOverride(const QString& folder); // empty: back to the executable's folder

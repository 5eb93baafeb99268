/*
 * Checks the platform's conversion, encoding, INI-file and shared-memory helpers against fixed
 * tables of inputs and expected outputs. The conversion tests run TryStrToInt64, TryStrToFloat,
 * FloatToStr and FormatFloat over case arrays and stream the offending input with each mismatch.
 * The INI tests write through TIniFile into a QTemporaryDir and compare the raw bytes on disk, so
 * they pin both what a read returns and exactly how each write changes the file. The file-mapping
 * test creates a named mapping, opens it again by name and checks which access each handle grants.
 */
#include "Encoding.h"
#include "FileMapping.h"
#include "IniFiles.h"
#include "SysUtils.h"

#include <QFile>
#include <QTemporaryDir>
#include <clocale>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

// Leading blanks are skipped but trailing ones fail, a sign or a "$" or "0x" prefix is read ("$1F"
// is 1*16+15 = 31), full-width digits fail, and a value one past the qint64 maximum fails instead
// of wrapping, while the minimum itself parses.
TEST(Conversions, IntegersFollowValRules) {
    // One row: the input text, whether parsing must succeed, and the value expected when it does.
    struct Case {
        const char* text;
        bool ok;
        qint64 value;
    } cases[] = {
        {"12", true, 12},
        {" 12", true, 12},
        {"12 ", false, 0},
        {"-7", true, -7},
        {"+7", true, 7},
        {"$1F", true, 31},
        {"0x10", true, 16},
        {"", false, 0},
        {"   ", false, 0},
        {"1.5", false, 0},
        {"9223372036854775807", true, 9223372036854775807LL},
        {"9223372036854775808", false, 0},
        {"-9223372036854775808", true, qint64(0x8000000000000000ULL)},
        {"１２", false, 0},
    };
    // The value is compared only for cases expected to succeed; the streamed text names the input
    // in any failure message.
    for (const Case& c : cases) {
        qint64 v = 0;
        EXPECT_EQ(TryStrToInt64(QString::fromUtf8(c.text), v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    // StrToInt throws EConvertError on unreadable text, while StrToIntDef returns the given
    // default instead.
    EXPECT_THROW(StrToInt(QStringLiteral("abc")), EConvertError);
    EXPECT_EQ(StrToIntDef(QStringLiteral("x"), -1), -1);
}

// Under the comma locale, TryStrToFloat still takes only the dot, accepts blanks on both sides, a
// missing integer or fraction part and an exponent, and rejects "1,5", "nan", hex and a bare "e".
TEST(Conversions, FloatsUseTheDotWhateverTheLocale) {
    // The set-up script generates this locale; its decimal separator is ",".
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    // One row: the input text, whether parsing must succeed, and the double expected when it does.
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {{"1.5", true, 1.5},  {" 2.25 ", true, 2.25}, {"-.5", true, -0.5}, {"3.", true, 3.0},
                 {"1e3", true, 1000}, {"1,5", false, 0},      {"", false, 0},      {"nan", false, 0},
                 {"0x10", false, 0},  {"1e", false, 0}};
    for (const Case& c : cases) {
        double v = 0;
        EXPECT_EQ(TryStrToFloat(QString::fromUtf8(c.text), v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
    // FloatToStr writes up to 15 significant digits (1/3 gives 0.333333333333333), drops trailing
    // zeros, and uses an upper-case E with no plus sign or padding for 1e20 and 1e-5 while 0.0001
    // stays plain.
    EXPECT_EQ(FloatToStr(0.1), QStringLiteral("0.1"));
    EXPECT_EQ(FloatToStr(1.0 / 3), QStringLiteral("0.333333333333333"));
    EXPECT_EQ(FloatToStr(-12.5), QStringLiteral("-12.5"));
    EXPECT_EQ(FloatToStr(100), QStringLiteral("100"));
    EXPECT_EQ(FloatToStr(1e20), QStringLiteral("1E20"));
    EXPECT_EQ(FloatToStr(0.00001), QStringLiteral("1E-5"));
    EXPECT_EQ(FloatToStr(0.0001), QStringLiteral("0.0001"));
    EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), 1234.5), QStringLiteral("1234.50"));
    // Restores the C locale so the comma separator does not carry over into later tests.
    std::setlocale(LC_ALL, "C");
}

// "0" forces a digit and "#" shows one only when needed, so 0 under "#.##%" is just "%"; a
// trailing "%" is copied as text without scaling (17 gives "17%"); halves round away from zero on
// the decimal value, so 1.005 gives 1.01 although its double lies just below; a result rounding to
// zero loses its sign (-0.001 gives "0.00"); infinities and NaN print as INF, -INF and NAN.
TEST(Conversions, FormatFloatMasks) {
    struct Case {
        const char* mask;
        double value;
        const char* expected;
    } cases[] = {
        {"0.00", 2.345, "2.35"},
        {"0.00", -2.345, "-2.35"},
        {"0.00", 1.005, "1.01"},
        {"0.00", 0, "0.00"},
        {"0.00", -0.001, "0.00"},
        {"0.00", 99.995, "100.00"},
        {"0.0000", 1.23456, "1.2346"},
        {"0.0000", 12, "12.0000"},
        {"#.##%", 17, "17%"}, // a rate already in percent
        {"#.##%", 13.456, "13.46%"},
        {"#.##%", 0.5, ".5%"},
        {"#.##%", 0, "%"},
        {"0.##%", 0, "0%"},
        {"0.##", 12, "12"},
        {"0.##", 1.5, "1.5"},
        {"0.000000", 2.5, "2.500000"},
        {"0.00", std::numeric_limits<double>::infinity(), "INF"},
        {"0.00", -std::numeric_limits<double>::infinity(), "-INF"},
        {"0.00", std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {"0.", 2.5, "3"},
        {"0.", -2.5, "-3"},
        {"0.000", 1.0005, "1.001"},
        {"0.00", 123456789.125, "123456789.13"},
        {"0.00", 1e-20, "0.00"},
    };
    // Each mismatch is reported with its mask and value.
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloat(QString::fromLatin1(c.mask), c.value), QString::fromLatin1(c.expected))
            << c.mask << " " << c.value;
}

// What FormatFloat wrote before it was made faster, on carries, the ends of the range and every mask shape.
TEST(Conversions, FormatFloatKeepsItsOutput) {
    // Covers carries through every digit (999999.995 becomes 1000000.00), large values printed in
    // full (1e16 with all its zeros), values just under and at a rounding half (0.4999999 gives
    // "0", 0.00005 gives "0.0001"), and "#" masks where every digit disappears (0.004 under "#.##"
    // gives an empty string).
    struct Case {
        const char* mask;
        double value;
        const char* expected;
    } cases[] = {
        {"0.00", 9.995, "10.00"},
        {"0.00", 999999.995, "1000000.00"},
        {"0.00", 0.995, "1.00"},
        {"0.0", 0.95, "1.0"},
        {"0.", 0.5, "1"},
        {"0.", 0.4999999, "0"},
        {"#.##", 0.004, ""},
        {"#.##", -0.006, "-.01"},
        {"0.##", 0.0049, "0"},
        {"0.##", -0.005, "-0.01"},
        {"0.00", 1e15, "1000000000000000.00"},
        {"0.00", 1e16, "10000000000000000.00"},
        {"0.", 1e20, "100000000000000000000"},
        {"0.0000", 1.23456789012345e-7, "0.0000"},
        {"0.0000", 0.00005, "0.0001"},
        {"0.0000", -0.00005, "-0.0001"},
        {"0.0000", 0.00004999, "0.0000"},
        {"0.######", 0.1, "0.1"},
        {"0.######", 0.3, "0.3"},
        {"0.00", 0.015, "0.02"},
        {"0.00", 2.675, "2.68"},
        {"00.00", 1.5, "01.50"},
        {"000.", 0, "000"},
        {".00", 0.25, ".25"},
        {"0.0#", 1.456, "1.46"},
        {"0.0#", 1.4, "1.4"},
        {"0.00", -0.0, "0.00"},
        {"0.00", 3.14159265358979, "3.14"},
        {"0.0000", 1234567.891234567, "1234567.8912"},
        {"0.00%", -12.5, "-12.50%"},
        {"0.00", 0.1 + 0.2, "0.30"},
    };
    // Each mismatch is reported with its mask and value.
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloat(QString::fromLatin1(c.mask), c.value), QString::fromLatin1(c.expected))
            << c.mask << " " << c.value;
    // 1e300 must print as a 1 followed by 300 zeros and ".00"; the double is not exactly 10^300,
    // so this pins that the digits come from its decimal form and not from its exact binary
    // expansion.
    EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), 1e300),
              QString(301, QLatin1Char('0')).replace(0, 1, QStringLiteral("1")) + QStringLiteral(".00"));
}

// AnsiLength must equal the byte count of the code page 936 text ToAnsi produces, checked on
// ASCII, CJK characters, a currency sign with a digit and the empty string.
TEST(Encoding, AnsiLengthCountsCodePage936Bytes) {
    for (const QString& text :
         {QStringLiteral("ab"), QString::fromUtf8("代配单"), QString::fromUtf8("€5"), QString()})
        EXPECT_EQ(AnsiLength(text), ToAnsi(text).size()) << text.toStdString();
}

// Trim strips blanks, tabs and line ends from both ends and keeps the blank between words.
TEST(Conversions, TrimRemovesControlCharacters) {
    EXPECT_EQ(Trim(QStringLiteral("\t a b \r\n")), QStringLiteral("a b"));
    EXPECT_EQ(Trim(QString::fromUtf8("　中")), QString::fromUtf8("　中")); // full-width blank is kept
}

// Windows profile rules: a missing file or key gives the default, section and key names match
// without regard to case, a trailing blank in a value does not come back, and key text is stored
// as code page 936 bytes.
TEST(IniFile, WindowsProfileSemanticsInCodePage936) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quorinpos.ini"));
    // The file does not exist yet, so the first read must fall back to the default.
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("def")),
              QStringLiteral("def"));

    const QString key = QString::fromUtf8("商品编码|宽度");
    // A key holding CJK characters and "|" checks that such names survive as keys.
    ini.WriteString(QStringLiteral("Subdist2Input"), key, QStringLiteral("1,120"));
    ini.WriteString(QStringLiteral("ColorOption"), QStringLiteral("colorstyle"), QStringLiteral("1"));
    // The lower-case section name must join the existing [Subdist2Input] section; the byte count
    // below proves no second header was written.
    ini.WriteString(QStringLiteral("subdist2input"), QStringLiteral("Other"), QString::fromUtf8("值 "));

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.contains(ToAnsi(key))) << "the file is in code page 936";
    EXPECT_EQ(bytes.count("[Subdist2Input]"), 1) << "sections are found without regard to case";

    EXPECT_EQ(ini.ReadString(QStringLiteral("SUBDIST2INPUT"), key, QString()), QStringLiteral("1,120"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Subdist2Input"), QStringLiteral("OTHER"), QString()),
              QString::fromUtf8("值"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("coloroption"), QStringLiteral("ColorStyle"), 0), 1);
    // ReadSection lists keys in file order, in the spelling they were first written with.
    EXPECT_EQ(ini.ReadSection(QStringLiteral("Subdist2Input")), QStringList({key, QStringLiteral("Other")}));

    // toUpper leaves these CJK characters unchanged, so this checks replacement under an equal
    // name; replacement under a different case is checked with "other" below.
    ini.WriteString(QStringLiteral("Subdist2Input"), key.toUpper(), QStringLiteral("0,80"));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("Subdist2Input")).size(), 2) << "an existing key is replaced";
    EXPECT_EQ(ini.ReadString(QStringLiteral("Subdist2Input"), key, QString()), QStringLiteral("0,80"));
    // Rewriting "Other" as "other" through an upper-case section name changes the value but keeps
    // the key's first spelling.
    ini.WriteString(QStringLiteral("SUBDIST2INPUT"), QStringLiteral("other"), QStringLiteral("2"));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("Subdist2Input")), QStringList({key, QStringLiteral("Other")}))
        << "a rewritten key keeps its spelling";
}

namespace {

// Gives an empty array when the file cannot be opened, so a missing file compares equal to empty
// contents.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE needs a void function; a failed open returns from this helper only, and the calling
// test goes on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// Each refused write would yield a line that reads back differently: a key shaped like a section
// header, holding "=", starting with ";" or a blank, a line break in any part, a section name with
// "]" or a leading blank, or a character outside code page 936. Each must throw and leave the file
// untouched.
TEST(IniFile, RefusesWhatWouldNotReadBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quorinpos.ini"));
    TIniFile ini(path);
    ini.WriteString(QStringLiteral("S"), QStringLiteral("before"), QStringLiteral("1"));
    ini.WriteString(QStringLiteral("S"), QStringLiteral("after"), QStringLiteral("2"));
    // The bytes before any refused write; every refusal is compared against them.
    const QByteArray original = fileBytes(path);

    struct TCase {
        QString Section, Key, Value;
    };
    const TCase refused[] = {
        {QStringLiteral("S"), QStringLiteral("[k"), QStringLiteral("a]")},
        {QStringLiteral("S"), QStringLiteral("[k]"), QStringLiteral("1")},
        {QStringLiteral("S"), QStringLiteral("a=b"), QStringLiteral("1")},
        {QStringLiteral("S"), QStringLiteral(";k"), QStringLiteral("1")},
        {QStringLiteral("S"), QStringLiteral(" k"), QStringLiteral("1")},
        {QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("1\r\n[T]\r\nx=1")},
        {QStringLiteral("S"), QStringLiteral("k\nafter"), QStringLiteral("3")},
        {QStringLiteral("S"), QString::fromUtf8("键😀"), QStringLiteral("1")},
        {QStringLiteral("S"), QStringLiteral("k"), QString::fromUtf8("值😀")},
        {QStringLiteral("S]x"), QStringLiteral("k"), QStringLiteral("1")},
        {QStringLiteral("S\n"), QStringLiteral("k"), QStringLiteral("1")},
        {QStringLiteral(" S"), QStringLiteral("k"), QStringLiteral("1")},
    };
    // Both the throw and the unchanged bytes are checked per case, so a write that throws after
    // saving part of its line still fails the test.
    for (const TCase& c : refused) {
        EXPECT_THROW(ini.WriteString(c.Section, c.Key, c.Value), Exception) << c.Key.toStdString();
        EXPECT_EQ(fileBytes(path), original) << c.Key.toStdString();
    }
    // The refused "k\nafter" key neither altered the real "after" key nor added any key.
    EXPECT_EQ(ini.ReadSection(QStringLiteral("S")), QStringList({"before", "after"}));

    // A value may end in "]" or hold "=" when the key keeps the line a key line.
    ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("a=[b]"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QString()), QStringLiteral("a=[b]"));
    // Reading "after" shows the value with "=" and "]" did not disturb the line that follows it.
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("after"), QString()), QStringLiteral("2"));
}

// Writes rewrite only the lines they change: unreadable bytes, LF endings and comments elsewhere
// stay byte for byte, new lines end in CRLF, and a final line without an end gets one before
// anything is appended after it.
TEST(IniFile, LinesNotWrittenKeepTheirBytes) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quorinpos.ini"));
    // UTF-8 and stray bytes that code page 936 cannot read, LF and CRLF line ends, no end at the end.
    const QByteArray other = "[Other]\nname=\xe5\x80\xbc\n; \xff\xfe comment\r\n\x80\x80 = x\n";
    const QByteArray mine = "[Mine]\r\nk=1\r\n";
    const QByteArray tail = "[Tail]\nz=\xe5\x80\xbc";
    writeFile(path, other + mine + tail);

    TIniFile ini(path);
    // Writing "K" updates the existing "k" line in place, keeping its lower-case spelling and CRLF
    // ending.
    ini.WriteString(QStringLiteral("Mine"), QStringLiteral("K"), QString::fromUtf8("二"));
    EXPECT_EQ(fileBytes(path), other + "[Mine]\r\nk=" + ToAnsi(QString::fromUtf8("二")) + "\r\n" + tail);
    // A new key goes at the end of its own section, before [Tail], not at the end of the file.
    ini.WriteString(QStringLiteral("Mine"), QStringLiteral("new"), QStringLiteral("3"));
    EXPECT_EQ(fileBytes(path),
              other + "[Mine]\r\nk=" + ToAnsi(QString::fromUtf8("二")) + "\r\nnew=3\r\n" + tail);
    // [Tail] ends without a line end, so appending "y" first adds CRLF; the new [New] section is
    // then added at the very end.
    ini.WriteString(QStringLiteral("Tail"), QStringLiteral("y"), QStringLiteral("4"));
    ini.WriteString(QStringLiteral("New"), QStringLiteral("n"), QStringLiteral("5"));
    EXPECT_EQ(fileBytes(path), other + "[Mine]\r\nk=" + ToAnsi(QString::fromUtf8("二")) + "\r\nnew=3\r\n" +
                                   tail + "\r\ny=4\r\n[New]\r\nn=5\r\n");
    EXPECT_EQ(ini.ReadString(QStringLiteral("Mine"), QStringLiteral("k"), QString()),
              QString::fromUtf8("二"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Tail"), QStringLiteral("y"), QString()), QStringLiteral("4"));

    // Deleting a key and erasing a section remove their lines entirely, while the CRLF added after
    // [Tail]'s last line stays.
    ini.DeleteKey(QStringLiteral("Mine"), QStringLiteral("new"));
    ini.EraseSection(QStringLiteral("New"));
    EXPECT_EQ(fileBytes(path),
              other + "[Mine]\r\nk=" + ToAnsi(QString::fromUtf8("二")) + "\r\n" + tail + "\r\ny=4\r\n");
}

// A TIniWriteBatch, created with no reference to any file, holds the writes made while it exists:
// later reads see them, but the disk changes only on Commit, in one rewrite whose bytes equal
// those of the same writes made one at a time; a batch destroyed uncommitted discards them.
TEST(IniFile, ABatchStoresWhatItsWritesChangeInOneRewriteAsSingleWritesWould) {
    QTemporaryDir dir;
    const QByteArray original = "; head\n[Mine]\r\nk=1\r\nsame=2\r\n[Tail]\nz=\xe5\x80\xbc";
    const QString batched = dir.filePath(QStringLiteral("batched.ini"));
    const QString single = dir.filePath(QStringLiteral("single.ini"));
    writeFile(batched, original);
    writeFile(single, original);
    // Covers an in-place change, a write of an unchanged value, an append to an unterminated
    // section, a new section and a deletion.
    const auto writeAll = [](TIniFile& ini) {
        ini.WriteString(QStringLiteral("Mine"), QStringLiteral("K"), QString::fromUtf8("二"));
        ini.WriteString(QStringLiteral("Mine"), QStringLiteral("same"), QStringLiteral("2"));
        ini.WriteString(QStringLiteral("Tail"), QStringLiteral("y"), QStringLiteral("4"));
        ini.WriteString(QStringLiteral("New"), QStringLiteral("n"), QStringLiteral("5"));
        ini.DeleteKey(QStringLiteral("Mine"), QStringLiteral("same"));
    };
    TIniFile singleIni(single);
    writeAll(singleIni);

    TIniFile ini(batched);
    {
        // Goes out of scope without Commit; reads during its life still see the pending value.
        TIniWriteBatch dropped;
        writeAll(ini);
        EXPECT_EQ(ini.ReadString(QStringLiteral("New"), QStringLiteral("n"), QString()), QStringLiteral("5"));
    }
    EXPECT_EQ(fileBytes(batched), original);
    EXPECT_EQ(ini.ReadString(QStringLiteral("New"), QStringLiteral("n"), QStringLiteral("-")),
              QStringLiteral("-"))
        << "writes never committed are forgotten";

    // IniFileRewrites is a running count, so only the difference across the commit is checked.
    const int rewrites = IniFileRewrites();
    TIniWriteBatch batch;
    writeAll(ini);
    EXPECT_EQ(fileBytes(batched), original) << "nothing is stored before the commit";
    batch.Commit();
    EXPECT_EQ(IniFileRewrites() - rewrites, 1);
    EXPECT_EQ(fileBytes(batched), fileBytes(single));

    // Rewriting the value "k" already holds inside a batch must leave the rewrite count where it
    // was.
    TIniWriteBatch unchanged;
    ini.WriteString(QStringLiteral("Mine"), QStringLiteral("k"), QString::fromUtf8("二"));
    unchanged.Commit();
    EXPECT_EQ(IniFileRewrites() - rewrites, 1) << "a write that changes nothing stores nothing";
}

// TIniFile must notice each outside rewrite of the file between reads, and once the file is
// removed a read gives the default again.
TEST(IniFile, ReadsSeeTheFileAsItIsNow) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quorinpos.ini"));
    TIniFile ini(path);
    for (const char* value : {"1", "2", "3"}) {
        // Same size, same moment: only the bytes tell the files apart.
        writeFile(path, QByteArray("[S]\r\nk=") + value + "\r\n");
        EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QString()), QLatin1String(value));
    }
    QFile::remove(path);
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("def")),
              QStringLiteral("def"));
}

// An override makes HostProgramFolder return that folder with "/" appended; an empty override
// restores the normal folder, which also ends in "/".
TEST(IniFile, HostProgramFolderOverride) {
    QTemporaryDir dir;
    SetHostProgramFolderOverride(dir.path());
    EXPECT_EQ(HostProgramFolder(), dir.path() + QLatin1Char('/'));
    SetHostProgramFolderOverride(QString());
    EXPECT_TRUE(HostProgramFolder().endsWith(QLatin1Char('/')));
}

// Opening an unknown name gives 0; after creation a second handle maps the same bytes, and a
// FILE_MAP_READ handle allows only read views.
TEST(FileMapping, OpensOnlyAnExistingMapping) {
    const QString name = QStringLiteral("SubdistTestMapping");
    // Removes any mapping left under this name so the first open finds none.
    UnlinkFileMapping(name);
    EXPECT_EQ(OpenFileMappingA(FILE_MAP_WRITE, false, name), 0);

    const HANDLE created = CreateFileMappingA(name, 16);
    ASSERT_NE(created, 0);
    void* hostView = MapViewOfFile(created, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    ASSERT_NE(hostView, nullptr);
    // The bytes include a zero, and the check below compares all four by length instead of
    // stopping there.
    std::memcpy(hostView, "AB\0Z", 4);

    const HANDLE opened = OpenFileMappingA(FILE_MAP_WRITE, false, name);
    ASSERT_NE(opened, 0);
    auto* view = static_cast<const char*>(MapViewOfFile(opened, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(QByteArray(view, 4), QByteArray("AB\0Z", 4));
    EXPECT_TRUE(UnmapViewOfFile(view));
    EXPECT_FALSE(UnmapViewOfFile(view)) << "a view is unmapped once";
    EXPECT_TRUE(CloseHandle(opened));

    const HANDLE readOnly = OpenFileMappingA(FILE_MAP_READ, false, name);
    ASSERT_NE(readOnly, 0);
    EXPECT_EQ(MapViewOfFile(readOnly, FILE_MAP_ALL_ACCESS, 0, 0, 0), nullptr)
        << "a read-only handle gives no writable view";
    const void* readView = MapViewOfFile(readOnly, FILE_MAP_READ, 0, 0, 0);
    EXPECT_NE(readView, nullptr);
    UnmapViewOfFile(readView);
    CloseHandle(readOnly);

    // The creator's view and handle are released last, and the name is unlinked so no mapping
    // outlives the test.
    UnmapViewOfFile(hostView);
    CloseHandle(created);
    UnlinkFileMapping(name);
}

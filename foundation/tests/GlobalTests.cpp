/*
 * Unit tests for the shared helpers: number padding and parsing, comma-separated fields, month
 * lists and per-month SQL table expansion, SQL dialect keywords and literals, the ini file folder
 * rule, and the error-list box. Most tests only compare returned values. The error-list test also
 * uses TModalDriver to answer and record the message box it opens. The locale test and the ini
 * test change process-wide state, and each restores it at its end so later tests see the defaults.
 */
#include "global.h"

#include "IniFiles.h"
#include "ModalDriver.h"
#include "SysUtils.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <clocale>
#include <gtest/gtest.h>

TEST(Global, ZeroPadAndTextTests) {
    // The first argument is the width and the bool picks truncation. 123 padded to 10 gives seven
    // zeros in front; 12345 with width 3 keeps its last three digits only when the bool is true,
    // else stays whole.
    EXPECT_EQ(ZeroPad(10, false, 123), QStringLiteral("0000000123"));
    EXPECT_EQ(ZeroPad(3, true, 12345), QStringLiteral("345"));
    EXPECT_EQ(ZeroPad(3, false, 12345), QStringLiteral("12345"));
    // Blank-only text is not an integer, but leading spaces before digits are accepted.
    EXPECT_FALSE(IsIntegerStr(QStringLiteral("   ")));
    EXPECT_TRUE(IsIntegerStr(QStringLiteral(" 42")));
    // A month code needs exactly six characters, so the five-character "20241" fails.
    EXPECT_FALSE(IsMonthCode(QStringLiteral("20241")));
    EXPECT_TRUE(IsMonthCode(QStringLiteral("202412")));
    EXPECT_EQ(FormatDashedDate(QStringLiteral("20241231")), QStringLiteral("2024-12-31"));
    // A blank date formats to an empty string rather than to dashes.
    EXPECT_EQ(FormatDashedDate(QStringLiteral("  ")), QString());
    EXPECT_EQ(IfThenStr(true, QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("a"));
    EXPECT_EQ(IfThenInt(false, 1, 2), 2);
}

TEST(Global, NumbersUnderANonCLocale) {
    // The test needs the German locale installed and stops here if it is missing. In that locale
    // the comma is the decimal separator.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    // Parsing and formatting keep the dot whatever the C locale says, and a comma is rejected.
    EXPECT_TRUE(IsFloatStr(QStringLiteral("1.5")));
    EXPECT_FALSE(IsFloatStr(QStringLiteral("1,5")));
    EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), 0.5), QStringLiteral("0.50"));
    // The locale is process-wide, so it is reset for the tests that follow.
    std::setlocale(LC_ALL, "C");
}

TEST(Global, FieldsAndLists) {
    // Fields are counted from 1, so field 2 of "a,b,c" is "b".
    EXPECT_EQ(GetField(QStringLiteral("a,b,c"), QLatin1Char(','), 2), QStringLiteral("b"));
    // A string with no separator yields nothing even for field 1, and a field past the end also
    // yields an empty string.
    EXPECT_EQ(GetField(QStringLiteral("abc"), QLatin1Char(','), 1), QString());
    EXPECT_EQ(GetField(QStringLiteral("a,b"), QLatin1Char(','), 3), QString());
    EXPECT_EQ(CountFields(QStringLiteral("a,b"), QStringLiteral(",")), 2);
    // An empty string has zero fields, not one.
    EXPECT_EQ(CountFields(QString(), QStringLiteral(",")), 0);
    QStringList list;
    // Entries are trimmed, so " b" becomes "b". An empty entry between two separators makes the
    // split return false.
    EXPECT_TRUE(SplitToList(QStringLiteral(","), QStringLiteral("a, b"), list));
    EXPECT_EQ(list, QStringList({"a", "b"}));
    EXPECT_FALSE(SplitToList(QStringLiteral(","), QStringLiteral("a,,b"), list));
}

TEST(Global, MonthListsAndMonthTables) {
    QStringList months;
    // The list is newest first and includes both ends. A start equal to the end gives one month;
    // 202311 to 202402 crosses the year, giving four months.
    BuildMonthList(QStringLiteral("202403"), QStringLiteral("202403"), months);
    EXPECT_EQ(months, QStringList({"202403"}));
    BuildMonthList(QStringLiteral("202311"), QStringLiteral("202402"), months);
    EXPECT_EQ(months, QStringList({"202402", "202401", "202312", "202311"}));
    // A start after the end leaves the list empty rather than throwing. A malformed month code
    // throws EConvertError instead.
    BuildMonthList(QStringLiteral("202405"), QStringLiteral("202402"), months);
    EXPECT_TRUE(months.isEmpty());
    EXPECT_THROW(BuildMonthList(QStringLiteral("2024x1"), QStringLiteral("202402"), months), EConvertError);

    // Every tb000000_ prefix is replaced by tbYYYYMM_ once per month, oldest month first. The
    // copies are joined by " Union All " when the last argument is false.
    const QString sql = ExpandMonthTables(QStringLiteral("select f_djh from tb000000_spgjzb"),
                                          QStringLiteral("202312"), QStringLiteral("202402"), false);
    EXPECT_EQ(sql,
              QStringLiteral("select f_djh from tb202312_spgjzb Union All select f_djh from tb202401_spgjzb"
                             " Union All select f_djh from tb202402_spgjzb"));
    // Every marker in one statement gets the same month. With true the copies are joined by "
    // Union ".
    EXPECT_EQ(ExpandMonthTables(QStringLiteral("a tb000000_x b tb000000_y"), QStringLiteral("202401"),
                                QStringLiteral("202402"), true),
              QStringLiteral("a tb202401_x b tb202401_y Union a tb202402_x b tb202402_y"));
    // A reversed month range yields an empty string.
    EXPECT_EQ(
        ExpandMonthTables(QStringLiteral("x"), QStringLiteral("202403"), QStringLiteral("202401"), false),
        QString());
}

TEST(Global, SqlDialectWords) {
    TDbDialect d;
    // DB2 sets atomic-block and statement-separator words and leaves Begin empty. An unknown kind
    // such as 7 keeps whatever the previous call set.
    SetSqlDialect(d, dkDb2);
    EXPECT_EQ(d.BeginAtomic, QStringLiteral(" BEGIN ATOMIC "));
    EXPECT_EQ(d.StmtSep, QStringLiteral(" ; "));
    EXPECT_EQ(d.Begin, QString());
    SetSqlDialect(d, 7); // unknown: unchanged
    EXPECT_EQ(d.EndIf, QStringLiteral(" END IF "));
    // Each known kind rewrites every keyword it sets, so switching from DB2 clears Then and
    // switching to Oracle clears Begin again.
    SetSqlDialect(d, dkSqlServer);
    EXPECT_EQ(d.Begin, QStringLiteral(" Begin "));
    EXPECT_EQ(d.End, QStringLiteral(" End "));
    EXPECT_EQ(d.Then, QString());
    SetSqlDialect(d, dkOracle);
    EXPECT_EQ(d.Begin, QString());
}

TEST(Global, SqlLiterals) {
    // Embedded single quotes are doubled, and an empty string becomes two quotes.
    EXPECT_EQ(QuotedStr(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
    EXPECT_EQ(QuotedStr(QString()), QStringLiteral("''"));
    // The number is trimmed and returned as written. Text that is not a number throws Exception,
    // which keeps it out of the SQL.
    EXPECT_EQ(SqlNumber(QStringLiteral(" 12.5"), QStringLiteral("数量")), QStringLiteral("12.5"));
    EXPECT_THROW(SqlNumber(QStringLiteral("1; drop table x"), QStringLiteral("数量")), Exception);
    // Blanks that only a Unicode-aware trim removes do not reach the SQL.
    EXPECT_EQ(SqlNumber(QString::fromUtf8("\u00A05\u3000"), QStringLiteral("数量")), QStringLiteral("5"));
    // Tabs and line breaks are trimmed too, and exponent notation passes unchanged.
    EXPECT_EQ(SqlNumber(QStringLiteral("\t-1e3\r\n"), QStringLiteral("数量")), QStringLiteral("-1e3"));
}

TEST(Global, IniFolderRule) {
    QTemporaryDir hostDir, otherDir;
    // The override makes the ini helpers treat the temporary folder as the program folder, so the
    // file appears there.
    SetHostProgramFolderOverride(hostDir.path());
    // The section and key are non-ASCII and the key holds a '|', and the value contains a comma;
    // the read below must return it unchanged.
    IniWriteString(IniFileName, QString::fromUtf8("区段"), QString::fromUtf8("商品|编码"),
                   QStringLiteral("1,80"));
    EXPECT_TRUE(QFile::exists(hostDir.filePath(IniFileName)));
    EXPECT_EQ(IniReadString(IniFileName, QString::fromUtf8("区段"), QString::fromUtf8("商品|编码"), QString(),
                            QStringLiteral("\\")),
              QStringLiteral("1,80"));
    // A missing section and key give back the supplied default.
    EXPECT_EQ(IniReadString(IniFileName, QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("def")),
              QStringLiteral("def"));

    // A folder of its own is used as given, nothing inserted before the file name.
    const QString folder = otherDir.path() + QStringLiteral("/sub_");
    IniWriteString(IniFileName, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("V"), folder);
    EXPECT_TRUE(QFile::exists(folder + IniFileName));
    // The override is cleared so later tests use the real program folder again.
    SetHostProgramFolderOverride(QString());
}

TEST(Global, ShowErrorList) {
    // Each case pairs a list value with the text ShowErrorList must return.
    struct Case {
        QVariant list;
        QString text;
    } cases[] = {
        {QStringList{"a", "b"}, QStringLiteral("a\r\nb")},
        {QStringList{}, QString()},
        {QVariant(QStringLiteral("plain")), QStringLiteral("未知错误！")},
        {QVariantList{QStringLiteral("a"), QVariantList{}}, QStringLiteral("a\r\n未知错误！")},
        {QVariantList{QStringLiteral("a"), 12}, QStringLiteral("a\r\n12")},
        {QVariant(), QStringLiteral("未知错误！")},
    };
    // With handle 0 only the returned text is compared. A string list joins with CRLF and an empty
    // one gives empty text. A value that is not a list, or a nested empty list, becomes the
    // unknown-error text, and a number inside a list is converted to text.
    for (const Case& c : cases)
        EXPECT_EQ(ShowErrorList(0, c.list), c.text) << c.list.typeName();

    // A title, when given, becomes the first line of the text.
    EXPECT_EQ(ShowErrorList(0, QStringList{"x"}, QStringLiteral("标题")), QStringLiteral("标题\r\nx"));

    // With a real window handle a modal box opens. The driver accepts it and records its caption,
    // text, icon and buttons.
    QWidget owner;
    TModalDriver driver;
    driver.Then(TModalDriver::Accept());
    ShowErrorList(WindowHandle(&owner), QStringList{"a", "b"});
    ASSERT_EQ(driver.Count(), 1);
    EXPECT_EQ(driver.Last().Caption, QStringLiteral("错误"));
    EXPECT_EQ(driver.Last().Text, QStringLiteral("a\r\nb"));
    EXPECT_EQ(driver.Last().Icon, QStringLiteral("error"));
    EXPECT_EQ(driver.Last().Buttons, QStringList({"确定"}));

    // Each box needs its own queued answer, so Accept is queued again before the second call.
    driver.Then(TModalDriver::Accept());
    ShowErrorList(WindowHandle(&owner), QStringList{});
    EXPECT_EQ(driver.Count(), 2) << "an empty list still shows its (empty) box";
    EXPECT_EQ(driver.Last().Text, QString());
}

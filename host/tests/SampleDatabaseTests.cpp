// The sample database: made the same way every time, with every system parameter the forms read.
#include "HostFixture.h"

namespace {

// Flattens a database into one comparable list: for each table, in name order, a row holding just
// its name and then all its rows in rowid order.
QList<QVariantList> dump(TSqliteDb& db) {
    QList<QVariantList> rows;
    for (const QVariantList& table :
         db.Query(QStringLiteral("select name from sqlite_master where type='table' order by name")).Rows) {
        const QString name = table.value(0).toString();
        // The name row marks where each table starts, so rows that moved from one table to the
        // next would not compare equal.
        rows << QVariantList{name};
        // The name is spliced into the text because a placeholder cannot stand for a table; it
        // comes from sqlite_master itself. Without order by rowid a plain select's row order would
        // be unspecified and the comparison could fail on equal content.
        rows << db.Query(QStringLiteral("select * from %1 order by rowid").arg(name)).Rows;
    }
    return rows;
}

} // namespace

// A second sample made for the same SampleDay must hold exactly the fixture's tables and rows,
// compared table by table and row by row through dump.
TEST_F(HostFixture, SampleOfTheSameDayIsTheSame) {
    const QString other = Sample.FilePath(QStringLiteral("again.db"));
    CreateSampleDatabase(other, SampleDay);
    TSqliteDb again(other, false);
    EXPECT_EQ(dump(Db()), dump(again));
    // Making the sample onto a file that already exists must throw, so the file made just above is
    // not made over again.
    EXPECT_THROW(CreateSampleDatabase(other, SampleDay), Exception);
}

// Every key listed must appear in tbSysMsg exactly once: a missing key and a duplicate both fail,
// and the failure names the key.
TEST_F(HostFixture, SampleHoldsEverySystemParameter) {
    // The keys stand as written, mixed case included ("Psdjzycts", "BalanceWorkFlow"), because the
    // match below is case-sensitive.
    const char* keys[] = {"dqny",
                          "dwlx",
                          "qyny",
                          "rqssj",
                          "dybm",
                          "dwmc",
                          "ysjscdjdbm",
                          "sjkbbh",
                          "hykls",
                          "djfgfs",
                          "ysqr",
                          "ypthphkz",
                          "sh",
                          "dz",
                          "fgckjb",
                          "sphsfs",
                          "jsxtfs",
                          "pslssj",
                          "jjcbhsff",
                          "sjcbhsff",
                          "psxzsl",
                          "xsxzsl",
                          "jhxzsl",
                          "cbjzfs",
                          "lxdh",
                          "khh",
                          "zh",
                          "sljd",
                          "jjkz",
                          "lskz",
                          "kpyxcfsp",
                          "cpzkspyzbkz",
                          "jzscltjbc",
                          "jzsclyxjjsxzpzdp",
                          "psysjscdjd",
                          "cskz",
                          "zrrkz",
                          "dddyhs",
                          "spfzflx",
                          "brddyhs",
                          "brdhscfs",
                          "dddysjj",
                          "psdahsfg",
                          "ysdahsfg",
                          "xsdahsfg",
                          "bcddyhs",
                          "tjddyhs",
                          "bcdhscfs",
                          "sgddyhs",
                          "sgdhscfs",
                          "ykddyhs",
                          "ykdhscfs",
                          "dbddyhs",
                          "dbdhscfs",
                          "jgddyhs",
                          "jgdhscfs",
                          "tbddyhs",
                          "tbdhscfs",
                          "syddyhs",
                          "sydhscfs",
                          "ysddyhs",
                          "ysdhscfs",
                          "pdbdyhs",
                          "pdbhscfs",
                          "thddyhs",
                          "ptfpdyhs",
                          "thcpbxxdythqd",
                          "zjdyfs",
                          "ddysfs",
                          "hsdwh",
                          "dpckbm",
                          "dpjfs",
                          "thjjclfs",
                          "ddyszzfs",
                          "ddyxrqqy",
                          "ysfs",
                          "khzqqy",
                          "zkhwlqy",
                          "hykxc",
                          "xsfkz",
                          "kckz",
                          "hyklwms",
                          "yckqzj",
                          "mdzdysj",
                          "mdzdyjj",
                          "dchy",
                          "xstbqyrq",
                          "ddbrkz",
                          "ypphqy",
                          "zmqy",
                          "djphmrz",
                          "ypphchsclfs",
                          "sxcycbft",
                          "sxqmpkc",
                          "xpdjmrsl",
                          "zbbm",
                          "dztqy",
                          "ddzxqy",
                          "psfpbdyhs",
                          "jjbkzzxzbjj",
                          "fmlspyjzdsy",
                          "sxpdsyflfs",
                          "sxpdsyfzfl",
                          "ddzxyslxsl",
                          "ddsczb",
                          "pdyxcfsp",
                          "ysxzpssp",
                          "jekzsptj",
                          "mdqyrjxstb",
                          "jzsjzdtj",
                          "tyspddcsf",
                          "jhddyhs",
                          "ycspl",
                          "hykcszt",
                          "ddzxsqdtqhb",
                          "typdrfbmjz",
                          "hykkhxe",
                          "dcjdbzrck",
                          "Psdjzycts",
                          "bbcszbsz",
                          "djbzkz",
                          "zysqzlyx",
                          "cgthsqsh",
                          "jzspzbz",
                          "dddxsj",
                          "tmzbmcqz",
                          "BalanceWorkFlow",
                          "SpecialAuditCyc",
                          "lxckkc"};
    // The key is bound as a parameter, and collate binary makes the match exact, so a row named
    // "psdjzycts" would not count for "Psdjzycts"; a count of 2 fails as surely as 0.
    for (const char* key : keys)
        EXPECT_EQ(Count(QStringLiteral("select count(*) from tbSysMsg where f_csmc=? collate binary"),
                        {QLatin1String(key)}),
                  1)
            << key;
    // The stored dqny value must equal SamplePeriod, tying the parameter the forms read to the
    // period the fixture made the sample for.
    EXPECT_EQ(
        Db().Query(QStringLiteral("select f_csz from tbSysMsg where f_csmc='dqny'")).Rows.value(0).value(0),
        QVariant(SamplePeriod));
}

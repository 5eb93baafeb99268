#include "ADODataSet.h"
#include "HostFixture.h"
#include "HostPackets.h"

#include <QCryptographicHash>

#include <functional>

// The recordset of the host's OpenRecordset read into the module's recordset data set, as the detail
// query reads its result.
TEST_F(HostFixture, OpenRecordsetFillsTheRecordsetDataSet) {
    TComPtr<THostServer> server = OpenServer();
    const TCall c =
        Call(server.get(), CoorDisp::OpenRecordset,
             {"select f_xsdj, f_spmc, f_spbm from tbspda where f_mj=1 order by f_spbm", QVariant()}, 1);
    ASSERT_TRUE(c.Ok);
    TRecordsetRef rs = c.Out.value<TRecordsetRef>();
    ASSERT_TRUE(rs);

    TADODataSet ds;
    ds.AddField(QStringLiteral("f_spbm"), ftString, 20)->DisplayLabel = QStringLiteral("商品编码");
    ds.AddField(QStringLiteral("f_xsdj"), ftFloat)->DisplayFormat = QStringLiteral("0.00");
    ds.SetRecordset(rs.get());
    ASSERT_EQ(ds.RecordCount(), 9);
    ASSERT_EQ(ds.FieldCount(), 2);
    ds.First();
    EXPECT_EQ(DisplayText(*ds.Fields(1), ds.Fields(1)->Value()), QStringLiteral("3.50"));

    ds.SetSort(QStringLiteral("f_xsdj DESC,f_spbm ASC"));
    double last = 1e18;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        EXPECT_LE(ds.FieldByName(QStringLiteral("f_xsdj"))->AsFloat(), last);
        last = ds.FieldByName(QStringLiteral("f_xsdj"))->AsFloat();
    }
    ds.SetFilterText(QStringLiteral("f_xsdj > 3.5"));
    ds.SetFiltered(true);
    for (ds.First(); !ds.Eof(); ds.Next())
        EXPECT_GT(ds.FieldByName(QStringLiteral("f_xsdj"))->AsFloat(), 3.5);
    EXPECT_LT(ds.RecordCount(), 8);
}

namespace {

// The host's recordset without its whole columns: a reader takes it row by row.
class TRowByRow : public TRefCounted<IRecordset> {
public:
    explicit TRowByRow(TRecordsetRef rs) : F(std::move(rs)) {}
    int FieldCount() override { return F->FieldCount(); }
    QString FieldName(int i) override { return F->FieldName(i); }
    TFieldKind FieldKind(int i) override { return F->FieldKind(i); }
    int FieldSize(int i) override { return F->FieldSize(i); }
    int RecordCount() override { return F->RecordCount(); }
    bool Eof() override { return F->Eof(); }
    void MoveFirst() override { F->MoveFirst(); }
    void MoveNext() override { F->MoveNext(); }
    QVariant Value(int i) override { return F->Value(i); }

protected:
    IRecordset* Inner() const { return F.get(); }

private:
    TRecordsetRef F;
};

// The host's recordset as a wrapper holding it alone hands it on, counting the columns it gives up
// (in a count that outlives the wrapper, which the data set may release once it took them).
class TCountingTakes : public TRowByRow {
public:
    TCountingTakes(TRecordsetRef rs, int& taken) : TRowByRow(std::move(rs)), Taken(taken) {}
    bool Column(int i, TColumn& column) override { return Inner()->Column(i, column); }
    bool TakeColumn(int i, TColumnStorage& column) override {
        if (HeldElsewhere() || !Inner()->TakeColumn(i, column))
            return false;
        ++Taken;
        return true;
    }
    int& Taken;
};

// Every cell of the data set with its type.
QByteArray digest(const TClientDataSet& ds) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (int f = 0; f < ds.FieldCount(); ++f)
        hash.addData(
            QStringLiteral("%1:%2;").arg(ds.Fields(f)->FieldName()).arg(ds.Fields(f)->DataType()).toUtf8());
    for (int r = 0; r < ds.RecordCount(); ++r)
        for (int f = 0; f < ds.FieldCount(); ++f) {
            const QVariant v = ds.RecordValue(r, f);
            hash.addData(v.isValid() ? (QByteArray(v.typeName()) + '=' + v.toString().toUtf8() + '\x1f')
                                     : QByteArray("null\x1f"));
        }
    return hash.result();
}

} // namespace

// A result handed over column by column gives the cells, types and widths that reading it row by row
// gives: numbers widen to the column's type, a number in a text column reads as its text, a blob as
// UTF-8 text; the data set takes the columns whole and holds what it holds when it reads row by row.
TEST_F(HostFixture, RecordsetColumnsGiveTheCellsThatRowsDo) {
    Db().ExecScript(QStringLiteral("create table tbmix (a INTEGER, c VARCHAR(4), d, e INTEGER);"
                                   "insert into tbmix values (1, 'ab', 3, 5), (null, '中文', 4000000000, "
                                   "'text'), (2, null, 1.0/3, 2.5);"));
    TComPtr<THostServer> server = OpenServer();
    const QString sql =
        QStringLiteral("select a, c, d, e, case a when 1 then 1.0/3 when 2 then 'z' else 7 end x, "
                       "case a when 1 then 5000000000 else 1 end big, "
                       "case a when 1 then x'E4B8AD' when 2 then x'EFBBBF41E4B8' end bl, "
                       "isnull(a, -1) n from tbmix order by rowid");
    const TCall c = Call(server.get(), CoorDisp::OpenRecordset, {sql, QVariant()}, 1);
    ASSERT_TRUE(c.Ok);
    const TRecordsetRef rs = c.Out.value<TRecordsetRef>();
    ASSERT_TRUE(rs);
    IRecordset::TColumn column;
    EXPECT_TRUE(rs->Column(0, column));
    EXPECT_EQ(column.Rows, 3);

    const struct {
        IRecordset::TFieldKind Kind;
        int Size;
        QVariantList Values;
    } expected[] = {
        {IRecordset::fkInteger, 0, {1, QVariant(), 2}},
        {IRecordset::fkString, 4, {QStringLiteral("ab"), QStringLiteral("中文"), QVariant()}},
        {IRecordset::fkFloat, 0, {3.0, 4000000000.0, 1.0 / 3}},
        {IRecordset::fkString, 4, {QStringLiteral("5"), QStringLiteral("text"), QStringLiteral("2.5")}},
        // the width of 1.0/3 as stored, wider than the 15 digits it shows
        {IRecordset::fkString,
         18,
         {QStringLiteral("0.333333333333333"), QStringLiteral("7"), QStringLiteral("z")}},
        {IRecordset::fkInteger, 0, {qlonglong(5000000000), qlonglong(1), qlonglong(1)}},
        // read as QString::fromUtf8 reads bytes: a byte order mark dropped, a broken character replaced
        {IRecordset::fkString,
         -1,
         {QStringLiteral("中"), QVariant(),
          QString::fromUtf8("\xEF\xBB\xBF"
                            "A\xE4\xB8")}},
        {IRecordset::fkInteger, 0, {1, -1, 2}},
    };
    ASSERT_EQ(rs->FieldCount(), int(std::size(expected)));
    for (int f = 0; f < rs->FieldCount(); ++f) {
        SCOPED_TRACE(rs->FieldName(f).toStdString());
        EXPECT_EQ(rs->FieldKind(f), expected[f].Kind);
        if (expected[f].Size >= 0) {
            EXPECT_EQ(rs->FieldSize(f), expected[f].Size);
        }
        int r = 0;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext(), ++r) {
            const QVariant v = rs->Value(f);
            EXPECT_EQ(v.typeId(), expected[f].Values[r].typeId()) << r;
            EXPECT_EQ(v, expected[f].Values[r]) << r;
        }
    }

    // Every column of the recordset, and fields of the data set's own types.
    TADODataSet whole, byRow;
    whole.SetRecordset(rs.get());
    byRow.SetRecordset(TRecordsetRef(new TRowByRow(rs)).get());
    EXPECT_EQ(whole.RecordCount(), 3);
    EXPECT_EQ(digest(whole), digest(byRow));
    const auto declare = [](TADODataSet& ds) {
        ds.AddField(QStringLiteral("c"), ftString, 2);
        ds.AddField(QStringLiteral("a"), ftInteger);
        ds.AddField(QStringLiteral("d"), ftBCD);
        ds.AddField(QStringLiteral("n"), ftFloat);
        ds.AddField(QStringLiteral("x"), ftWideString, 4);
        ds.AddField(QStringLiteral("big"), ftLargeint);
        ds.AddField(QStringLiteral("e"), ftString);
        ds.AddField(QStringLiteral("bl"), ftString);
    };
    TADODataSet declaredWhole, declaredByRow;
    declare(declaredWhole);
    declare(declaredByRow);
    declaredWhole.SetRecordset(rs.get());
    declaredByRow.SetRecordset(TRecordsetRef(new TRowByRow(rs)).get());
    EXPECT_EQ(declaredWhole.RecordCount(), 3);
    EXPECT_EQ(digest(declaredWhole), digest(declaredByRow));

    // Handed over by its last holder, the columns move into the data set instead of being copied, with
    // the same cells; a recordset that another holds too gives none up.
    const auto answer = [&] {
        TCall again = Call(server.get(), CoorDisp::OpenRecordset, {sql, QVariant()}, 1);
        TRecordsetRef alone = again.Out.value<TRecordsetRef>();
        again.Out.clear();
        return alone;
    };
    {
        TRecordsetRef shared = answer();
        TRecordsetRef other = shared;
        IRecordset::TColumnStorage storage;
        EXPECT_FALSE(shared->TakeColumn(0, storage));
        other.reset();
        ASSERT_TRUE(shared->TakeColumn(0, storage));
        EXPECT_EQ(storage.Cells.size(), 3u);
        EXPECT_EQ(storage.Nulls.size(), 3u);
        EXPECT_FALSE(shared->Column(0, column)) << "a column given up is given no more";
        EXPECT_FALSE(shared->TakeColumn(0, storage));
        EXPECT_TRUE(shared->Value(0).isNull());
    }
    int taken = 0;
    TRecordsetRef handed(new TCountingTakes(answer(), taken));
    TADODataSet takenWhole;
    takenWhole.SetRecordset(handed);
    EXPECT_EQ(taken, 0) << "held by the caller too";
    takenWhole.SetRecordset(std::move(handed));
    EXPECT_EQ(taken, 8);
    EXPECT_EQ(digest(takenWhole), digest(byRow));
    taken = 0;
    TADODataSet takenDeclared;
    declare(takenDeclared);
    takenDeclared.SetRecordset(TRecordsetRef(new TCountingTakes(answer(), taken)));
    EXPECT_EQ(taken, 8);
    EXPECT_EQ(digest(takenDeclared), digest(declaredByRow));

    // A value out of the field's range is refused either way.
    TADODataSet narrow, narrowByRow;
    narrow.AddField(QStringLiteral("big"), ftInteger);
    narrowByRow.AddField(QStringLiteral("big"), ftInteger);
    EXPECT_THROW(narrow.SetRecordset(rs.get()), EDatabaseError);
    EXPECT_THROW(narrowByRow.SetRecordset(TRecordsetRef(new TRowByRow(rs)).get()), EDatabaseError);

    // Texts that repeat the one above them (a bill's head on each of its lines) read as their own.
    Db().ExecScript(QStringLiteral("create table tbrep (t, u VARCHAR(4));"
                                   "insert into tbrep values ('ab', '中文'), ('ab', '中文'), ('cd', null), "
                                   "(null, '中文'), ('cd', '中文x'), (x'6364', '中文'), ('', ''), "
                                   "('', '中文'), ('abc', '中文'), ('abd', '中文');"));
    const TCall repeated =
        Call(server.get(), CoorDisp::OpenRecordset, {"select t, u from tbrep order by rowid", QVariant()}, 1);
    ASSERT_TRUE(repeated.Ok);
    const TRecordsetRef texts = repeated.Out.value<TRecordsetRef>();
    const QString zw = QStringLiteral("中文");
    const QVariantList t = {"ab", "ab", "cd", QVariant(), "cd", "cd", "", "", "abc", "abd"};
    const QVariantList u = {zw, zw, QVariant(), zw, QStringLiteral("中文x"), zw, "", zw, zw, zw};
    int r = 0;
    for (texts->MoveFirst(); !texts->Eof(); texts->MoveNext(), ++r) {
        EXPECT_EQ(texts->Value(0).toString(), t[r].toString()) << r;
        EXPECT_EQ(texts->Value(0).isNull(), t[r].isNull()) << r;
        EXPECT_EQ(texts->Value(1).toString(), u[r].toString()) << r;
        EXPECT_EQ(texts->Value(1).isNull(), u[r].isNull()) << r;
    }
    EXPECT_EQ(r, int(t.size()));
    TADODataSet textsWhole, textsByRow;
    textsWhole.SetRecordset(texts.get());
    textsByRow.SetRecordset(TRecordsetRef(new TRowByRow(texts)).get());
    EXPECT_EQ(textsWhole.RecordCount(), int(t.size()));
    EXPECT_EQ(digest(textsWhole), digest(textsByRow));
}

// A module's query answers with the packet its rows give, read column by column as row by row.
TEST_F(HostFixture, PacketOfColumnsIsThePacketOfRows) {
    Db().ExecScript(QStringLiteral(
        "create table tbmix (a INTEGER, c VARCHAR(4), d, e INTEGER, r REAL, t TEXT);"
        "insert into tbmix values (1, 'ab', 3, 5, 1.5, 'x'), (null, '中文', 4000000000, 'text', 2, null), "
        "(2, null, 1.0/3, 2.5, null, '€'), (3, 'ab', 7, 1234567890123456.5, 4, '');"));
    const QString cases[] = {
        // mixed kinds settling in their column's type; a float whose text is wider than the column
        "select a, c, d, e, r, t from tbmix order by rowid",
        "select a, c, d, e, case a when 1 then 1.0/3 when 2 then 'z' else 7 end x, "
        "case a when 1 then 5000000000 else 1 end big, "
        "case a when 1 then x'E4B8AD' when 2 then x'EFBBBF41E4B8' end bl from tbmix order by rowid",
        // a repeated name keeps its first column
        "select a, c A, t, a t from tbmix order by rowid",
        // the same text on every row, and a column of nulls only
        "select '中山路店' f_bmmc, null f_none2, a from tbmix order by rowid",
        // no rows
        "select a, c from tbmix where a > 99",
        // the sample goods as a pick list reads them
        "select distinct f_spbm, f_spmc, f_xsdj, f_mj from tbspda order by f_spbm",
        // more rows than are read in blocks; columns that change their kind among the blocks and after
        // them, that hold their first value there, or none
        "with recursive n(x) as (select 1 union all select x + 1 from n where x < 270000) "
        "select x, case when x % 7 = 0 then null else 'g' || (x % 5) end t, "
        "case when x = 200000 then 'late' when x % 3 = 0 then null else x * 0.5 end m, "
        "case when x > 265000 then x * 1.5 else x end w, case when x > 100000 then x end v1, "
        "case when x > 268000 then 'v' || x end v2, null z from n",
    };
    for (const QString& sql : cases) {
        SCOPED_TRACE(sql.toStdString());
        const QByteArray rows = PacketFromResult(Db().ReadOnlyQuery(sql));
        EXPECT_EQ(PacketFromColumns(Db().ReadOnlyColumns(sql)), rows);
    }

    // a float that is not a number is refused in the same words
    const QString infinite = QStringLiteral("select a, 1e999 * (a - 2) f from tbmix where a is not null");
    const auto refusal = [](const std::function<QByteArray()>& f) {
        try {
            f();
        } catch (const Exception& e) {
            return e.Message();
        }
        return QString();
    };
    const QString byRows = refusal([&] { return PacketFromResult(Db().ReadOnlyQuery(infinite)); });
    EXPECT_FALSE(byRows.isEmpty());
    EXPECT_EQ(refusal([&] { return PacketFromColumns(Db().ReadOnlyColumns(infinite)); }), byRows);
}

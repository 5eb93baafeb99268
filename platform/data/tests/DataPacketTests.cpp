/*
 * Tests the XML data packet: a DATAPACKET whose METADATA/FIELDS define the fields and whose
 * ROWDATA holds one ROW per record, each non-null value as an attribute. TClientDataSet::SetData
 * loads a packet and Data writes one; after one load, writing again gives the same bytes. The
 * tests cover every field type, the exact layout, float text under a comma locale, control
 * characters turned into their U+2400 pictures, load errors that leave the open data set
 * untouched, and TryReadCanonicalPacket, which takes only the writer's own layout and must then
 * agree with ReadDataPacketGeneral, while ReadDataPacket must always agree with it.
 */
#include "ClientDataSet.h"
#include "DataPacket.h"
#include "PacketCheck.h"
#include "SysUtils.h"

#include <clocale>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// One field of each packet type: the first row fills them all, the second only the required f_int,
// the third extremes and empty texts. fixed maps to ftBCD with WIDTH as Size and DECIMALS as
// Precision; dateTime is yyyymmdd, T, hh:mm:ss and milliseconds with no separator, so 30123 is 30
// s and 123 ms.
const char EveryType[] = R"(<?xml version="1.0" standalone="yes"?>
<DATAPACKET Version="2.0"><METADATA><FIELDS>
<FIELD attrname="f_name" fieldtype="string" WIDTH="40"/>
<FIELD attrname="f_memo" fieldtype="string.uni" WIDTH="200"/>
<FIELD attrname="f_small" fieldtype="i2"/>
<FIELD attrname="f_int" fieldtype="i4" required="true"/>
<FIELD attrname="f_big" fieldtype="i8"/>
<FIELD attrname="f_price" fieldtype="r8"/>
<FIELD attrname="f_amount" fieldtype="fixed" DECIMALS="2" WIDTH="12"/>
<FIELD attrname="f_flag" fieldtype="boolean"/>
<FIELD attrname="f_day" fieldtype="date"/>
<FIELD attrname="f_time" fieldtype="dateTime"/>
<FIELD attrname="f_bytes" fieldtype="bin.hex" SUBTYPE="Binary"/>
</FIELDS><PARAMS/></METADATA><ROWDATA>
<ROW f_name="可口可乐 &quot;330ml&quot; &lt;罐&gt; &amp; 'x'" f_memo="line1&#13;&#10;line2&#9;tab&#1;ctl&#x1F;" f_small="-32768" f_int="2147483647" f_big="-9223372036854775808" f_price="0.1" f_amount="1234.56" f_flag="TRUE" f_day="20240229" f_time="20240229T13:45:30123" f_bytes="00FF10ab"/>
<ROW f_int="0"/>
<ROW f_name="" f_memo="😀 中文" f_small="32767" f_int="-1" f_big="9223372036854775807" f_price="1e+20" f_amount="-0.5" f_flag="FALSE" f_day="99991231" f_time="00010101T00:00:00000" f_bytes=""/>
</ROWDATA></DATAPACKET>)";

// Wraps a literal packet as the byte array SetData takes.
QByteArray bytes(const char* text) {
    return QByteArray(text);
}

// Every value of every record, in record order.
QList<QVariantList> records(const TClientDataSet& ds) {
    QList<QVariantList> out;
    for (int r = 0; r < ds.RecordCount(); ++r) {
        QVariantList row;
        for (int f = 0; f < ds.FieldCount(); ++f)
            row << ds.RecordValue(r, f);
        out << row;
    }
    return out;
}

} // namespace

TEST(DataPacket, EveryFieldTypeRoundTrips) {
    TClientDataSet ds;
    ds.SetData(bytes(EveryType));
    ASSERT_EQ(ds.FieldCount(), 11);
    ASSERT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(ds.FieldDefs[0].Size, 40);
    EXPECT_EQ(ds.FieldDefs[6].DataType, ftBCD);
    EXPECT_EQ(ds.FieldDefs[6].Size, 12);
    EXPECT_EQ(ds.FieldDefs[6].Precision, 2);
    EXPECT_TRUE(ds.FieldDefs[3].Required);

    // References to CR, LF and TAB read as those characters, while &#1; and &#x1F; read as the
    // pictures U+2401 and U+241F; absent attributes read null, and the empty f_name reads as an
    // empty, non-null string.
    const QList<QVariantList> expected = {
        {QStringLiteral("可口可乐 \"330ml\" <罐> & 'x'"),
         QStringLiteral("line1\r\nline2\ttab\u2401ctl\u241f"), -32768, 2147483647,
         qlonglong(std::numeric_limits<qint64>::min()), 0.1, 1234.56, true, QDate(2024, 2, 29),
         QDateTime(QDate(2024, 2, 29), QTime(13, 45, 30, 123)), QByteArray("\x00\xff\x10\xab", 4)},
        {QVariant(), QVariant(), QVariant(), 0, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
         QVariant(), QVariant()},
        {QString(""), QStringLiteral("😀 中文"), 32767, -1, qlonglong(std::numeric_limits<qint64>::max()),
         1e20, -0.5, false, QDate(9999, 12, 31), QDateTime(QDate(1, 1, 1), QTime(0, 0)), QByteArray("")},
    };
    EXPECT_EQ(records(ds), expected);
    EXPECT_FALSE(ds.RecordValue(2, 0).isNull());
    EXPECT_EQ(ds.RecordValue(2, 0).metaType().id(), QMetaType::QString);

    // The writer keeps the field attributes, escapes &, <, > and double quotes but not the
    // apostrophe, writes CR, LF and TAB as references and the pictures as characters, hex in upper
    // case, and the second row as f_int alone.
    const QByteArray written = ds.Data();
    for (const char* part : {R"(<FIELD attrname="f_amount" fieldtype="fixed" DECIMALS="2" WIDTH="12"/>)",
                             R"(<FIELD attrname="f_bytes" fieldtype="bin.hex" SUBTYPE="Binary"/>)",
                             R"(<FIELD attrname="f_int" fieldtype="i4" required="true"/>)",
                             R"(f_name="可口可乐 &quot;330ml&quot; &lt;罐&gt; &amp; 'x'")",
                             "f_memo=\"line1&#13;&#10;line2&#9;tab\u2401ctl\u241f\"", R"(f_price="0.1")",
                             R"(f_flag="TRUE")", R"(f_time="20240229T13:45:30123")", R"(f_bytes="00FF10AB")",
                             R"(<ROW f_int="0"/>)", R"(f_price="1e+20")"})
        EXPECT_TRUE(written.contains(part)) << part << "\n" << written.constData();

    // Loading the written packet gives the same records, and writing it again gives the same
    // bytes.
    TClientDataSet again;
    again.SetData(written);
    EXPECT_EQ(records(again), expected);
    EXPECT_EQ(again.Data(), written);
}

// References to control characters read as their pictures, noncharacters beside them as they are.
TEST(DataPacket, NoncharactersStayApartFromControlCharacters) {
    // A picture, three noncharacters, another picture and a surrogate pair; the packet carries the
    // pictures as the references &#1; and &#x1f; and the rest, mid(1, 3) and mid(5), as raw UTF-8.
    const QString value = QChar(0x2401) + QString(QChar(0xFDD0)) + QChar(0xFDD1) + QChar(0xFDEF) +
                          QChar(0x241F) + QChar(0xD800) + QChar(0xDC01);
    const QByteArray packet = QByteArray(R"(<DATAPACKET Version="2.0"><METADATA><FIELDS>)"
                                         R"(<FIELD attrname="s" fieldtype="string.uni" WIDTH="20"/>)"
                                         R"(</FIELDS></METADATA><ROWDATA><ROW s="&#1;)") +
                              value.mid(1, 3).toUtf8() + QByteArray("&#x1f;") + value.mid(5).toUtf8() +
                              QByteArray(R"("/></ROWDATA></DATAPACKET>)");
    TClientDataSet ds;
    ds.SetData(packet);
    // The references read as pictures and the noncharacters stay as they are, also after a write
    // and a second load.
    EXPECT_EQ(ds.RecordValue(0, 0).toString(), value);
    TClientDataSet again;
    again.SetData(ds.Data());
    EXPECT_EQ(again.RecordValue(0, 0).toString(), value);
}

// An empty data set is written with the declaration, no whitespace between elements, an empty
// PARAMS and an empty ROWDATA.
TEST(DataPacket, WritesTheExactLayout) {
    TClientDataSet ds;
    ds.FieldDefs.Add(QStringLiteral("code"), ftString, 10);
    ds.FieldDefs.Add(QStringLiteral("qty"), ftFloat);
    ds.FieldDefs.Add(QStringLiteral("day"), ftDate);
    ds.CreateDataSet();
    EXPECT_EQ(ds.Data(),
              QByteArray(R"(<?xml version="1.0" standalone="yes"?><DATAPACKET Version="2.0"><METADATA>)"
                         R"(<FIELDS><FIELD attrname="code" fieldtype="string" WIDTH="10"/>)"
                         R"(<FIELD attrname="qty" fieldtype="r8"/><FIELD attrname="day" fieldtype="date"/>)"
                         R"(</FIELDS><PARAMS/></METADATA><ROWDATA></ROWDATA></DATAPACKET>)"));
    // The null code is left out of the second row, 100000.0 is written as 100000 and the date as
    // yyyymmdd.
    ds.AppendRecord({QStringLiteral("A&B"), 1.5, QDate(2024, 1, 2)});
    ds.AppendRecord({QVariant(), 100000.0});
    EXPECT_TRUE(ds.Data().endsWith(
        R"(<ROWDATA><ROW code="A&amp;B" qty="1.5" day="20240102"/><ROW qty="100000"/></ROWDATA></DATAPACKET>)"))
        << ds.Data().constData();
}

TEST(DataPacket, FloatsRoundTripExactlyWithTheDot) {
    // This locale writes decimals with a comma; the test needs it installed and fails otherwise.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    // Values that need every digit, the smallest subnormal, the largest double, negative zero and
    // integers past 2^53.
    const double values[] = {
        0.1,  1.0 / 3, 2.0 / 3 * 1e10,      1e20,       1.5e-7, 123456789.125, 5e-324, 1.7976931348623157e308,
        -0.0, 1e16,    12345678901234567.0, -987.654321};
    TClientDataSet ds;
    ds.FieldDefs.Add(QStringLiteral("v"), ftFloat);
    ds.CreateDataSet();
    for (double v : values)
        ds.AppendRecord({v});
    const QByteArray packet = ds.Data();
    // No comma appears anywhere, and short values stay short.
    EXPECT_FALSE(packet.contains(',')) << packet.constData();
    EXPECT_TRUE(packet.contains(R"(v="0.1")"));
    EXPECT_TRUE(packet.contains(R"(v="-987.654321")"));
    TClientDataSet back;
    // The packet is read back while the comma locale is still set; the locale is reset only before
    // the checks.
    back.SetData(packet);
    std::setlocale(LC_ALL, "C");
    ASSERT_EQ(back.RecordCount(), int(std::size(values)));
    for (int i = 0; i < back.RecordCount(); ++i) {
        const double v = back.RecordValue(i, 0).toDouble();
        // Comparing bytes makes -0.0 differ from 0.0, so the sign must survive as well.
        EXPECT_EQ(std::memcmp(&v, &values[i], sizeof v), 0) << values[i];
    }
}

// Element names, attribute names and the type value load without regard to case; the empty row
// loads as a record of nulls.
TEST(DataPacket, LowerCaseNamesLoad) {
    TClientDataSet ds;
    ds.SetData(bytes(
        R"(<datapacket version="2.0"><metadata><fields>)"
        R"(<field ATTRNAME="a" FIELDTYPE="i4"/><field attrname="b" fieldtype="STRING" width="10"/>)"
        R"(<field Attrname="c" FieldType="fixed" decimals="3" width="9"/>)"
        R"(</fields><params/></metadata><rowdata><row a="1" b="x" c="2.125"/><row/></rowdata></datapacket>)"));
    ASSERT_EQ(ds.RecordCount(), 2);
    EXPECT_EQ(ds.FieldDefs[1].Size, 10);
    EXPECT_EQ(ds.FieldDefs[2].Precision, 3);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("A"))->AsInteger(), 1);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("B"))->AsString(), QStringLiteral("x"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("c"))->AsFloat(), 2.125);
}

TEST(DataPacket, BrokenPacketRaisesAndKeepsTheData) {
    // One field of each type, so a case can put one bad value in a row after this head.
    const char head[] =
        R"(<DATAPACKET Version="2.0"><METADATA><FIELDS><FIELD attrname="a" fieldtype="i4"/>)"
        R"(<FIELD attrname="s" fieldtype="string" WIDTH="5"/><FIELD attrname="b" fieldtype="boolean"/>)"
        R"(<FIELD attrname="d" fieldtype="date"/><FIELD attrname="t" fieldtype="dateTime"/>)"
        R"(<FIELD attrname="r" fieldtype="r8"/><FIELD attrname="x" fieldtype="bin.hex"/>)"
        R"(<FIELD attrname="i" fieldtype="i2"/></FIELDS><PARAMS/></METADATA><ROWDATA>)";
    const char tail[] = "</ROWDATA></DATAPACKET>";
    // Each case pairs a packet with a part of the message it must raise. Rows count from 1, so the
    // i2 fault sits in row 2; a value past its type's range, a comma decimal, nan, month 13 and a
    // space in a dateTime are rejected; attributes differing only in case name the same field
    // twice; a raw control character makes the XML itself invalid.
    struct Case {
        QByteArray packet;
        const char* message;
    } cases[] = {
        {"this is no xml", "Invalid data packet: "},
        {"<DATAPACKET><METADATA>", "Premature end of document"},
        {"<TABLE/>", "the DATAPACKET element is missing"},
        {R"(<DATAPACKET Version="2.0"><ROWDATA/></DATAPACKET>)",
         "the field definitions (METADATA/FIELDS) are missing"},
        {R"(<DATAPACKET><METADATA><PARAMS/></METADATA></DATAPACKET>)", "(METADATA/FIELDS) are missing"},
        {R"(<DATAPACKET><METADATA><FIELDS/></METADATA></DATAPACKET>)", "(METADATA/FIELDS) are missing"},
        {R"(<DATAPACKET><METADATA><FIELDS><FIELD attrname="n" fieldtype="nested"/></FIELDS></METADATA></DATAPACKET>)",
         "field 'n' has the unknown type 'nested'"},
        {R"(<DATAPACKET><METADATA><FIELDS><FIELD fieldtype="i4"/></FIELDS></METADATA></DATAPACKET>)",
         "a field definition has no name"},
        {R"(<DATAPACKET><METADATA><FIELDS><FIELD attrname="s" fieldtype="string" WIDTH="x"/></FIELDS></METADATA></DATAPACKET>)",
         "field 's' has an invalid width 'x'"},
        {QByteArray(head) + R"(<ROW a="12a"/>)" + tail, "row 1: '12a' is not a valid i4 value for field 'a'"},
        {QByteArray(head) + R"(<ROW/><ROW i="40000"/>)" + tail,
         "row 2: '40000' is not a valid i2 value for field 'i'"},
        {QByteArray(head) + R"(<ROW r="1,5"/>)" + tail, "'1,5' is not a valid r8 value for field 'r'"},
        {QByteArray(head) + R"(<ROW r="nan"/>)" + tail, "'nan' is not a valid r8 value"},
        {QByteArray(head) + R"(<ROW b="yes"/>)" + tail, "'yes' is not a valid boolean value"},
        {QByteArray(head) + R"(<ROW d="20241301"/>)" + tail, "'20241301' is not a valid date value"},
        {QByteArray(head) + R"(<ROW t="20240101 12:00:00"/>)" + tail, "is not a valid dateTime value"},
        {QByteArray(head) + R"(<ROW x="0G"/>)" + tail, "'0G' is not a valid bin.hex value"},
        {QByteArray(head) + R"(<ROW a="1" zz="2"/>)" + tail, "row 1: attribute 'zz' names no field"},
        {QByteArray(head) + R"(<ROW a="1" A="2"/>)" + tail, "row 1: field 'a' is given twice"},
        {QByteArray(head) + "<ROW s=\"a\x01\"/>" + tail, "Invalid data packet: "},
        {QByteArray(head) + R"(<ROW a="1"/>)", "Premature end of document"},
        {QByteArray(head) + tail + "<more/>", "Extra content at end of document"},
    };
    // The data set is loaded and left on record 3 before the failures.
    TClientDataSet ds;
    ds.SetData(bytes(EveryType));
    ds.Last();
    const QByteArray before = ds.Data();
    for (const Case& c : cases) {
        try {
            ds.SetData(c.packet);
            ADD_FAILURE() << "accepted: " << c.packet.constData();
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.message))) << e.what() << " / " << c.message;
        }
        // After each failure the earlier data set is still open, on the same record, with the same
        // values and packet.
        EXPECT_TRUE(ds.Active());
        EXPECT_EQ(ds.FieldCount(), 11);
        EXPECT_EQ(ds.RecNo(), 3);
        EXPECT_EQ(ds.FieldByName(QStringLiteral("f_int"))->AsInteger(), -1);
        EXPECT_EQ(ds.Data(), before);
    }
}

// Three definitions with names equal without regard to case: FieldByName finds the first, and the
// test expects f_sptm to fill field 0, F_SPTM field 1, and field 2 to stay null.
TEST(DataPacket, RepeatedAndOddColumnNames) {
    TClientDataSet ds;
    ds.SetData(bytes(
        R"(<DATAPACKET Version="2.0"><METADATA><FIELDS><FIELD attrname="f_sptm" fieldtype="string" WIDTH="5"/>)"
        R"(<FIELD attrname="F_SPTM" fieldtype="string" WIDTH="5"/><FIELD attrname="f_sptm" fieldtype="i4"/>)"
        R"(</FIELDS><PARAMS/></METADATA><ROWDATA><ROW f_sptm="a" F_SPTM="b"/></ROWDATA></DATAPACKET>)"));
    ASSERT_EQ(ds.FieldCount(), 3);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("F_sptm"))->Index(), 0);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("f_sptm"))->AsString(), QStringLiteral("a"));
    EXPECT_EQ(ds.Fields(1)->AsString(), QStringLiteral("b"));
    EXPECT_TRUE(ds.Fields(2)->IsNull());

    // Every column keeps its own values, whatever its name.
    TClientDataSet odd;
    // Repeated names, names differing only in case and names that cannot stand as XML attribute
    // names as they are, with parentheses or a leading digit, must still bring each value back to
    // its own column, 1 to 7.
    const QStringList names = {QStringLiteral("x"),         QStringLiteral("X"),    QStringLiteral("x"),
                               QStringLiteral("sum(f_je)"), QStringLiteral("数量"), QStringLiteral("1st"),
                               QStringLiteral("x_1")};
    for (const QString& n : names)
        odd.FieldDefs.Add(n, ftInteger);
    odd.CreateDataSet();
    odd.AppendRecord({1, 2, 3, 4, 5, 6, 7});
    const QByteArray packet = odd.Data();
    TClientDataSet back;
    back.SetData(packet);
    ASSERT_EQ(back.FieldCount(), names.size());
    for (int f = 0; f < back.FieldCount(); ++f) {
        EXPECT_EQ(back.Fields(f)->FieldName(), names[f]);
        EXPECT_EQ(back.Fields(f)->AsInteger(), f + 1) << packet.constData();
    }
    EXPECT_EQ(back.Data(), packet);
}

// A control character in a field name comes back as it went in; one in a value as its picture.
TEST(DataPacket, AControlCharacterInAFieldNameRoundTrips) {
    // The name holds U+0001 and U+001F and comes back unchanged; the value holds U+0002, which
    // comes back as its picture U+2402.
    const QString name = QStringLiteral("a\x01"
                                        "b\x1f");
    TClientDataSet ds;
    ds.FieldDefs.Add(name, ftString, 5);
    ds.FieldDefs.Add(QStringLiteral("n"), ftInteger);
    ds.CreateDataSet();
    ds.AppendRecord({QStringLiteral("v\x02"), 7});
    const QByteArray packet = ds.Data();
    TClientDataSet back;
    back.SetData(packet);
    ASSERT_EQ(back.FieldCount(), 2);
    EXPECT_EQ(back.Fields(0)->FieldName(), name);
    EXPECT_EQ(back.Fields(0)->AsString(), QStringLiteral("v\u2402"));
    EXPECT_EQ(back.Fields(1)->AsInteger(), 7);
    EXPECT_EQ(back.Data(), packet) << "load, write, load gives the same packet";
}

// Every character below U+0020 in a value and in a field name: the packet is well-formed XML 1.0
// and carries no reference to a control character but TAB, LF and CR; values read back with the
// pictures of the others, the name as it was.
TEST(DataPacket, ControlCharactersAreWrittenAsWellFormedXml) {
    // text holds U+0000 to U+001F; shown keeps TAB, LF and CR and maps every other c to U+2400 +
    // c, so U+0001 becomes U+2401.
    QString text, shown;
    for (char16_t c = 0; c < 0x20; ++c) {
        text += QChar(c);
        shown += QChar(c == 9 || c == 10 || c == 13 ? c : char16_t(0x2400 + c));
    }
    TClientDataSet ds;
    ds.FieldDefs.Add(QStringLiteral("f") + text, ftWideString, 64);
    ds.FieldDefs.Add(QStringLiteral("s"), ftString, 40);
    ds.CreateDataSet();
    ds.AppendRecord({text, QStringLiteral("a\x7f\x0b") + QChar(0x2401)});
    const QByteArray packet = ds.Data();
    // XmlFault gives the empty text for a well-formed packet.
    EXPECT_EQ(XmlFault(packet), QString()) << packet.constData();
    // Once the three allowed references are removed, no character reference may remain.
    QByteArray references = packet;
    for (const char* allowed : {"&#9;", "&#10;", "&#13;"})
        references.replace(allowed, "");
    EXPECT_FALSE(references.contains("&#")) << packet.constData();
    // The second Data() call checks that writing twice from one data set gives the same packet a
    // reload gives.
    for (const QByteArray& read : {packet, ds.Data()}) {
        TClientDataSet back;
        back.SetData(read);
        EXPECT_EQ(back.Fields(0)->FieldName(), QStringLiteral("f") + text);
        EXPECT_EQ(back.Fields(0)->AsString(), shown);
        // DEL stays as it is, the vertical tab becomes its picture, and a picture already in the
        // text is kept.
        EXPECT_EQ(back.Fields(1)->AsString(), QStringLiteral("a\x7f\u240b\u2401"));
        EXPECT_EQ(back.Data(), packet);
    }
}

namespace {

// What a reader made of a packet: its fields and every cell, or its fault.
struct TReadOutcome {
    QStringList Defs;
    QList<QVariantList> Cells;
    QString Fault;
    bool operator==(const TReadOutcome&) const = default;
};

// Reads cells straight from the packet's row store through CellValue, in store order.
TReadOutcome outcome(const TDataPacket& p) {
    TReadOutcome o;
    for (const TFieldDef& d : p.Defs)
        o.Defs << QStringLiteral("%1 %2 %3 %4 %5")
                      .arg(d.Name)
                      .arg(d.DataType)
                      .arg(d.Size)
                      .arg(d.Precision)
                      .arg(d.Required);
    for (int r = 0; r < p.Store.RowCount(); ++r) {
        QVariantList row;
        for (int f = 0; f < int(p.Defs.size()); ++f)
            row << CellValue(p.Store, p.Defs[size_t(f)], r, f);
        o.Cells << row;
    }
    return o;
}

// Turns a raised EDatabaseError into Fault, so a failure compares like a result.
TReadOutcome generalOutcome(const QByteArray& packet) {
    try {
        return outcome(ReadDataPacketGeneral(packet));
    } catch (const EDatabaseError& e) {
        return {{}, {}, e.Message()};
    }
}

// A packet as the writer writes it, of the values given row by row (an invalid QVariant: null).
QByteArray written(const std::vector<TFieldDef>& defs, const QList<QVariantList>& rows) {
    TRowStore store;
    store.Reset(int(defs.size()));
    std::vector<int> order;
    for (const QVariantList& values : rows) {
        const int row = store.AddRow();
        for (int f = 0; f < int(values.size()); ++f)
            StoreValue(store, defs[size_t(f)], row, f, values[f]);
        order.push_back(row);
    }
    return WriteDataPacket(defs, store, order);
}

TFieldDef field(const QString& name, TFieldType type, int size = 0, int precision = 0,
                bool required = false) {
    TFieldDef def;
    def.Name = name;
    def.DataType = type;
    def.Size = size;
    def.Precision = precision;
    def.Required = required;
    return def;
}

} // namespace

// The reader of the writer's own layout reads what the general reader reads, and leaves everything
// else to it.
TEST(DataPacket, CanonicalReaderReadsAsTheGeneralReaderOrDeclines) {
    // Every type, plus a name with parentheses, with rows holding extremes, negative zero and the
    // smallest subnormal.
    const std::vector<TFieldDef> defs = {
        field(QStringLiteral("f_name"), ftString, 40),
        field(QStringLiteral("f_memo"), ftWideString),
        field(QStringLiteral("f_small"), ftSmallint),
        field(QStringLiteral("f_int"), ftInteger, 0, 0, true),
        field(QStringLiteral("f_big"), ftLargeint),
        field(QStringLiteral("f_price"), ftFloat),
        field(QStringLiteral("f_amount"), ftBCD, 12, 2),
        field(QStringLiteral("f_flag"), ftBoolean),
        field(QStringLiteral("f_day"), ftDate),
        field(QStringLiteral("f_time"), ftDateTime),
        field(QStringLiteral("f_bytes"), ftBlob),
        field(QStringLiteral("sum(f_je)"), ftFloat),
    };
    const QList<QVariantList> rows = {
        {QStringLiteral("可口可乐 \"330ml\" <罐> & 'x'"),
         QStringLiteral("line1\r\nline2\ttab é 😀 \u00a0\uFDD0"), -32768, 2147483647,
         qlonglong(std::numeric_limits<qint64>::min()), 0.1, 1234.56, true, QDate(2024, 2, 29),
         QDateTime(QDate(2024, 2, 29), QTime(13, 45, 30, 123)), QByteArray("\x00\xff\x10\xab", 4), -0.0},
        {QVariant(), QVariant(), QVariant(), 0, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
         QVariant(), QVariant(), QVariant()},
        {QString(""), QString(""), 32767, -1, qlonglong(std::numeric_limits<qint64>::max()), 1e20, -0.5,
         false, QDate(9999, 12, 31), QDateTime(QDate(1, 1, 1), QTime(0, 0)), QByteArray(""), 5e-324},
    };
    // small is the packet most cases are edited from.
    const QByteArray canonical = written(defs, rows);
    const QByteArray small =
        written({field(QStringLiteral("a"), ftInteger), field(QStringLiteral("s"), ftString, 10)},
                {{1, QStringLiteral("x")}});
    // Checks that the snippet is present, so a case cannot silently test the unedited packet, then
    // replaces every occurrence in a copy.
    const auto edit = [&small](const char* from, const QByteArray& to) {
        QByteArray p = small;
        EXPECT_TRUE(p.contains(from)) << from;
        return p.replace(from, to);
    };
    const char rowOf[] = R"(<ROW a="1" s="x"/>)";
    // Canonical says whether the fast reader must take the packet: escapes, valid multi-byte text,
    // reordered, empty or upper-case row attributes, an extra fieldname attribute and upper-case
    // type or required values are taken. It declines other quoting, a missing declaration, a
    // byte-order mark, comments, whitespace, CDATA-like text, other reference spellings, raw
    // control, TAB or '>', invalid UTF-8, repeated, unknown or prefixed attributes, other spacing,
    // end tags, bad values, bad metadata, and extra or missing bytes.
    struct Case {
        QByteArray Packet;
        bool Canonical;
    } cases[] = {
        {canonical, true},
        {small, true},
        {written({field(QStringLiteral("only"), ftString)}, {}), true},
        {written({field(QStringLiteral("数量"), ftInteger), field(QStringLiteral("x"), ftInteger),
                  field(QStringLiteral("X"), ftInteger)},
                 {{1, 2, 3}}),
         false}, // a name that is not ASCII
        {edit(R"(s="x")", R"(s="&apos;&amp;&lt;&gt;&quot;&#9;&#10;&#13;")"), true},
        {edit(R"(s="x")", "s=\"\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbd\xf0\x90\x80\x80\xf4\x8f\xbf\xbf\""),
         true},
        {edit(R"(<ROW a="1" s="x"/>)", R"(<ROW s="x" a="1"/><ROW/><ROW a="2"/><ROW A="3" S="y"/>)"), true},
        {edit(R"(attrname="s")", R"(attrname="s" fieldname="a b")"), true},
        {edit(R"(fieldtype="i4")", R"(FIELDTYPE="i4")"), false},
        {edit(R"(fieldtype="i4")", R"(fieldtype="I4" required="TRUE")"), true},
        {edit(R"(standalone="yes")", R"(standalone='yes')"), false},
        {edit(R"(<?xml version="1.0" standalone="yes"?>)", ""), false},
        {"\xef\xbb\xbf" + small, false},
        {edit("<ROWDATA>", "<ROWDATA><!-- x -->"), false},
        {edit("<ROWDATA>", "<ROWDATA>\n"), false},
        {edit(R"(s="x")", R"(s="<![CDATA[x]]>")"), false},
        {edit(R"(s="x")", R"(s='x')"), false},
        {edit(R"(s="x")", R"(s="&#1;")"), false},
        {edit(R"(s="x")", R"(s="&#x9;")"), false},
        {edit(R"(s="x")", R"(s="&#09;")"), false},
        {edit(R"(s="x")", R"(s="&nbsp;")"), false},
        {edit(R"(s="x")", "s=\"\x01\""), false},
        {edit(R"(s="x")", "s=\"a\tb\""), false},
        {edit(R"(s="x")", R"(s="a>b")"), false},
        {edit(R"(s="x")", "s=\"\xc3\x28\""), false},
        {edit(R"(s="x")", "s=\"\xc0\xaf\""), false},
        {edit(R"(s="x")", "s=\"\xed\xa0\x80\""), false},
        {edit(R"(s="x")", "s=\"\xef\xbf\xbe\""), false},
        {edit(R"(s="x")", "s=\"\xef\xbf\xbf\""), false},
        {edit(R"(s="x")", "s=\"\xf4\x90\x80\x80\""), false},
        {edit(R"(s="x")", "s=\"\xe4\xb8\""), false},
        {edit(rowOf, R"(<ROW a="1" a="2"/>)"), false},
        {edit(rowOf, R"(<ROW a="1" A="2"/>)"), false},
        {edit(rowOf, R"(<ROW a="1" zz="2"/>)"), false},
        {edit(rowOf, R"(<ROW a:b="1"/>)"), false},
        {edit(rowOf, R"(<ROW xmlns="1"/>)"), false},
        {edit(R"(attrname="a" fieldtype="i4"/>)", R"(attrname="xmlns" fieldtype="i4"/>)")
             .replace(rowOf, R"(<ROW xmlns="1"/>)"),
         true},
        {edit(rowOf, R"(<ROW />)"), false},
        {edit(rowOf, R"(<ROW a="1"  s="x"/>)"), false},
        {edit(rowOf, R"(<ROW a = "1"/>)"), false},
        {edit(rowOf, R"(<ROW a="1"></ROW>)"), false},
        {edit(rowOf, R"(<row a="1"/>)"), false},
        {edit(R"(a="1")", R"(a="12a")"), false},
        {edit(R"(a="1")", R"(a="2147483648")"), false},
        {edit(R"(a="1")", R"(a="")"), false},
        {edit(R"(fieldtype="i4")", R"(fieldtype="nested")"), false},
        {edit(R"(fieldtype="i4")", R"(fieldtype="i4" WIDTH="x")"), false},
        {edit(R"(fieldtype="i4")", R"(fieldtype="i4" DECIMALS="-1")"), false},
        {edit(R"(fieldtype="i4")", R"(fieldtype="i4" fieldtype="i4")"), false},
        {edit(R"(fieldtype="i4")", R"(fieldtype="i4" length="4")"), false},
        {edit(R"(attrname="a" )", ""), false},
        {edit(R"(<FIELD attrname="a" fieldtype="i4"/><FIELD attrname="s" fieldtype="string" WIDTH="10"/>)",
              ""),
         false},
        {edit("</ROWDATA>", "</ROWDATA><more/>"), false},
        {small + "\n", false},
        {small.chopped(1), false},
        {small.left(small.indexOf("<ROW ") + 8), false},
    };
    // For each case the fast reader answers only when expected and then matches the general reader
    // exactly; ReadDataPacket must match the general reader in result and fault alike, so a
    // declined packet still reads or fails as the general reader says. An xmlns row attribute is
    // declined except where a field is named xmlns.
    for (const Case& c : cases) {
        const std::optional<TDataPacket> fast = TryReadCanonicalPacket(c.Packet);
        const TReadOutcome general = generalOutcome(c.Packet);
        EXPECT_EQ(fast.has_value(), c.Canonical) << c.Packet.constData() << "\n"
                                                 << general.Fault.toStdString();
        if (fast) {
            EXPECT_TRUE(outcome(*fast) == general) << c.Packet.constData() << "\n"
                                                   << general.Fault.toStdString();
        }
        TReadOutcome read;
        try {
            read = outcome(ReadDataPacket(c.Packet));
        } catch (const EDatabaseError& e) {
            read.Fault = e.Message();
        }
        EXPECT_TRUE(read == general) << c.Packet.constData();
    }
    // The general reader gives back exactly the rows written, -0.0 and 5e-324 included.
    const TReadOutcome every = generalOutcome(canonical);
    EXPECT_TRUE(every.Fault.isEmpty()) << every.Fault.toStdString();
    EXPECT_EQ(every.Cells, rows) << canonical.constData();
}

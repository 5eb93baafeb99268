// The data packet loader on any bytes: it loads or refuses with EDatabaseError; what it loads
// writes a packet that loads to the same values and writes the very same bytes again. The bytes
// as a text value, too, written into a packet, load back as that text (U+FFFE and U+FFFF, which no
// XML character can carry, as U+FFFD, and control characters other than TAB, LF and CR as their
// pictures U+2400 + code, as the writer writes them). Every packet written is well-formed XML 1.0
// to a strict parser. Where the reader of the writer's own layout takes the bytes, it reads what the
// general reader reads.
#include "DataPacket.h"
#include "SysUtils.h"

#include <QXmlStreamReader>

#include <cstdio>
#include <cstdlib>

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "PacketFuzz: %s\n", what);
        std::abort();
    }
}

void checkWellFormed(const QByteArray& packet) {
    QXmlStreamReader xml(packet);
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        std::fprintf(stderr, "%s\n%s\n", qPrintable(xml.errorString()), packet.constData());
    check(!xml.hasError(), "a written packet is no well-formed XML");
}

std::vector<int> allRows(const TRowStore& store) {
    std::vector<int> rows(size_t(store.RowCount()));
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = int(i);
    return rows;
}

bool sameDefs(const std::vector<TFieldDef>& a, const std::vector<TFieldDef>& b, bool sameSizes) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].Name != b[i].Name || a[i].DataType != b[i].DataType || a[i].Required != b[i].Required ||
            (sameSizes && (a[i].Size != b[i].Size || a[i].Precision != b[i].Precision)))
            return false;
    return true;
}

void checkSameCells(const TDataPacket& a, const TDataPacket& b) {
    check(a.Store.RowCount() == b.Store.RowCount(), "the row count changed");
    for (int r = 0; r < a.Store.RowCount(); ++r)
        for (int f = 0; f < int(a.Defs.size()); ++f)
            check(CellValue(a.Store, a.Defs[size_t(f)], r, f) ==
                          CellValue(b.Store, b.Defs[size_t(f)], r, f) &&
                      a.Store.IsNull(r, f) == b.Store.IsNull(r, f),
                  "a value changed");
}

void checkCanonicalReader(const QByteArray& packet) {
    const std::optional<TDataPacket> fast = TryReadCanonicalPacket(packet);
    if (!fast)
        return;
    TDataPacket general;
    try {
        general = ReadDataPacketGeneral(packet);
    } catch (const EDatabaseError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        check(false, "the canonical reader takes a packet the general reader refuses");
    }
    check(sameDefs(fast->Defs, general.Defs, true), "the canonical reader reads other fields");
    checkSameCells(*fast, general);
}

void textRoundTrip(const QString& text) {
    TFieldDef def;
    def.Name = QStringLiteral("s");
    def.DataType = ftWideString;
    const std::vector<TFieldDef> defs = {def};
    TRowStore store;
    store.Reset(1);
    store.SetText(store.AddRow(), 0, text);
    const QByteArray written = WriteDataPacket(defs, store, {0});
    checkWellFormed(written);
    const TDataPacket loaded = ReadDataPacket(written);
    QString expected = text;
    expected.replace(QChar(0xFFFE), QChar::ReplacementCharacter)
        .replace(QChar(0xFFFF), QChar::ReplacementCharacter);
    for (QChar& c : expected)
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            c = QChar(char16_t(0x2400 + c.unicode()));
    if (loaded.Store.RowCount() != 1 || loaded.Store.Text(0, 0) != expected) {
        std::fprintf(stderr, "%s\n", written.toHex(' ').constData());
        for (const QChar c : loaded.Store.Text(0, 0))
            std::fprintf(stderr, "%04x ", c.unicode());
        check(false, "a text does not load back");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    textRoundTrip(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QByteArray packet(reinterpret_cast<const char*>(data), qsizetype(size));
    checkCanonicalReader(packet);
    TDataPacket first;
    try {
        first = ReadDataPacket(packet);
    } catch (const EDatabaseError&) {
        return 0;
    }
    const QByteArray written = WriteDataPacket(first.Defs, first.Store, allRows(first.Store));
    checkWellFormed(written);
    TDataPacket second;
    try {
        second = ReadDataPacket(written);
    } catch (const EDatabaseError& e) {
        std::fprintf(stderr, "%s\n%s\n", e.what(), written.constData());
        check(false, "a written packet does not load");
    }
    checkCanonicalReader(written);
    check(sameDefs(first.Defs, second.Defs, false), "the fields changed");
    checkSameCells(first, second);
    check(WriteDataPacket(second.Defs, second.Store, allRows(second.Store)) == written,
          "the packet is written otherwise the second time");
    return 0;
}

// Loading and writing a data packet of 100,000 rows (BENCH_PACKET_ROWS) and 20 fields, against a
// bare pass over the same bytes: every attribute value found and its text decoded to UTF-16.
#include "ClientDataSet.h"

#include "BenchMain.h"

#include <QStringDecoder>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

const int Rows = BenchSize("BENCH_PACKET_ROWS", 100000);

QByteArray makePacket() {
    TClientDataSet ds;
    ds.FieldDefs.Add(QStringLiteral("f_spbm"), ftString, 15);
    ds.FieldDefs.Add(QStringLiteral("f_spmc"), ftString, 50);
    ds.FieldDefs.Add(QStringLiteral("f_sphh"), ftString, 15);
    ds.FieldDefs.Add(QStringLiteral("f_spcd"), ftWideString, 100);
    ds.FieldDefs.Add(QStringLiteral("f_ggxh"), ftString, 20);
    ds.FieldDefs.Add(QStringLiteral("f_jldw"), ftString, 4);
    ds.FieldDefs.Add(QStringLiteral("f_dnxh"), ftInteger);
    ds.FieldDefs.Add(QStringLiteral("f_bzq"), ftSmallint);
    ds.FieldDefs.Add(QStringLiteral("f_id"), ftLargeint);
    ds.FieldDefs.Add(QStringLiteral("f_dwbl"), ftFloat);
    ds.FieldDefs.Add(QStringLiteral("f_gjsl"), ftFloat);
    ds.FieldDefs.Add(QStringLiteral("f_gjdj"), ftFloat);
    ds.FieldDefs.Add(QStringLiteral("f_gjje"), ftBCD, 18);
    // Index 12 is f_gjje, the BCD field added just above. Its precision must be set before
    // CreateDataSet builds the table.
    ds.FieldDefs[12].Precision = 2;
    ds.FieldDefs.Add(QStringLiteral("f_lsdj"), ftFloat);
    ds.FieldDefs.Add(QStringLiteral("f_zpbz"), ftBoolean);
    ds.FieldDefs.Add(QStringLiteral("f_zdrq"), ftDate);
    ds.FieldDefs.Add(QStringLiteral("f_xgsj"), ftDateTime);
    ds.FieldDefs.Add(QStringLiteral("f_zdrbm"), ftString, 10);
    ds.FieldDefs.Add(QStringLiteral("f_bz"), ftString, 255);
    ds.FieldDefs.Add(QStringLiteral("f_sl"), ftFloat);
    ds.CreateDataSet();
    // With changes not logged, the appended rows go straight into the data rather than into a
    // change log.
    ds.LogChanges = false;
    const QStringList names = {QStringLiteral("可口可乐"), QStringLiteral("康师傅红烧牛肉面"),
                               QStringLiteral("Nescafé 咖啡"), QStringLiteral("青岛啤酒 500ml"),
                               QStringLiteral("洗衣粉 \"超浓缩\"")};
    const QStringList units = {QStringLiteral("瓶"), QStringLiteral("箱"), QStringLiteral("kg"),
                               QStringLiteral("袋")};
    // A fixed seed makes every run build the same packet.
    quint32 seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    const QDate day(2024, 1, 1);
    for (int i = 0; i < Rows; ++i) {
        const quint32 r = next();
        // qty ranges from 0 to 2499.75 in steps of 0.25. price comes from a second draw and ranges
        // from 0.00 to 999.99.
        const double qty = double(r % 10000) / 4;
        const double price = double(next() % 100000) / 100;
        // The 20 values are in field-definition order. The double quote in one name and the <, >
        // and & in the remarks make the writer escape text. f_id reaches 99,999 × 1,000,003 =
        // 100,000,299,997, beyond a 32-bit int, hence qlonglong. One row in three has a null
        // remark. The last value divides by r % 9 + 1, which lies between 1 and 9.
        ds.AppendRecord({
            QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')),
            names[int(r % 5)] + QString::number(i % 97),
            QStringLiteral("HH%1").arg(r % 100000),
            QStringLiteral("中国 广东省 深圳市 第%1工厂").arg(r % 50),
            QStringLiteral("%1*%2").arg(r % 30 + 1).arg(r % 12 + 1),
            units[int(r % 4)],
            i + 1,
            int(r % 720),
            qlonglong(i) * 1000003,
            double(r % 24 + 1),
            qty,
            price,
            qty * price,
            price * 1.3,
            r % 7 == 0,
            day.addDays(r % 365),
            QDateTime(day.addDays(r % 365), QTime::fromMSecsSinceStartOfDay(int(next() % 86400000))),
            QStringLiteral("%1").arg(r % 1000, 4, 10, QLatin1Char('0')),
            r % 3 == 0 ? QVariant() : QVariant(QStringLiteral("备注 <%1> & 说明").arg(r % 1000)),
            1.0 / double(r % 9 + 1),
        });
    }
    return ds.Data();
}

const QByteArray& packet() {
    // A function-local static is built once, on first use, so the cost of building the packet
    // stays out of all three timings.
    static const QByteArray p = makePacket();
    return p;
}

void BM_SetData(benchmark::State& state) {
    const QByteArray& p = packet();
    for (auto _ : state) {
        // A new dataset in each iteration makes each load start empty.
        TClientDataSet ds;
        ds.SetData(p);
        // Reading RecordCount keeps the load from being optimised away.
        benchmark::DoNotOptimize(ds.RecordCount());
    }
    // Throughput is counted against the packet's size.
    state.SetBytesProcessed(state.iterations() * p.size());
    state.counters["rows"] = Rows;
}

void BM_Data(benchmark::State& state) {
    // The packet is loaded once, before the loop, so only the writing is timed.
    TClientDataSet ds;
    ds.SetData(packet());
    for (auto _ : state) {
        const QByteArray out = ds.Data();
        benchmark::DoNotOptimize(out.size());
    }
    // Throughput is counted against the loaded packet's size, not the size of the written output.
    state.SetBytesProcessed(state.iterations() * packet().size());
}

// The floor for loading: each attribute value between its quotes found and its UTF-8 decoded into
// one reused UTF-16 buffer, as any loader must at least do; no names, no entities, no cells.
void BM_BarePass(benchmark::State& state) {
    const QByteArray& p = packet();
    // UTF-8 never yields more UTF-16 units than it has bytes, so one buffer of packet size holds
    // any single value.
    std::vector<char16_t> chars(size_t(p.size()) + 1);
    for (auto _ : state) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        qsizetype sum = 0;
        const char* at = p.constData();
        const char* end = at + p.size();
        // The loop ends when no opening quote remains.
        while (const char* open = static_cast<const char*>(std::memchr(at, '"', size_t(end - at)))) {
            // When the opening quote is the last byte, the search length is 0 and the loop stops.
            const char* close = static_cast<const char*>(std::memchr(open + 1, '"', size_t(end - open - 1)));
            if (!close)
                break;
            QChar* out = reinterpret_cast<QChar*>(chars.data());
            // appendToBuffer returns the position after the last unit written, so the difference
            // is that value's UTF-16 length. For example, 可口可乐 is 12 bytes and yields 4 units.
            // Each value overwrites the previous one from the buffer's start.
            sum += utf8.appendToBuffer(out, QByteArrayView(open + 1, close - open - 1)) - out;
            // Resuming past the closing quote keeps the closing quote from being taken as the next
            // opening one.
            at = close + 1;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * p.size());
}

} // namespace

// Each benchmark runs for at least 3 seconds and reports in milliseconds.
BENCHMARK(BM_SetData)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_Data)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_BarePass)->Unit(benchmark::kMillisecond)->MinTime(3);

BENCHMARK_MAIN();

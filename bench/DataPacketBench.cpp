// Loading and writing a 100,000-row, 20-field data packet, against a bare XML reader pass over the
// same bytes.
#include "ClientDataSet.h"

#include <QXmlStreamReader>
#include <benchmark/benchmark.h>

namespace {

constexpr int Rows = 100000;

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
    ds.FieldDefs[12].Precision = 2;
    ds.FieldDefs.Add(QStringLiteral("f_lsdj"), ftFloat);
    ds.FieldDefs.Add(QStringLiteral("f_zpbz"), ftBoolean);
    ds.FieldDefs.Add(QStringLiteral("f_zdrq"), ftDate);
    ds.FieldDefs.Add(QStringLiteral("f_xgsj"), ftDateTime);
    ds.FieldDefs.Add(QStringLiteral("f_zdrbm"), ftString, 10);
    ds.FieldDefs.Add(QStringLiteral("f_bz"), ftString, 255);
    ds.FieldDefs.Add(QStringLiteral("f_sl"), ftFloat);
    ds.CreateDataSet();
    ds.LogChanges = false;
    const QStringList names = {QStringLiteral("可口可乐"), QStringLiteral("康师傅红烧牛肉面"),
                               QStringLiteral("Nescafé 咖啡"), QStringLiteral("青岛啤酒 500ml"),
                               QStringLiteral("洗衣粉 \"超浓缩\"")};
    const QStringList units = {QStringLiteral("瓶"), QStringLiteral("箱"), QStringLiteral("kg"),
                               QStringLiteral("袋")};
    quint32 seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    const QDate day(2024, 1, 1);
    for (int i = 0; i < Rows; ++i) {
        const quint32 r = next();
        const double qty = double(r % 10000) / 4;
        const double price = double(next() % 100000) / 100;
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
    static const QByteArray p = makePacket();
    return p;
}

void BM_SetData(benchmark::State& state) {
    const QByteArray& p = packet();
    for (auto _ : state) {
        TClientDataSet ds;
        ds.SetData(p);
        benchmark::DoNotOptimize(ds.RecordCount());
    }
    state.SetBytesProcessed(state.iterations() * p.size());
    state.counters["rows"] = Rows;
}

void BM_Data(benchmark::State& state) {
    TClientDataSet ds;
    ds.SetData(packet());
    for (auto _ : state) {
        const QByteArray out = ds.Data();
        benchmark::DoNotOptimize(out.size());
    }
    state.SetBytesProcessed(state.iterations() * packet().size());
}

// The floor for loading: the XML reader alone, touching every attribute name and value.
void BM_BareXmlPass(benchmark::State& state) {
    const QByteArray& p = packet();
    for (auto _ : state) {
        QXmlStreamReader xml(p);
        xml.setNamespaceProcessing(false); // as the loader reads
        qsizetype sum = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement)
                for (const QXmlStreamAttribute& a : xml.attributes())
                    sum += a.qualifiedName().size() + a.value().size();
        }
        if (xml.hasError())
            state.SkipWithError("XML error");
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * p.size());
}

} // namespace

BENCHMARK(BM_SetData)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_Data)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_BareXmlPass)->Unit(benchmark::kMillisecond)->MinTime(3);

BENCHMARK_MAIN();

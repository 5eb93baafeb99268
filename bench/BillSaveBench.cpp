// The bare work of saving a 500-line bill: completing the lines, encoding the bill packet, and the
// reference host's insert transaction, each alone and together. The base line for the save road of
// the entry form.
#include "HostServer.h"
#include "UnitBillPacket.h"
#include "UnitFzhsClass.h"

#include "../bills/tests/BillTestData.h"
#include "ClientDataSet.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int Lines = 500;
const QDate Day(2024, 3, 15);
const QString Period = QStringLiteral("202403");

void fillLines(TInCounterRecords& lines) {
    const char* goods[] = {"010001", "010002", "010003", "010004"};
    for (int i = 0; i < Lines; ++i) {
        TInCounterRecord* l = lines.Add();
        l->FSpbm = QLatin1String(goods[i % 4]);
        l->FSpmc = QStringLiteral("红烧牛肉面");
        l->FSptm = QStringLiteral("6901234500028");
        l->FJldw = QStringLiteral("袋");
        l->FBzjldw = QStringLiteral("袋");
        l->FSpfl = QStringLiteral("0");
        l->FDwbl = 1;
        l->FSl = 0.13;
        l->FGjsl = 1 + i % 7;
        l->FGjdj = 2.6;
        l->FGjje = l->FGjsl * 2.6;
        l->FLsdj = 3.5;
        l->FYsbz = QStringLiteral("验收备注");
        l->FZpbz = i % 50 == 49;
    }
}

// The entry form's transfer data set with the auxiliary fields, bound to the lines.
struct TPacketSet {
    TInCounterRecords Lines;
    TFZHSClass Aux{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"), &Lines, nullptr};
    TClientDataSet Pass;
    TPacketSet() {
        fillLines(Lines);
        DefineBillPacketFields(Pass, TBillLayout::NewBill);
        Aux.AddAuxFields(&Pass, false);
    }
    QByteArray Encode() {
        CompleteBillLines(Lines, SampleBillHeader(QStringLiteral("4"), QStringLiteral("20240315")),
                          TBillLayout::NewBill);
        return BuildBillPacket(Pass, Lines, QStringLiteral("199"), &Aux);
    }
};

struct THost {
    QTemporaryDir Dir;
    TComPtr<THostServer> Server;
    THost() {
        const QString path = Dir.filePath(QStringLiteral("bench.db"));
        CreateSampleDatabase(path, Day);
        Server = THostServer::Open(path, QStringLiteral("SQLSERVER"));
        Server->SetClock(QDateTime(Day, QTime(10, 0)));
        Server->SetOperator(QStringLiteral("0001"));
    }
    void Save(const QByteArray& packet) {
        QVariant answer;
        if (!SendBill(ICoorDisp(Server.get()), TBillLayout::NewBill, Period, packet, answer))
            throw std::runtime_error(answer.toStringList().join(QLatin1Char('\n')).toStdString());
    }
};

void BM_EncodePacket(benchmark::State& state) {
    TPacketSet set;
    for (auto _ : state)
        benchmark::DoNotOptimize(set.Encode());
}
BENCHMARK(BM_EncodePacket)->Unit(benchmark::kMillisecond);

void BM_HostInsert(benchmark::State& state) {
    THost host;
    TPacketSet set;
    const QByteArray packet = set.Encode();
    for (auto _ : state)
        host.Save(packet);
}
BENCHMARK(BM_HostInsert)->Unit(benchmark::kMillisecond);

void BM_EncodeAndInsert(benchmark::State& state) {
    THost host;
    TPacketSet set;
    for (auto _ : state)
        host.Save(set.Encode());
}
BENCHMARK(BM_EncodeAndInsert)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

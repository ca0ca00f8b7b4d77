// Reading a tagged clipboard text of thousands of records, before the import
// asks its first question: the time per record must not grow with their
// number. Every tenth record is broken (its body never closes), every fifth
// quotes a whole record in its body.
#include "bench/bench_support.h"
#include "writing/tagged_records.h"

#include <QDate>

namespace {

QString clipboardText(int records) {
    QString text;
    const QDate first(2000, 1, 1);
    for (int i = 0; i < records; ++i) {
        const QString day = first.addDays(i).toString(QStringLiteral("yyyy/MM/dd"));
        QString body = QStringLiteral("今日は散歩をした。\n").repeated(8);
        if (i % 5 == 0)
            body += QStringLiteral("例:\n＜日付＞2005/01/09＜／日付＞\n＜タイトル＞x＜／タイトル＞\n＜内容＞y＜／内容＞\n以上");
        text += QStringLiteral("＜日付＞") + day + QStringLiteral("＜／日付＞\n＜タイトル＞") + QString::number(i) +
                QStringLiteral("日目＜／タイトル＞\n＜内容＞") + body +
                (i % 10 == 3 ? QString() : QStringLiteral("＜／内容＞")) + QStringLiteral("\n\n");
    }
    return text;
}

void ParseTagged(benchmark::State& state) {
    const QString text = clipboardText(int(state.range(0)));
    qsizetype records = 0;
    for (auto _ : state) {
        records = ClipboardImport::parseTagged(text).records.size();
        benchmark::DoNotOptimize(records);
    }
    state.counters["records"] = double(records);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(ParseTagged)->Arg(3000)->Arg(6000)->Arg(12000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

int main(int argc, char** argv) {
    BenchSupport::tuneAllocator();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

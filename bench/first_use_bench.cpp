// What the user waits for the first time after starting the program: each
// sample is a fresh process (this program run again as a child), which does
// what the program's start-up does (prepares its kept threads and heap,
// reads the folders from rarav.ini, makes the month's preview page for the
// browser after a log-in, shows the day's entries), then times one
// operation on the diary already on disk and prints the microseconds.
//   FirstSaveHtml      Save HTML of the current month with its feeds, the
//                      pages already written: nothing changed (0), an entry
//                      of the month changed by another client before the
//                      start (1), or changed in the program as the user
//                      does, the entry saved through the entry store
//                      first (2)
//   FirstArchive       every month made a past log, no log page there yet
//   FirstSearch        a search page as the Find window makes it: a rare
//                      title (21 hits), a two-character word (~900 hits), a
//                      word in every entry's text and one in every title
// Each is timed at once after start-up, after a pause of 1.5 s (the user
// reads the window before the first click; caches have gone cold), and with
// the machine kept busy by as many CPU-bound processes as it has processors.
//   build/bench/first_use_bench
// The child alone: first_use_bench --child <root> save|edited|archive <years>|search <n> [pause ms]
// bench/side_by_side.py runs the child beside Hugo, sample by sample.
// A site for other programs (bench/hugo_peer.sh): first_use_bench --make <root> <years>
#include "bench/diary_site.h"
#include "bench/bench_support.h"
#include "core/browser_pages.h"
#include "core/rarav_ini.h"
#include "platform/database.h"
#include "platform/first_use.h"
#include "publish/log_maker.h"
#include "publish/site_save.h"
#include "site/in_program_pages.h"
#include "site/month_page.h"
#include "site/no_month_days.h"
#include "writing/entry_store.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kSamples = 11;
const char16_t* const kKeywords[] = {u"12月31日のこと", u"1日", u"散歩", u"のこと"};

// --- the child -------------------------------------------------------------

// What start-up does with the diary before the user can ask for anything.
// The preview page is made at start-up only after a log-in; the single
// user's start leaves it to the first Save HTML.
std::optional<Entry> startUp(const QString& root) {
    FirstUse::prepare();
    Shell::state() = DiarySite::stateAt(root);
    for (const RaravIni::TextKey& k : {RaravIni::DataPath, RaravIni::SaveFilePath, RaravIni::SaveFileName})
        RaravIni::read(Shell::state().RaravIniFile, k);
    if (Shell::state().IsLogin) SiteSave::SaveTmpFile(Shell::state());
    const EntryStore store(Shell::state().databasePath());
    store.entriesOf(Shell::state().Today);
    std::optional<Entry> shown = store.load(Shell::state().Today, 1);
    // The program looks for them on a thread of its own while its window is
    // made, long before the first click.
    NoMonthDays::of(Shell::state().databasePath());
    // The program's window appears some hundred milliseconds after its
    // start (startup_bench); this process makes none.
    FirstUse::waitUntilPrepared();
    return shown;
}

qint64 timeSave() {
    QElapsedTimer t;
    t.start();
    SiteSave::SaveHTMLFiles(Shell::state());
    return t.nsecsElapsed() / 1000;
}

// The user's way to the first save: the day's first entry, as start-up
// showed it, is changed and saved, then Save HTML.
qint64 timeEditedSave(const std::optional<Entry>& shown) {
    Entry e = *shown;
    e.contents += QStringLiteral("追記。");
    EntryStore(Shell::state().databasePath()).save(e, QDateTime::currentDateTime(), shown);
    return timeSave();
}

qint64 timeArchive(int years) {
    const Publish::MonthPageWriter writer = [](const QString& path, const QString& month, int mode, bool list,
                                               bool withPrivate) {
        HTML0::MakeMonthPage(path, month, mode, list, withPrivate);
    };
    const QList<QDate> months = DiarySite::months(years);
    QElapsedTimer t;
    t.start();
    for (const QDate& m : months) Publish::makeLog(QString::number(m.year()), QString::number(m.month()), writer);
    return t.nsecsElapsed() / 1000;
}

// As the Find window's OK does it: the browser pages' folder, then the page.
qint64 timeSearch(int keyword) {
    QElapsedTimer t;
    t.start();
    BrowserPages::prepare(Shell::state().DataPath);
    const QString page = BrowserPages::page(QStringLiteral("findtmp.htm"));
    const int hits = HTML0::MakeSearchResultPage(page, QString::fromUtf16(kKeywords[keyword]), false, QString(),
                                                 QString(), false, QString());
    const qint64 us = t.nsecsElapsed() / 1000;
    std::fprintf(stderr, "hits %d\n", hits);
    return us;
}

// perf record --control fd:CTL,ACK -D -1 records only the timed operation
// when PERF_CTL_FD and PERF_ACK_FD name those descriptors.
class ProfilerWindow {
public:
    ProfilerWindow() { command("enable\n"); }
    void close() const { command("disable\n"); }

private:
    static void command(const char* text) {
        const char* ctl = std::getenv("PERF_CTL_FD");
        const char* ack = std::getenv("PERF_ACK_FD");
        if (!ctl || !ack) return;
        if (::write(std::atoi(ctl), text, std::strlen(text)) < 0) return;
        char reply[8];
        (void)!::read(std::atoi(ack), reply, sizeof reply);
    }
};

int child(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    BenchSupport::tuneAllocator();
    const QString root = QString::fromLocal8Bit(argv[2]);
    const QByteArray op = argv[3];
    const int arg = argc > 4 ? std::atoi(argv[4]) : 0;
    const int pause = argc > 5 ? std::atoi(argv[5]) : 0;
    const std::optional<Entry> shown = startUp(root);
    if (pause > 0) QThread::msleep(pause);
    qint64 us = -1;
    const ProfilerWindow profiled;
    if (op == "save") us = timeSave();
    if (op == "edited") us = timeEditedSave(shown);
    if (op == "archive") us = timeArchive(arg);
    if (op == "search") us = timeSearch(arg);
    profiled.close();
    std::printf("%lld\n", static_cast<long long>(us));
    return us < 0 ? 2 : 0;
}

// --- the parent ------------------------------------------------------------

QString self;

struct Site {
    QTemporaryDir dir;
    int years;
    // Each sample waits for the diary's making to be written back first.
    explicit Site(int y) : years(y) { DiarySite::make(dir.path(), years); }
    QString root() const { return dir.path(); }
};

Site& site(int years) {
    static std::map<int, std::unique_ptr<Site>> made;
    auto& s = made[years];
    if (!s) s = std::make_unique<Site>(years);
    return *s;
}

// Runs one child and hands its time to the benchmark, unless it only
// prepares the samples.
void sample(benchmark::State& state, const QStringList& args, int* hits = nullptr, bool timed = true) {
    BenchSupport::writtenBack();
    QProcess p;
    p.start(self, QStringList{QStringLiteral("--child")} + args);
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        state.SkipWithError(("child failed: " + p.readAllStandardError()).constData());
        return;
    }
    const double us = p.readAllStandardOutput().trimmed().toDouble();
    if (timed) state.SetIterationTime(us / 1e6);
    const QByteArray err = p.readAllStandardError();
    if (hits && err.startsWith("hits ")) *hits = err.mid(5).trimmed().toInt();
}

void changeAnEntry(const Site& s) {
    static int round = 0;
    Database db(DiarySite::stateAt(s.root()).databasePath());
    db.exec(QStringLiteral("UPDATE Contents SET Contents = Contents || ? WHERE Day = '2024/12/31' AND Number = 1"),
            {QStringLiteral("追記%1。").arg(++round)});
}

// when: 0 at once after start-up, 1 after a pause, 2 on a busy machine.
enum When { AtOnce, AfterPause, Busy };
constexpr int kPauseMs = 1500;

QStringList timed(const QStringList& args, int when) {
    return args + QStringList{QStringLiteral("0"), QString::number(when == AfterPause ? kPauseMs : 0)};
}

void FirstSaveHtml(benchmark::State& state) {
    Site& s = site(10);
    const int changed = int(state.range(0));
    const int when = int(state.range(1));
    // The pages of the month are there, as after any earlier save.
    sample(state, {s.root(), QStringLiteral("save")}, nullptr, false);
    const BenchSupport::BusyMachine busy(when == Busy);
    for (auto _ : state) {
        if (changed == 1) changeAnEntry(s);
        sample(state, timed({s.root(), changed == 2 ? QStringLiteral("edited") : QStringLiteral("save")}, when));
    }
    state.counters["load"] = BenchSupport::loadAverage();
}

void FirstArchive(benchmark::State& state) {
    const int years = int(state.range(0));
    Site& s = site(years);
    const Shell::SharedState paths = DiarySite::stateAt(s.root());
    for (auto _ : state) {
        // As before the first log making: no log page anywhere, nothing queued.
        BenchSupport::setAside(paths.DataPath + QStringLiteral("RaravLog"), s.root());
        BenchSupport::setAside(paths.FilePath + QStringLiteral("RaravLog"), s.root());
        QFile::remove(paths.UserPath + QStringLiteral("uploadlog.tmp"));
        // No month is recorded as made yet: each one pays its insert and commit.
        Database(paths.databasePath()).exec(QStringLiteral("DELETE FROM LogDB"));
        sample(state, {s.root(), QStringLiteral("archive"), QString::number(years)});
    }
    state.counters["months"] = years * 12;
}

void FirstSearch(benchmark::State& state) {
    Site& s = site(10);
    int hits = 0;
    const int when = int(state.range(1));
    // The diary is indexed, as after the program's first search.
    sample(state, {s.root(), QStringLiteral("search"), QStringLiteral("0")}, nullptr, false);
    const BenchSupport::BusyMachine busy(when == Busy);
    const QStringList args{s.root(), QStringLiteral("search"), QString::number(state.range(0)),
                           QString::number(when == AfterPause ? kPauseMs : 0)};
    for (auto _ : state) sample(state, args, &hits);
    state.counters["hits"] = hits;
    state.counters["load"] = BenchSupport::loadAverage();
}

#define SAMPLES(b) BENCHMARK(b)->UseManualTime()->Apply(BenchSupport::wholeRuns<kSamples>)
// when: 0 at once, 1 after a pause of 1.5 s, 2 with the machine kept busy.
SAMPLES(FirstSaveHtml)->ArgsProduct({{0, 1, 2}, {AtOnce, AfterPause, Busy}})->ArgNames({"changed", "when"});
SAMPLES(FirstArchive)->Arg(10)->Arg(20)->ArgName("years");
// keyword: 0 rare title, 1 two characters (~900 hits), 2 in every text, 3 in every title.
SAMPLES(FirstSearch)->ArgsProduct({{0, 1, 2, 3}, {AtOnce, AfterPause, Busy}})->ArgNames({"keyword", "when"});

}  // namespace

int main(int argc, char** argv) {
    if (argc > 3 && std::strcmp(argv[1], "--child") == 0) return child(argc, argv);
    QCoreApplication app(argc, argv);
    if (argc > 3 && std::strcmp(argv[1], "--make") == 0) {
        DiarySite::make(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
        return 0;
    }
    self = QCoreApplication::applicationFilePath();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

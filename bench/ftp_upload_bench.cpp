// Uploading a user's site to a local vsftpd, which stores what it receives:
// the program's upload against lftp's "mirror -R" of the same files, each
// into a server that holds nothing yet, so that both make the folders they
// need as a user's first upload does (ours asks, and the answer comes at
// once). The site is of real size, 205 files and about 12 MB: a month page
// of 150 KB with four feeds, the five shipped weather pictures and 75
// photographs of 30 to 80 KB as parts files, and 120 past-log pages of 40 to
// 90 KB. Ours and lftp take turns sample by sample, the order swapped every
// other sample, so that neither gets the quieter moments; then the same
// again with the machine kept busy by eight CPU-bound processes, started
// here and stopped after. The median and the slowest sample
// of each are printed with the load average around them.
//   build/bench/ftp_upload_bench [samples]
#include "bench/bench_support.h"
#include "platform/database.h"
#include "platform/files.h"
#include "platform/prompts.h"
#include "publish/ftp_upload.h"
#include "core/ini_file.h"
#include "core/shared_state.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kLogPages = 120;
constexpr int kPictures = 75;
constexpr int kSamples = 15;
constexpr int kBusyProcesses = 8;
const char* const kShippedParts[] = {"Shinny.gif", "Cloudy.gif", "Rainy.gif", "Thunder.gif", "Snowy.gif"};

class NoProgress : public Publish::UploadProgress {
public:
    QString body;
    void setCaption(const QString&) override {}
    void setTitle(const QString&) override {}
    void setText(const QString& t) override { body = t; }
    QString text() const override { return body; }
    void setMaximum(int) override {}
    void setValue(int) override {}
    void setOkEnabled(bool) override {}
    void setEnableBatsuBtn(bool) override {}
    void yield() override {}
    void repaint() override {}
    void unload() override {}
};

// The user's answers to the upload's questions: yes to each folder it
// offers to make. Any other question stops the benchmark.
class AnswerYes : public Prompts::Prompter {
public:
    QString unexpected;
    int message(const QString& prompt, int, const QString&) override {
        if (prompt.contains(QStringLiteral("が作成されていません"))) return Prompts::vbYes;
        unexpected = prompt;
        return Prompts::vbCancel;
    }
    QString input(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> inputOrCancel(const QString&, const QString&, const QString&) override { return {}; }
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&, int*) override { return {}; }
    QString folder(const QString&, const QString&) override { return {}; }
    bool color(int&) override { return false; }
};

// A page of about `size` bytes with CR LF line ends, as the site save writes it.
QByteArray pageBody(const QString& title, int size) {
    QByteArray body = "<html><head><title>" + title.toUtf8() + "</title></head><body>\r\n";
    while (body.size() < size) body += "<p>An entry of the diary, one line of the page.</p>\r\n";
    return body + "</body></html>\r\n";
}

// A photograph's worth of bytes that no transfer can compress.
QByteArray picture(int index, int size) {
    QByteArray bytes("\xFF\xD8\xFF\xE0", 4);
    bytes.reserve(size);
    quint32 x = 2463534242u + quint32(index);
    while (bytes.size() < size) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes.append(char(x & 0xFF));
    }
    return bytes;
}

struct Site {
    QTemporaryDir dir;
    QString user, site, log, root;
    QStringList sitePages, logLines;
    QProcess server;
    int port = 0;

    Site() {
        user = dir.path() + "/user/";
        site = dir.path() + "/site/";
        log = dir.path() + "/data/RaravLog/";
        root = dir.path() + "/server/";
        for (const QString& f : {user, site + "RaravParts", log + "RaravParts", root}) QDir().mkpath(f);
        for (const char* name : {"index.htm", "rss.xml", "rss2.xml", "atom.xml", "rdf.xml"}) {
            Files::writeAtomic(site + name, pageBody(name, qstrcmp(name, "index.htm") == 0 ? 150000 : 30000));
            sitePages << site + "," + name;
        }
        for (int i = 0; i < kLogPages; ++i) {
            const QString name = QStringLiteral("%1%2.htm").arg(2015 + i / 12).arg(i % 12 + 1, 2, 10, QLatin1Char('0'));
            Files::writeAtomic(log + name, pageBody(name, 40000 + (i * 7919) % 50000));
            logLines << log + "," + name;
        }
        QFile schema(QStringLiteral(RARAV_SOURCE_DIR "/dist/schema.sql"));
        schema.open(QIODevice::ReadOnly);
        Database db(user + "rarav.mdb", Database::Mode::Create);
        db.execScript(QString::fromUtf8(schema.readAll()));
        db.exec("DELETE FROM FileDB");
        QStringList parts;
        for (const char* gif : kShippedParts) {
            QFile::copy(QStringLiteral(RARAV_SOURCE_DIR "/dist/") + gif, site + "RaravParts/" + gif);
            parts << gif;
        }
        for (int i = 0; i < kPictures; ++i) {
            const QString name = QStringLiteral("photo%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
            Files::writeAtomic(site + "RaravParts/" + name, picture(i, 30000 + (i * 6007) % 50000));
            parts << name;
        }
        for (const QString& name : parts)
            db.exec("INSERT INTO FileDB (FileName, Day, Number) VALUES (?, ?, 1)", {name, "2024/12/01"});
        startServer();

        const QString ini = user + "rarav.ini";
        IniFile::WriteIniString(ini, "FTP", "ID", "anonymous");
        IniFile::WriteIniString(ini, "FTP", "Pass", "ufsdft");
        IniFile::WriteIniString(ini, "FTP", "URL", QStringLiteral("127.0.0.1:%1").arg(port));
        IniFile::WriteIniString(ini, "FTP", "PASV", "1");
        Shell::state().UserPath = user;
        Shell::state().RaravIniFile = ini;
    }
    ~Site() {
        server.kill();
        server.waitForFinished();
    }

    void startServer() {
        {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            port = probe.serverPort();
        }
        const QString config = dir.path() + "/vsftpd.conf";
        const QStringList lines{
            "listen=YES", "listen_ipv6=NO", "listen_address=127.0.0.1", QStringLiteral("listen_port=%1").arg(port),
            "background=NO", "run_as_launching_user=YES", "seccomp_sandbox=NO", "anonymous_enable=YES",
            "local_enable=NO", "no_anon_password=YES", "anon_root=" + root, "write_enable=YES",
            "anon_upload_enable=YES", "anon_mkdir_write_enable=YES", "anon_other_write_enable=YES",
            "anon_umask=022", "ascii_upload_enable=NO", "pasv_enable=YES", "pasv_address=127.0.0.1",
            "xferlog_enable=NO", "dirmessage_enable=NO", "max_per_ip=0", "max_clients=0"};
        Files::writeAtomic(config, (lines.join('\n') + '\n').toUtf8());
        server.setProgram("/usr/sbin/vsftpd");
        server.setArguments({config});
        server.setStandardOutputFile(QProcess::nullDevice());
        server.setStandardErrorFile(QProcess::nullDevice());
        server.start();
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, quint16(port));
            if (s.waitForConnected(200)) return;
            QThread::msleep(20);
        }
    }

    // The state after the site save and the log maker: nothing on the server,
    // not even the folders, every parts file pending, the lists written. The
    // last run's files are moved aside, not deleted: the server's file system
    // would otherwise search past every freed inode for each file it is sent
    // next.
    void freshUpload() {
        BenchSupport::setAside(root + "www", dir.path());
        QFile::remove(user + "uploadold.tmp");
        Files::writeText(user + "upload.tmp", sitePages.join("\r\n") + "\r\n");
        Files::writeText(user + "uploadlog.tmp", logLines.join("\r\n") + "\r\n");
        Database(user + "rarav.mdb").exec("UPDATE FileDB SET Uploaded = 0");
        BenchSupport::writtenBack();
    }
    // One new entry after a complete upload: the month page and the feeds.
    void oneNewEntry() {
        Files::writeText(user + "upload.tmp", sitePages.join("\r\n") + "\r\n");
        QFile::remove(user + "uploadlog.tmp");
    }
    QString upload() {
        NoProgress progress;
        auto* answers = new AnswerYes;
        auto previous = Prompts::install(std::unique_ptr<Prompts::Prompter>(answers));
        const bool ok = Publish::FtpUpload(progress, {}).FTP_Execute() == Publish::FtpUpload::Ending::Succeeded;
        const QString unexpected = answers->unexpected;
        Prompts::install(std::move(previous));
        if (!unexpected.isEmpty()) return QStringLiteral("unexpected question: ") + unexpected;
        return ok ? QString() : progress.body;
    }
    QString lftpMirror() {
        // vsftpd running as its launching user does not change its root, so
        // the target must be relative to the log-on folder, as ours is:
        // "/www" would be the machine's own /www, filled by the first run and
        // merely compared by every later one.
        QProcess lftp;
        lftp.start("lftp", {"-u", "anonymous,x", "-p", QString::number(port), "-e",
                            "set ftp:passive-mode on; set net:max-retries 1; mirror -R " + site + " www; mirror -R " +
                                log + " www/RaravLog; quit",
                            "127.0.0.1"});
        if (!lftp.waitForFinished(120000) || lftp.exitCode() != 0) return QStringLiteral("lftp failed");
        if (!QFileInfo::exists(root + "www/RaravLog/" + logLines.last().section(',', 1)))
            return QStringLiteral("lftp did not upload the site");
        return {};
    }
};

Site& site() {
    static Site s;
    return s;
}

// CPU-bound processes that keep the machine busy while they live.
class BusyMachine {
public:
    explicit BusyMachine(int processes) {
        for (int i = 0; i < processes; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                volatile unsigned long spin = 0;
                for (;;) spin = spin + 1;
            }
            if (pid > 0) children_.push_back(pid);
        }
    }
    ~BusyMachine() {
        for (pid_t pid : children_) kill(pid, SIGKILL);
        for (pid_t pid : children_) waitpid(pid, nullptr, 0);
    }

private:
    std::vector<pid_t> children_;
};

double loadAverage() {
    QFile f("/proc/loadavg");
    if (!f.open(QIODevice::ReadOnly)) return -1;
    return f.readAll().split(' ').value(0).toDouble();
}

struct Samples {
    QString name;
    std::vector<double> ms;
    QString error;
    double median() const {
        std::vector<double> v = ms;
        std::sort(v.begin(), v.end());
        if (v.empty()) return 0;
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    }
    double slowest() const { return BenchSupport::slowest(ms); }
};

// Times one sample: prepare untimed, then the operation.
void sample(Samples& into, const std::function<void()>& prepare, const std::function<QString()>& operation) {
    if (!into.error.isEmpty()) return;
    prepare();
    QElapsedTimer clock;
    clock.start();
    const QString error = operation();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    if (!error.isEmpty()) into.error = error;
    else into.ms.push_back(ms);
}

void report(const QString& window, double loadBefore, double loadAfter, const QList<const Samples*>& rows) {
    std::printf("%s (load average %.1f before, %.1f after)\n", qPrintable(window), loadBefore, loadAfter);
    for (const Samples* r : rows) {
        if (!r->error.isEmpty()) {
            std::printf("  %-26s failed: %s\n", qPrintable(r->name), qPrintable(r->error));
            continue;
        }
        std::printf("  %-26s median %8.1f ms   slowest %8.1f ms   (%zu samples)\n", qPrintable(r->name),
                    r->median(), r->slowest(), r->ms.size());
    }
    if (rows.size() >= 2 && rows[0]->error.isEmpty() && rows[1]->error.isEmpty() && rows[1]->median() > 0)
        std::printf("  ours / lftp: median %.2fx, slowest %.2fx\n", rows[0]->median() / rows[1]->median(),
                    rows[0]->slowest() / rows[1]->slowest());
    std::fflush(stdout);
}

// One window: the first upload and lftp's mirror taking turns, then the
// upload after one new entry.
void window(Site& s, const QString& name, int samples) {
    Samples ours{QStringLiteral("first upload (ours)"), {}, {}}, lftp{QStringLiteral("lftp mirror -R"), {}, {}};
    Samples again{QStringLiteral("after one new entry (ours)"), {}, {}};
    const double before = loadAverage();
    for (int i = 0; i < samples; ++i) {
        const auto runOurs = [&] { sample(ours, [&] { s.freshUpload(); }, [&] { return s.upload(); }); };
        const auto runLftp = [&] { sample(lftp, [&] { s.freshUpload(); }, [&] { return s.lftpMirror(); }); };
        if (i % 2) {
            runLftp();
            runOurs();
        } else {
            runOurs();
            runLftp();
        }
    }
    s.freshUpload();
    s.upload();
    for (int i = 0; i < samples; ++i) sample(again, [&] { s.oneNewEntry(); }, [&] { return s.upload(); });
    report(name, before, loadAverage(), {&ours, &lftp, &again});
}

}  // namespace

int main(int argc, char** argv) {
    BenchSupport::tuneAllocator();
    QCoreApplication app(argc, argv);
    const int samples = argc > 1 ? qMax(1, atoi(argv[1])) : kSamples;
    Site& s = site();
    IniFile::WriteIniString(s.user + "rarav.ini", "FTP", "StartFolder", "www");
    // A first sample of each, untimed, so that neither pays for loading
    // libraries from a cold cache.
    s.freshUpload();
    s.upload();
    s.freshUpload();
    s.lftpMirror();
    window(s, QStringLiteral("Quiet machine"), samples);
    {
        BusyMachine busy(kBusyProcesses);
        QThread::msleep(1000);  // the load average catches up a little
        window(s, QStringLiteral("Busy machine (%1 CPU-bound processes)").arg(kBusyProcesses), samples);
    }
    return 0;
}

#pragma once
// The site upload against FTP servers on 127.0.0.1 that the tests start, with
// the user's settings pointing at them.
#include "publish/ftp_upload.h"
#include "core/ini_file.h"
#include "tests/publish/publish_fixture.h"
#include "tests/support/local_servers.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <memory>

// The password as the options window stores it.
inline QString scrambled(const QString& password) {
    QString out;
    for (qsizetype i = password.size() - 1; i >= 0; --i) out += QChar(password[i].unicode() + 1);
    return out;
}

class FtpUploadTest : public PublishFixture {
protected:
    void SetUp() override {
        PublishFixture::SetUp();
        setServer(server.port());
        IniFile::WriteIniString(iniFile(), "FTP", "ID", "quillby");
        IniFile::WriteIniString(iniFile(), "FTP", "Pass", scrambled("secret"));
        IniFile::WriteIniString(iniFile(), "FTP", "StartFolder", "www");
        IniFile::WriteIniString(iniFile(), "FTP", "PASV", "1");
        IniFile::WriteIniString(iniFile(), "FTP2", "SoundFile", "/sounds/done.wav");
    }
    void setServer(int port) {
        IniFile::WriteIniString(iniFile(), "FTP", "URL", QStringLiteral("127.0.0.1:%1").arg(port));
    }
    // A server that ignores letter case (as Windows servers do), serving
    // rootFolder, with its start folder and parts folder made; the upload goes to it.
    std::unique_ptr<LocalFtpServer> caseBlindServer(const TempFolder& rootFolder) {
        LocalFtpServer::Options options;
        options.ignoreCase = true;
        auto blind = std::make_unique<LocalFtpServer>(rootFolder.path(), options);
        if (blind->running()) setServer(blind->port());
        QDir().mkpath(rootFolder.path() + "www/RaravParts");
        return blind;
    }
    Publish::FtpUpload::Ending upload() {
        progress = RecordingProgress();
        Publish::UploadServices s = services();
        s.playSound = [this](const QString& f) { sounds << f; };
        s.ping = [this] { ++pings; };
        Publish::FtpUpload run(progress, s);
        return run.FTP_Execute();
    }
    QString remote(const QString& name) const { return root.file(name); }
    bool onServer(const QString& name) const { return QFile::exists(remote(name)); }
    // A month's site as the site save leaves it: pages listed in upload.tmp
    // and the parts folder filled.
    void saveSite(const QStringList& pages) {
        QStringList lines;
        for (const QString& p : pages) lines << page(sitePath(), p);
        writeList("upload.tmp", lines);
    }
    void sitePart(const QString& name, const QByteArray& bytes = "GIF89a\0\1", const QString& day = "2006/05/01") {
        site.write("RaravParts/" + name, bytes);
        addPart(name, day, 1);
    }

    TempFolder root;
    LocalFtpServer server{root.path()};
    RecordingProgress progress;
    QStringList sounds;
    int pings = 0;
};

// The same upload against vsftpd, which stores ASCII uploads as they arrive:
// what lands on the server can be compared byte for byte with the site.
class VsftpdUploadTest : public FtpUploadTest {
protected:
    void SetUp() override {
        FtpUploadTest::SetUp();
        IniFile::WriteIniString(iniFile(), "FTP", "ID", LocalVsftpdServer::user());
        for (const char* folder : {"www/RaravParts", "www/RaravLog/RaravParts"}) QDir().mkpath(vsRoot.path() + folder);
    }
    // Every file below the local folder, as "name" -> bytes.
    static QMap<QString, QByteArray> filesOf(const QString& folder) {
        QMap<QString, QByteArray> files;
        for (const QString& name : QDir(folder).entryList(QDir::Files)) {
            QFile f(folder + name);
            f.open(QIODevice::ReadOnly);
            files[name] = f.readAll();
        }
        return files;
    }
    TempFolder vsRoot;
};


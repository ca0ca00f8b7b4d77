#include "publish/site_save.h"

#include "platform/database.h"
#include "platform/files.h"
#include "platform/profile_cache.h"
#include "platform/prompts.h"
#include "platform/runtime_error.h"
#include "core/file_messages.h"
#include "core/browser_pages.h"
#include "core/file_dialogs.h"
#include "core/file_names.h"
#include "core/rarav_ini.h"
#include "site/month_entries.h"
#include "site/month_page.h"
#include "site/no_month_days.h"

#include <QSet>
#include <exception>

namespace SiteSave {

QString htmlFileName(const QString& name) {
    if (name.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive) ||
        name.endsWith(QLatin1String(".html"), Qt::CaseInsensitive))
        return name;
    return name + QStringLiteral(".htm");
}

namespace {

QString partSource(const Shell::SharedState& s, const QString& name) {
    return s.DataPath + QStringLiteral("RaravParts/") + name;
}

QString partTarget(const Shell::SharedState& s, const QString& name) {
    return s.FilePath + QStringLiteral("RaravParts/") + name;
}

// A file already in the site folder is the user's: it may have been edited
// there, and it is never replaced (a registration again replaces it). A copy
// is made whole or not at all, so none is left cut short. A name in
// alreadyThere was found there a moment ago.
void copyPart(const Shell::SharedState& s, const QString& name, const QSet<QString>& alreadyThere) {
    const QString source = partSource(s, name);
    Shell::setStatusText(QStringLiteral("Copying ") + source);
    const QString target = partTarget(s, name);
    if (!FileNames::isSingleName(name) || alreadyThere.contains(name) || !Files::exists(source) ||
        Files::exists(target))
        return;
    // A copy a killed save was making left its temporary beside the place,
    // or beside the file a link there leads to, where no clearing of pages
    // looks.
    Files::removeLeftoverTemporariesOf(target);
    // With the reason: a full disk is told apart from a site folder this
    // account may not write.
    if (!Files::copyFile(source, target))
        throw RuntimeError(ErrorNumber::PermissionDenied, QStringLiteral("書き込みできません。(%1)\r\n(%2)")
                                                              .arg(target, FileMessages::lastWriteReason(target)));
}

// The registered parts in the order they are copied: the month's, then all.
QStringList partNames(const Shell::SharedState& s, const QString& month) {
    Recordset ofMonth, all;
    {
        Database db(s.databasePath(), Database::Mode::ReadOnly);
        ofMonth = db.query(QStringLiteral("SELECT FileName FROM FileDB WHERE Day >= ? AND Day < ?"), Sql::monthBounds(month));
        all = db.query(QStringLiteral("SELECT FileName FROM FileDB ORDER BY FileID"));
    }
    QStringList names;
    for (const QVariantList& row : ofMonth.rows) names << row[0].toString();
    for (const QVariantList& row : all.rows) names << row[0].toString();
    return names;
}

void copyParts(const Shell::SharedState& s, const QStringList& names, const QSet<QString>& alreadyThere) {
    for (const QString& name : names) copyPart(s, name, alreadyThere);
}

// The parts and which of them the site folder holds already, found while
// the feeds are written; a database failure is reported where the copying
// would have met it, after the pages.
struct PartsLook {
    QStringList names;
    QSet<QString> alreadyThere;
    std::exception_ptr failure;

    void look(const Shell::SharedState& s, const QString& month) {
        try {
            names = partNames(s, month);
            for (const QString& name : names) {
                if (FileNames::isSingleName(name) && !alreadyThere.contains(name) && Files::exists(partTarget(s, name)))
                    alreadyThere.insert(name);
            }
        } catch (...) {
            failure = std::current_exception();
        }
    }
};

}  // namespace

void copyPartsFiles(const Shell::SharedState& s, const QString& month) { copyParts(s, partNames(s, month), {}); }

namespace {

// The preview's pages, private entries included, are written there.
void refuseSiteFolder(const QString& filePath, const QString& dataPath) {
    if (BrowserPages::isFolderOf(filePath, dataPath))
        throw RuntimeError(ErrorNumber::PermissionDenied,
                           QStringLiteral("プレビュー用のフォルダにはサイトを保存できません。(%1)").arg(filePath));
}

}  // namespace

QString siteFolderRefusal(const QString& filePath) {
    // An empty one puts "RaravLog/" at the root of the disk.
    return FileNames::siteFolderRefusal(filePath);
}

void SaveHTMLFiles(Shell::SharedState& s) {
    ProfileCache::Operation settingsRead;
    if (const QString refused = siteFolderRefusal(s.FilePath); !refused.isEmpty())
        throw RuntimeError(ErrorNumber::InvalidArgument, refused);
    refuseSiteFolder(s.FilePath, s.DataPath);
    // Save As refuses a name the pages or the server cannot take; one from a
    // settings file edited by hand (or kept by an earlier build) is asked the
    // same before any file is written: a folder in it would put the page
    // outside the site folder, and a character CP932 lacks would be found
    // only when the upload fails.
    if (const QString refused = FileNames::remoteNameRefusal(s.FileName); !refused.isEmpty())
        throw RuntimeError(ErrorNumber::InvalidArgument,
                           QStringLiteral("ページの名前が使えません。") + refused +
                               QStringLiteral("\r\n「名前を付けて保存」で保存し直して下さい。"));
    s.FileName = htmlFileName(s.FileName);
    const QString month = s.Today.left(7);
    PartsLook parts;
    // A day another client stored that names no day of the month has no
    // place on the pages; its entries stay in the diary as they are. One
    // that reads as no month at all ("2005/13/04") is on no month's pages,
    // and no month's message would name it. Looked for on this thread,
    // whose connection has just read the month, while the pages wait for
    // the disk: on another, a connection of its own and the processor it
    // shares cost the save more than the look. The pages are saved: a look
    // that failed (the diary held by another program meanwhile) leaves out
    // its note, not the save's success.
    QVariantList ofMonth, ofNoMonth;
    const auto lookForDaysLeftOff = [&] {
        try {
            ofMonth = daysLeftOff(s.databasePath(), month, false);
            ofNoMonth = NoMonthDays::of(s.databasePath());
        } catch (const RuntimeError&) {
        }
    };
    HTML0::MakeMonthPage(s.FilePath + s.FileName, month, HTML0::CurrentMonth, true, false,
                         [&] { parts.look(s, month); }, lookForDaysLeftOff);

    const QString partsFolder = s.FilePath + QStringLiteral("RaravParts");
    if (!Files::isFolder(partsFolder) && !Files::makeFolder(partsFolder))
        throw RuntimeError(ErrorNumber::PathNotFound,
                           FileMessages::withLastWriteReason(QStringLiteral("パスが見つかりません。(%1)").arg(partsFolder),
                                                             partsFolder));
    if (parts.failure) std::rethrow_exception(parts.failure);
    copyParts(s, parts.names, parts.alreadyThere);

    // The page's name and folder in one write: half of them would name a
    // page in a folder that does not hold it.
    if (!RaravIni::Changes()
             .set(RaravIni::SaveFileName, s.FileName)
             .set(RaravIni::SaveFilePath, s.FilePath)
             .write(s.RaravIniFile))
        throw RuntimeError(ErrorNumber::PermissionDenied,
                           FileMessages::withLastWriteReason(
                               QStringLiteral("書き込みできません。(%1)").arg(s.RaravIniFile), s.RaravIniFile));
    Shell::setStatusText(QStringLiteral("HTMLファイル ") + s.FilePath + s.FileName + QStringLiteral(" を保存しました。"));
    if (!ofMonth.isEmpty()) Prompts::MsgBox(daysLeftOffText(ofMonth), Prompts::vbExclamation);
    if (!ofNoMonth.isEmpty()) Prompts::MsgBox(daysOfNoMonthText(ofNoMonth), Prompts::vbExclamation);
}

bool chooseSiteFile(Shell::SharedState& s) {
    FileDialogs::SaveDialogInfo info;
    info.Filter = QStringLiteral("HTML Files(*.htm;*.html)|*.htm;*.html|");
    info.FilterIndex = 1;
    info.DialogTitle = QStringLiteral("日記の書き出し...");
    info.InitDir = s.FilePath;
    if (!FileDialogs::ShowSaveDialogEx(info)) return false;
    const qsizetype slash = info.FileName.lastIndexOf(QLatin1Char('/'));
    const QString folder = info.FileName.left(slash + 1);
    // A refused folder is not kept: every later Save HTML would be refused.
    refuseSiteFolder(folder, s.DataPath);
    // The top page goes up under its name and into the pages' links; the
    // folder stays on this machine but is kept in rarav.ini, one line.
    QString refused = FileNames::siteFolderRefusal(folder);
    if (refused.isEmpty()) refused = FileNames::remoteNameRefusal(info.FileName.mid(slash + 1));
    if (!refused.isEmpty()) {
        Prompts::MsgBox(refused, Prompts::vbExclamation);
        return false;
    }
    s.FileName = info.FileName.mid(slash + 1);
    s.FilePath = folder;
    return true;
}

ChosenTarget::ChosenTarget(Shell::SharedState& s) : s_(s), filePath_(s.FilePath), fileName_(s.FileName) {}

ChosenTarget::~ChosenTarget() {
    if (saved_) return;
    s_.FilePath = filePath_;
    s_.FileName = fileName_;
}

bool MnuSaveHTMLAS_Click(Shell::SharedState& s) {
    ChosenTarget target(s);
    if (!chooseSiteFile(s)) return false;
    SaveHTMLFiles(s);
    target.saved();
    return true;
}

void SaveTmpFile(const Shell::SharedState& s) {
    try {
        BrowserPages::prepare(s.DataPath);
        HTML0::MakeMonthPage(BrowserPages::folder(s.DataPath) + QStringLiteral("tmp.htm"), s.EnterDay.left(7),
                             HTML0::CurrentMonth, false, true);
    } catch (const RuntimeError&) {
        // The preview keeps whatever it held; nobody waits for a message.
    }
}

}  // namespace SiteSave

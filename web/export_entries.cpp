#include "web/export_entries.h"

#include "platform/database.h"
#include "platform/codepage.h"
#include "platform/dates.h"
#include "platform/files.h"
#include "platform/prompts.h"
#include "platform/runtime_error.h"
#include "core/database_file.h"
#include "core/file_dialogs.h"
#include "core/file_messages.h"
#include "core/file_names.h"
#include "core/ini_file.h"
#include "core/path_parts.h"
#include "core/shared_state.h"
#include "site/html2text.h"
#include "site/month_entries.h"

#include <QHash>

#include <algorithm>
#include <tuple>

namespace {

const QString kText = QStringLiteral("TEXT");
const QString kHtml = QStringLiteral("HTML");
const QString kCrLf = QStringLiteral("\r\n");

QString u8(const char* text) { return QString::fromUtf8(text); }

// A month box holding 5 selects "2006/05": numbers get two digits at least,
// other text is taken as typed.
QString monthText(const QString& typed) {
    bool ok = false;
    const int month = typed.trimmed().toInt(&ok);
    return ok ? QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')) : typed;
}

// A day or a title becomes one name in the chosen folder: a "/" becomes "_"
// as in the day, and so do the other characters no name in a folder may hold
// (the other folder separator and control characters such as a line break a
// title can bring from a paste or another client), and the line and
// paragraph separators, which would break the name over lines in a listing.
QString namePart(QString text) {
    for (QChar& c : text) {
        const QChar::Category kind = c.category();
        if (c == u'/' || c == u'\\' || kind == QChar::Other_Control || kind == QChar::Separator_Line ||
            kind == QChar::Separator_Paragraph)
            c = u'_';
    }
    return text;
}

// A title that names no file falls back to the day.
QString titleFileName(const ExportRow& row) {
    const QString name = namePart(row.Title);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return namePart(row.Day);
    return name;
}

}  // namespace

namespace ExportTemplate {

QString fill(const QString& templateText, const ExportRow& row, const QString& contents) {
    QString out = templateText;
    out.replace(QStringLiteral("<--TITLE-->"), row.Title);
    out.replace(QStringLiteral("<--DAY-->"), row.Day);
    out.replace(QStringLiteral("<--GENRE-->"), row.Genre);
    out.replace(QStringLiteral("<--WEATHER-->"), row.Weather);
    out.replace(QStringLiteral("<--CONTENTS-->"), contents);
    return out;
}

}  // namespace ExportTemplate

bool clsExport::GetFilePath() {
    QString answer;
    if (writesOneFile()) {
        FileDialogs::SaveDialogInfo info;
        if (eFormat == kText) info.Filter = QStringLiteral("TEXT Files(*.txt)|*.txt|ALL Files(*.*)|*.*");
        else if (eFormat == kHtml) info.Filter = QStringLiteral("HTML Files(*.html)|*.html|ALL Files(*.*)|*.*");
        else info.Filter = QStringLiteral("ALL Files(*.*)|*.*");
        info.FilterIndex = 1;
        info.DialogTitle = u8("名前を付けて保存");
        if (FileDialogs::ShowSaveDialogEx(info)) answer = IniFile::TrimNull(info.FileName);
        if (!answer.isEmpty()) answer = withFormatExtension(answer);
    } else {
        answer = IniFile::TrimNull(FileDialogs::BrowseFolder(u8("フォルダの選択")));
    }
    FileFullPath = answer;
    return !FileFullPath.isEmpty();
}

QString clsExport::withFormatExtension(const QString& path) const {
    const QString ending = path.right(4).toUpper();
    if (ending == QLatin1String(".TXT") || ending == QLatin1String(".HTM") || ending == QLatin1String("HTML"))
        return path;
    if (eFormat == kText) return path + QStringLiteral(".txt");
    if (eFormat == kHtml) return path + QStringLiteral(".htm");
    return path;
}

QString clsExport::templatePath() const {
    const QString folder = Shell::state().DataPath + QStringLiteral("ExportFormat/");
    if (eFormat == kText || eFormat == kHtml) return folder + eFormat + QStringLiteral(".txt");
    return folder + eFormat;
}

QList<ExportRow> clsExport::readEntries(const QString& databasePath) const {
    const QString direction =
        SortDir.compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0 ? QStringLiteral("DESC") : QStringLiteral("ASC");
    QString sql = QStringLiteral("SELECT Day, Weather, Genre, Title, Contents, Number");
    QVariantList params;
    // A range or a day takes, besides the days stored in the usual form,
    // those another client stored in another form ("2006/05/+4",
    // "2006/05/4") on the day the month pages show them on: compared as
    // text, they fell outside it and were left out unsaid.
    QString first, last;
    if (Period == 1) {
        // A range picked end first still means the days between its dates:
        // read as given it matched nothing, and the chosen file was emptied
        // for a "done".
        first = qMin(Period1, Period2);
        last = qMax(Period1, Period2);
    } else if (Period != 2) {
        first = last = Period1;
    }
    const std::optional<QDate> from = Dates::parseDay(first), to = Dates::parseDay(last);
    // Entries of one day follow their numbers, so that output does not
    // depend on the order rows happen to lie in.
    if (Period == 2) {
        sql += QStringLiteral(" FROM Contents WHERE Day >= ? AND Day < ? ORDER BY Day %1, Number %1").arg(direction);
        params << Sql::monthBounds(Period1 + QLatin1Char('/') + monthText(Period2));
    } else {
        sql += QStringLiteral(", Day BETWEEN ?1 AND ?2 FROM Contents WHERE Day BETWEEN ?1 AND ?2");
        params << first << last;
        if (from && to) {
            sql += QStringLiteral(" OR (Day >= ?3 AND Day < ?4)");
            params << first.left(7) + QLatin1Char('/') << last.left(7) + QLatin1Char('0');
        }
        sql += Period == 1 ? QStringLiteral(" ORDER BY Day %1, Number %1").arg(direction) : QStringLiteral(" ORDER BY Day, Number");
    }
    const Recordset rs = Database(databasePath, Database::Mode::ReadOnly).query(sql, params);
    // A day the pages show is taken, and ordered, by the day they show it
    // on; one they leave off ("2006/05/x4") as its text compares. Ordered as
    // text, "2006/05/4" came after the 31st.
    struct Taken {
        QByteArray on;
        qint64 number;  // another client's may pass an int
        ExportRow row;
    };
    QList<Taken> taken;
    taken.reserve(rs.size());
    for (const QVariantList& r : rs.rows) {
        const QString day = r[0].toString();
        const std::optional<QDate> shown = pageDateOf(day);
        if (Period != 2 && from && to && (shown ? *shown < *from || *shown > *to : r[6].toInt() == 0)) continue;
        // The text's UTF-8 bytes, as the database compares it.
        taken.append({(shown ? shown->toString(QStringLiteral("yyyy/MM/dd")) : day).toUtf8(), r[5].toLongLong(),
                      {day, r[1].toString(), r[2].toString(), r[3].toString(), r[4].toString()}});
    }
    // Entries of one day alike in number keep the order they were read in.
    const bool descending = Period != 3 && direction == QLatin1String("DESC");
    std::stable_sort(taken.begin(), taken.end(), [descending](const Taken& a, const Taken& b) {
        const auto keyA = std::tie(a.on, a.number), keyB = std::tie(b.on, b.number);
        return descending ? keyB < keyA : keyA < keyB;
    });
    QList<ExportRow> rows;
    rows.reserve(taken.size());
    for (Taken& t : taken) rows.append(std::move(t.row));
    return rows;
}

QString clsExport::entryFilePath(const ExportRow& row) const {
    QString extension;
    if (eFormat == kText) extension = QStringLiteral(".txt");
    else if (eFormat == kHtml) extension = QStringLiteral(".htm");
    else extension = QLatin1Char('.') + Extension;
    const QString name = FileNameFormat == 2 ? titleFileName(row) : namePart(row.Day);
    QString fileName = Files::fittingName(FileFullPath, namePart(name + extension));
    // A day of "" or "." before the lone point of a template without an
    // extension would name the folder or the one above it.
    if (!FileNames::isSingleName(fileName)) fileName.prepend(QLatin1Char('_'));
    return FileFullPath + QLatin1Char('/') + fileName;
}

QString clsExport::FillTemplate(const QString& templateText, const ExportRow& row,
                                const clsHTML2TEXT& converter) const {
    const QString contents = Contents == 1 ? converter.Execute(row.Contents) : row.Contents;
    return ExportTemplate::fill(templateText, row, contents) + kCrLf;
}

void clsExport::write(const QString& path, const QString& text) const {
    // Pages take what CP932 cannot hold as character references; other
    // files become UTF-8 with a byte-order mark when they need it.
    const QString suffix = PathParts::GetExtension(path).toLower();
    const bool asHtml = eFormat == kHtml || suffix == QLatin1String("htm") || suffix == QLatin1String("html");
    if (DatabaseFile::isDatabaseOrLog(path, Shell::state().databasePath()))
        throw RuntimeError(ErrorNumber::PermissionDenied, u8("日記のデータベースには書き出せません。") + kCrLf + path);
    QString systemsWords;  // logged with the path by lastWriteReason
    if (!Files::writeText(path, text, asHtml, Files::Sync::ToDisk, &systemsWords)) {
        const QString reason = FileMessages::lastWriteReason(path);
        throw RuntimeError(ErrorNumber::PathNotFound, u8("ファイルの書き込みに失敗しました。") + kCrLf + path +
                                                          (reason.isEmpty() ? QString() : kCrLf + reason));
    }
}

bool clsExport::Execute() {
    const Shell::SharedState& s = Shell::state();
    // A template that is missing reads as empty; one there that cannot be
    // read (a FIFO, say) would fill the chosen file with blank lines. Read
    // once: a second reading could meet another file.
    const QString templateFile = templatePath();
    QByteArray templateBytes;
    if (Files::exists(templateFile) && !Files::readFile(templateFile, templateBytes)) {
        Prompts::MsgBox(u8("書き出しの定義ファイルを読み込めません。") + kCrLf + templateFile, Prompts::vbCritical);
        return false;
    }
    const QString templateText = IniFile::TrimNull(Codepage::decodeFile(templateBytes));

    clsHTML2TEXT converter;
    bool initialized = false;
    try {
        initialized = converter.Initialize(s.MyPath + QStringLiteral("HTML2TXT.ini"));
    } catch (const RuntimeError&) {
        // A number out of range in the file counts as an unreadable file.
    }
    if (!initialized) {
        Prompts::MsgBox(u8("HTML2TXT Initializeファイル読み込みエラー"), Prompts::vbCritical);
        return false;
    }

    const QList<ExportRow> rows = readEntries(s.databasePath());
    // A period without entries would replace the chosen file with an empty
    // one, or make no file at all, and still be reported done: the user is
    // told, and the file they chose stays as it was.
    if (rows.isEmpty()) {
        Prompts::MsgBox(u8("指定した期間の日記がないため、書き出しませんでした。"), Prompts::vbExclamation);
        return false;
    }
    if (writesOneFile()) {
        QString out;
        for (const ExportRow& row : rows) out += FillTemplate(templateText, row, converter);
        write(FileFullPath, out);
    } else {
        // Entries that get one name (two of a day, two titles alike) share
        // its file in their order, so that none is written over another.
        // Names alike but for case ("Walk", "walk") are one file on a FAT
        // stick or any folder that ignores case, where the second write
        // replaced the first: they share the file named by the first.
        QStringList paths;
        QHash<QString, QString> texts;
        for (const ExportRow& row : rows) {
            const QString path = entryFilePath(row);
            const QString alike = path.toCaseFolded();
            if (!texts.contains(alike)) paths << path;
            texts[alike] += FillTemplate(templateText, row, converter);
        }
        for (const QString& path : std::as_const(paths)) write(path, texts.value(path.toCaseFolded()));
    }
    return true;
}

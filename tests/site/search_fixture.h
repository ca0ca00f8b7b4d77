#pragma once
// The keyword search through the program's own code, and the plain Like
// query over every entry that it must equal; the sqlite3 shell as another
// client of the diary.
#include "platform/dates.h"
#include "core/shared_state.h"
#include "site/in_program_pages.h"
#include "tests/site/site_fixture.h"

#include <QProcess>
#include <QRegularExpression>

class SearchFixture : public SiteFixture {
protected:
    Shell::SharedState saved;
    void SetUp() override {
        SiteFixture::SetUp();
        saved = Shell::state();
        Shell::state().UserPath = ctx.userPath;
        Shell::state().CustIniFile = ctx.custIni;
    }
    void TearDown() override { Shell::state() = saved; }

    // The rows the search shows, as "day_number" anchors in page order.
    QStringList shown(const QString& keyword, bool usePeriod = false, const QString& from = {},
                      const QString& to = {}, bool useGenre = false, const QString& genre = {}) {
        const QString page = tmp.file(QStringLiteral("findtmp.htm"));
        HTML0::MakeSearchResultPage(page, keyword, usePeriod, from, to, useGenre, genre);
        QStringList anchors;
        static const QRegularExpression name(QStringLiteral("<A NAME=\"([^\"]+)\">"));
        for (auto m = name.globalMatch(linesOf(page).join(QLatin1Char('\n'))); m.hasNext();)
            anchors << m.next().captured(1);
        return anchors;
    }

    // The search as it was before the index: Like over every entry.
    QStringList byLike(const QString& keyword, bool usePeriod = false, const QString& from = {},
                       const QString& to = {}, bool useGenre = false, const QString& genre = {}) {
        QString sql = QStringLiteral("SELECT Day, Number FROM Contents "
                                     "WHERE (CAST(Contents AS TEXT) Like ?1 Escape '\\' "
                                     "OR CAST(Title AS TEXT) Like ?1 Escape '\\')");
        QVariantList params{QStringLiteral("%") + Sql::escapeLike(keyword) + QStringLiteral("%")};
        if (useGenre) {
            sql += QStringLiteral(" AND CAST(Genre AS TEXT) Like ?2 Escape '\\'");
            params << Sql::escapeLike(genre);
        }
        const Recordset rs = Database(ctx.databasePath).query(sql + QStringLiteral(" ORDER BY Day DESC, Number"), params);
        QStringList anchors;
        for (const QVariantList& r : rs.rows) {
            const auto d = Dates::parseDay(r[0].toString());
            if (usePeriod && (!d || *d < *Dates::parseDay(from) || *d > *Dates::parseDay(to))) continue;
            anchors << r[0].toString() + QLatin1Char('_') + r[1].toString();
        }
        return anchors;
    }

    struct Outside {
        int exitCode = -1;
        QString output, error;
    };
    // The sqlite3 shell, with nothing of the program registered, running a
    // script on the diary (or another file).
    Outside outside(const QString& script, const QString& file = {}) {
        QProcess p;
        p.start(QStringLiteral("sqlite3"),
                {QStringLiteral("-bail"), QStringLiteral("-batch"), file.isEmpty() ? ctx.databasePath : file});
        p.write(script.toUtf8());
        p.closeWriteChannel();
        p.waitForFinished(60000);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
    // SQLite's own checks of the file and of the index find nothing wrong,
    // and the last search left the index holding every row (it did not fall
    // back to reading them all).
    void expectSound() {
        const Outside check = outside(QStringLiteral(
            "PRAGMA integrity_check; INSERT INTO ContentsPairs (ContentsPairs) VALUES ('integrity-check');"
            "SELECT count(*) FROM ContentsPairsLog;"
            "SELECT (SELECT count(*) FROM Contents) = (SELECT count(*) FROM ContentsPairsRows);"));
        EXPECT_EQ(check.exitCode, 0) << check.error.toStdString();
        EXPECT_EQ(check.output, QStringLiteral("ok\n0\n1\n"));
    }
};

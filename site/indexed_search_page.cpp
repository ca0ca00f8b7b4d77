#include "site/in_program_page_common.h"

#include "platform/codepage.h"
#include "platform/database.h"
#include "core/path_parts.h"
#include "site/diary_body.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace InProgramPages {

namespace {

// A search through the index for a keyword that Like and instr find alike,
// written from the texts as SQLite holds them: the days and numbers of the
// rows the index names are sorted first, then each row is read once, in the
// page's order, and its markup made and converted without a QString of its
// texts. The page's list, known only once every row has been read, goes
// before the entries.
class IndexedSearch {
public:
    IndexedSearch(Database& db, const SearchRequest& q, const PageStyle& s)
        : db_(db), q_(q), s_(s), bytes_(SearchMarkup::utf8(searchMarkup(s, q.keyword))) {}

    static bool applies(const SearchRequest& q, const PageStyle& s) {
        if (!instrFindsAsLike(q.keyword) || !q.keyword.isValidUtf16() || (s.htmlType != 0 && s.htmlType != 1))
            return false;
        // Text the bytes would hold otherwise than the page's text does.
        const SearchMarkup::Markup<QString> m = searchMarkup(s, q.keyword);
        for (const QString* t : {&m.dayTitleAlign, &m.titleFTColor, &m.titleBGColor, &m.dayBGColor, &m.dayFTColor,
                                 &m.contentsFTColor, &m.contentsBGColor, &m.dayContentsAlign, &m.table})
            if (!t->isValidUtf16()) return false;
        return true;
    }

    // The number of entries written; -1, with nothing written, when a day or
    // number of the rows is of a kind that only SQLite's ordering takes, or
    // a text is no UTF-8 text.
    int write(const QString& path, const QString& match) {
        const std::vector<qint64> named = rowsNamedBy(match);
        const bool many = named.size() > kFewCandidates;
        const qint64 spanned = many ? rowsSpanned() : 0;
        // Mapped, the file costs a fault for every stretch of sixteen pages
        // that a row lies in; read, a call for every page. Rows run about two
        // to a page, so mapping saves only where the rows named are about
        // half the table: for fewer it took twice as long.
        std::optional<MappedReads> mapped;
        if (many && qint64(named.size()) * 2 >= spanned) mapped.emplace(db_);
        if (!sortCandidates(named, many, spanned)) return -1;
        // Whether every text is text or missing, asked once for the row.
        QString sql = QStringLiteral(
            "SELECT Title, Genre, Contents, Extend, Weather, typeof(Title) IN ('text', 'null') "
            "AND typeof(Genre) IN ('text', 'null') AND typeof(Contents) IN ('text', 'null') "
            "AND typeof(Extend) IN ('text', 'null') AND typeof(Weather) IN ('text', 'null')");
        QVariantList params{qint64(0)};
        if (q_.useGenre) {
            sql += QStringLiteral(", CAST(Genre AS TEXT) Like ?2 Escape '\\'");
            params << Sql::escapeLike(q_.genre);
        }
        Database::Cursor row(db_, sql + QStringLiteral(" FROM Contents WHERE rowid = ?1"));
        row.bind(params);

        // Room in front of the entries for the page's head and list, which
        // are known only once every row has been read.
        // A page of many entries goes to the disk as it is made, a piece at
        // a time, and is put together behind its head and list at the end.
        Utf8PageBytes entries(kHeadRoom + qsizetype(candidates_.size()) * kListLineRoom, many,
                              [m = bytes_, marked = QByteArray()](QByteArrayView body, QByteArray& out) mutable {
                                  SearchMarkup::appendMarkedUp(out, m, body, marked);
                              },
                              many ? PathParts::GetFolderPath(path) : QString());
        QByteArray list;
        bool listed = false;
        int count = 0;
        for (const Candidate& c : candidates_) {
            const QByteArrayView day(days_.constData() + c.dayAt, c.dayLength);
            if (q_.usePeriod && !q_.inPeriod(QString::fromLatin1(day))) continue;
            row.bind(1, c.place.rowid);
            if (!row.next()) continue;
            // A text of another kind is shown as QVariant makes it text.
            if (row.integer(5) == 0) return -1;
            if (!holdsKeyword(row)) continue;
            appendHitOf(row, c, day, list, entries);
            entries.itemDone();
            listed = true;
            ++count;
        }

        QString text;
        writeSearchHead(text, q_, s_);
        QByteArray front = Codepage::fromUnicodeCrLf(text, Codepage::Fallback::NumericReference);
        if (s_.useDayList != 0) {
            if (!Codepage::appendUtf8CrLf(front, list, Codepage::Fallback::NumericReference)) return -1;
            text.resize(0);
            writeListEnd(text, listed);
            Codepage::appendCrLf(front, text, Codepage::Fallback::NumericReference);
        }
        SearchMarkup::write(entries.text(), kPageEnd, "\r\n");
        if (!entries.writeTo(path, front)) return -1;
        return count;
    }

private:
    struct Candidate {
        ListedPlace place;
        qsizetype dayAt, dayLength;  // in days_
    };

    // Past this many rows named by the index, the page is converted on a
    // thread of its own (and the file may be read mapped); for fewer,
    // setting these up would take longer than they save.
    static constexpr size_t kFewCandidates = 512;
    // Room for the head and for a list line of each row the index names;
    // a longer list is copied in front of the entries instead.
    static constexpr qsizetype kHeadRoom = 16 * 1024, kListLineRoom = 192;

    std::vector<qint64> rowsNamedBy(const QString& match) {
        std::vector<qint64> named;
        Database::Cursor fts(db_, QStringLiteral("SELECT rowid FROM ContentsPairs WHERE ContentsPairs MATCH ?"));
        fts.bind({match});
        while (fts.next()) named.push_back(fts.integer(0));
        std::sort(named.begin(), named.end());
        return named;
    }

    // The rows of Contents from the first to the last, found in the table's
    // tree without reading it.
    qint64 rowsSpanned() {
        return db_
            .scalar(QStringLiteral(
                "SELECT (SELECT max(rowid) FROM Contents) - (SELECT min(rowid) FROM Contents) + 1"))
            .toLongLong();
    }

    bool sortCandidates(const std::vector<qint64>& named, bool many, qint64 spanned) {
        // Text days written in ASCII (without the "%" that the anchor's text
        // would take for a place to fill) and integer numbers are ordered
        // here; others are left to the plain search.
        auto take = [this](const Database::Cursor& c, qint64 rowid) {
            if (c.type(0) != Database::Cursor::Type::Text || c.type(1) != Database::Cursor::Type::Integer)
                return false;
            const QByteArrayView day = c.text(0);
            for (const char ch : day)
                if (uchar(ch) >= 0x80 || ch == '%') return false;
            ListedPlace place;
            place.shownOn = ListedPlace::shownOnOf(QString::fromLatin1(day));
            place.number = c.integer(1);
            place.rowid = rowid;
            candidates_.push_back({place, days_.size(), day.size()});
            days_.append(day);
            return true;
        };
        // Where the rows named are a good part of the table, the days and
        // numbers of all its rows are read from the day index, which takes
        // far fewer pages than looking each one up in the table.
        if (many && qint64(named.size()) * 16 >= spanned) {
            Database::Cursor all(db_, QStringLiteral("SELECT Day, Number, rowid FROM Contents"));
            while (all.next()) {
                const qint64 rowid = all.integer(2);
                if (std::binary_search(named.begin(), named.end(), rowid) && !take(all, rowid)) return false;
            }
        } else {
            Database::Cursor one(db_, QStringLiteral("SELECT Day, Number FROM Contents WHERE rowid = ?"));
            for (const qint64 rowid : named) {
                one.bind(1, rowid);
                if (one.next() && !take(one, rowid)) return false;
            }
        }
        std::sort(candidates_.begin(), candidates_.end(), [this](const Candidate& a, const Candidate& b) {
            return listedBefore(a.place, b.place, [&] {
                return QByteArrayView(days_.constData() + a.dayAt, a.dayLength)
                    .compare(QByteArrayView(days_.constData() + b.dayAt, b.dayLength));
            });
        });
        return true;
    }

    // The search's conditions on the row: instr on a title and body that are
    // text is a search of their UTF-8 bytes.
    bool holdsKeyword(const Database::Cursor& row) {
        if (q_.useGenre && row.integer(6) == 0) return false;
        const QByteArrayView keyword = bytes_.keyword;
        return SearchMarkup::find(row.text(0), keyword, 0) >= 0 || SearchMarkup::find(row.text(2), keyword, 0) >= 0;
    }

    // A row whose texts are all text or missing (a null view).
    void appendHitOf(const Database::Cursor& row, const Candidate& c, QByteArrayView day, QByteArray& list,
                     Utf8PageBytes& entries) {
        anchor_.resize(0);
        SearchMarkup::write(anchor_, day, "_", QByteArray::number(c.place.number));
        const QByteArrayView genre = row.text(1), extend = row.text(3), weather = row.text(4);
        SearchMarkup::Hit<QByteArrayView> h{day,         anchor_,     row.text(0),     genre,
                                            row.text(2), extend,      !genre.isNull(), !extend.isNull(), QString()};
        if (s_.showWeather != 0 && !weather.isNull()) h.icon = HTML3::weatherIcon(Codepage::utf8Text(weather));
        if (s_.useDayList != 0) SearchMarkup::appendListLine(list, bytes_, h);
        // The body is marked up where the page is converted.
        SearchMarkup::appendHit(entries.text(), bytes_, h, [&](QByteArray& out) {
            const qsizetype at = out.size();
            SearchMarkup::appendJoinedBody(out, h);
            entries.rewriteSpan(at, out.size());
        });
    }

    Database& db_;
    const SearchRequest& q_;
    const PageStyle& s_;
    const SearchMarkup::Markup<QByteArray> bytes_;
    std::vector<Candidate> candidates_;
    QByteArray days_;
    QByteArray anchor_;
};

}  // namespace

bool indexedSearchApplies(const SearchRequest& q, const PageStyle& s) { return IndexedSearch::applies(q, s); }

int writeIndexedSearch(Database& db, const SearchRequest& q, const PageStyle& s, const QString& path,
                       const QString& match) {
    return IndexedSearch(db, q, s).write(path, match);
}

}  // namespace InProgramPages

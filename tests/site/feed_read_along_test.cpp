// The feeds' items taken from the month page's own read of its entries are
// those the feeds' own queries read.
#include "tests/site/feed_writer_fixture.h"

#include "site/month_entries.h"

#include <QRandomGenerator>

namespace {

// Days of the page's month in every form another client may have stored,
// with a few of the month before and, at times, one of the month after.
QVariant someDay(QRandomGenerator& r, bool newerMonth) {
    static const char* const odd[] = {"2005/05/4", "2005/05/+9", "2005/05/ab", "2005/05/04 ", "2005/05/00",
                                      "2005/05/32", "2005/05/-1", "2005/5/3", "2005/05/３", "2005/05/31"};
    switch (r.bounded(12)) {
    case 0: return QString::fromUtf8(odd[r.bounded(int(std::size(odd)))]);
    case 1: return QStringLiteral("2005/04/%1").arg(r.bounded(1, 31), 2, 10, QLatin1Char('0'));
    case 2: return newerMonth ? QStringLiteral("2005/06/01") : QStringLiteral("2005/05/01");
    default: return QStringLiteral("2005/05/%1").arg(r.bounded(1, 32), 2, 10, QLatin1Char('0'));
    }
}

QVariant someText(QRandomGenerator& r, const QList<QString>& pool) {
    if (r.bounded(10) == 0) return QVariant();
    QString text;
    for (int n = r.bounded(0, 12); n > 0; --n) text += pool[r.bounded(int(pool.size()))];
    return text;
}

}  // namespace

// Generated months: days of every form, private flags as other clients store
// them (1, 2, -1, "yes"), numbers past an int or stored as text, titles
// and texts of every printable ASCII character, kana, kanji, full-width
// forms and emoji, null genres and publish times; the site divided or not;
// every other month in a zone with summer time.
TEST_F(FeedWriterTest, ItemsTakenFromThePagesReadAreThoseTheFeedsRead) {
    QList<QString> pool;
    for (char16_t c = 0x20; c < 0x7f; ++c) pool << QString(QChar(c));
    for (const char* s : {"ひ", "カ", "漢", "字", "Ａ", "１", "〜", "¥", "−", "🍣", "\r\n", "<br>"})
        pool << QString::fromUtf8(s);
    const QVariant privates[] = {0, 0, 0, 1, 2, -1, QStringLiteral("yes")};
    const QVariant numbers[] = {1, 2, 3, qint64(4294967297), QStringLiteral("7x"), 2.5};
    const QString frames[] = {QStringLiteral("[Divide]\nRaravDivide=0\n"),
                              QStringLiteral("[Divide]\nRaravDivide=1\nRaravTerm=3\nRaravOnTop=1\n"),
                              QStringLiteral("[Divide]\nRaravDivide=1\nRaravTerm=1\nRaravOnTop=0\nUseFileName2Day=1\n")};
    Files::makeFolder(dir.file(QStringLiteral("site/plain")));
    Files::makeFolder(dir.file(QStringLiteral("site/along")));
    for (quint32 seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        const ZoneTime zone(seed % 2 ? "Asia/Tokyo" : "Europe/Berlin");
        QRandomGenerator r(seed);
        Database(db).exec(QStringLiteral("DELETE FROM Contents"));
        const bool newerMonth = seed % 5 == 0;
        for (int n = r.bounded(1, 30); n > 0; --n) {
            Database(db).exec(QStringLiteral("INSERT INTO Contents (Day, Number, Title, Contents, Genre, PublishTime,"
                                             " Private) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                              {someDay(r, newerMonth), numbers[r.bounded(int(std::size(numbers)))], someText(r, pool),
                               someText(r, pool), r.bounded(3) ? QVariant(QStringLiteral("雑記")) : QVariant(),
                               r.bounded(3) ? QVariant(QStringLiteral("2005/05/10 09:0%1:00").arg(r.bounded(10)))
                                            : QVariant(),
                               privates[r.bounded(int(std::size(privates)))]});
        }
        dir.writeText(QStringLiteral("Frame.ini"), frames[seed % std::size(frames)]);
        const auto write = [&](const QString& folder, const std::function<void(clsRSSreader&)>& read) {
            clsRSSreader writer(context);
            EXPECT_TRUE(writer.Initialize(rssIni));
            writer.SetFilePath(dir.file(QStringLiteral("site/%1/index.htm").arg(folder)));
            read(writer);
            writer.WriteFeeds(Clock::now(), QStringLiteral("1.0"), Files::Sync::None);
        };
        write(QStringLiteral("plain"), [](clsRSSreader& w) { w.ReadEntries(); });
        write(QStringLiteral("along"), [&](clsRSSreader& w) {
            Database d(db, Database::Mode::ReadOnly);
            const ReadSnapshot one(d);
            const MonthEntriesReadAhead page(d, QStringLiteral("2005/05"), false, MonthEntriesReadAhead::WithPublishTimes);
            w.ReadEntries(d, QStringLiteral("2005/05"), &page.entries());
        });
        for (const QString& suffix : clsRSSreader::suffixes()) {
            const QByteArray plain = dir.read(QStringLiteral("site/plain/index") + suffix);
            ASSERT_FALSE(plain.isEmpty()) << suffix.toStdString();
            EXPECT_EQ(dir.read(QStringLiteral("site/along/index") + suffix), plain) << suffix.toStdString();
        }
    }
}

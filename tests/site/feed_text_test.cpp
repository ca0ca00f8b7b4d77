// The text of the feeds: bytes, escaping, summaries and the times read from
// what an entry stores.
#include "platform/dates.h"
#include "site/feed_text.h"
#include "site/html2text.h"
#include "tests/support/time_zone.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>
#include <gtest/gtest.h>

TEST(FeedText, EncoderAndEscaping) {
    struct Case { const char16_t* text; QByteArray bytes; };
    for (const Case& k : {Case{u"A", "\x41"}, {u"\u00E9", "\xC3\xA9"}, {u"\u65E5", "\xE6\x97\xA5"},
                          {u"\u8A18", "\xE8\xA8\x98"}, {u"\uFF71", "\xEF\xBD\xB1"}, {u"\U0001F600", "\xF0\x9F\x98\x80"},
                          // Half a pair is U+FFFD, as the diary keeps it, never a "?".
                          {u"\xD83D", "\xEF\xBF\xBD"}, {u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"}}) {
        EXPECT_EQ(FeedText::ToUTF8Bytes(QString::fromUtf16(k.text)).toHex(), k.bytes.toHex());
    }
    EXPECT_EQ(FeedText::EscapeXml(QStringLiteral("a&b<c>d\"e'&amp;")), QStringLiteral("a&amp;b&lt;c&gt;d\"e'&amp;amp;"));
    EXPECT_EQ(FeedText::escapeAttribute(QStringLiteral("a\"&")), QStringLiteral("a&quot;&amp;"));
    EXPECT_EQ(FeedText::EscapeXml(QString::fromUtf16(u"a\x0B\tb\r\n") + QChar(0xD800) + QStringLiteral("c")),
              QStringLiteral("a\tb\r\n\uFFFDc"));

    clsHTML2TEXT rules;
    rules.LoadDefaults();
    EXPECT_EQ(FeedText::summaryText(rules, QStringLiteral("a<br>b\r\nc</p>d &amp; e")), QStringLiteral("abcd & e"));
}

// The stored time is read exactly as Qt's parser of its format reads it;
// a time that cannot be read falls back to the entry's day at midnight.
TEST(FeedText, PublishTimeIsReadAsTheFormatParserReadsIt) {
    const QString day = QStringLiteral("2024/03/05");
    const QDateTime midnight(QDate(2024, 3, 5), QTime(0, 0));
    const struct {
        const char* text;
        QDateTime expected;
    } cases[] = {
        {"2024/03/05 21:07:09", QDateTime(QDate(2024, 3, 5), QTime(21, 7, 9))},
        {"  2024/12/31 23:59:59 ", QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))},
        {"2024/02/30 10:00:00", midnight},
        {"2024/03/05 24:00:00", midnight},
        {"", midnight},
        {"2024/3/5 1:02:03", QDateTime(QDate(2024, 3, 5), QTime(1, 2, 3))},
    };
    for (const auto& c : cases) {
        const QDateTime expected = c.expected.isValid() ? c.expected : midnight;
        EXPECT_EQ(FeedText::publishTimeOf(QString::fromUtf8(c.text), day), expected) << c.text;
    }
}

// A save time another client wrote in SQLite's own form (datetime() gives
// "2024-03-05 21:07:09", ISO "T" and fractions of a second too) is read as
// that time, not as the start of the day; an entry without a readable one
// whose day lies past its month's end ("2024/02/30") counts as saved on the
// month's nearest day, not on 1 January 2000. Both in a zone with summer time
// too: a time that the zone skips moves forward.
TEST(FeedText, PublishTimeOfAnotherClientKeepsItsTime) {
    for (const char* zone : {"Asia/Tokyo", "Europe/Berlin"}) {
        ScopedTimeZone in(zone);
        const struct {
            const char* text;
            const char* day;
            QDateTime expected;
        } cases[] = {
            {"2024-03-05 21:07:09", "2024/03/05", QDateTime(QDate(2024, 3, 5), QTime(21, 7, 9))},
            {"2024-03-05T21:07:09", "2024/03/05", QDateTime(QDate(2024, 3, 5), QTime(21, 7, 9))},
            {"2024-03-05 21:07:09.123", "2024/03/05", QDateTime(QDate(2024, 3, 5), QTime(21, 7, 9))},
            {"2024-3-5 1:02:03", "2024/03/05", QDateTime(QDate(2024, 3, 5), QTime(1, 2, 3))},
            {"2024-03-05 24:00:00", "2024/03/05", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
            {"2024-02-30 10:00:00", "2024/02/30", QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
            {"", "2024/02/30", QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
            {"", "2024/02/99", QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
            {"", "2024/02/-1", QDateTime(QDate(2024, 2, 1), QTime(0, 0))},
            {"", "2024/02/00", QDateTime(QDate(2024, 2, 1), QTime(0, 0))},
            {"", "2024/02/3 ", QDateTime(QDate(2024, 2, 3), QTime(0, 0))},
        };
        for (const auto& c : cases) {
            const QDateTime got = FeedText::publishTimeOf(QString::fromUtf8(c.text), QString::fromUtf8(c.day));
            EXPECT_EQ(FeedText::stamp(got), FeedText::stamp(c.expected)) << zone << " " << c.text << " " << c.day;
        }
        const QDateTime skipped = FeedText::publishTimeOf(QStringLiteral("2026-03-29 02:30:00"), QString());
        EXPECT_EQ(FeedText::stamp(skipped), QString::fromUtf8(zone == std::string("Europe/Berlin")
                                                                  ? "2026-03-29T03:30:00+02:00"
                                                                  : "2026-03-29T02:30:00+09:00"));
    }
}

// A time another client wrote with its zone ("Z", "+09:00", "-0500") is that
// moment, shown in the machine's zone; one without seconds is read as well.
// None of them falls back to midnight.
TEST(FeedText, PublishTimeWithAZoneOrWithoutSecondsIsThatMoment) {
    const QDateTime moment(QDate(2026, 10, 4), QTime(2, 59, 59), QTimeZone::utc());
    for (const char* zone : {"Asia/Tokyo", "Europe/Berlin"}) {
        ScopedTimeZone in(zone);
        const struct {
            const char* text;
            QDateTime expected;
        } cases[] = {
            {"2026-10-04T02:59:59Z", moment},
            {"2026-10-04T11:59:59+09:00", moment},
            {"2026-10-03T21:59:59.5-0500", moment},
            {"2026/10/04 04:59:59 +02", moment},
            {"2026-10-04 02:59", Dates::localTime(QDate(2026, 10, 4), QTime(2, 59))},
            {"2026-10-04T02:59Z", moment.addSecs(-59)},
        };
        for (const auto& c : cases) {
            const QDateTime got = FeedText::publishTimeOf(QString::fromUtf8(c.text), QStringLiteral("2026/10/04"));
            EXPECT_EQ(got.toSecsSinceEpoch(), c.expected.toSecsSinceEpoch()) << zone << " " << c.text;
            EXPECT_EQ(FeedText::stamp(got), FeedText::stamp(Dates::localTime(got.date(), got.time())))
                << zone << " " << c.text;
        }
        // A zone no clock has is no time: not read as the local one either.
        for (const char* noZone : {"2026-10-04T02:59:59+25:00", "2026-10-04T10:00:00-23:59", "2026-10-04T10:00+14:01"})
            EXPECT_EQ(FeedText::publishTimeOf(QString::fromUtf8(noZone), QStringLiteral("2026/10/04")),
                      Dates::localTime(QDate(2026, 10, 4), QTime(0, 0)))
                << zone << " " << noZone;
        EXPECT_EQ(FeedText::publishTimeOf(QStringLiteral("2026-10-04T12:00:00-12:00"), QStringLiteral("2026/10/04"))
                      .toSecsSinceEpoch(),
                  QDateTime(QDate(2026, 10, 5), QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch());
    }
}

// A feed's time is read by hand only where it is written as the program
// writes it; a text near that form reads as Qt's parsers read it: a time
// Berlin's clocks skip, a day name that is not the date's, names in another
// case, a day with its leading zero.
TEST(FeedText, AFeedsTimeReadsAsQtsParsersReadIt) {
    const ScopedTimeZone in("Europe/Berlin");
    const auto expected = [](const QDateTime& read, int offset) -> std::optional<QDateTime> {
        if (!read.isValid()) return std::nullopt;
        return QDateTime(read.date(), read.time(), QTimeZone(offset));
    };
    for (const char* mail : {"Sun, 29 Mar 2026 02:30:00", "Sun, 29 Mar 2026 03:30:00", "Sun, 25 Oct 2026 02:30:00",
                             "Mon, 29 Mar 2026 12:00:00", "sun, 29 mar 2026 12:00:00", "Wed, 04 Mar 2026 12:00:00",
                             "Wed, 4 Mar 2026 12:00:00", "Sat, 29 Feb 2025 12:00:00", "Wed, 4 Mar 2026 1:00:00"}) {
        const QString text = QString::fromLatin1(mail);
        const std::optional<QDateTime> read = FeedText::readMailDate(text + QStringLiteral(" +0100"));
        EXPECT_EQ(read, expected(QLocale::c().toDateTime(text, QStringLiteral("ddd, d MMM yyyy hh:mm:ss")), 3600))
            << mail;
    }
    for (const char* stamp : {"2026-03-29T02:30:00", "2026-03-29T03:30:00", "2026-10-25T02:30:00",
                              "2026-02-29T12:00:00", "2026-3-04T12:00:00", "2026-03-04T12:00:00"}) {
        const QString text = QString::fromLatin1(stamp);
        const std::optional<QDateTime> read = FeedText::readStamp(text + QStringLiteral("+01:00"));
        EXPECT_EQ(read, expected(QDateTime::fromString(text, QStringLiteral("yyyy-MM-ddThh:mm:ss")), 3600)) << stamp;
    }
}

// The same, over texts made from the written forms: every printable ASCII
// character, full-width forms, kana, an emoji, "−" and line ends put in
// or in place of each character, and the edges of the calendar and the
// clock (Feb 29 of a year that has none, 24:00, a leap second, years 1 and
// 9999, offsets of +14 and -12 hours) in zones with summer time. The offset
// is read as the pattern below reads it.
TEST(FeedText, TextsNearTheWrittenFormsReadAsQtsParsersReadThem) {
    static const QRegularExpression form(QStringLiteral(R"(^([+-])(\d{2})(:?)(\d{2})$)"));
    const auto expected = [](const QDateTime& read, const QString& offset, bool withColon) -> std::optional<QDateTime> {
        const QRegularExpressionMatch m = form.match(offset);
        if (!read.isValid() || !m.hasMatch() || m.capturedView(3).isEmpty() == withColon) return std::nullopt;
        const int seconds = (m.capturedView(2).toInt() * 60 + m.capturedView(4).toInt()) * 60;
        return QDateTime(read.date(), read.time(), QTimeZone(m.capturedView(1) == u"-" ? -seconds : seconds));
    };
    const auto check = [&](const QString& text) {
        const qsizetype blank = text.lastIndexOf(QLatin1Char(' '));
        EXPECT_EQ(FeedText::readMailDate(text),
                  blank < 0 ? std::nullopt
                            : expected(QLocale::c().toDateTime(text.left(blank), QStringLiteral("ddd, d MMM yyyy hh:mm:ss")),
                                       text.mid(blank + 1), false))
            << text.toStdString();
        EXPECT_EQ(FeedText::readStamp(text),
                  text.size() < 19 ? std::nullopt
                                   : expected(QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-ddThh:mm:ss")),
                                              text.mid(19), true))
            << text.toStdString();
    };
    QStringList others;
    for (char16_t c = 0x20; c < 0x7f; ++c) others << QString(QChar(c));
    others << QStringLiteral("\r") << QStringLiteral("\n") << QStringLiteral("\r\n") << QStringLiteral("\u2028")
           << QStringLiteral("\t") << QStringLiteral("\u3000") << QStringLiteral("\uFF10") << QStringLiteral("\uFF2D")
           << QStringLiteral("\u3042") << QStringLiteral("\u2212") << QStringLiteral("\u0660")
           << QStringLiteral("\U0001F363");
    for (const char* zone : {"Europe/Berlin", "America/New_York", "Asia/Tokyo"}) {
        const ScopedTimeZone in(zone);
        for (const QDateTime& t : {QDateTime(QDate(2026, 3, 29), QTime(2, 30)), QDateTime(QDate(2026, 3, 8), QTime(2, 30)),
                                   QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59))}) {
            for (const QString& written : {FeedText::mailDate(t), FeedText::stamp(t)}) {
                check(written);
                for (qsizetype i = 0; i <= written.size(); ++i)
                    for (const QString& c : others) {
                        check(QString(written).insert(i, c));
                        if (i < written.size()) check(QString(written).replace(i, 1, c));
                    }
            }
        }
        static const char* const kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
        for (int year : {1, 1900, 1969, 2026, 2038, 9999})
            for (int month : {2, 3, 10, 11, 12})
                for (int day : {1, 8, 25, 28, 29, 31})
                    for (const QTime& time : {QTime(0, 0), QTime(2, 30), QTime(23, 59, 59)}) {
                        const QString hms = time.toString(QStringLiteral("hh:mm:ss"));
                        const QDate date(year, month, day);
                        const char* name = kDays[date.isValid() ? date.dayOfWeek() - 1 : 0];
                        const QString ymd = QString::asprintf("%04d-%02d-%02dT", year, month, day);
                        const QString dmy = QString::asprintf("%s, %d %s %04d ", name, day,
                                                              QLocale::c().monthName(month, QLocale::ShortFormat).toLatin1().constData(), year);
                        for (const char* offset : {"+1400", "-1200", "+0530", "-0000", "+2400"}) {
                            check(dmy + hms + QLatin1Char(' ') + QLatin1String(offset));
                            check(ymd + hms + QLatin1String(offset).left(3) + QLatin1Char(':') + QLatin1String(offset).mid(3));
                        }
                        for (const char* edge : {"24:00:00", "23:59:60"}) {
                            check(dmy + QLatin1String(edge) + QLatin1String(" +0900"));
                            check(ymd + QLatin1String(edge) + QLatin1String("+09:00"));
                        }
                    }
    }
}

// The time a feed was written is read back from its text to the same text,
// in zones with summer time (both readings of the hour the clocks go back),
// a half-hour shift and an offset of minutes; any other text reads as none.
TEST(FeedText, AWrittenTimeReadsBackToTheSameText) {
    for (const char* zone : {"Asia/Tokyo", "Europe/Berlin", "America/New_York", "Australia/Lord_Howe", "Asia/Kathmandu"}) {
        ScopedTimeZone in(zone);
        const QDateTime from(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc());
        for (qint64 minutes = 0; minutes < 366 * 24 * 60; minutes += 7 * 60 + 13) {
            const QDateTime local = from.addSecs(minutes * 60 + minutes % 60).toLocalTime();
            const QString mail = FeedText::mailDate(local), stamp = FeedText::stamp(local);
            const std::optional<QDateTime> fromMail = FeedText::readMailDate(mail);
            const std::optional<QDateTime> fromStamp = FeedText::readStamp(stamp);
            ASSERT_TRUE(fromMail && fromStamp) << zone << " " << mail.toStdString();
            EXPECT_EQ(FeedText::mailDate(*fromMail), mail) << zone;
            EXPECT_EQ(FeedText::stamp(*fromStamp), stamp) << zone;
            EXPECT_EQ(fromMail->toSecsSinceEpoch(), local.toSecsSinceEpoch()) << zone << " " << mail.toStdString();
        }
        // The hour Berlin's clocks go back is read twice; each reading keeps
        // its own offset.
        const QDateTime first(QDate(2026, 10, 25), QTime(0, 30), QTimeZone::utc());
        for (const QDateTime& t : {first.toLocalTime(), first.addSecs(3600).toLocalTime()})
            EXPECT_EQ(FeedText::stamp(*FeedText::readStamp(FeedText::stamp(t))), FeedText::stamp(t)) << zone;
    }
    for (const char* other :
         {"", "Mon, 14 Dec 2026 04:21:44", "Mon, 14 Dec 2026 04:21:44 +09:00", "Mon, 31 Feb 2026 04:21:44 +0900",
          "Mon, 14 Dec 2026 24:21:44 +0900", "月, 14 Dec 2026 04:21:44 +0900", "Mon, 14 Dec 2026 04:21:44 +9000x",
          "Mon, 14 Dec 2026 04:21:44 +09０0", "Mon, 14 Dec 2026 04:21:44 −0900", "Mon, 14 Dec 2026 04:21:44 +090"})
        EXPECT_FALSE(FeedText::readMailDate(QString::fromUtf8(other))) << other;
    for (const char* other : {"", "2026-12-14T04:21:44", "2026-12-14T04:21:44+0900", "2026-12-14 04:21:44+09:00",
                              "2026-02-30T04:21:44+09:00", "2026-12-14T04:21:44+09:00 ", "2026-12-14T04:21:44+09:0٠",
                              "2026-12-14T04:21:44+09-00", "2026-12-14T04:21:44+09:000"})
        EXPECT_FALSE(FeedText::readStamp(QString::fromUtf8(other))) << other;
}

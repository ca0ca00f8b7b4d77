#include "core/diary_messages.h"
#include "platform/application.h"
#include "platform/database.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_folder.h"

#include <QEvent>
#include <gtest/gtest.h>

namespace {

const QString kPath = QStringLiteral("/home/u/rarav.mdb");

QString refusal(const QString& words) {
    RuntimeError e(ErrorNumber::DatabaseError, QStringLiteral("SQL failed: ") + words);
    e.cause = DatabaseCause::Refused;
    e.causeDetail = words;
    return DiaryMessages::failureText(e, QStringLiteral("保存"), kPath);
}

class Throwing : public QObject {
public:
    RuntimeError failure{0, {}};
    bool event(QEvent*) override { throw failure; }
};

QStringList* logged = nullptr;
void keepLog(QtMsgType, const QMessageLogContext&, const QString& text) { logged->append(text); }

}  // namespace

// A trigger's own words are quoted whole when short; one of a page, or of
// many lines, is cut after a whole character with an ellipsis, never inside a
// surrogate pair or a character of several code points.
TEST(DiaryMessages, ATriggersLongWordsAreCutAfterAWholeCharacter) {
    const QString head = QStringLiteral("日記のデータベース（rarav.mdb）のトリガーが変更を拒んだため、保存できません。\r\n");
    const QString flag = QStringLiteral("🇯🇵");  // two surrogate pairs, one character
    struct Case {
        const char* name;
        QString words, quoted;
    };
    const Case cases[] = {
        {"short", QStringLiteral("閲覧専用〜🍣"), QStringLiteral("閲覧専用〜🍣")},
        {"exactly the most", QString(200, QChar(u'字')), QString(200, QChar(u'字'))},
        {"100 KB of pairs", QStringLiteral("🍣").repeated(25600), QStringLiteral("🍣").repeated(200) + "…"},
        {"a character of several code points at the cut", QString(199, QChar(u'a')) + flag + flag,
         QString(199, QChar(u'a')) + flag + "…"},
        {"a sign and its mark at the cut", QString(199, QChar(u'a')) + QStringLiteral("e\u0301x"),
         QString(199, QChar(u'a')) + QStringLiteral("e\u0301…")},
        {"many lines", QStringLiteral("行\r\n").repeated(1000), QStringLiteral("行\r\n").repeated(4) + "行…"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = refusal(c.words);
        EXPECT_EQ(text, head + c.quoted + "\r\n" + kPath);
        EXPECT_TRUE(text.isValidUtf16());
    }
}

// A failure no window caught (here SQLite's on a file that is no diary) is
// told in the program's words; SQLite's English is in the log alone.
TEST(UnhandledFailure, IsToldInTheProgramsWordsAndLoggedInSQLites) {
    TempFolder tmp;
    const QString path = tmp.write("rarav.mdb", QByteArray(4096, 'x'));
    Throwing receiver;
    try {
        Database(path).scalar(QStringLiteral("SELECT count(*) FROM Contents"));
        FAIL() << "read a file that is no database";
    } catch (const RuntimeError& e) {
        receiver.failure = e;
    }
    ASSERT_TRUE(receiver.failure.systemWords);
    Application::setFailureText(
        [&](const RuntimeError& e) { return DiaryMessages::unexpectedFailureText(e, path); });
    QStringList log;
    logged = &log;
    const QtMessageHandler before = qInstallMessageHandler(keepLog);
    {
        ScopedPrompts p;
        p->expectMessage(QStringLiteral("エラーが発生しました。\r\n日記のデータベース（rarav.mdb）が壊れているか、"
                                        "日記のデータベースではないため、処理できません。\r\n") +
                             path,
                         Prompts::vbOK, Prompts::vbCritical);
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(&receiver, &event);
        ASSERT_EQ(p->shown.size(), 1);
        EXPECT_FALSE(p->shown[0].contains(QStringLiteral("file is not a database")));
    }
    qInstallMessageHandler(before);
    Application::setFailureText({});
    EXPECT_TRUE(log.join('\n').contains(QStringLiteral("file is not a database"))) << log.join('\n').toStdString();
}

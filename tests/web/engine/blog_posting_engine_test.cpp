/*
 * Runs the blog posting engine end to end against a local web server that plays a blog service's
 * login, posting, confirmation and done pages. The fixture points the shared state at a temporary
 * folder, installs the sample blog description and converter settings, and hands a browser window
 * to the shell hooks. Each test scripts the expected prompts, runs PostBlog on a BrowserBlogPage,
 * and then reads back the form bodies the server recorded. The server records requests, so a test
 * clears them or looks them up by path to learn what a given page received.
 */
#include "platform/files.h"
#include "platform/web_browser.h"
#include "core/shared_state.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_until.h"
#include "tests/web/engine/local_web_server.h"
#include "web/blog_accounts.h"
#include "web/blog_browser_page.h"
#include "web/blog_commands.h"
#include "web/blog_posting.h"
#include "web/frm_browser.h"

#include <QDir>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

// A second form also holds a field named title, so only the fields of the form that posts to
// /login can be read from the login request.
const QByteArray kLoginPage = R"HTML(<html><head><meta charset="utf-8"></head><body>
<form action="/login" method="post">
  <input name="username"><input type="password" name="password"><input type="hidden" name="next">
  <input type="submit" name="login" value="login">
</form>
<form action="/search"><input name="title"></form></body></html>)HTML";

// The draft box starts checked and the other two start clear, so the assertions on the posted body
// show which boxes the engine changed.
const QByteArray kPostingPage = R"HTML(<html><head><meta charset="utf-8"></head><body>
<form action="/confirm" method="post">
  <input name="title"><textarea name="body"></textarea>
  <select name="category"><option value="1">日記</option><option value="2">旅行</option></select>
  <input type="checkbox" name="draft" checked><input type="checkbox" name="allow_comments">
  <input type="checkbox" name="allow_pings">
  <input type="submit" name="post" value="post">
</form></body></html>)HTML";

const QByteArray kConfirmPage = R"HTML(<html><head><meta charset="utf-8"></head><body>
<form action="/done" method="post"><input type="submit" name="confirm" value="ok"></form></body></html>)HTML";

// Decodes one field of an application/x-www-form-urlencoded body. QUrlQuery does not treat '+' as
// a space, so '+' becomes %20 first: "title=a+b" gives "a b". Percent-encoded UTF-8 is then
// decoded in full. A missing field gives an empty string.
QString field(const QByteArray& formBody, const QString& name) {
    QString text = QString::fromLatin1(formBody);
    text.replace(QLatin1Char('+'), QStringLiteral("%20"));
    return QUrlQuery(text).queryItemValue(name, QUrl::FullyDecoded);
}

// The shipped sample description as the blog "Sample", the shipped converter
// settings, and a browser window; the accounts point at the local server.
struct EngineFixture {
    TempFolder dir;
    LocalWebServer server;
    std::unique_ptr<frmBrowser> browser;
    EngineFixture() {
        auto& s = Shell::state();
        // Every path the engine reads or writes lies inside the temporary folder, so no test
        // touches a real user profile.
        s.MyPath = s.UserPath = s.DataPath = dir.path();
        s.RaravIniFile = dir.file(QStringLiteral("rarav.ini"));
        s.BlogIniFile = dir.file(QStringLiteral("Blog.ini"));
        s.FavoriteFolderPath = dir.path() + QStringLiteral("Favorites");
        QDir().mkpath(s.FavoriteFolderPath);
        QDir().mkpath(dir.path() + QStringLiteral("BlogTemplate"));
        Files::copyFile(QStringLiteral(RARAV_SOURCE_DIR "/dist/SampleBlog.blg"), dir.file(QStringLiteral("BlogTemplate/Sample.ini")));
        Files::copyFile(QStringLiteral(RARAV_SOURCE_DIR "/dist/HTML2TXT.ini"), dir.file(QStringLiteral("HTML2TXT.ini")));
        // PostURL and NextURL both open /post, and each test chooses what the server answers
        // there.
        BlogAccounts::write(QStringLiteral("Sample"), QStringLiteral("PostURL"), server.url(QStringLiteral("/post")));
        BlogAccounts::write(QStringLiteral("Sample"), QStringLiteral("NextURL"), server.url(QStringLiteral("/post")));
        BlogAccounts::write(QStringLiteral("Sample"), QStringLiteral("LoginID"), QStringLiteral("me"));
        browser = std::make_unique<frmBrowser>();
        // The hook returns the fixture's own window, so the engine drives the window the test
        // inspects.
        Shell::hooks().browserWindow = [this] { return browser.get(); };
    }
    ~EngineFixture() {
        // The window is destroyed first, while the shared state and hooks still describe the
        // folder it was built with.
        browser.reset();
        Shell::state() = Shell::SharedState();
        Shell::hooks() = Shell::MainWindowHooks();
    }
    // Returns the first recorded request for the path, or null if the server never received one.
    const LocalWebServer::Request* request(const QByteArray& path) const {
        for (const auto& r : server.requests)
            if (r.path == path) return &r;
        return nullptr;
    }
};

}  // namespace

// The chain runs /post (login form), then /login (posting form), then /confirm (confirmation
// form), then /done.
TEST(BlogPostingEngine, LogsInPostsAndConfirmsThroughTheServicesPages) {
    EngineFixture f;
    f.server.page("/post", kLoginPage);
    f.server.page("/login", kPostingPage);
    f.server.page("/confirm", kConfirmPage);
    f.server.page("/done", "<html><body>ok</body></html>");
    BrowserBlogPage page(f.browser.get());
    const BlogEntry entry{QStringLiteral("2024/05/01分の日記[1/1]"), QStringLiteral("旅の記録"),
                          QStringLiteral("一行目<br>\n<b>二行目</b>"), QStringLiteral("旅行"), false};
    ScopedPrompts p;
    p->expectInput(QStringLiteral("サンプルブログパスワードを入れてください"), QStringLiteral("pw"));
    p->expectMessage(QStringLiteral("Blog投稿完了！"));
    EXPECT_EQ(BlogPosting(page).PostBlog(QStringLiteral("Sample"), entry), BlogPosting::Outcome::Posted);
    // PostBlog has already returned, so the request for /done is waited for before the recorded
    // requests are read.
    ASSERT_TRUE(waitUntil([&] { return f.server.requested("/done"); }));

    const auto* login = f.request("/login");
    ASSERT_TRUE(login);
    EXPECT_EQ(field(login->body, QStringLiteral("username")), QStringLiteral("me"));
    EXPECT_EQ(field(login->body, QStringLiteral("password")), QStringLiteral("pw"));
    // The hidden next field reaches the server as the account's PostURL.
    EXPECT_EQ(field(login->body, QStringLiteral("next")), f.server.url(QStringLiteral("/post")));
    const auto* posted = f.request("/confirm");
    ASSERT_TRUE(posted);
    EXPECT_EQ(field(posted->body, QStringLiteral("title")), QStringLiteral("旅の記録"));
    // The tags in the entry's body are gone from the posted body, but its text remains.
    EXPECT_FALSE(field(posted->body, QStringLiteral("body")).contains(QLatin1Char('<')));
    EXPECT_TRUE(field(posted->body, QStringLiteral("body")).contains(QStringLiteral("二行目")));
    // The entry's category text 旅行 is sent as the value of its option, 2.
    EXPECT_EQ(field(posted->body, QStringLiteral("category")), QStringLiteral("2"));
    // Published, comments and pings on: the draft box cleared, the others set.
    EXPECT_FALSE(posted->body.contains("draft="));
    EXPECT_EQ(field(posted->body, QStringLiteral("allow_comments")), QStringLiteral("on"));
    EXPECT_EQ(field(posted->body, QStringLiteral("allow_pings")), QStringLiteral("on"));
}

TEST(BlogPostingEngine, GivesUpOnAPageThatNeverLoadsAndOpensThePublicPage) {
    EngineFixture f;
    // The server never answers /post, so the page never finishes loading.
    f.server.hold("/post");
    f.server.page("/mine", "<html><body>my blog</body></html>");
    BrowserBlogPage page(f.browser.get());
    // The wait is cut to 300 ms, but the message still reads 60 seconds, so its text does not
    // follow timeoutMs.
    page.timeoutMs = 300;
    const BlogEntry entry{QStringLiteral("x"), QStringLiteral("t"), QStringLiteral("b"), QString(), false};
    ScopedPrompts p;
    p->expectMessage(QStringLiteral("タイムアウト(60秒)です。"), Prompts::vbOK, Prompts::vbCritical);
    EXPECT_EQ(BlogPosting(page).PostBlog(QStringLiteral("Sample"), entry), BlogPosting::Outcome::TimedOut);

    // ViewBlog opens the account's AccessURL in the shell's browser window, even after a run that
    // timed out.
    BlogAccounts::write(QStringLiteral("Sample"), QStringLiteral("AccessURL"), f.server.url(QStringLiteral("/mine")));
    BlogCommands::ViewBlog(QStringLiteral("Sample"));
    EXPECT_TRUE(waitUntil([&] { return f.browser->WebBrowser->LocationURL() == f.server.url(QStringLiteral("/mine")); }));
}

// A service that answers the post with an error status, closes the
// connection without an answer or cuts its answer short did not take the
// entry as sent: the run says so, rather than that the entry is posted.
TEST(BlogPostingEngine, PostAnsweredWithAnErrorOrNotAtAllIsNotReportedAsPosted) {
    EngineFixture f;
    // A description with no login step: /post serves the posting form directly, and its submit
    // goes to /confirm.
    f.dir.writeText(QStringLiteral("BlogTemplate/Plain.ini"),
                    QStringLiteral("[General]\nBlog=テスト\n[Simple]\nPostURL=%1\nNextURL=%1\nHTML2TXT=HTML2TXT\n"
                                   "VALUE_Title=title\nVALUE_Body=body\nVALUE_Post=post\n")
                        .arg(f.server.url(QStringLiteral("/post"))));
    f.server.page("/post", kPostingPage);
    const BlogEntry entry{QStringLiteral("x"), QStringLiteral("〜¥−🍣"), QStringLiteral("本文"), QString(), false};
    struct Case {
        const char* what;
        QByteArray answer;
        const char* told;
    };
    const Case cases[] = {
        {"error status",
         "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/html\r\nContent-Length: 20\r\n"
         "Connection: close\r\n\r\n<html>error</html>\r\n",
         "（HTTP 500）"},
        {"no answer", "", "Blog投稿失敗！"},
        {"cut short",
         "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 5000\r\nConnection: close\r\n\r\n"
         "<html><body>受け付けま",
         "Blog投稿失敗！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case replaces the /confirm answer and clears the log, so requested("/confirm")
        // reflects only this run.
        f.server.raw("/confirm", c.answer);
        f.server.requests.clear();
        BrowserBlogPage page(f.browser.get());
        QStringList status;
        Shell::hooks().setStatusText = [&](const QString& text) { status.append(text); };
        ScopedPrompts p;
        p->expectMessage(QString::fromUtf8(c.told), Prompts::vbOK, Prompts::vbCritical);
        EXPECT_EQ(BlogPosting(page).PostBlog(QStringLiteral("Plain"), entry), BlogPosting::Outcome::Failed);
        EXPECT_TRUE(f.server.requested("/confirm"));
        // QList::value gives an empty string when nothing was recorded, so a run that never set
        // the status fails here rather than crashing.
        EXPECT_EQ(status.value(status.size() - 1), QStringLiteral("日記投稿失敗！"));
    }
}

// Where the service asks for a confirmation, the confirmation is the post:
// a confirmation page answered with an error status is a failed post, told
// as such, never "posted".
TEST(BlogPostingEngine, ConfirmationAnsweredWithAnErrorIsAFailedPost) {
    EngineFixture f;
    f.server.page("/post", kLoginPage);
    f.server.page("/login", kPostingPage);
    f.server.page("/confirm", kConfirmPage);
    // Content-Length 18 is the exact length of <html>error</html>, so the answer is complete, and
    // only its status makes the post a failure.
    f.server.raw("/done", "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/html\r\nContent-Length: 18\r\n"
                          "Connection: close\r\n\r\n<html>error</html>");
    BrowserBlogPage page(f.browser.get());
    // The title carries a quote, angle bracket, ampersand and backslash, along with characters
    // CP932 cannot hold.
    const BlogEntry entry{QStringLiteral("2024/05/01分の日記[1/1]"), QStringLiteral("〜¥−🍣 \"<&\\"),
                          QStringLiteral("本文"), QStringLiteral("旅行"), false};
    QStringList status;
    Shell::hooks().setStatusText = [&](const QString& text) { status.append(text); };
    ScopedPrompts p;
    p->expectInput(QStringLiteral("サンプルブログパスワードを入れてください"), QStringLiteral("pw"));
    p->expectMessage(QStringLiteral("Blog投稿失敗！\r\n投稿に対するサーバーの応答がエラーでした（HTTP 500）。"), Prompts::vbOK,
                     Prompts::vbCritical);
    EXPECT_EQ(BlogPosting(page).PostBlog(QStringLiteral("Sample"), entry), BlogPosting::Outcome::Failed);
    // The confirmation really reached the server, so the failure comes from its answer, not from a
    // request that was never sent.
    EXPECT_TRUE(f.server.requested("/done"));
    EXPECT_EQ(status.value(status.size() - 1), QStringLiteral("日記投稿失敗！"));
}

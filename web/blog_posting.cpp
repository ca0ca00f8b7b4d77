/*
 * Posts one editor entry through the page it is given and turns every result into a message and an
 * Outcome. PostBlog guards against overlapping runs with a flag shared by all instances, then
 * calls run. run reads the user's settings and the service's description, fills in the account's
 * addresses, checks the entry, converts the body, and opens the posting page, logging in first if
 * that page is not reached. It then fills the fields and choices, posts, and confirms. Before each
 * step run records its name in stage_, which becomes the Error_Code when a std::exception escapes;
 * wait throws TimedOut and a bad answer throws PostNotTaken.
 */
#include "web/blog_posting.h"

#include "platform/profile.h"
#include "platform/prompts.h"
#include "platform/runtime_error.h"
#include "core/file_names.h"
#include "core/pub_encrypt.h"
#include "core/shared_state.h"
#include "site/html2text.h"
#include "web/blog_accounts.h"
#include "web/blog_fields.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kSeeManual = QStringLiteral("URLの設定は、マニュアルもしくはホームページのBlog設定方法をご覧ください。");
const QString kAskAddress = QStringLiteral("投稿画面のURLを入力してください。");

// Shared by every BlogPosting, and true for the whole of PostBlog, so a second call made while a
// page loads is refused as Busy.
bool running = false;

void stopWith(const QString& text, int icon = Prompts::vbCritical) { Prompts::MsgBox(text, icon); }

// A script link's host part is what follows its scheme ("submitAll()").
QString hostPart(const BlogLink& link) {
    // Example: href "javascript:submitAll()" with an empty host has its first colon at 10, so
    // mid(11) gives "submitAll()".
    if (!link.host.isEmpty()) return link.host;
    const int colon = link.href.indexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : link.href.mid(colon + 1);
}

}  // namespace

BlogPosting::Outcome BlogPosting::PostBlog(const QString& BLOGTYPE, const BlogEntry& entry) {
    if (running) {
        Prompts::MsgBox(QStringLiteral("ほかの日記をBlogに投稿しています。") + kCrLf +
                            QStringLiteral("その投稿が終わってから、もう一度投稿してください。"),
                        Prompts::vbExclamation);
        return Outcome::Busy;
    }
    // Set before run starts, so a call that arrives during any of run's waits sees it.
    running = true;
    Outcome outcome = Outcome::Failed;
    try {
        outcome = run(BLOGTYPE, entry);
    } catch (const TimedOut&) {
        Shell::setStatusText(QStringLiteral("日記投稿失敗！"));
        Prompts::MsgBox(QStringLiteral("Blog投稿失敗！") + kCrLf + QStringLiteral("タイムアウト(60秒)です。"),
                        Prompts::vbCritical);
        outcome = Outcome::TimedOut;
    } catch (const PostNotTaken& refused) {
        Shell::setStatusText(QStringLiteral("日記投稿失敗！"));
        Prompts::MsgBox(QStringLiteral("Blog投稿失敗！") + kCrLf +
                            QStringLiteral("投稿に対するサーバーの応答がエラーでした（%1）。").arg(refused.problem) + kCrLf +
                            QStringLiteral("ブログの管理画面で、日記が投稿されたかどうかを確かめてください。"),
                        Prompts::vbCritical);
        outcome = Outcome::Failed;
    } catch (const std::exception&) {
        Shell::setStatusText(QStringLiteral("日記投稿失敗！"));
        // stage_ holds the name of the step that was running when the error was thrown.
        Prompts::MsgBox(QStringLiteral("エラーが発生しました。") + kCrLf + QStringLiteral("Error_Code:") + stage_,
                        Prompts::vbCritical);
        outcome = Outcome::Failed;
    }
    running = false;
    return outcome;
}

// The entry is taken by value so the converter can rewrite body without touching the caller's
// copy.
BlogPosting::Outcome BlogPosting::run(const QString& blog, BlogEntry entry) {
    // Refused before the browser or the account file is touched.
    if (const QString refused = BlogDescription::nameRefusal(blog); !refused.isEmpty()) {
        stopWith(refused);
        return Outcome::Stopped;
    }
    // Stops any load still in progress, so the waits that follow count only this run's pages.
    page_.stop();
    stage_ = QStringLiteral("初期化エラー");
    const QString blogIni = Shell::state().BlogIniFile;
    // A missing key reads as 1, so publishing, comments and trackbacks stay on unless the file
    // holds 0.
    status_ = Profile::readInt(blogIni, QStringLiteral("SIMPLE"), QStringLiteral("Status"), 1) != 0;
    acceptComment_ = Profile::readInt(blogIni, QStringLiteral("SIMPLE"), QStringLiteral("AcceptComment"), 1) != 0;
    acceptTrackBack_ = Profile::readInt(blogIni, QStringLiteral("SIMPLE"), QStringLiteral("AcceptTrackBack"), 1) != 0;
    pandBR_ = Profile::readInt(blogIni, QStringLiteral("PandBRTag"), QStringLiteral("Type"), 1);
    d_ = BlogDescription::read(BlogDescription::pathOf(blog));

    // A "Required" address comes from the account; an account without it gives "", which
    // askAddress then asks for.
    if (d_.PostURL == kBlogRequired) d_.PostURL = BlogAccounts::read(blog, QStringLiteral("PostURL"));
    if (d_.NextURL == kBlogRequired) d_.NextURL = BlogAccounts::read(blog, QStringLiteral("NextURL"));
    // A typed address serves later runs; this run goes on without it.
    auto askAddress = [&](const QString& address, const QString& key) {
        if (!address.isEmpty()) return;
        const QString answer = Prompts::InputBox(kAskAddress);
        if (!answer.isEmpty() && Prompts::refuseLineBreaks({answer})) BlogAccounts::store(blog, key, answer);
    };
    askAddress(d_.PostURL, QStringLiteral("PostURL"));
    askAddress(d_.NextURL, QStringLiteral("NextURL"));

    if (entry.caption == QStringLiteral("日記作成")) {
        stopWith(QStringLiteral("投稿する日記が選択されていません。日記の投稿を中止します。"));
        return Outcome::Stopped;
    }
    if (entry.title.isEmpty() || entry.body.isEmpty()) {
        stopWith(QStringLiteral("タイトルもしくは本文が記入されていないため、日記の投稿を中止します。"));
        return Outcome::Stopped;
    }
    if (d_.PostURL.isEmpty() || d_.PostURL == kBlogRequired) {
        stopWith(QStringLiteral("投稿URLの設定ができていないため日記の投稿を中止します。") + kCrLf + kSeeManual);
        return Outcome::Stopped;
    }
    if (d_.NextURL == kBlogRequired) {
        stopWith(QStringLiteral("URLの設定ができていないため日記の投稿を中止します。") + kCrLf + kSeeManual);
        return Outcome::Stopped;
    }
    if (entry.isPrivate &&
        Prompts::MsgBox(QStringLiteral("非公開になっていますが、Blogに投稿しますか？"), Prompts::vbYesNo) != Prompts::vbYes)
        return Outcome::Stopped;

    // The converter is a file of the program folder: a name with a folder
    // part is not read, and counts as a converter that cannot be read.
    const QString& converterName = d_.HTML2TXT;
    // An empty HTML2TXT name passes, and the file read is MyPath plus ".ini".
    const bool inProgramFolder = converterName.isEmpty() || FileNames::isSingleName(converterName);
    clsHTML2TEXT converter;
    if (inProgramFolder && converter.Initialize(Shell::state().MyPath + converterName + QStringLiteral(".ini"))) {
        converter.SetValue(QStringLiteral("PBR"), QString::number(pandBR_));
        entry.body = converter.Execute(entry.body);
    } else {
        // On failure the body is posted unconverted; the message only warns.
        Prompts::MsgBox(QStringLiteral("Initializeファイル読み込みエラー") +
                            (inProgramFolder ? QString() : kCrLf + FileNames::refusal(converterName, Shell::state().MyPath)),
                        Prompts::vbCritical);
    }

    stage_ = QStringLiteral("Blog接続処理エラー");
    page_.navigate(d_.PostURL);
    Shell::setStatusText(d_.Blog + QStringLiteral("に接続中"));
    wait();

    stage_ = QStringLiteral("ログイン状態確認エラー");
    // Read under the check stage, so a failure while inspecting the page is reported as a check
    // error and not as a login error.
    const bool needsLogin = !isPostingPage();
    stage_ = QStringLiteral("ログイントライエラー");
    if (needsLogin) logIn(blog);

    stage_ = QStringLiteral("ログイン状態確認エラー");
    // Checked again after logging in; a login that ends anywhere but the posting form stops here
    // with a message.
    if (!isPostingPage()) {
        stopWith(QStringLiteral("投稿画面にならないので、投稿を中止します"), Prompts::vbInformation);
        return Outcome::Stopped;
    }
    if (d_.Blog == QStringLiteral("アメーバブログ")) page_.click(BlogElement::link(25));

    stage_ = QStringLiteral("タイトル挿入エラー");
    BlogFields::setField(page_, d_.Title, d_.FORM_POST, entry.title, true);
    stage_ = QStringLiteral("本文挿入エラー");
    BlogFields::setField(page_, d_.Body, d_.FORM_POST, entry.body, true);
    stage_ = QStringLiteral("カテゴリ/ジャンル挿入エラー");
    BlogFields::chooseGenre(page_, d_, entry.genre);
    stage_ = QStringLiteral("公開設定エラー");
    BlogFields::applyChoice(page_, d_.UnderWrite, BlogFields::Stem::UnderWrite, status_, d_.FORM_POST);
    stage_ = QStringLiteral("コメント受け入れ設定エラー");
    BlogFields::applyChoice(page_, d_.AcceptComment, BlogFields::Stem::AcceptComment, acceptComment_, d_.FORM_POST);
    stage_ = QStringLiteral("トラックバック受け入れ設定エラー");
    BlogFields::applyChoice(page_, d_.AcceptPing, BlogFields::Stem::AcceptPing, acceptTrackBack_, d_.FORM_POST);

    stage_ = QStringLiteral("投稿ボタンクリックエラー");
    pressPost();
    wait();
    // The page the post led to is the service's answer: an error status, or
    // no answer or one cut short, tells that the entry was not taken as sent.
    if (const QString problem = page_.loadProblem(); !problem.isEmpty()) throw PostNotTaken{problem};
    stage_ = QStringLiteral("確認画面クリックエラー");
    // Only services whose description names a Confirm button get this extra page.
    if (!d_.Confirm.value.isEmpty()) {
        BlogFields::pressButton(page_, d_.Confirm, d_.FORM_CONFIRM);
        // Where the service asks for a confirmation, the confirmation is the
        // post: its answer tells whether the entry was taken.
        wait();
        if (const QString problem = page_.loadProblem(); !problem.isEmpty()) throw PostNotTaken{problem};
    }

    Shell::setStatusText(QStringLiteral("日記投稿完了！画像ファイルは手動でアップロードして下さい。"));
    Prompts::MsgBox(QStringLiteral("Blog投稿完了！") + kCrLf + QStringLiteral("画像ファイルは手動でアップロードしてください。"),
                    Prompts::vbInformation);
    return Outcome::Posted;
}

bool BlogPosting::isPostingPage() {
    // An empty LoginURL or "Nothing" turns off the address test; otherwise the login page's exact
    // address means not yet logged in.
    if (!d_.LoginURL.isEmpty() && d_.LoginURL != kBlogNothing && page_.locationURL() == d_.LoginURL) return false;
    const int forms = page_.formCount();
    // FORM_POST is a zero-based form index: with 2 forms, a FORM_POST of 2 counts as not the
    // posting page.
    if (forms == 0 || d_.FORM_POST >= forms) return false;
    // Without a CheckObject, any page with enough forms counts as the posting page.
    return d_.CheckObject.isEmpty() || page_.hasElement(BlogElement::inForm(d_.FORM_POST, d_.CheckObject));
}

void BlogPosting::logIn(const QString& blog) {
    // These two settings open LoginURL first; any other value expects the login form to be on the
    // page already in hand.
    if (d_.AutoLoginURL == QStringLiteral("FALSE") || d_.AutoLoginURL == QStringLiteral("FALSERENAVIGATE")) {
        page_.navigate(d_.LoginURL);
        wait();
    }
    QString id = BlogAccounts::read(blog, QStringLiteral("LoginID"));
    if (id.isEmpty()) {
        id = Prompts::InputBox(d_.Blog + QStringLiteral("ユーザー名を入れてください"));
        if (!id.isEmpty() && Prompts::refuseLineBreaks({id})) BlogAccounts::store(blog, QStringLiteral("LoginID"), id);
    }
    QString password = BlogAccounts::password(blog);
    // The stored password is used as it is; only a missing one is asked for.
    if (password.isEmpty()) {
        // A line break is refused as the log-in boxes refuse it: asked again.
        do password = Prompts::InputBox(d_.Blog + QStringLiteral("パスワードを入れてください"));
        while (!password.isEmpty() && !Prompts::refuseLineBreaks({password}));
        // One the scrambling cannot carry is used for this run only, and the
        // user is told so, lest the next post's question come as a surprise.
        if (!password.isEmpty() && PubEncrypt::CanEncrypt(password))
            BlogAccounts::store(blog, QStringLiteral("Password"), PubEncrypt::EncryptString(password));
        else if (!password.isEmpty())
            Prompts::MsgBox(BlogAccounts::kPasswordNotStorable + kCrLf +
                                QStringLiteral("今回の投稿にだけ使い、保存はしません。"),
                            Prompts::vbExclamation);
    }
    BlogFields::setField(page_, d_.LoginID, d_.FORM_LOGIN, id);
    BlogFields::setField(page_, d_.Password, d_.FORM_LOGIN, password);
    // The Next field receives NextURL only when the description names one and does not set it to
    // "Nothing".
    if (!d_.Next.value.isEmpty() && d_.Next.value != kBlogNothing)
        BlogFields::setField(page_, d_.Next, d_.FORM_LOGIN, d_.NextURL);
    BlogFields::pressLogin(page_, d_.Login, d_.FORM_LOGIN);
    // TRUE waits once for the login answer and once more, at the end, for its redirect; RENAVIGATE
    // waits, reopens PostURL and waits for that; any other value waits once.
    if (d_.LoginRedirect == QStringLiteral("TRUE")) {
        wait();
    } else if (d_.LoginRedirect == QStringLiteral("RENAVIGATE")) {
        wait();
        page_.navigate(d_.PostURL);
    }
    wait();
}

void BlogPosting::pressPost() {
    if (d_.Blog == QStringLiteral("Yahoo!ブログ")) {
        // Clicks the first link whose host part is "submitAll()"; without one nothing is clicked.
        const QList<BlogLink> links = page_.links();
        for (int i = 0; i < links.size(); ++i) {
            if (hostPart(links[i]) != QStringLiteral("submitAll()")) continue;
            page_.click(BlogElement::link(i));
            return;
        }
        return;
    }
    // A draft (status_ false) on a service with a draft-click type is saved by clicking the
    // element that UnderWrite.yes names, instead of the Post button.
    if (!status_ && d_.UnderWrite.type == QStringLiteral("DRAFTCLICKNAME")) {
        page_.click(BlogElement::inForm(d_.FORM_POST, d_.UnderWrite.yes));
    } else if (!status_ && d_.UnderWrite.type == QStringLiteral("DRAFTCLICKINPUT")) {
        page_.click(BlogElement::byTag(QStringLiteral("INPUT"), BlogFields::indexOf(d_.UnderWrite.yes)));
    } else {
        BlogFields::pressButton(page_, d_.Post, d_.FORM_POST);
    }
}

void BlogPosting::wait() {
    // A page that never finishes loading ends the run through PostBlog's TimedOut handler.
    if (!page_.waitDocumentComplete()) throw TimedOut{};
}

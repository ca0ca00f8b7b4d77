/*
 * Keeps the user's blog accounts as keys in one INI file in the data folder, each blog under the
 * section that section() makes of its name. Reads and writes go straight to Profile, store() adds
 * the user's message when a write fails, and the password is unscrambled as it is read.
 */
#include "web/blog_accounts.h"

#include "platform/codepage.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "core/file_messages.h"
#include "core/pub_encrypt.h"
#include "core/shared_state.h"

namespace BlogAccounts {

QString file() { return Shell::state().DataPath + QStringLiteral("BlogUserData.ini"); }

QString section(const QString& blog) { return Codepage::halvesReplaced(blog); }

QString read(const QString& blog, const QString& key) { return Profile::readString(file(), section(blog), key); }

bool write(const QString& blog, const QString& key, const QString& value) {
    return Profile::writeString(file(), section(blog), key, value);
}

QString nameRefusal(const QString& blog) {
    if (Profile::isSectionName(section(blog))) return {};
    return QStringLiteral("「") + blog + QStringLiteral("」は、「]」や前後の空白を含むため、アカウントを保存できません。");
}

QString notWrittenText() {
    return file() + QStringLiteral(" に書き込めませんでした。\r\n(") + FileMessages::lastWriteReason(file()) +
           QStringLiteral(")");
}

// The failure is first put down to the blog's name; only a name that can be a section lays the
// blame on the file, with its last write reason.
bool store(const QString& blog, const QString& key, const QString& value) {
    if (write(blog, key, value)) return true;
    const QString refused = nameRefusal(blog);
    Prompts::MsgBox(refused.isEmpty() ? notWrittenText() : refused, Prompts::vbCritical);
    return false;
}

QString password(const QString& blog) { return PubEncrypt::DecryptString(read(blog, QStringLiteral("Password"))); }

}  // namespace BlogAccounts

// The braces fill the fields in declaration order, so reordering BlogAccount's members would put
// values under the wrong keys.
BlogAccount BlogAccount::load(const QString& blog) {
    using BlogAccounts::read;
    return {read(blog, QStringLiteral("LoginID")), BlogAccounts::password(blog), read(blog, QStringLiteral("PostURL")),
            read(blog, QStringLiteral("NextURL")), read(blog, QStringLiteral("AccessURL"))};
}

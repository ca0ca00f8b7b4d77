#include "web/blog_accounts.h"

#include "platform/files.h"
#include "platform/profile.h"
#include "platform/profile_cache.h"
#include "platform/prompts.h"
#include "core/pub_encrypt.h"
#include "core/shared_state.h"

#include <QTemporaryDir>
#include <utility>

namespace BlogAccounts {

QString file() { return Shell::state().DataPath + QStringLiteral("BlogUserData.ini"); }

QString read(const QString& blog, const QString& key) { return Profile::readString(file(), blog, key); }

bool write(const QString& blog, const QString& key, const QString& value) {
    return Profile::writeString(file(), blog, key, value);
}

QString nameRefusal(const QString& blog) {
    if (Profile::isSectionName(blog)) return {};
    return QStringLiteral("「") + blog + QStringLiteral("」は、「]」や前後の空白を含むため、アカウントを保存できません。");
}

bool store(const QString& blog, const QString& key, const QString& value) {
    if (write(blog, key, value)) return true;
    const QString refused = nameRefusal(blog);
    Prompts::MsgBox(refused.isEmpty() ? file() + QStringLiteral(" に書き込めませんでした。") : refused, Prompts::vbCritical);
    return false;
}

QString password(const QString& blog) { return PubEncrypt::DecryptString(read(blog, QStringLiteral("Password"))); }

}  // namespace BlogAccounts

BlogAccount BlogAccount::load(const QString& blog) {
    using BlogAccounts::read;
    return {read(blog, QStringLiteral("LoginID")), BlogAccounts::password(blog), read(blog, QStringLiteral("PostURL")),
            read(blog, QStringLiteral("NextURL")), read(blog, QStringLiteral("AccessURL"))};
}

bool BlogAccount::save(const QString& blog) const {
    if (!PubEncrypt::CanEncrypt(Password)) return false;
    // The keys go into a copy of the file first, and the copy's bytes over
    // the file in one write: a write failing half-way (a full disk) would
    // otherwise leave a new login name beside the old password, and the next
    // post would log in with neither account. The copy sits in a folder of
    // this user's alone, as the password is in it.
    const QString target = BlogAccounts::file();
    QTemporaryDir scratch;
    if (!scratch.isValid()) return false;
    const QString copy = scratch.filePath(QStringLiteral("BlogUserData.ini"));
    QByteArray before;
    const bool existed = Files::exists(target);
    if (existed && (!Files::readFile(target, before) || !Files::writeAtomic(copy, before, Files::Sync::None)))
        return false;
    const std::pair<const char*, QString> keys[] = {{"LoginID", LoginID},
                                                    {"Password", PubEncrypt::EncryptString(Password)},
                                                    {"PostURL", PostURL},
                                                    {"NextURL", NextURL},
                                                    {"AccessURL", AccessURL}};
    for (const auto& [key, value] : keys)
        if (!Profile::writeString(copy, blog, QLatin1String(key), value)) return false;
    QByteArray after;
    if (!Files::readFile(copy, after)) return false;
    if (existed && after == before) return true;
    ProfileCache::forget(target);
    return Files::writeAtomic(target, after);
}

#pragma once
// The user's blog accounts, BlogUserData.ini in the data folder: one section
// per blog, named as its description file. Missing keys read as "".
#include <QString>

namespace BlogAccounts {

QString file();
// The section of a blog's account. Half of a surrogate pair in the name (a
// description file named from broken bytes, a name pasted) is U+FFFD there,
// as in the description file's own name on the disk: the account file can
// hold no half, and each read and write finds the account again under it.
QString section(const QString& blog);
QString read(const QString& blog, const QString& key);
// False when the file could not be written.
bool write(const QString& blog, const QString& key, const QString& value);
// "" when the blog's account can be kept under its name; otherwise the
// message telling why not (no section reads back under a name holding "]"
// or edge blanks).
QString nameRefusal(const QString& blog);
// What the user is told when the accounts file could not be written, with
// the last write's reason in the program's words.
QString notWrittenText();
// write() for an answer the user typed into a prompt: a failure is told, so
// that being asked again does not come as a surprise.
bool store(const QString& blog, const QString& key, const QString& value);
// The stored password, unscrambled.
QString password(const QString& blog);
// What the user is told of a password that the scrambling cannot carry.
inline const QString kPasswordNotStorable = QStringLiteral("パスワードに使用できない文字が含まれています。");

}  // namespace BlogAccounts

// The five keys the accounts window edits; ManagementURL is not among them.
struct BlogAccount {
    QString LoginID, Password, PostURL, NextURL, AccessURL;  // Password unscrambled

    static BlogAccount load(const QString& blog);
};

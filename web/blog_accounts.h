#pragma once
// The user's blog accounts, BlogUserData.ini in the data folder: one section
// per blog, named as its description file. Missing keys read as "".
#include <QString>

namespace BlogAccounts {

QString file();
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

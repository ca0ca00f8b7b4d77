#pragma once
// Which file a path names, told apart from every other file: a file put in
// its place, or made later under its name, has another identity, also when
// it holds the same bytes.
#include <QByteArray>
#include <QString>

namespace FileIdentity {

// The file's device and inode (through links), and its birth time where
// the file system keeps one, which tells it from a later file given the
// inode it freed; born says whether it did. "" when the file cannot be
// looked at.
QByteArray of(const QString& path, bool* born = nullptr);

}  // namespace FileIdentity

#pragma once
// The user list "quillbyuser.ini" in the program folder. Its existence alone
// makes start-up ask for a login. A section is a user only when its ID key
// repeats the section name exactly, letter case included.
#include "core/program_files.h"

#include <QString>
#include <QStringList>

namespace UserList {
// Against the user list of the running program's folder.
bool CheckLogin(const QString& user, const QString& password);
bool UserExists(const QString& user);

inline const QString& kFileName = ProgramFiles::kUserList;
QString fileIn(const QString& myPath);

bool checkLogin(const QString& listFile, const QString& user, const QString& password);
bool userExists(const QString& listFile, const QString& user);
// Users in the order of their sections; "Previous" is never one.
QStringList users(const QString& listFile);
// Whether any user could log in: one whose making was finished.
bool anyoneCanLogIn(const QString& listFile);

QString previousId(const QString& listFile);
void setPreviousId(const QString& listFile, const QString& user);

// A folder and the sub-folders the program keeps its own files in when it
// is a data folder (folder given with "/").
QStringList withOwnSubFolders(const QString& folder);

// The user's folder with "/": the stored Path (a relative one within the
// program folder), else the program folder's sub-folder of the user's name.
QString userFolder(const QString& myPath, const QString& user);

bool addId(const QString& listFile, const QString& user);
// The ID of a user being made, written while its password is still asked
// for. A password no login accepts goes in first, so that a program killed
// in between leaves a user who cannot log in, not one with the empty
// password. False when the list could not be written.
bool reserveId(const QString& listFile, const QString& user);
// A user that a making killed before its password was written; making the
// name again takes it over.
bool isHalfMade(const QString& listFile, const QString& user);
// Removes ID and Pass of a user whose making ends without one.
void withdrawId(const QString& listFile, const QString& user);
// False, writing nothing, for a password that would not read back or could
// not be typed into the log-in box (PubEncrypt::CanEncrypt).
bool setPassword(const QString& listFile, const QString& user, const QString& password);
// Removes ID and Pass; the section keeps its Path.
bool removeUser(const QString& listFile, const QString& user);
bool setUserFolder(const QString& listFile, const QString& user, const QString& folder);

// "" when a new user of this name may be made, with the program folder's
// sub-folder of the name as its folder; otherwise the message that says why
// not: the list holds a section of the name in another letter case, or that
// folder is the program folder's own (the single-user data folder among
// them), the data folder in use or one of its sub-folders, or another user's
// folder.
QString newUserRefusal(const QString& myPath, const QString& dataPath, const QString& name);
// "" when folder may be the user's folder; otherwise why not: it is a root,
// a system folder, the program folder's own or a folder holding the program
// folder, the data folder in use (dataPath, when given), one of its
// sub-folders or one holding it, or another user's folder or one holding it
// (the single user's among them). Folders that are there are compared by
// identity, not by name.
QString folderRefusal(const QString& myPath, const QString& dataPath, const QString& user, const QString& folder);
// The part of folderRefusal that no user's folder may ever pass, also one
// stored by hand: a root, a system folder, or a folder holding the program
// folder.
QString placeRefusal(const QString& myPath, const QString& folder);
// folderRefusal for a change of the user's folder: the folder the user
// already has is always allowed.
QString changedFolderRefusal(const QString& myPath, const QString& dataPath, const QString& user,
                             const QString& folder);
// "" when folder may be the data folder of the logged-in user; otherwise why
// not: it is another user's folder or data folder (for a logged-in user,
// the single user's too), lies inside one or holds one, or it holds the
// user's own folder. The pages, logs and parts written there would be that
// user's, sent up with that user's site, and that user's removed with this
// user's.
QString dataFolderRefusal(const QString& myPath, const QString& user, const QString& folder);
// "" when the single-user data may be moved into folder; otherwise why not:
// the folder is where that data lies, and the move would replace what it
// copies from.
QString singleUserMoveRefusal(const QString& myPath, const QString& folder);

// The single-user data (UserData/ first, else the program folder) copied into
// the user folder, each file backed up as "_BackUp" first; a file with no
// source to copy in is left alone. Then the user's rarav.ini points its data
// folder and four design files at the user folder. False when a copy or write
// failed or singleUserMoveRefusal refuses the folder; the backups are taken
// before anything is replaced.
bool moveSingleUserData(const QString& myPath, const QString& userFolder);

// Whether inner lies inside outer, or is it, however either is reached: by
// links, or by another mount of the same folder (told by device and inode).
bool folderHolds(const QString& outer, const QString& inner);
// The folder a path names as the system follows it ("link/.." is the parent
// of the link's target, not the link's folder), also for one not made yet:
// the rest is where making it would put it. No slash at the end.
QString followedFolder(const QString& path);

}  // namespace UserList

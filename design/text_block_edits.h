#pragma once
// The text blocks that the customisation window's two boxes show, and the
// edits typed into them that are not saved yet. An edit belongs to the block
// it was typed for and waits here until it is saved or dropped: showing
// another category, block or set writes nothing, so a "No" leaves every block
// file and every set as it was.
#include "design/design_sets.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class TextBlockEdits {
public:
    enum Box { Head, UpDown };

    explicit TextBlockEdits(QString dataPath = {}) : dataPath_(std::move(dataPath)) {}
    void setDataPath(const QString& dataPath) { dataPath_ = dataPath; }

    // Shows the block in the box and returns the text the box is to hold:
    // the block's pending edit, else its file ("" without a name or a file).
    QString show(Box box, const QString& name, const TextBlocks::Key& key);
    QString shownName(Box box) const { return shown_[box].name; }

    // Called with each file before it is written (the set, a block).
    void setBeforeWrite(std::function<void(const QString&)> beforeWrite) { beforeWrite_ = std::move(beforeWrite); }
    // And with each after it was written (or the write failed).
    void setAfterWrite(std::function<void(const QString&)> afterWrite) { afterWrite_ = std::move(afterWrite); }

    // The box now holds text: an edit of the block it shows, to be recorded
    // under the key it was shown for. False without a block shown: there is
    // no file to keep the text, and the box is not to take it.
    bool edit(Box box, const QString& text);
    // The edit mark: the block the box shows has an edit not saved yet.
    bool isEdited(Box box) const { return edits_.contains(shown_[box].name); }
    bool hasEdits() const { return !edits_.isEmpty(); }

    // Writes every edit: its keys name the block in setFile, then the block
    // file takes the text. An edit that could not be written stays pending;
    // the names of those blocks are returned. A provisional save (the live
    // preview's) keeps what each block file held before, until takeSaved.
    QStringList save(const QString& setFile, bool provisional = false);
    // Why the last save could not write the block: the file it failed on and
    // the reason, in the program's words; "" once it was written.
    QString whyUnsaved(const QString& name) const { return unsaved_.value(name); }
    // Drops the edit of the block the box shows, or every edit.
    void drop(Box box) { edits_.remove(shown_[box].name); }
    void dropAll() { edits_.clear(); }
    // A deleted block has nothing left to save into.
    void forget(const QString& name) { edits_.remove(name); }

    // What the blocks' files hold now is what they are to keep: the user
    // saved it (Apply, OK, a Yes).
    void takeSaved() { provisional_.clear(); }
    // Puts the shown block's file back as it was before the live preview
    // alone saved into it, wherever it was shown since: text carried off to a
    // new block, or declined, leaves the block as the user last saved it.
    // A file that no longer holds what the window wrote there (another
    // program's, written or made after it) is left as it is. False when it
    // could not be put back; why then names the file and the reason, in the
    // program's words.
    bool restoreShown(Box box, QString* why = nullptr);

private:
    struct Shown {
        QString name;
        TextBlocks::Key key;
    };
    struct Before {
        QByteArray bytes;
        bool existed = false;
        QByteArray written;  // stamp of what the window last wrote there, "" before its first write
    };
    struct Edit {
        QString text;
        QList<TextBlocks::Key> keys;
    };
    QString dataPath_;
    Shown shown_[2];
    QMap<QString, Edit> edits_;          // by block name
    QMap<QString, Before> provisional_;  // by block name
    QMap<QString, QString> unsaved_;     // by block name: why its last save failed
    std::function<void(const QString&)> beforeWrite_;
    std::function<void(const QString&)> afterWrite_;
};

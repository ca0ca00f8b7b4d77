#include "platform/temporary_names.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace TemporaryNames {

namespace {
// Every number of 32 bits in base 36, padded: names of one length.
constexpr qsizetype kDigits = 7;
constexpr qsizetype kSuffix = qsizetype(sizeof kMark) - 1 + kDigits;
// What a name may hold on every file system of this system, in bytes.
constexpr qsizetype kNameMax = 255;

// What a temporary name keeps of its target's name: all of it, or, for a
// name near the limit, as much of it as leaves room for the suffix, cut
// before its extension and never within a character. So the temporary file
// of the longest name can be made, and a page's still ends as a page.
QByteArray stem(const QByteArray& name) {
    if (name.size() + kSuffix <= kNameMax) return name;
    const qsizetype dot = name.lastIndexOf('.');
    const QByteArray extension = dot > 0 && name.size() - dot <= 16 ? name.mid(dot) : QByteArray();
    qsizetype cut = kNameMax - kSuffix - extension.size();
    while (cut > 0 && (uchar(name[cut]) & 0xC0) == 0x80) --cut;
    return name.left(cut) + extension;
}

const QRegularExpression& suffix() {
    static const QRegularExpression re(QLatin1Char('^') + suffixPattern() + QStringLiteral("\\z"));
    return re;
}
}  // namespace

QByteArray besideTarget(const QByteArray& targetPath) {
    // The name need only be unlikely to be taken (O_EXCL has the last word):
    // the system's source costs a call, where seeding the global generator
    // at the first write of a process costs far more than the write.
    const QByteArray digits = QByteArray::number(QRandomGenerator::system()->generate(), 36);
    const qsizetype start = targetPath.lastIndexOf('/') + 1;
    return targetPath.left(start) + stem(targetPath.mid(start)) + kMark + digits.rightJustified(kDigits, '0');
}

QString suffixPattern() {
    return QRegularExpression::escape(QLatin1String(kMark)) + QStringLiteral("[0-9a-z]{%1}").arg(kDigits);
}

bool isTemporaryOf(const QString& found, const QString& name) {
    const QString kept = QFile::decodeName(stem(QFile::encodeName(name)));
    return found.startsWith(kept) && suffix().match(found.mid(kept.size())).hasMatch();
}

}  // namespace TemporaryNames

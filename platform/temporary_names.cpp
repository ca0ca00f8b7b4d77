#include "platform/temporary_names.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace TemporaryNames {

namespace {
// Every number of 32 bits in base 36, padded: names of one length.
constexpr qsizetype kDigits = 7;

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
    return targetPath + kMark + digits.rightJustified(kDigits, '0');
}

QString suffixPattern() {
    return QRegularExpression::escape(QLatin1String(kMark)) + QStringLiteral("[0-9a-z]{%1}").arg(kDigits);
}

bool isTemporaryOf(const QString& found, const QString& name) {
    return found.startsWith(name) && suffix().match(found.mid(name.size())).hasMatch();
}

}  // namespace TemporaryNames

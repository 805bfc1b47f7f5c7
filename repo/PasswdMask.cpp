#include "repo/PasswdMask.h"

#include <algorithm>

#include "repo/RepoVantor.h"

PasswdMask PasswdMask::forUrls()
{
    PasswdMask mask;
    mask.hideInWholeText(Repo::Vantor::oneUrlRegExp());
    mask.hideEverywhere(Repo::Vantor::urlsRegExp());
    mask.hideEverywhere(Repo::Vantor::passwordRegExp());
    // scheme://name:password@host
    mask.hideEverywhere(QRegExp(QStringLiteral("://[^/\\s:@]*:([^/\\s]+)@")));
    return mask;
}

void PasswdMask::hideInWholeText(QRegExp const& expression)
{
    wholeText.append(expression);
}

void PasswdMask::hideEverywhere(QRegExp const& expression)
{
    everywhere.append(expression);
}

QVector<PasswdMask::Range> PasswdMask::passwords(const QString& text) const
{
    QVector<Range> found;
    const auto take = [&found](const QRegExp& matched) {
        if (matched.pos(1) >= 0) {
            found.append({matched.pos(1), matched.cap(1).size()});
        }
    };
    for (const QRegExp& expression : wholeText) {
        if (expression.exactMatch(text)) {
            take(expression);
        }
    }
    for (const QRegExp& expression : everywhere) {
        int begin = 0;
        while ((begin = expression.indexIn(text, begin)) >= 0) {
            take(expression);
            begin += std::max(1, expression.matchedLength());
        }
    }
    return found;
}

QString PasswdMask::masked(const QString& text, QChar passwordCharacter) const
{
    QString result = text;
    const QVector<Range> found = passwords(text);
    for (const Range& password : found) {
        std::fill_n(result.begin() + password.begin, password.length, passwordCharacter);
    }
    return result;
}

bool PasswdMask::hides(const QString& text, int position) const
{
    // An expression does not tell where a password is that is still empty.
    const QChar inserted = QLatin1Char('x');
    const QChar character = QLatin1Char('*');
    return masked(QString(text).insert(position, inserted), character).at(position) == character;
}

/*
 * Matches file names against a wildcard by choosing one of three tests when the pattern is built:
 * every name, a case-insensitive suffix test, or an anchored case-insensitive regular expression.
 * The constructor picks the kind and prepares the suffix or the compiled expression once, so
 * matches only runs the chosen test for each name.
 */
#include "folders/FileNamePattern.h"

#include <utility>

namespace tessaloop {

namespace {

bool hasWildcard(QStringView text)
{
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?'));
}

// Only "*" and "?" are special; brackets and every other character stand
// for themselves, as in the file dialogs' patterns.
QString wildcardExpression(const QString& wildcard)
{
    // Anchored at both ends, so "a?.mp3" becomes \Aa.\.mp3\z, which matches "ab.mp3" but not
    // "xab.mp3" or "ab.mp3x".
    QString expression = QStringLiteral("\\A");
    QString literal;
    for (const QChar c : wildcard) {
        if (c != QLatin1Char('*') && c != QLatin1Char('?')) {
            literal += c;
            continue;
        }
        // Each literal run is escaped before its wildcard is added, so a "." or "[" in the pattern
        // matches only itself.
        expression += QRegularExpression::escape(std::exchange(literal, {}));
        expression += c == QLatin1Char('*') ? QStringLiteral(".*") : QStringLiteral(".");
    }
    return expression + QRegularExpression::escape(literal) + QStringLiteral("\\z");
}

} // namespace

FileNamePattern::FileNamePattern(const QString& wildcard)
{
    if (wildcard == QLatin1String("*") || wildcard == QLatin1String("*.*")) {
        m_kind = Kind::Everything;
    } else if (wildcard.startsWith(QLatin1Char('*')) && !hasWildcard(QStringView(wildcard).mid(1))) {
        m_kind = Kind::Suffix;
        m_suffix = wildcard.mid(1);
    } else {
        m_kind = Kind::Wildcard;
        m_expression = QRegularExpression(wildcardExpression(wildcard),
                                          QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::DotMatchesEverythingOption);
        m_expression.optimize();
    }
}

bool FileNamePattern::matches(const QString& name) const
{
    switch (m_kind) {
    case Kind::Everything: return true;
    case Kind::Suffix: return name.endsWith(m_suffix, Qt::CaseInsensitive);
    case Kind::Wildcard: return m_expression.match(name).hasMatch();
    }
    return false;
}

} // namespace tessaloop

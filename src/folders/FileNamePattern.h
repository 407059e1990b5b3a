#pragma once

#include <QRegularExpression>
#include <QString>

namespace tessaloop {

// A file name wildcard as the folder scan uses it: "*" any run of
// characters, "?" one character, letters in any case, and "*.*" every name,
// also one without a dot. Built once, matched against many names.
class FileNamePattern {
public:
    explicit FileNamePattern(const QString& wildcard);

    bool matches(const QString& name) const;

private:
    enum class Kind { Everything, Suffix, Wildcard };
    Kind m_kind;
    QString m_suffix; // "*.mp3" is by far the most common: a plain suffix test
    QRegularExpression m_expression;
};

} // namespace tessaloop

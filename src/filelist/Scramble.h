#pragma once

#include <QString>

namespace tessaloop {

// An additive scrambling of a text's UTF-8 bytes with a key, byte by byte,
// the key used again from its start after its last character. Each result
// byte lies in 1..255 and is kept as one Latin-1 character, so any text,
// non-ASCII letters included, comes back through unscrambleText unchanged.
QString scrambleText(const QString& text, const QString& key);
QString unscrambleText(const QString& scrambled, const QString& key);

} // namespace tessaloop

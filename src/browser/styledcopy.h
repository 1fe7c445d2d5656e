#pragma once

#include <QString>
#include <QTextCharFormat>

namespace Platform {
class InstalledFonts;
}

// The character format a styled copy of text in the named face carries: the
// family under which fontconfig gives other programs this very face, with
// the face's weight and slant. Rich text states no width or optical size, so
// the family name carries them where the face needs it ("DejaVu Sans
// Condensed", "EB Garamond 12"); Qt's own name for the face ("C059 [UKWN]",
// which draws from one file of several) means nothing outside this program.
// A name that is no installed face is copied as a family of that name. Asks
// fontconfig at each call.
QTextCharFormat styledCopyFormat(const QString& fontName, const Platform::InstalledFonts& fonts);

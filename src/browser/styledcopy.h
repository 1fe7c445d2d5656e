#pragma once

#include <QString>
#include <QTextCharFormat>

namespace Platform {
class InstalledFonts;
}

// The character format a styled copy of text in the named face carries: the
// family as other programs know it, with the face's weight and slant. Qt's
// own name for the face ("C059 [UKWN]", which draws from one file of
// several) means nothing outside this program. A name that is no installed
// face is copied as a family of that name.
QTextCharFormat styledCopyFormat(const QString& fontName, const Platform::InstalledFonts& fonts);

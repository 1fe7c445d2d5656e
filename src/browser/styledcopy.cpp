#include "browser/styledcopy.h"

#include <QStringList>

#include "platform/installedfonts.h"

QTextCharFormat styledCopyFormat(const QString& fontName, const Platform::InstalledFonts& fonts)
{
    QTextCharFormat format;
    const Platform::InstalledFace* face = fonts.face(fontName);
    const QString family = face ? Platform::InstalledFonts::resolvingFamily(*face) : fontName;
    format.setFontFamilies(QStringList{family});
    // Qt 6.4's OpenDocument writer reads only the single family property of
    // old, which setFontFamilies leaves unset, and names every face "Sans"
    // without it.
    format.setProperty(QTextFormat::OldFontFamily, family);
    if (!face)
        return format;
    format.setFontWeight(face->weight);
    // Rich text knows no oblique: italic is the slant other programs read.
    format.setFontItalic(face->slanted);
    return format;
}

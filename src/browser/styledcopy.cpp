#include "browser/styledcopy.h"

#include "platform/installedfonts.h"

QTextCharFormat styledCopyFormat(const QString& fontName, const Platform::InstalledFonts& fonts)
{
    QTextCharFormat format;
    const Platform::InstalledFace* face = fonts.face(fontName);
    if (!face) {
        format.setFontFamilies(QStringList{fontName});
        return format;
    }
    format.setFontFamilies(QStringList{face->family});
    format.setFontWeight(face->weight);
    // Rich text knows no oblique: italic is the slant other programs read.
    format.setFontItalic(face->slanted);
    return format;
}

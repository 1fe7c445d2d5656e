#include "platform/installedfonts.h"

namespace Platform {

const InstalledFonts& InstalledFonts::instance()
{
    static const InstalledFonts fonts;
    return fonts;
}
InstalledFonts::InstalledFonts() : m_faces(readFontconfig()) {}
int InstalledFonts::FontCount() const { return int(m_faces.size()); }
QString InstalledFonts::Font(int i) const
{
    return i >= 0 && i < FontCount() ? m_faces[size_t(i)].fullName : QString();
}
const InstalledFace* InstalledFonts::face(const QString&) const { return nullptr; }
QFont InstalledFonts::qfont(const QString& fullName) const { return QFont(fullName); }
std::vector<InstalledFace> InstalledFonts::readFontconfig() { return {}; }

} // namespace Platform

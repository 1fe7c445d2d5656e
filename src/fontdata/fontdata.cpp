#include "fontdata/fontdata.h"

#include "platform/installedfonts.h"

FontData::FontData() = default;
FontData::FontData(std::shared_ptr<const Platform::FontSource> fonts, RandomFn rnd)
    : m_source(std::move(fonts)), m_rnd(std::move(rnd))
{
}
FontData::~FontData() = default;
void FontData::BuildFontFamilies() {}
std::shared_ptr<FontFamily> FontData::ActiveFamily() const { return nullptr; }
void FontData::ActiveFamily(int index) { AFamily = index; }
std::shared_ptr<FontFamily> FontData::Lookup(const QString&) const { return nullptr; }
void FontData::NextFamily() {}
void FontData::PreviousFamily() {}
void FontData::NextFont() {}
void FontData::PreviousFont() {}
void FontData::ActiveFont(const QString& name) { mActiveFont = name; }
void FontData::Sort() {}

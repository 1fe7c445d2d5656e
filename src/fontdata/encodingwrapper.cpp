#include "fontdata/encodingwrapper.h"

#include "platform/textencoding.h"

EncodingWrapper::EncodingWrapper(std::optional<std::uint32_t> te)
    : mTE(te.value_or(Platform::EncodingCode::UTF16))
{
    BuildCodeAndDisplay();
}
QString EncodingWrapper::DisplayValue(int) const { return QString(); }
int EncodingWrapper::CodeValue(int) const { return 0; }
const std::vector<std::uint32_t>& EncodingWrapper::KnownEncodings()
{
    static const std::vector<std::uint32_t> codes;
    return codes;
}
void EncodingWrapper::BuildCodeAndDisplay() {}
void EncodingWrapper::append(const QString& entry)
{
    mValue += entry;
    mOffsets.push_back(std::uint32_t(mValue.size()));
}

/*
 * Names each text encoding the program handles by the 32-bit code that the preferences file stores
 * with every String record. TextConverter's conversions take these codes as their encoding
 * argument, and its isKnown accepts each of them.
 */
#pragma once

#include <cstdint>

namespace Platform {

// Text encodings are named by their 32-bit codes, the values that the
// preferences file stores beside every String record.
namespace EncodingCode {
// The Mac codes are small and not contiguous: no constant here uses 8 through 24, and several
// values between 26 and 36 are unused as well.
inline constexpr std::uint32_t MacRoman = 0;
inline constexpr std::uint32_t MacJapanese = 1;
inline constexpr std::uint32_t MacChineseTrad = 2;
inline constexpr std::uint32_t MacKorean = 3;
inline constexpr std::uint32_t MacArabic = 4;
inline constexpr std::uint32_t MacHebrew = 5;
inline constexpr std::uint32_t MacGreek = 6;
inline constexpr std::uint32_t MacCyrillic = 7;
inline constexpr std::uint32_t MacChineseSimp = 25;
inline constexpr std::uint32_t MacCentralEurRoman = 29;
inline constexpr std::uint32_t MacTurkish = 35;
inline constexpr std::uint32_t MacIcelandic = 37;
inline constexpr std::uint32_t UTF16 = 0x100;
// Its low 16 bits equal UTF16's 0x100, so only a comparison of all 32 bits tells the two apart.
inline constexpr std::uint32_t UTF8 = 0x08000100;
inline constexpr std::uint32_t ISOLatin1 = 0x201;
inline constexpr std::uint32_t ISOLatin2 = 0x202;
inline constexpr std::uint32_t ISOLatin3 = 0x203;
inline constexpr std::uint32_t ISOLatin4 = 0x204;
inline constexpr std::uint32_t ISOLatinCyrillic = 0x205;
inline constexpr std::uint32_t ISOLatinArabic = 0x206;
inline constexpr std::uint32_t ISOLatinGreek = 0x207;
inline constexpr std::uint32_t ISOLatinHebrew = 0x208;
inline constexpr std::uint32_t ISOLatin5 = 0x209;
inline constexpr std::uint32_t DOSLatinUS = 0x400;
inline constexpr std::uint32_t WindowsLatin1 = 0x500;
inline constexpr std::uint32_t ASCII = 0x600;
inline constexpr std::uint32_t ShiftJIS = 0xA01;
} // namespace EncodingCode

} // namespace Platform

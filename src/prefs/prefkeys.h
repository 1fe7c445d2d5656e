#pragma once

#include <cstdint>

// The keys of the settings store. Integer keys are stored as Int32 records.
inline constexpr std::int32_t PrefUpdateInterval = 4601;   // Int32 days: 0 never, 5, 15, 30
inline constexpr std::int32_t PrefLastUpdateCheck = 22797; // Double seconds of the last automatic check
inline constexpr std::int32_t PrefMainWindow = 8082;       // Dictionary: "title", "x", "y", "w", "h"
inline constexpr std::int32_t PrefSplitter = 8463;         // Int32 left edge of the splitter
inline constexpr std::int32_t PrefEncoding = 14738;        // String of one space carrying the encoding
inline constexpr std::int32_t PrefActiveFont = 31257;      // String font name
inline constexpr std::int32_t PrefDrawMode = 25834;        // Int32 view mode
inline constexpr std::int32_t PrefCellX = 28943;           // Int32 0-15 selected column
inline constexpr std::int32_t PrefCellY = 10375;           // Int32 0-15 selected row
inline constexpr std::int32_t PrefInfoMode = 25860;        // Int32 info-bar mode
inline constexpr std::int32_t PrefKeyboardMode = 24658;    // Int32 keyboard layout
inline constexpr std::int32_t PrefCurrentPhrase = 1567;    // String phrase of the Snapshot view
inline constexpr std::int32_t PrefUserPhrase = 26704;      // String custom phrase
inline constexpr std::int32_t PrefGridLines = 18433;       // Boolean grid lines in the character map
inline constexpr std::int32_t PrefFeedbackEmail = 30364;   // String remembered e-mail address

// String keys.
inline constexpr const char* PrefAppVersion = "app_vers"; // Int32 packed version, written at each save

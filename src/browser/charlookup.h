#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// The character lookups shared by the info bar and the Telescope view:
// a character's code, its text-table key, its Unicode name and its key
// combination on a keyboard layout.
namespace CharLookup {

// The Unicode code point of the first character of s; 0 for an empty s.
int UnicodeValue(QStringView s);

// The text-table key of the first character of s: its code as upper-case
// hex, padded or cut to the last four digits ("0041"; U+1F600 gives "F600").
QString UnicodeHex(QStringView s);

// The Unicode name of the first character of s from the "UnicodeLC" table
// (or the given table text), or "<undefined>" when it has none.
QString UnicodeName(QStringView s);
QString UnicodeName(QStringView s, const QByteArray& table);

// The keyboard table of a layout (0 U.S. English, 1 British, 2 Dutch,
// 3 French, 4 German, 5 Spanish); any other value gives "windalt".
const QByteArray& KeyboardTable(int keyboardMode);

// The key combination stored under key (a UnicodeHex) in the keyboard table
// of keyboardMode (or the given table text), or "" when there is none.
QString KeyboardShortCut(const QString& key, int keyboardMode);
QString KeyboardShortCut(const QString& key, const QByteArray& table);

} // namespace CharLookup

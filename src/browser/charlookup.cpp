/*
 * Looks up a character's Unicode name and its keyboard shortcut in text tables through
 * TextTables::entryValue. The forms without a table argument pick the default table and call the
 * forms that take one.
 */
#include "browser/charlookup.h"

#include "fontdata/texttables.h"

namespace CharLookup {

namespace {

const QString Undefined = QStringLiteral("<undefined>");

} // namespace

int UnicodeValue(QStringView s)
{
    // An empty string gives 0. A valid surrogate pair combines into one code point; a lone
    // surrogate returns its own unit.
    if (s.isEmpty())
        return 0;
    const QChar first = s.at(0);
    if (first.isHighSurrogate() && s.size() > 1 && s.at(1).isLowSurrogate())
        return static_cast<int>(QChar::surrogateToUcs4(first, s.at(1)));
    return first.unicode();
}

QString UnicodeHex(QStringView s)
{
    // The hex is padded with four zeros and the last four digits are kept: 0x41 gives "000041",
    // then "0041".
    const QString hex = QStringLiteral("0000") + QString::number(UnicodeValue(s), 16).toUpper();
    return hex.right(4);
}

QString UnicodeName(QStringView s)
{
    return UnicodeName(s, ::UnicodeLC());
}

QString UnicodeName(QStringView s, const QByteArray& table)
{
    const std::optional<QByteArray> name
        = TextTables::entryValue(table, UnicodeHex(s).toLatin1());
    // A missing or empty entry gives "<undefined>".
    if (!name || name->isEmpty())
        return Undefined;
    // The names are plain ASCII; keep their bytes as they stand.
    return QString::fromLatin1(*name);
}

const QByteArray& KeyboardTable(int keyboardMode)
{
    switch (keyboardMode) {
    case 0: return ::musenglish();
    case 1: return ::mukenglish();
    case 2: return ::mdutch();
    case 3: return ::mfrench();
    case 4: return ::mgerman();
    case 5: return ::mspanish();
    // Modes 0 to 5 each pick one table; any other value, negatives included, picks windalt.
    default: return ::windalt();
    }
}

QString KeyboardShortCut(const QString& key, int keyboardMode)
{
    return KeyboardShortCut(key, KeyboardTable(keyboardMode));
}

QString KeyboardShortCut(const QString& key, const QByteArray& table)
{
    // An empty key, or a key with no entry, gives an empty string. A found value is read as UTF-8,
    // unlike names, which are read as Latin-1.
    if (key.isEmpty())
        return QString();
    const std::optional<QByteArray> combination = TextTables::entryValue(table, key.toLatin1());
    if (!combination)
        return QString();
    return QString::fromUtf8(*combination);
}

} // namespace CharLookup

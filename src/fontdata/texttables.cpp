#include "fontdata/texttables.h"

static const QByteArray empty;
const QByteArray& UnicodeLC() { return empty; }
const QByteArray& musenglish() { return empty; }
const QByteArray& mukenglish() { return empty; }
const QByteArray& mdutch() { return empty; }
const QByteArray& mfrench() { return empty; }
const QByteArray& mgerman() { return empty; }
const QByteArray& mspanish() { return empty; }
const QByteArray& windalt() { return empty; }
namespace TextTables {
std::optional<QByteArray> entryValue(const QByteArray&, QByteArrayView) { return std::nullopt; }
void resetForTesting() {}
}

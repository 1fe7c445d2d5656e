#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// The text tables of the resource folder. Each accessor reads its file whole
// on its first call, without conversion, and returns the same bytes for the
// rest of the run; a missing folder or file gives "" and is not tried again.
const QByteArray& UnicodeLC();
const QByteArray& musenglish();
const QByteArray& mukenglish();
const QByteArray& mdutch();
const QByteArray& mfrench();
const QByteArray& mgerman();
const QByteArray& mspanish();
const QByteArray& windalt();

namespace TextTables {

// The value of the entry keyed by key (4 upper-case hex digits): found at the
// first occurrence of key anywhere in text, running from 5 bytes after it to
// the next LF. nullopt when key does not occur.
std::optional<QByteArray> entryValue(const QByteArray& text, QByteArrayView key);

// Tests only: forget every table read so far.
void resetForTesting();

} // namespace TextTables

/*
 * Loads named text tables from the resource folder lazily and caches them for the rest of the run;
 * it also finds one keyed value in such text. Each accessor maps to an enum slot, and that slot's
 * file name sits at the same index in FileNames. The first call for a slot reads the file under a
 * mutex, and later calls return the cached bytes. resetForTesting empties all slots, so the next
 * access reads the files again.
 */
#include "fontdata/texttables.h"

#include <array>
#include <mutex>

#include <QDir>
#include <QFile>

#include "platform/resourcefolder.h"

namespace {

// TableCount sizes both arrays, so a new table needs an enum value before TableCount and a file
// name at the same position.
enum Table { TUnicodeLC, TMusEnglish, TMukEnglish, TMDutch, TMFrench, TMGerman, TMSpanish, TWindAlt, TableCount };

constexpr std::array<const char*, TableCount> FileNames = {
    "UnicodeLC", "musenglish", "mukenglish", "mdutch", "mfrench", "mgerman", "mspanish", "windalt",
};

// Every table's text and whether its file was tried, for the whole run.
struct Loaded {
    std::array<QByteArray, TableCount> permaText;
    // Value-initialized to all false, so every table starts unloaded.
    std::array<bool, TableCount> loaded{};
    std::mutex lock;
};

Loaded& tables()
{
    static Loaded all;
    return all;
}

// Returns a reference into the static cache; the reference stays valid, but resetForTesting clears
// its content. A missing folder or an unreadable file leaves an empty array.
const QByteArray& table(Table t)
{
    Loaded& all = tables();
    const std::lock_guard guard(all.lock);
    if (!all.loaded[t]) {
        // Marked first, so a table that cannot be read is not tried again.
        all.loaded[t] = true;
        const QDir folder(Platform::resourceFolder());
        if (folder.exists()) {
            QFile file(folder.filePath(QString::fromLatin1(FileNames[t])));
            if (file.open(QIODevice::ReadOnly))
                all.permaText[t] = file.readAll();
        }
    }
    return all.permaText[t];
}

} // namespace

const QByteArray& UnicodeLC() { return table(TUnicodeLC); }
const QByteArray& musenglish() { return table(TMusEnglish); }
const QByteArray& mukenglish() { return table(TMukEnglish); }
const QByteArray& mdutch() { return table(TMDutch); }
const QByteArray& mfrench() { return table(TMFrench); }
const QByteArray& mgerman() { return table(TMGerman); }
const QByteArray& mspanish() { return table(TMSpanish); }
const QByteArray& windalt() { return table(TWindAlt); }

namespace TextTables {

std::optional<QByteArray> entryValue(const QByteArray& text, QByteArrayView key)
{
    // Only the first occurrence of the key is used, anywhere in the text, including inside another
    // word.
    const qsizetype p = text.indexOf(key);
    if (p < 0)
        return std::nullopt;
    // The value starts five bytes after the key's start, whatever the key's length; a key found at
    // 10 gives a value from 15 up to the next newline or the end.
    const qsizetype start = p + 5;
    // A key present too close to the end gives an empty value, unlike an absent key, which gives
    // nullopt.
    if (start >= text.size())
        return QByteArray();
    qsizetype end = text.indexOf('\n', start);
    if (end < 0)
        end = text.size();
    return text.mid(start, end - start);
}

void resetForTesting()
{
    Loaded& all = tables();
    const std::lock_guard guard(all.lock);
    // Clearing the bytes and the loaded flag together makes the next table() call read the file
    // again.
    for (int t = 0; t < TableCount; ++t) {
        all.permaText[size_t(t)].clear();
        all.loaded[size_t(t)] = false;
    }
}

} // namespace TextTables

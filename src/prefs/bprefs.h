#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QString>

class QFile;

#include "platform/dictionary.h"
#include "platform/variant.h"

// The process-wide settings store: one dictionary, read from the preferences
// file at the first access of any kind and written back by Save. Keys are
// the integer keys of prefkeys.h or short texts; see Platform::Dictionary for
// how keys compare. Every accessor works on a usable store: a missing or
// damaged file gives an empty one, which Save writes over it. A file that
// exists but could not be opened or read also gives an empty store, but Save
// then leaves the file alone, so a passing read error costs no settings.
// A symbolic link whose target does not exist yet is no file: Save creates
// the target through the link (not the target's folder) and keeps the link.
namespace BPrefs {

// A file larger than this is no store the program writes (those are a few
// kilobytes): it counts as damaged and is not read, and Save refuses to
// write a store that would make one.
inline constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

// The value stored under key; throws Platform::KeyNotFoundException when
// absent (test HasKey first, or use Lookup).
Platform::Variant Value(const Platform::Variant& key);
// Stores the value in memory; nothing reaches the file before Save.
void SetValue(const Platform::Variant& key, const Platform::Variant& value);
// The stored value, else the default (which is not stored).
Platform::Variant Lookup(const Platform::Variant& key, const Platform::Variant& defaultValue);
bool HasKey(const Platform::Variant& key);
// Removes the key when present.
void Remove(const Platform::Variant& key);

// Writes "app_vers" and the whole store to the preferences file, atomically:
// the old file stays whole until the new one is complete. False (and a log
// line) when it could not be written, or was not written because the file
// could not be read when the store was loaded or because the new one would
// be larger than MaxFileSize.
bool Save();

// Loads the store unless loaded; the accessors call it themselves.
void InitPrefs();
// $XDG_CONFIG_HOME (else ~/.config) / "<AppName> Prefs", whether or not it exists.
QString PrefsFile();

// The packed version of this build, and its version text ("2.1.3b4").
std::int32_t AppVersionCode();
QString AppVersionString();

struct VersionNumbers {
    std::int32_t major = 0;
    std::int32_t minor = 0;
    std::int32_t bug = 0;
    std::int32_t stage = 0;
    std::int32_t nonRelease = 0;
    bool releaseBuild = true;
};
// The numbers of this build, and the code and text of any numbers.
VersionNumbers BuildVersion();
std::int32_t VersionCode(const VersionNumbers& version);
QString VersionString(const VersionNumbers& version);

// The preferences file format on its own, without the disk: the store that
// a file of these bytes gives (never null; empty for a missing, foreign,
// damaged or oversized file), and the bytes Save writes for a store. Throws what the
// record writer throws for a value it cannot hold.
std::shared_ptr<Platform::Dictionary> StoreFromFile(const QByteArray& contents);
QByteArray FileFromStore(const Platform::Dictionary& store);

// The 66-byte key text that scrambles the preferences body.
QByteArray GenerateKey();

// Tests: point the store at another file (empty: the default place) and
// drop the loaded store, so the next access loads again.
void SetPrefsFileForTesting(const QString& path);
void ResetForTesting();
// Tests: stands in for reading the opened file (size: its length in
// bytes); nothing returned is a read error. Empty: read the file itself.
using FileReader = std::function<std::optional<QByteArray>(QFile& file, qint64 size)>;
void SetFileReaderForTesting(FileReader reader);

} // namespace BPrefs

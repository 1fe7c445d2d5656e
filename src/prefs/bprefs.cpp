#include "prefs/bprefs.h"

#include <cerrno>
#include <memory>
#include <optional>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/appglobals.h"
#include "platform/dictionary.h"
#include "platform/exceptions.h"
#include "platform/md5.h"
#include "prefs/bdictionary.h"
#include "prefs/prefkeys.h"
#include "productinfo.h"

using Platform::Dictionary;
using Platform::Variant;

namespace BPrefs {

namespace {

constexpr char Header[] = "BPrefs";
constexpr qsizetype HeaderTextLength = 6;
constexpr qsizetype HeaderLength = 9;
constexpr std::int16_t FormatVersion = 256;
constexpr std::uint8_t ScrambledFlag = 0x80;

// Seed of the scrambling key text. Changing it (or the slices below) makes
// every existing preferences file unreadable: the golden-file test pins it.
constexpr char KeySeed[] = "Gv7#pLq2@Xr9m";
constexpr qsizetype SeedLengthMultiplier = 11;
constexpr qsizetype FirstSlice = 3;  // 2 characters from here
constexpr qsizetype SecondSlice = 5; // 4 characters
constexpr qsizetype ThirdSlice = 2;  // 6 characters
constexpr qsizetype KeyTextOffset = 5;
constexpr qsizetype KeyTextLength = 66;

// The store: null until the first access loads it.
std::shared_ptr<Dictionary> g_store;
// The file existed but could not be opened or read at the load: its
// contents are unknown, so Save must not replace them with this store.
bool g_fileUnreadable = false;
// Where tests point the store instead of the user's configuration folder.
QString g_fileOverride;
FileReader g_readerOverride;

std::optional<QByteArray> readOpenFile(QFile& file, qint64 size)
{
    QByteArray contents = file.read(size);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return contents;
}

QString tooLargeMessage(qint64 size)
{
    return QStringLiteral("Preferences file is too large (%1 bytes) to hold settings, using defaults").arg(size);
}

// Nothing at the path, or a link whose target does not exist yet: a
// preferences link made before the first run is no file, and the first save
// creates its target through it. A link that cannot be followed for another
// reason (a loop, a folder that may not be searched) is not missing: opening
// it fails and the file is left alone.
bool noFileYet(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info;
    if (::lstat(native.constData(), &info) != 0)
        return true;
    if (!S_ISLNK(info.st_mode))
        return false;
    return ::stat(native.constData(), &info) != 0 && errno == ENOENT;
}

std::shared_ptr<Dictionary> readStore(const QString& path)
{
    if (noFileYet(path))
        return std::make_shared<Dictionary>();
    QFile file(path);
    const QString kept = QStringLiteral(", using defaults and leaving the file as it is: ");
    if (!file.open(QIODevice::ReadOnly)) {
        g_fileUnreadable = true;
        Platform::appLog(QStringLiteral("Preferences file could not be opened") + kept + file.errorString());
        return std::make_shared<Dictionary>();
    }
    // Judged by its length alone: a huge file is never read into memory.
    const qint64 size = file.size();
    if (size > MaxFileSize) {
        Platform::appLog(tooLargeMessage(size));
        return std::make_shared<Dictionary>();
    }
    const std::optional<QByteArray> contents = g_readerOverride ? g_readerOverride(file, size)
                                                                : readOpenFile(file, size);
    if (!contents) {
        g_fileUnreadable = true;
        Platform::appLog(QStringLiteral("Preferences file could not be read") + kept + file.errorString());
        return std::make_shared<Dictionary>();
    }
    return StoreFromFile(*contents);
}

Dictionary& store()
{
    InitPrefs();
    return *g_store;
}

} // namespace

std::shared_ptr<Dictionary> StoreFromFile(const QByteArray& contents)
{
    if (contents.size() < HeaderTextLength + 2 || !contents.startsWith(Header))
        return std::make_shared<Dictionary>(); // another file: replaced at the next save
    if (contents.size() > MaxFileSize) {
        Platform::appLog(tooLargeMessage(contents.size()));
        return std::make_shared<Dictionary>();
    }
    try {
        const Platform::MemoryBlock header(contents.left(HeaderLength));
        if (header.int16At(HeaderTextLength) < FormatVersion)
            return std::make_shared<Dictionary>();
        const std::uint8_t flag = header.uint8At(HeaderLength - 1);
        QByteArray body = contents.mid(HeaderLength);
        if (flag == ScrambledFlag)
            BDictionary::Decrypt(body, GenerateKey());
        if (auto store = BDictionary::Convert(Platform::MemoryBlock(body)))
            return store;
        Platform::appLog(QStringLiteral("Preferences file holds no settings, using defaults"));
    } catch (const std::exception& error) {
        Platform::appLog(QStringLiteral("Preferences file is damaged, using defaults: ") + QString::fromUtf8(error.what()));
    }
    return std::make_shared<Dictionary>();
}

QByteArray FileFromStore(const Dictionary& store)
{
    QByteArray body = BDictionary::Convert(store).bytes();
    BDictionary::Encrypt(body, GenerateKey());
    QByteArray file(Header, HeaderTextLength);
    file.append(char(std::uint16_t(FormatVersion) >> 8));
    file.append(char(FormatVersion & 0xFF));
    file.append(char(ScrambledFlag));
    return file + body;
}

void InitPrefs()
{
    const QString path = PrefsFile();
    if (g_store)
        return;
    g_store = readStore(path);
}

QString PrefsFile()
{
    if (!g_fileOverride.isEmpty())
        return g_fileOverride;
    QString folder = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative value is invalid by the XDG rules and is ignored.
    if (folder.isEmpty() || QDir::isRelativePath(folder))
        folder = QDir::homePath() + QStringLiteral("/.config");
    return folder + QLatin1Char('/') + QLatin1String(ProductInfo::AppName) + QStringLiteral(" Prefs");
}

Variant Value(const Variant& key)
{
    return store().Value(key);
}

void SetValue(const Variant& key, const Variant& value)
{
    store().SetValue(key, value);
}

Variant Lookup(const Variant& key, const Variant& defaultValue)
{
    return store().Lookup(key, defaultValue);
}

bool HasKey(const Variant& key)
{
    return store().HasKey(key);
}

void Remove(const Variant& key)
{
    store().Remove(key);
}

bool Save()
{
    const QString path = PrefsFile();
    Dictionary& prefs = store();
    if (g_fileUnreadable) {
        Platform::appLog(QStringLiteral("Preferences not saved: the file could not be read, so it is left as it is"));
        return false;
    }
    prefs.SetValue(PrefAppVersion, AppVersionCode());

    QByteArray contents;
    try {
        contents = FileFromStore(prefs);
    } catch (const std::exception& error) {
        Platform::appLog(QStringLiteral("Preferences not saved: ") + QString::fromUtf8(error.what()));
        return false;
    }
    // The next launch would refuse such a file, start on defaults and write
    // them over it at its quit: keeping the old file loses less.
    if (contents.size() > MaxFileSize) {
        Platform::appLog(QStringLiteral("Preferences not saved: they would make a file too large (%1 bytes, at most %2) "
                                        "to be read back, so the old file is left as it is")
                             .arg(contents.size())
                             .arg(MaxFileSize));
        return false;
    }

    // The preferences folder is ours to create. The folder of a link's target
    // is not: it is the user's choice (perhaps a drive not mounted yet), so
    // a missing one fails the save below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Written beside the old file (for a link: beside its target) and renamed
    // over it: a crash or a full disk mid-save leaves the old settings whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        const QFileInfo info(path);
        const QString link = info.isSymLink() ? QStringLiteral(" (the file is a link to %1)").arg(info.symLinkTarget()) : QString();
        Platform::appLog(QStringLiteral("Preferences not saved: ") + file.errorString() + link);
        return false;
    }
    if (file.write(contents) != contents.size() || !file.commit()) {
        Platform::appLog(QStringLiteral("Preferences not saved: ") + file.errorString());
        file.cancelWriting();
        return false;
    }
    return true;
}

VersionNumbers BuildVersion()
{
    return VersionNumbers{ProductInfo::MajorVersion, ProductInfo::MinorVersion, ProductInfo::BugVersion,
                          ProductInfo::StageCode, ProductInfo::NonReleaseVersion, ProductInfo::AppReleaseBuild};
}

std::int32_t VersionCode(const VersionNumbers& version)
{
    // Unsigned arithmetic: a number wider than its field carries into the
    // fields above it and wraps instead of overflowing.
    std::uint32_t v = std::uint32_t(version.major);
    v = v * 64u + std::uint32_t(version.minor);
    v = v * 64u + std::uint32_t(version.bug);
    v = v * 2u + (version.releaseBuild ? 1u : 0u);
    v = v * 4u + std::uint32_t(version.stage);
    v = v * 256u + std::uint32_t(version.nonRelease);
    return std::int32_t(v);
}

QString VersionString(const VersionNumbers& version)
{
    QString text = QString::number(version.major) + QLatin1Char('.') + QString::number(version.minor);
    if (version.bug > 0)
        text += QLatin1Char('.') + QString::number(version.bug);
    if (!version.releaseBuild && version.nonRelease > 0) {
        static constexpr const char* StageLetters[] = {"d", "a", "b", "fc"};
        if (version.stage >= 0 && version.stage <= 3)
            text += QLatin1String(StageLetters[version.stage]);
        text += QString::number(version.nonRelease);
    }
    return text;
}

std::int32_t AppVersionCode()
{
    return VersionCode(BuildVersion());
}

QString AppVersionString()
{
    return VersionString(BuildVersion());
}

QByteArray GenerateKey()
{
    const QByteArray seed(KeySeed);
    QByteArray k = Platform::md5(seed + seed.mid(FirstSlice, 2));
    k += Platform::md5(k + QByteArray::number(seed.size() * SeedLengthMultiplier));
    k += Platform::md5(k + seed.mid(SecondSlice, 4));
    k += Platform::md5(k + seed);
    k += Platform::md5(k + seed.mid(ThirdSlice, 6));
    return k.mid(KeyTextOffset, KeyTextLength);
}

void SetPrefsFileForTesting(const QString& path)
{
    g_fileOverride = path;
}

void ResetForTesting()
{
    g_store.reset();
    g_fileUnreadable = false;
}

void SetFileReaderForTesting(FileReader reader)
{
    g_readerOverride = std::move(reader);
}

} // namespace BPrefs

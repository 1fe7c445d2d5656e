/*
 * Exercises the BPrefs preferences store against a real file: defaults on a first run, save and
 * reload of each value type, the header's version and flag, damaged, oversized, unreadable and
 * linked files, the size limit on save, a checked-in golden file, the file's location and version
 * codes. The fixture gives each test its own file in a temporary folder. relaunch() drops the
 * in-memory store so that the next access loads the file again, as a new run would. Log handlers
 * and file readers that a test installs are process-wide, so the test removes them before it ends.
 */
#include "prefs/bprefs.h"

#include <optional>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/appglobals.h"
#include "platform/dictionary.h"
#include "platform/exceptions.h"
#include "platform/textencoding.h"
#include "prefs/bdictionary.h"
#include "prefs/prefkeys.h"
#include "productinfo.h"

using namespace Platform;

namespace {

// The nine bytes a saved file begins with. Tests compare a saved file's first nine bytes with it
// and put it in front of hand-made bodies.
const QByteArray FileHeader = QByteArray::fromHex("425072656673010080");

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A missing or unopenable file reads as an empty array, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // WriteOnly truncates an existing file, so each case replaces whatever an earlier case wrote.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray scrambled(const Dictionary& store)
{
    // Builds a body the way a scrambled save does: the dictionary is serialized, then encrypted in
    // place with the generated key. Callers add the header. The golden test compares this output
    // with a stored file byte for byte, so it depends on the key being the same on every call.
    QByteArray body = BDictionary::Convert(store).bytes();
    BDictionary::Encrypt(body, BPrefs::GenerateKey());
    return body;
}

// Each test gets its own preferences file in a fresh folder, and a store
// that loads anew.
class BPrefsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("Glyvora Prefs"));
        // The override must come before the reset, so that the fresh store loads from this path
        // and not from the real configuration folder.
        BPrefs::SetPrefsFileForTesting(m_path);
        BPrefs::ResetForTesting();
    }
    void TearDown() override
    {
        // The reset comes first and the override is cleared after it, so later tests start from
        // the default location with no store from this test's file.
        BPrefs::ResetForTesting();
        BPrefs::SetPrefsFileForTesting(QString());
    }
    // Forget the store and read the file again, as the next run would.
    void relaunch() { BPrefs::ResetForTesting(); }

    // Removed with everything in it when the fixture is destroyed, so files and links made by one
    // test never reach the next.
    QTemporaryDir m_dir;
    QString m_path;
};

} // namespace

TEST_F(BPrefsTest, FirstRunGivesDefaultsAndStoresNothing)
{
    // With no file, Lookup only returns the default it is given and stores nothing. So HasKey
    // stays false and Value throws.
    EXPECT_EQ(BPrefs::Lookup(PrefUpdateInterval, 15).toInt32(), 15);
    EXPECT_FALSE(BPrefs::HasKey(PrefUpdateInterval));
    EXPECT_THROW(BPrefs::Value(PrefUpdateInterval), KeyNotFoundException);
    BPrefs::Remove(PrefCellX); // absent: nothing happens
    // Reading and removing never create the file; only Save writes it.
    EXPECT_FALSE(QFile::exists(m_path));
}

TEST_F(BPrefsTest, SavedStoreComesBackInTheNextRun)
{
    // One value of each kind the file must carry: integer, double, tagged byte string, Unicode
    // text, nested dictionary and a string key with parentheses. PrefCellX is set and then removed
    // before the save, so it must not come back.
    BPrefs::SetValue(PrefUpdateInterval, 30);
    BPrefs::SetValue(PrefLastUpdateCheck, 123456.5);
    BPrefs::SetValue(PrefEncoding, Variant(ByteString(" ", EncodingCode::MacCentralEurRoman)));
    BPrefs::SetValue(PrefActiveFont, QStringLiteral("DejaVu Sans \u00c9"));
    Dictionary frame;
    frame.SetValue("title", "Glyvora");
    frame.SetValue("w", 640);
    BPrefs::SetValue(PrefMainWindow, frame);
    BPrefs::SetValue("UMargins(0)", 36.0);
    BPrefs::SetValue(PrefCellX, 3);
    BPrefs::Remove(PrefCellX);
    ASSERT_TRUE(BPrefs::Save());

    const QByteArray file = readFile(m_path);
    EXPECT_EQ(file.left(9), FileHeader);
    // Save also puts the application's version code into the store itself, and the reload checks
    // it against AppVersionCode.
    EXPECT_TRUE(BPrefs::HasKey(PrefAppVersion));

    relaunch();
    EXPECT_EQ(BPrefs::Value(PrefUpdateInterval).toInt32(), 30);
    EXPECT_EQ(BPrefs::Value(PrefLastUpdateCheck).toDouble(), 123456.5);
    const ByteString encoding = BPrefs::Value(PrefEncoding).toByteString();
    EXPECT_EQ(encoding.bytes(), QByteArray(" "));
    EXPECT_EQ(encoding.encoding(), EncodingCode::MacCentralEurRoman);
    EXPECT_EQ(BPrefs::Value(PrefActiveFont).toQString(), QStringLiteral("DejaVu Sans \u00c9"));
    // The nested dictionary was stored with "w" and is read with "W", so keys inside nested
    // dictionaries ignore case as well.
    EXPECT_EQ(BPrefs::Value(PrefMainWindow).toDictionary()->Value("W").toInt32(), 640);
    EXPECT_EQ(BPrefs::Value("umargins(0)").toDouble(), 36.0); // string keys ignore case
    EXPECT_FALSE(BPrefs::HasKey(PrefCellX));
    EXPECT_EQ(BPrefs::Value(PrefAppVersion).toInt32(), BPrefs::AppVersionCode());
}

TEST_F(BPrefsTest, IntegerKeyOfAnyWidthIsOneKey)
{
    // An integer key passed as 64-bit and the same key passed as a plain int reach one entry. The
    // second SetValue replaces the first, both in memory and after the reload.
    BPrefs::SetValue(qint64(PrefDrawMode), 2);
    EXPECT_EQ(BPrefs::Value(PrefDrawMode).toInt32(), 2);
    BPrefs::SetValue(PrefDrawMode, 1);
    ASSERT_TRUE(BPrefs::Save());
    relaunch();
    EXPECT_EQ(BPrefs::Value(qint64(PrefDrawMode)).toInt32(), 1);
}

TEST_F(BPrefsTest, HeaderVersionAndFlag)
{
    Dictionary stored;
    stored.SetValue(PrefDrawMode, 2);
    // The same store as an unscrambled body, for the case whose flag byte marks the body as plain.
    const QByteArray plain = BDictionary::Convert(stored).bytes();
    struct Case {
        const char* name;
        QByteArray file;
        bool readsStore;
    };
    // Each file is six bytes of header text, a two-byte version read high byte first, a flag byte
    // and the body. Worked values: 01 00 is 256 and 01 01 is 257, and both are read. 00 FF is 255,
    // below 256, and is refused. 80 00 is 32768 unsigned but negative when read as signed, so it
    // is refused too. The text is compared exactly, so lower-case letters fail.
    const Case cases[] = {
        {"version 256, scrambled", QByteArray("BPrefs\x01\x00\x80", 9) + scrambled(stored), true},
        {"version 257 accepted", QByteArray("BPrefs\x01\x01\x80", 9) + scrambled(stored), true},
        {"version 255 refused", QByteArray("BPrefs\x00\xFF\x80", 9) + scrambled(stored), false},
        {"version 32768 reads as negative", QByteArray("BPrefs\x80\x00\x80", 9) + scrambled(stored), false},
        {"flag 00: plain body", QByteArray("BPrefs\x01\x00\x00", 9) + plain, true},
        {"other header text", QByteArray("bprefs\x01\x00\x80", 9) + scrambled(stored), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the file and relaunches, so the result comes only from this case's
        // bytes.
        writeFile(m_path, c.file);
        relaunch();
        EXPECT_EQ(BPrefs::HasKey(PrefDrawMode), c.readsStore);
        // A refused file leaves the store empty, so Lookup falls back to its default of 0.
        EXPECT_EQ(BPrefs::Lookup(PrefDrawMode, 0).toInt32(), c.readsStore ? 2 : 0);
    }
}

TEST_F(BPrefsTest, DamagedFilesGiveAnEmptyUsableStore)
{
    Dictionary stored;
    stored.SetValue(PrefActiveFont, "Liberation Serif");
    stored.SetValue(PrefCellX, 7);
    // Unscrambled body bytes, used for the case cut inside the offset table and the plain body
    // read as scrambled.
    const QByteArray body = BDictionary::Convert(stored).bytes();
    const QByteArray good = FileHeader + scrambled(stored);
    QByteArray flipped = good;
    // The header takes bytes 0 to 8, so byte 12 is the body's fourth byte. XOR with 0x40 changes
    // one bit of it in an otherwise good scrambled file.
    flipped[12] = char(flipped[12] ^ 0x40); // inside the first offset

    struct Case {
        const char* name;
        QByteArray file;
    };
    // Each case breaks the file at a different stage of reading. Some have no header or a header
    // without flag or body. Others have bodies of one or two bytes, a cut body, a changed offset,
    // a body decrypted though it was never encrypted, or noise after a valid header.
    const Case cases[] = {
        {"empty file", QByteArray()},
        {"header cut short", FileHeader.left(7)},
        {"no flag byte", FileHeader.left(8)},
        {"no body", FileHeader},
        {"body of two bytes", QByteArray("BPrefs\x01\x00\x00", 9) + QByteArray::fromHex("005B")},
        {"body of one byte", QByteArray("BPrefs\x01\x00\x00", 9) + QByteArray::fromHex("00")},
        {"truncated body", good.left(good.size() - 5)},
        {"body cut inside the offset table", QByteArray("BPrefs\x01\x00\x00", 9) + body.left(8)},
        {"damaged offset", flipped},
        {"plain body read as scrambled", FileHeader + body},
        {"random bytes", FileHeader + QByteArray::fromHex("5d1a9f003e77c2b48801ffee0210")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(m_path, c.file);
        relaunch();
        // Every damaged file gives an empty store rather than an error.
        EXPECT_FALSE(BPrefs::HasKey(PrefActiveFont));
        // Usable: it takes values and saves a complete new file over the damaged one.
        BPrefs::SetValue(PrefCellY, 4);
        // Unlike a file that could not be read, damaged contents do not block saving. The next
        // save replaces them with a whole file whose header is valid.
        ASSERT_TRUE(BPrefs::Save());
        relaunch();
        EXPECT_EQ(BPrefs::Value(PrefCellY).toInt32(), 4);
        EXPECT_EQ(readFile(m_path).left(9), FileHeader);
    }
}

TEST_F(BPrefsTest, OversizedFileCountsAsDamagedAndIsNotRead)
{
    Dictionary stored;
    stored.SetValue(PrefActiveFont, "Liberation Serif");
    const QByteArray good = FileHeader + scrambled(stored);
    QStringList log;
    // Captures log lines so the test can count the "too large" message in each round.
    Platform::setAppLogHandler([&log](const QString& line) { log << line; });
    int reads = 0;
    // Counts calls to the reader. The reader reads the size it is given, so each call means the
    // loader chose to read the file.
    BPrefs::SetFileReaderForTesting([&reads](QFile& file, qint64 size) -> std::optional<QByteArray> {
        ++reads;
        return file.read(size);
    });

    struct Case {
        const char* name;
        qint64 size;
        bool read;
    };
    // The boundary is MaxFileSize exactly: a file of that size is read, and one byte more is
    // refused. The 40 MB case checks that a far larger size is refused the same way.
    const Case cases[] = {
        {"at the limit: read", BPrefs::MaxFileSize, true},
        {"one byte over: refused", BPrefs::MaxFileSize + 1, false},
        {"40 MB: refused", 40'000'000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A good store at the front, padded out (sparse) to the size.
        writeFile(m_path, good);
        // Resizing extends the file with zero bytes after the good store, so the cases differ only
        // in size.
        ASSERT_TRUE(QFile::resize(m_path, c.size));
        log.clear();
        reads = 0;
        relaunch();
        // Each round rewrites the file from the good store, so PrefCellY, saved in earlier rounds,
        // must not appear.
        EXPECT_FALSE(BPrefs::HasKey(PrefCellY));
        EXPECT_EQ(reads, c.read ? 1 : 0) << "the size decides before anything is read";
        EXPECT_EQ(log.filter(QStringLiteral("too large")).size(), c.read ? 0 : 1)
            << log.join(QLatin1Char('\n')).toStdString();
        if (c.read)
            continue;
        // A refused file counts as damaged: nothing of the good store at its front is loaded.
        EXPECT_FALSE(BPrefs::HasKey(PrefActiveFont));
        // Damaged: the next save replaces it with the store it gave.
        BPrefs::SetValue(PrefCellY, 4);
        ASSERT_TRUE(BPrefs::Save());
        // The new file holds only PrefCellY and the version entry, far below the padded size, so
        // the padding was not carried over.
        EXPECT_LT(QFileInfo(m_path).size(), 1024);
        relaunch();
        EXPECT_EQ(BPrefs::Value(PrefCellY).toInt32(), 4);
    }
    // Both hooks are process-wide and capture locals of this test, so they are removed before
    // those locals go away.
    BPrefs::SetFileReaderForTesting({});
    Platform::setAppLogHandler(nullptr);

    // The file format alone refuses such contents too.
    const QByteArray padded = good + QByteArray(BPrefs::MaxFileSize + 1 - good.size(), '\0');
    // StoreFromFile gets the bytes directly, without the loader's size check. It still returns an
    // empty store for MaxFileSize + 1 bytes, so the limit also holds in the parser.
    EXPECT_EQ(BPrefs::StoreFromFile(padded)->Count(), 0);
}

TEST_F(BPrefsTest, SaveNeverWritesAFileTheLoadWouldRefuse)
{
    // One text value decides the file's size: each byte more in it is one
    // byte more in the file (the scrambled body is as long as the record).
    const auto phrase = [](qint64 length) { return Variant(ByteString(QByteArray(length, 'a'), EncodingCode::UTF8)); };
    BPrefs::SetValue(PrefActiveFont, "Liberation Serif");
    BPrefs::SetValue(PrefUserPhrase, phrase(0));
    ASSERT_TRUE(BPrefs::Save());
    // The file size with an empty phrase fixes the rest of the file, so a phrase of atBound bytes
    // makes the file exactly MaxFileSize. For example, if the empty-phrase file were 300 bytes,
    // the phrase would be MaxFileSize - 300 bytes long.
    const qint64 atBound = BPrefs::MaxFileSize - QFileInfo(m_path).size();

    // Exactly at the bound: written, and the next launch reads it.
    BPrefs::SetValue(PrefUserPhrase, phrase(atBound));
    ASSERT_TRUE(BPrefs::Save());
    // Confirms the one-byte-per-byte growth that the bound was computed from.
    ASSERT_EQ(QFileInfo(m_path).size(), BPrefs::MaxFileSize);
    const QByteArray saved = readFile(m_path);
    relaunch();
    EXPECT_EQ(BPrefs::Lookup(PrefActiveFont, "").toQString(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(BPrefs::Lookup(PrefUserPhrase, "").toByteString().bytes().size(), atBound);

    // One byte over: not written, logged, and the old file, which loads as
    // shown above, is whole.
    QStringList log;
    Platform::setAppLogHandler([&log](const QString& line) { log << line; });
    BPrefs::SetValue(PrefUserPhrase, phrase(atBound + 1));
    // The save measures the file it would write before touching the old one. It returns false,
    // logs the size the file would have had (MaxFileSize + 1) and leaves the previous file byte
    // for byte.
    EXPECT_FALSE(BPrefs::Save());
    Platform::setAppLogHandler(nullptr);
    EXPECT_EQ(log.filter(QStringLiteral("Preferences not saved")).size(), 1) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(log.filter(QString::number(BPrefs::MaxFileSize + 1)).size(), 1) << "the file would be one byte over";
    EXPECT_TRUE(readFile(m_path) == saved) << "the old file was changed";
}

TEST_F(BPrefsTest, UnreadableFileIsKeptAtTheQuitSave)
{
    // The user's settings on disk.
    BPrefs::SetValue(PrefActiveFont, "Liberation Serif");
    ASSERT_TRUE(BPrefs::Save());
    const QByteArray saved = readFile(m_path);
    QStringList log;
    Platform::setAppLogHandler([&log](const QString& line) { log << line; });

    // An input/output error while reading the file.
    BPrefs::SetFileReaderForTesting([](QFile&, qint64) { return std::optional<QByteArray>(); });
    relaunch();
    EXPECT_FALSE(BPrefs::HasKey(PrefActiveFont)) << "the run goes on with defaults";
    EXPECT_EQ(log.filter(QStringLiteral("could not be read")).size(), 1) << log.join(QLatin1Char('\n')).toStdString();
    BPrefs::SetValue(PrefCellX, 2);
    log.clear();
    // After a failed read, the save refuses to overwrite the file, logs why and returns false. The
    // PrefCellX value set in this run is lost.
    EXPECT_FALSE(BPrefs::Save());
    EXPECT_EQ(log.filter(QStringLiteral("Preferences not saved")).size(), 1);
    EXPECT_EQ(readFile(m_path), saved);
    BPrefs::SetFileReaderForTesting({});

    // Read again in the next run: the settings are all there, and saves work again.
    relaunch();
    // The reset clears the refusal as well: the original file loads, the value from the failed run
    // is absent and a save succeeds.
    EXPECT_EQ(BPrefs::Value(PrefActiveFont).toQString(), QStringLiteral("Liberation Serif"));
    EXPECT_FALSE(BPrefs::HasKey(PrefCellX));
    EXPECT_TRUE(BPrefs::Save());

    // A file that cannot even be opened: something else in its place (this
    // holds as root too, where permission bits do not stop a read).
    const QString folder = m_dir.filePath(QStringLiteral("in the way"));
    // A folder with something inside sits at the preferences path, so opening it as a file fails
    // whatever the process's privileges.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/inside")));
    BPrefs::SetPrefsFileForTesting(folder);
    relaunch();
    log.clear();
    BPrefs::SetValue(PrefCellX, 2);
    // The load runs at the first access after the reset, here the SetValue call, which is why the
    // "could not be opened" line is checked after it.
    EXPECT_EQ(log.filter(QStringLiteral("could not be opened")).size(), 1) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(BPrefs::Save());
    EXPECT_EQ(log.filter(QStringLiteral("file could not be read, so it is left")).size(), 1)
        << log.join(QLatin1Char('\n')).toStdString();
    // The refused save leaves the folder and its contents in place.
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/inside")).isDir());

    // Where permissions do count, a file that may not be read.
    if (::geteuid() != 0) {
        BPrefs::SetPrefsFileForTesting(m_path);
        // The file is write-only for the owner, so it exists but cannot be opened for reading.
        // That run's save is refused as well.
        ASSERT_TRUE(QFile::setPermissions(m_path, QFileDevice::WriteOwner));
        relaunch();
        BPrefs::SetValue(PrefCellX, 2);
        EXPECT_FALSE(BPrefs::Save());
        // Read permission comes back before the comparison, which has to read the file.
        ASSERT_TRUE(QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        EXPECT_EQ(readFile(m_path), saved);
    }
    Platform::setAppLogHandler(nullptr);
}

TEST_F(BPrefsTest, LinkWithoutTargetIsNoFileAndTheFirstSaveCreatesTheTarget)
{
    QStringList log;
    Platform::setAppLogHandler([&log](const QString& line) { log << line; });
    struct Case {
        const char* name;
        QString linkTo;  // what the preferences path links to
        QString middle;  // a second link on the way, when not empty
        QString target;  // the file the save must create
    };
    const QString target = m_dir.filePath(QStringLiteral("target Prefs"));
    const QString middle = m_dir.filePath(QStringLiteral("middle link"));
    // Three ways a link can lead nowhere: to an absolute path, to a name resolved against the
    // link's own folder (not the working directory), and through a second link that itself has no
    // target.
    const Case cases[] = {
        {"absolute target", target, QString(), target},
        {"target relative to the link's folder", QStringLiteral("target Prefs"), QString(), target},
        {"link to a link without target", middle, target, target},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Leftovers from the previous case are removed, so each case builds its links from
        // nothing.
        QFile::remove(m_path);
        QFile::remove(middle);
        QFile::remove(target);
        ASSERT_TRUE(QFile::link(c.linkTo, m_path));
        if (!c.middle.isEmpty()) {
            ASSERT_TRUE(QFile::link(c.middle, middle));
        }
        log.clear();
        relaunch();
        EXPECT_FALSE(BPrefs::HasKey(PrefActiveFont));
        BPrefs::SetValue(PrefActiveFont, "Liberation Serif");
        ASSERT_TRUE(BPrefs::Save()) << log.join(QLatin1Char('\n')).toStdString();
        // A link without target counts as a missing file, not as an error, so neither the load nor
        // the save logs anything.
        EXPECT_TRUE(log.isEmpty()) << log.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(QFileInfo(m_path).isSymLink());
        // The save writes through the link: the preferences path stays a link, resolves to the
        // case's target, and that target now starts with the header.
        EXPECT_EQ(QFileInfo(m_path).canonicalFilePath(), QFileInfo(c.target).canonicalFilePath());
        EXPECT_EQ(readFile(c.target).left(9), FileHeader);
        relaunch();
        EXPECT_EQ(BPrefs::Lookup(PrefActiveFont, "").toQString(), QStringLiteral("Liberation Serif"));

        // Now a link to a file: read through it, and the save replaces the
        // target's contents, not the link.
        BPrefs::SetValue(PrefCellX, 5);
        ASSERT_TRUE(BPrefs::Save());
        EXPECT_TRUE(QFileInfo(m_path).isSymLink());
        relaunch();
        EXPECT_EQ(BPrefs::Lookup(PrefActiveFont, "").toQString(), QStringLiteral("Liberation Serif"));
        EXPECT_EQ(BPrefs::Lookup(PrefCellX, 0).toInt32(), 5);
        QStringList expected = {QFileInfo(m_path).fileName(), QFileInfo(target).fileName()};
        if (!c.middle.isEmpty())
            expected << QFileInfo(middle).fileName();
        expected.sort();
        // QDir::System also lists links whose target is missing. The listing must hold only the
        // links and the target, so the saves leave no other file in the folder.
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name), expected)
            << "nothing written beside the link or the target";
    }
    Platform::setAppLogHandler(nullptr);
}

TEST_F(BPrefsTest, LinkThatCannotBeWrittenThroughIsLeftAsItIs)
{
    QStringList log;
    Platform::setAppLogHandler([&log](const QString& line) { log << line; });

    // The target's folder is missing (a drive not mounted, say): the store
    // starts empty like a first run, and the save neither creates the folder
    // nor replaces the link.
    const QString folder = m_dir.filePath(QStringLiteral("not mounted"));
    // The link points to a file inside a folder that does not exist.
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/Glyvora Prefs"), m_path));
    EXPECT_FALSE(BPrefs::HasKey(PrefActiveFont));
    // The first access loads. A link without target is a missing file here too, so nothing is
    // logged.
    EXPECT_TRUE(log.isEmpty()) << log.join(QLatin1Char('\n')).toStdString();
    BPrefs::SetValue(PrefActiveFont, "Liberation Serif");
    EXPECT_FALSE(BPrefs::Save());
    // The single log line names the missing folder. The link survives, and the save does not
    // create the folder.
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.front().startsWith(QStringLiteral("Preferences not saved"))) << log.front().toStdString();
    EXPECT_TRUE(log.front().contains(folder)) << log.front().toStdString();
    EXPECT_TRUE(QFileInfo(m_path).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(folder));

    // A link that leads back to itself is no missing file but one that cannot
    // be opened: kept as it is.
    ASSERT_TRUE(QFile::remove(m_path));
    // A link to itself cannot be resolved, so opening it fails. It is handled like an unopenable
    // file (logged, then kept from the save), not like a missing one.
    ASSERT_TRUE(QFile::link(m_path, m_path));
    log.clear();
    relaunch();
    EXPECT_FALSE(BPrefs::HasKey(PrefActiveFont));
    EXPECT_EQ(log.filter(QStringLiteral("could not be opened")).size(), 1) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(BPrefs::Save());
    EXPECT_TRUE(QFileInfo(m_path).isSymLink());
    EXPECT_EQ(QFileInfo(m_path).symLinkTarget(), m_path);
    Platform::setAppLogHandler(nullptr);
}

TEST_F(BPrefsTest, GoldenFilePinsTheFormatAndTheScrambler)
{
    // tests/data/prefs/golden.prefs was written once by this format. If this
    // test fails, existing users' preferences would no longer load: restore
    // the constants rather than regenerate the file.
    const QString golden = QStringLiteral(GLYVORA_TEST_DATA_DIR "/prefs/golden.prefs");
    // Points the store at the checked-in file and loads it fresh.
    BPrefs::SetPrefsFileForTesting(golden);
    BPrefs::ResetForTesting();
    EXPECT_EQ(BPrefs::Value(PrefUpdateInterval).toInt32(), 5);
    EXPECT_EQ(BPrefs::Value(PrefLastUpdateCheck).toDouble(), 3912345678.0);
    EXPECT_EQ(BPrefs::Value(PrefCurrentPhrase).toQString(), QStringLiteral("The quick brown fox"));
    const ByteString encoding = BPrefs::Value(PrefEncoding).toByteString();
    EXPECT_EQ(encoding.encoding(), EncodingCode::ISOLatin2);
    const auto frame = BPrefs::Value(PrefMainWindow).toDictionary();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Value("title").toQString(), QStringLiteral("Glyvora"));
    EXPECT_EQ(frame->Value("x").toInt32(), -20);
    // A negative number and a value above 16 bits must both survive inside a nested dictionary.
    EXPECT_EQ(frame->Value("w").toInt32(), 70000);
    EXPECT_EQ(BPrefs::Value("app_vers").toInt32(), 8390400);

    // Writing the same store gives the same bytes, so the scrambler is pinned both ways.
    Dictionary store;
    store.SetValue(PrefUpdateInterval, 5);
    store.SetValue(PrefLastUpdateCheck, 3912345678.0);
    store.SetValue(PrefCurrentPhrase, "The quick brown fox");
    store.SetValue(PrefEncoding, Variant(ByteString(" ", EncodingCode::ISOLatin2)));
    Dictionary window;
    window.SetValue("title", "Glyvora");
    window.SetValue("x", -20);
    window.SetValue("w", 70000);
    store.SetValue(PrefMainWindow, window);
    store.SetValue("app_vers", 8390400);
    // The same entries written again must give exactly the file's bytes, so any change to the
    // serialization, the header or the key shows up here.
    EXPECT_EQ(FileHeader + scrambled(store), readFile(golden));
}

TEST_F(BPrefsTest, FailedSaveIsLoggedAndReported)
{
    QStringList log;
    Platform::setAppLogHandler([&log](const QString& line) { log << line; });
    // The configuration "folder" is a file, so nothing can be written there.
    const QString blocker = m_dir.filePath(QStringLiteral("not-a-folder"));
    // A regular file takes the place of the folder, so the preferences path beneath it can be
    // neither read nor created.
    writeFile(blocker, "x");
    BPrefs::SetPrefsFileForTesting(blocker + QStringLiteral("/Glyvora Prefs"));
    BPrefs::SetValue(PrefCellX, 2);
    EXPECT_FALSE(BPrefs::Save());
    Platform::setAppLogHandler(nullptr);
    // Exactly one log line: the load from a path under a file adds none, and the failed save adds
    // one.
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.front().startsWith(QStringLiteral("Preferences not saved")));
    // The file standing in the folder's place is left untouched.
    EXPECT_EQ(readFile(blocker), QByteArray("x"));
}

TEST(BPrefsFile, LivesInTheConfigurationFolder)
{
    QTemporaryDir dir;
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    // Clearing the override makes PrefsFile compute the default location from the environment.
    BPrefs::SetPrefsFileForTesting(QString());
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    EXPECT_EQ(BPrefs::PrefsFile(), dir.path() + QStringLiteral("/") + ProductInfo::AppName + QStringLiteral(" Prefs"));
    // A relative XDG_CONFIG_HOME is ignored, which gives the same folder under the home directory
    // as an unset variable.
    qputenv("XDG_CONFIG_HOME", "relative/path");
    EXPECT_EQ(BPrefs::PrefsFile(), QDir::homePath() + QStringLiteral("/.config/") + ProductInfo::AppName + QStringLiteral(" Prefs"));
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(BPrefs::PrefsFile(), QDir::homePath() + QStringLiteral("/.config/") + ProductInfo::AppName + QStringLiteral(" Prefs"));
    // The variable is restored only if it was set; otherwise the unset above already matches the
    // starting state.
    if (!saved.isNull())
        qputenv("XDG_CONFIG_HOME", saved);
}

TEST(BPrefsVersion, CodeAndText)
{
    struct Case {
        BPrefs::VersionNumbers version;
        const char* text;
        std::uint32_t code;
    };
    // Bit layout, as the codes show it: the first number starts at bit 23, the second at bit 17,
    // the third at bit 11, the flag sets bit 10, the fourth starts at bit 8 and the fifth sits in
    // the low bits. Worked example: 2.1.3b4 is 2<<23 | 1<<17 | 3<<11 | 2<<8 | 4. The text drops a
    // zero third number. It adds a suffix only for unflagged versions with a nonzero fifth number:
    // "b" for 2, "fc" for 3, "d" for 0, and the bare number for 5.
    const Case cases[] = {
        {{2, 1, 0, 3, 0, true}, "2.1", (2u << 23) | (1u << 17) | (1u << 10) | (3u << 8)},
        {{2, 1, 3, 3, 0, true}, "2.1.3", (2u << 23) | (1u << 17) | (3u << 11) | (1u << 10) | (3u << 8)},
        {{2, 1, 3, 2, 4, false}, "2.1.3b4", (2u << 23) | (1u << 17) | (3u << 11) | (2u << 8) | 4u},
        {{1, 0, 0, 3, 1, false}, "1.0fc1", (1u << 23) | (3u << 8) | 1u},
        {{1, 0, 0, 0, 1, false}, "1.0d1", (1u << 23) | 1u},
        {{1, 0, 0, 1, 7, true}, "1.0", (1u << 23) | (1u << 10) | (1u << 8) | 7u},
        {{1, 0, 0, 2, 0, false}, "1.0", (1u << 23) | (2u << 8)},
        {{1, 0, 0, 5, 2, false}, "1.02", (1u << 23) | (5u << 8) | 2u},
        {{1, 0, 0, 0, 0, true}, "1.0", (1u << 23) | (1u << 10)},
        {{1, 0, 0, 0, 256, true}, "1.0", (1u << 23) | (1u << 10) | (1u << 8)}, // carries into the stage field
        {{300, 0, 0, 0, 0, true}, "300.0", (300u << 23) | (1u << 10)},         // wraps instead of overflowing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BPrefs::VersionString(c.version), QString::fromLatin1(c.text));
        // The code is cast to unsigned 32 bits before the comparison, so a code with bit 31 set,
        // such as 300.0's, compares by its bits.
        EXPECT_EQ(std::uint32_t(BPrefs::VersionCode(c.version)), c.code);
    }
}

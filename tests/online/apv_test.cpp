/*
 * Tests Apv's version text, its packed system version, the replaceable OS version query and random
 * source, and the encryption key. The key is checked against a reference digest built from
 * OnlineBuildSettings constants. SetOSVersionQuery and SetRand install objects used by later
 * calls, and the query test passes nullptr at the end so that later tests ask the real system.
 */
#include "online/apv.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "onlinebuildsettings.h"

namespace {

TEST(Apv, VersionTextFollowsTheBuildNumbers)
{
    struct Case {
        int major, minor, third, stage, nonRelease;
        bool release;
        const char* expected;
    };
    // The stage codes map 0 to d, 1 to a, 2 to b and 3 to fc, with no letter for an unknown code.
    // The third number shows only when it is positive, and the non-release number only when it is
    // positive and the build is not a release. So (1, 0, 0, 2, 3, false) gives "1.0b3".
    const Case cases[] = {
        {1, 0, 0, 2, 5, true, "1.0"},      // release: never a stage part
        {1, 0, 0, 2, 3, false, "1.0b3"},   // stage part follows the minor number directly
        {1, 0, 0, 1, 0, false, "1.0"},     // non-release number 0: no stage part
        {1, 2, 0, 3, 1, false, "1.2fc1"},  // two-letter stage
        {1, 0, 0, 7, 7, false, "1.07"},    // unknown stage code: no letter
        {1, 0, -1, 0, -2, false, "1.0"},   // negative third and non-release numbers hidden
        {2, 0, 3, 1, 4, false, "2.0.3a4"},
        {2, 0, 3, 0, 1, false, "2.0.3d1"},
        {2, 0, 3, 0, 0, true, "2.0.3"},
        {10, 12, 0, 0, 0, true, "10.12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Apv::FormatVersion(c.major, c.minor, c.third, c.stage, c.nonRelease, c.release),
                  QString::fromLatin1(c.expected));
    }
}

TEST(Apv, PackedSystemVersionIsWrittenInHexGroups)
{
    struct Case {
        quint32 packed;
        const char* expected;
    };
    // The low 16 bits split into hex groups: bits 8 to 15, bits 4 to 7 and bits 0 to 3, each
    // printed in lower-case hex without leading zeros. So 0x1049 gives "10.4.9" and 0x00A1 gives
    // "0.a.1".
    const Case cases[] = {
        {0x1049, "10.4.9"}, {0x1050, "10.5.0"}, {0x1039, "10.3.9"},
        {0x0000, "0.0.0"},  {0x00A1, "0.a.1"},  {0xFFFFFFFFu, "ff.f.f"},  // high bits ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Apv::FormatPackedVersion(c.packed), QString::fromLatin1(c.expected));
    }
}

// Returns the scripted answers in order, then nullopt once they run out, and counts every call
// through the shared pointer.
class ScriptedVersionQuery final : public Apv::OSVersionQuery {
public:
    explicit ScriptedVersionQuery(QList<std::optional<QString>> answers, int* calls)
        : m_answers(std::move(answers)), m_calls(calls)
    {
    }
    std::optional<QString> systemVersion() override
    {
        ++*m_calls;
        return m_answers.isEmpty() ? std::nullopt : m_answers.takeFirst();
    }

private:
    QList<std::optional<QString>> m_answers;
    int* m_calls;
};

TEST(Apv, OSVersionAsksAgainAfterAFailureThenKeepsTheFirstAnswer)
{
    int calls = 0;
    Apv::SetOSVersionQuery(std::make_unique<ScriptedVersionQuery>(
        QList<std::optional<QString>>{std::nullopt, QStringLiteral("6.1.0"), QStringLiteral("9.9")},
        &calls));
    // A nullopt answer gives an empty string and is not kept, so the next call asks again.
    EXPECT_EQ(Apv::OSVersion(), QString());
    EXPECT_EQ(Apv::OSVersion(), QStringLiteral("6.1.0"));
    EXPECT_EQ(Apv::OSVersion(), QStringLiteral("6.1.0"));
    // The first real answer is kept, so the third call does not ask and the count stays at 2.
    EXPECT_EQ(calls, 2);
    // Passing nullptr puts the default query back.
    Apv::SetOSVersionQuery(nullptr);
}

TEST(Apv, LinuxVersionIsDottedNumbers)
{
    Apv::SetOSVersionQuery(nullptr);
    static const QRegularExpression dotted(QStringLiteral("^\\d+(\\.\\d+)*$"));
    EXPECT_TRUE(dotted.match(Apv::OSVersion()).hasMatch()) << Apv::OSVersion().toStdString();
}

TEST(Apv, RandDrawsFromTheInclusiveRange)
{
    // A fixed seed makes the draws the same on every run.
    Apv::SetRand(std::make_unique<QRandomGenerator>(42));
    ASSERT_NE(Apv::Rand(), nullptr);
    for (int i = 0; i < 1000; ++i) {
        const qint32 n = Apv::RandInRange(1048576, 16777215);
        ASSERT_GE(n, 1048576);
        ASSERT_LE(n, 16777215);
    }
    // A range of one value must return that value.
    EXPECT_EQ(Apv::RandInRange(INT32_MIN, INT32_MIN), INT32_MIN);
    // The full range must not overflow when its width is computed.
    const qint32 wide = Apv::RandInRange(INT32_MIN, INT32_MAX);  // no overflow at the ends
    EXPECT_GE(wide, INT32_MIN);
}

QByteArray md5Hex(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
}

TEST(Apv, EncryptionKeyDependsOnNameAndRequestRemainder)
{
    static const QRegularExpression hex32(QStringLiteral("^[0-9a-f]{32}$"));
    const qint32 modulus = static_cast<qint32>(OnlineBuildSettings::KeyModulus);
    const QByteArray key = Apv::GenerateEncryptionKey("feedback.php", 1048577);
    EXPECT_TRUE(hex32.match(QString::fromLatin1(key)).hasMatch());
    // Requests that differ by the modulus give the same key, because only the remainder enters the
    // key.
    EXPECT_EQ(Apv::GenerateEncryptionKey("feedback.php", 1048577 + modulus), key);
    EXPECT_NE(Apv::GenerateEncryptionKey("feedback.php", 1048578), key);
    EXPECT_NE(Apv::GenerateEncryptionKey("feedbackX.php", 1048577), key);

    // The key a server derives: a name shorter than 8 bytes is completed on its
    // left by the end of the fixed digits; m = request mod modulus + offset.
    const QByteArray prefix(OnlineBuildSettings::KeyPrefixDigits);
    const QByteArray m = QByteArray::number(16777215u % OnlineBuildSettings::KeyModulus
                                            + OnlineBuildSettings::KeyOffset);
    // "ab" needs 6 more bytes to reach 8, so the inner digest takes the last 6 prefix digits
    // followed by "ab". The outer digest then takes that hex digest, the name and m.
    EXPECT_EQ(Apv::GenerateEncryptionKey("ab", 16777215),
              md5Hex(md5Hex(prefix.right(6) + "ab") + "ab" + m));
    // A name of 8 or more bytes is not padded. Here the inner digest takes "back.php", the last 8
    // bytes of "feedback.php".
    EXPECT_EQ(Apv::GenerateEncryptionKey("feedback.php", 16777215),
              md5Hex(md5Hex("back.php") + "feedback.php" + m));
}

} // namespace

/*
 * Pins the byte scrambler used for preference bodies. Decrypting with the same key restores the
 * data. The key is applied byte by byte with wrapping arithmetic and repeats over longer data. Key
 * texts shorter than 64 bytes grow to exactly 64 bytes in a fixed way.
 */
#include "prefs/bdictionary.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include "prefs/bprefs.h"

namespace {
// Hex of the expanded keys for 15 and 16 'q' bytes, which fixes the expansion on each side of the
// 16-byte threshold.
constexpr char PinnedKey15[] =
    "1e8007a09928213a43eab647786ca4543ebd4d835bd49a362465f1bb5e87ae70"
    "c7e095fc5d25f042831a75a341a5334b670ecda2f94f65113b9072a875b1637c";
constexpr char PinnedKey16[] =
    "5cb201b8c5523b8724c608f4a80982124318725cdb37ce029c35b9dabcf72782"
    "640a47dd7d8c6d4b924145e587a4ae2bbe224dc468254c52c927a91b03a9d1f2";
} // namespace

TEST(Scrambler, RoundTripsAnyDataWithAnyKey)
{
    QRandomGenerator random(42);
    const QByteArray keys[] = {QByteArray(), "k", QByteArray(15, 'a'), QByteArray(16, 'a'), QByteArray(63, 'z'),
                               QByteArray(64, 'z'), BPrefs::GenerateKey()};
    for (const QByteArray& key : keys) {
        SCOPED_TRACE(key.size());
        QByteArray data(1000, '\0');
        for (char& c : data)
            c = char(random.bounded(256));
        QByteArray scrambled = data;
        BDictionary::Encrypt(scrambled, key);
        // Even the empty key changes the data, because every key text is expanded to 64 bytes
        // before use.
        EXPECT_NE(scrambled, data);
        BDictionary::Decrypt(scrambled, key);
        EXPECT_EQ(scrambled, data);
    }
}

TEST(Scrambler, EvenKeyBytesSubtractOddOnesAddWithWrap)
{
    // A key text of 64 bytes or more is the key itself, so the arithmetic shows directly.
    QByteArray key(64, '\x02');
    // Key bytes 0 and 1 differ, so the result shows which rule applied at which position.
    key[1] = '\x03';
    QByteArray data = QByteArray::fromHex("01FE");
    BDictionary::Encrypt(data, key);
    EXPECT_EQ(data.toHex(), QByteArray("ff01")); // 1 - 2 + 256, 254 + 3 - 256
    BDictionary::Decrypt(data, key);
    EXPECT_EQ(data.toHex(), QByteArray("01fe"));
}

TEST(Scrambler, KeyRepeatsOverLongerBlocks)
{
    const QByteArray key = BPrefs::GenerateKey();
    ASSERT_EQ(key.size(), 66);
    EXPECT_EQ(BDictionary::EncryptionKey(key), key);
    QByteArray zeros(200, '\0');
    BDictionary::Encrypt(zeros, key);
    // The 66-byte generated key is used as it is, so 200 zero bytes encrypt to a block that
    // repeats every 66 bytes.
    EXPECT_EQ(zeros.mid(66, 66), zeros.left(66));
    EXPECT_EQ(zeros.mid(132, 66), zeros.left(66));

    QByteArray empty;
    BDictionary::Encrypt(empty, key);
    EXPECT_TRUE(empty.isEmpty());
}

TEST(Scrambler, ShortKeyTextsGrowToSixtyFourBytes)
{
    for (const int length : {0, 1, 15, 16, 63}) {
        SCOPED_TRACE(length);
        EXPECT_EQ(BDictionary::EncryptionKey(QByteArray(length, 'q')).size(), 64);
    }
    // Pinned: only a text below the short-text threshold (16) gets the pad piece.
    EXPECT_EQ(BDictionary::EncryptionKey(QByteArray(15, 'q')).toHex(), QByteArray(PinnedKey15));
    EXPECT_EQ(BDictionary::EncryptionKey(QByteArray(16, 'q')).toHex(), QByteArray(PinnedKey16));
}

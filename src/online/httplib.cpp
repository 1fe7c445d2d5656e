/*
 * Byte helpers of the feedback exchange. HexLC spells bytes as lower-case hex, and Md5Hex hashes
 * bytes and spells the digest. eCrypt chains these into a keystream: each 16-byte block key is the
 * MD5 of the hex spelling of the key before it. IsValidEmail matches a pattern compiled once on
 * first use.
 */
#include "online/httplib.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QtEndian>

#include <array>

#include "platform/yield.h"

namespace HttpLib {

namespace {

constexpr int kBlockSize = 16;

// The sixteen lower-case hex digits, byte i holding the digit for i.
constexpr std::array<char, 16> kHexCode = {'0', '1', '2', '3', '4', '5', '6', '7',
                                           '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};

QByteArray md5(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

} // namespace

QByteArray HexLC(const QByteArray& bytes)
{
    QByteArray out(bytes.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[2 * i] = kHexCode[b / 16];
        out[2 * i + 1] = kHexCode[b % 16];
        Platform::yieldPoint();
    }
    return out;
}

QByteArray Md5Hex(const QByteArray& bytes) { return HexLC(md5(bytes)); }

QByteArray eCrypt(const QByteArray& data, const QByteArray& key)
{
    if (data.isEmpty())
        return {};
    // Rounded up to whole blocks: 20 bytes give 32, and 16 stay 16. The zero tail keeps every word
    // read inside the buffer, and the truncate below removes it again.
    const qsizetype padded = (data.size() + kBlockSize - 1) / kBlockSize * kBlockSize;
    QByteArray in = data;
    in.append(padded - data.size(), '\0');
    QByteArray out(padded, Qt::Uninitialized);

    QByteArray blockKey = md5(key);
    for (qsizetype offset = 0; offset < padded; offset += kBlockSize) {
        // Four big-endian 32-bit words per block, as unsigned numbers.
        for (int word = 0; word < kBlockSize; word += 4) {
            // Reading and writing big-endian XORs each byte with the key byte at the same
            // position, so the word order does not change the result.
            const quint32 value = qFromBigEndian<quint32>(in.constData() + offset + word)
                ^ qFromBigEndian<quint32>(blockKey.constData() + word);
            qToBigEndian<quint32>(value, out.data() + offset + word);
        }
        // The next key hashes the 32 hex characters, not the 16 raw digest bytes.
        blockKey = md5(HexLC(blockKey));
        Platform::yieldPoint();
    }
    out.truncate(data.size());
    return out;
}

bool IsValidEmail(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[-\\w.]+@([A-z0-9][-A-z0-9]+\\.)+[A-z]{2,6}$"));
    return pattern.match(text).hasMatch();
}

} // namespace HttpLib

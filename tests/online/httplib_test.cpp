/*
 * Pins the HttpLib primitives to fixed outputs: lower-case hex, MD5 as hex, the eCrypt cipher and
 * the email pattern check.
 */
#include "online/httplib.h"

#include <gtest/gtest.h>

namespace {

TEST(HttpLib, HexAndMd5GoldenValues)
{
    EXPECT_EQ(HttpLib::HexLC("abc"), QByteArray("616263"));
    EXPECT_EQ(HttpLib::HexLC(QByteArray("\x00\xff", 2)), QByteArray("00ff"));
    EXPECT_EQ(HttpLib::HexLC(QByteArray()), QByteArray());
    EXPECT_EQ(HttpLib::Md5Hex(QByteArray()), QByteArray("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(HttpLib::Md5Hex("abc"), QByteArray("900150983cd24fb0d6963f7d28e17f72"));
}

TEST(HttpLib, CipherGoldenValues)
{
    struct Case {
        QByteArray data, key;
        const char* expectedHex;
    };
    // Output is as long as the input, and an empty key is accepted.
    const Case cases[] = {
        {"", "key", ""},
        {"0123456789abcdef", "key", "0c5f39b9a820147dba11d8cbefc5367b"},  // K0 only
        {"0123456789abcdefX", "key", "0c5f39b9a820147dba11d8cbefc5367b0e"},  // first byte of K1
        {"Hello, Glyvora feedback!", "", "9c78e0b5e02c924385f97ff79e99621811db72f5f673bfe5"},
        // Zero bytes show the key stream itself: MD5("feedback"), then MD5 of its hex text, ...
        {QByteArray(33, '\0'), "feedback",
         "3965207478e6a58f7c87af5d49a0c165b9164e9d86451d7d7d0f59a7801419d701"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data.toStdString());
        const QByteArray enciphered = HttpLib::eCrypt(c.data, c.key);
        EXPECT_EQ(enciphered.toHex(), QByteArray(c.expectedHex));
        // Running eCrypt again with the same key gives back the input, so one function both
        // enciphers and deciphers.
        EXPECT_EQ(HttpLib::eCrypt(enciphered, c.key), c.data);
    }
}

TEST(HttpLib, EmailPatternAsWritten)
{
    struct Case {
        const char* text;
        bool valid;
    };
    // The cases probe the pattern as it stands. The last label must be letters only, and six
    // letters pass while seven or one fail. A single-character label after the at sign fails, as
    // do a space, a doubled at sign and a missing dot after the at sign.
    const Case cases[] = {
        {"user@example.com", true},
        {"a.b-c_d@mail.example-host.org", true},
        {"user@example.museum", true},    // last label of 6 letters
        {"user@example.c_m", true},       // A-z also admits "_"
        {"user@e.com", false},            // single-character label
        {"user@example.museumx", false},  // 7 letters
        {"user@example.c", false},        // 1 letter
        {"user@example.c0m", false},      // digit in the last label
        {"user@localhost", false},        // no "." after the at sign
        {"us er@example.com", false},
        {"user@@example.com", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HttpLib::IsValidEmail(QString::fromUtf8(c.text)), c.valid);
    }
}

} // namespace

/*
 * Checks two helpers that build parts of a feedback request. Base64Lines wraps base64 text into CR
 * LF separated lines of 76 characters, and CheckValue turns a drawn number into upper-case
 * hexadecimal.
 */
#include "online/feedbackrequest.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

TEST(FeedbackRequest, Base64BreaksAfterEvery76Characters)
{
    struct Case {
        int bytes;     // 57 bytes make one full line of 76 characters
        int lines;
    };
    // The number of lines is the byte count divided by 57, rounded up. 115 bytes are 57 + 57 + 1,
    // so three lines; 1000 bytes need 18 because 17 lines hold only 969. No data still gives one
    // empty line.
    const Case cases[] = {{0, 1}, {1, 1}, {57, 1}, {58, 2}, {114, 2}, {115, 3}, {1000, 18}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        QByteArray data(c.bytes, '\0');
        for (int i = 0; i < c.bytes; ++i)
            data[i] = char(i * 37 + 11);
        const QByteArray text = FeedbackRequest::Base64Lines(data);
        const QList<QByteArray> lines = text.split('\n');
        EXPECT_EQ(lines.size(), c.lines);
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            EXPECT_EQ(lines[i], lines[i].left(76) + "\r");
        EXPECT_LE(lines.last().size(), 76);
        EXPECT_FALSE(text.endsWith('\n'));
        QByteArray flat = text;
        flat.replace("\r\n", "");
        EXPECT_EQ(QByteArray::fromBase64(flat), data);
    }
}

TEST(FeedbackRequest, CheckValueIsUpperCaseHexWithoutLeadingZeros)
{
    const QRegularExpression hex(QStringLiteral("^[1-9A-F][0-9A-F]{0,7}$"));
    for (std::int32_t draw : {FeedbackRequest::CheckDrawLow(), FeedbackRequest::CheckDrawHigh(), 12345}) {
        SCOPED_TRACE(draw);
        const QByteArray value = FeedbackRequest::CheckValue(draw);
        EXPECT_TRUE(hex.match(QString::fromLatin1(value)).hasMatch()) << value.constData();
    }
    // The same draw always gives the same value, and neighbouring draws give different ones.
    EXPECT_EQ(FeedbackRequest::CheckValue(12345), FeedbackRequest::CheckValue(12345));
    EXPECT_NE(FeedbackRequest::CheckValue(12345), FeedbackRequest::CheckValue(12346));
}

} // namespace

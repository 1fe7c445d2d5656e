#include "platform/date.h"

#include <gtest/gtest.h>

using namespace Platform;

TEST(Date, SqlTextRoundTripsWithoutAZone)
{
    Date date;
    ASSERT_TRUE(date.setSqlDateTime(QStringLiteral("2007-03-05 09:04:05")));
    EXPECT_EQ(date.sqlDateTime(), QStringLiteral("2007-03-05 09:04:05"));
    // A wall-clock time that a daylight-saving change skips in some zones still holds.
    ASSERT_TRUE(date.setSqlDateTime(QStringLiteral("2021-03-28 02:30:00")));
    EXPECT_EQ(date.sqlDateTime(), QStringLiteral("2021-03-28 02:30:00"));
    EXPECT_FALSE(date.setSqlDateTime(QStringLiteral("not a date")));
    EXPECT_FALSE(date.isValid());
}

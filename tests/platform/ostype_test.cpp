/*
 * Checks that four-character codes convert both ways with their big-endian integer, and checks the
 * md5 hex digest.
 */
#include "platform/ostype.h"

#include <gtest/gtest.h>

#include "platform/md5.h"

using namespace Platform;

TEST(OSType, FourCharacterCodesAndDigests)
{
    EXPECT_EQ(OSType::fromString("TEXT").code, 0x54455854u);
    EXPECT_EQ(OSType{0x522A6368u}.toString(), QByteArray("R*ch"));
    EXPECT_EQ(md5("").toHex(), QByteArray("d41d8cd98f00b204e9800998ecf8427e"));
}

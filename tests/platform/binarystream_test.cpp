/*
 * Checks that BinaryStream appends big-endian values to a growing buffer and that reads past the
 * end throw OutOfBoundsException.
 */
#include "platform/binarystream.h"

#include <gtest/gtest.h>

#include "platform/exceptions.h"

using namespace Platform;

TEST(BinaryStream, WritesGrowAndReadsStopAtTheEnd)
{
    BinaryStream out;
    out.writeUInt16(4096);
    out.writeInt32(-1);
    out.writeDouble(-2.0);
    // Traced: 4096 gives 1000, -1 gives ffffffff, and -2.0 gives the double c000000000000000.
    EXPECT_EQ(out.buffer().toHex(), QByteArray("1000ffffffffc000000000000000"));

    const QByteArray bytes = out.buffer();
    BinaryStream in(bytes);
    EXPECT_EQ(in.readUInt16(), 4096);
    EXPECT_EQ(in.readUInt32(), 0xFFFFFFFFu);
    EXPECT_EQ(in.remaining(), 8);
    EXPECT_THROW(in.read(9), OutOfBoundsException);
    // The failed nine-byte read consumes nothing, so readRest still returns all eight remaining
    // bytes.
    EXPECT_EQ(in.readRest().size(), 8);
    EXPECT_THROW(in.readByte(), OutOfBoundsException);
}

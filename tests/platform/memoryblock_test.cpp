/*
 * Checks that MemoryBlock reads and writes big-endian values at byte offsets and throws
 * OutOfBoundsException for accesses that do not fit the block.
 */
#include "platform/memoryblock.h"

#include <gtest/gtest.h>

#include "platform/exceptions.h"

using namespace Platform;

TEST(MemoryBlock, BigEndianAndBoundsChecked)
{
    MemoryBlock block(QByteArray::fromHex("0102FFFE3FC00000"));
    EXPECT_EQ(block.uint16At(0), 0x0102);
    EXPECT_EQ(block.int16At(2), -2);
    EXPECT_EQ(block.uint32At(0), 0x0102FFFEu);
    // The bytes 3FC00000 at offset 4 read as the single 1.5.
    EXPECT_EQ(block.singleAt(4), 1.5f);
    // uint32At(5) needs bytes 5 to 8 of an eight-byte block, one byte past the end.
    EXPECT_THROW(block.uint32At(5), OutOfBoundsException);
    EXPECT_THROW(block.int64At(1), OutOfBoundsException);
    EXPECT_THROW(block.uint8At(-1), OutOfBoundsException);
    EXPECT_THROW(block.bytesAt(2, 7), OutOfBoundsException);
    EXPECT_THROW(block.mid(9), OutOfBoundsException);
    // mid at exactly the size is allowed and yields an empty block; one past the size throws.
    EXPECT_EQ(block.mid(8).size(), 0);
    EXPECT_THROW(block.setUint32(6, 1), OutOfBoundsException);
    block.setInt16(0, -1);
    EXPECT_EQ(block.uint16At(0), 0xFFFF);
}

#include "platform/memoryblock.h"

#include <gtest/gtest.h>

#include "platform/binarystream.h"
#include "platform/date.h"
#include "platform/exceptions.h"
#include "platform/md5.h"
#include "platform/ostype.h"

using namespace Platform;

TEST(MemoryBlock, BigEndianAndBoundsChecked)
{
    MemoryBlock block(QByteArray::fromHex("0102FFFE3FC00000"));
    EXPECT_EQ(block.uint16At(0), 0x0102);
    EXPECT_EQ(block.int16At(2), -2);
    EXPECT_EQ(block.uint32At(0), 0x0102FFFEu);
    EXPECT_EQ(block.singleAt(4), 1.5f);
    EXPECT_THROW(block.uint32At(5), OutOfBoundsException);
    EXPECT_THROW(block.int64At(1), OutOfBoundsException);
    EXPECT_THROW(block.uint8At(-1), OutOfBoundsException);
    EXPECT_THROW(block.bytesAt(2, 7), OutOfBoundsException);
    EXPECT_THROW(block.mid(9), OutOfBoundsException);
    EXPECT_EQ(block.mid(8).size(), 0);
    EXPECT_THROW(block.setUint32(6, 1), OutOfBoundsException);
    block.setInt16(0, -1);
    EXPECT_EQ(block.uint16At(0), 0xFFFF);
}

TEST(BinaryStream, WritesGrowAndReadsStopAtTheEnd)
{
    BinaryStream out;
    out.writeUInt16(4096);
    out.writeInt32(-1);
    out.writeDouble(-2.0);
    EXPECT_EQ(out.buffer().toHex(), QByteArray("1000ffffffffc000000000000000"));

    const QByteArray bytes = out.buffer();
    BinaryStream in(bytes);
    EXPECT_EQ(in.readUInt16(), 4096);
    EXPECT_EQ(in.readUInt32(), 0xFFFFFFFFu);
    EXPECT_EQ(in.remaining(), 8);
    EXPECT_THROW(in.read(9), OutOfBoundsException);
    EXPECT_EQ(in.readRest().size(), 8);
    EXPECT_THROW(in.readByte(), OutOfBoundsException);
}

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

TEST(Platform, FourCharacterCodesAndDigests)
{
    EXPECT_EQ(OSType::fromString("TEXT").code, 0x54455854u);
    EXPECT_EQ(OSType{0x522A6368u}.toString(), QByteArray("R*ch"));
    EXPECT_EQ(md5("").toHex(), QByteArray("d41d8cd98f00b204e9800998ecf8427e"));
}

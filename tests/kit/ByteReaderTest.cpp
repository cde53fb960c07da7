#include <gtest/gtest.h>

#include "kit/format/ByteReader.h"

namespace {

TEST(ByteReader, ReadsLittleEndianInsideOnly) {
    const std::vector<uint8_t> bytes = {0x34, 0x12, 0xFE, 0xFF, 'a', 'b', 0, 'c'};
    ByteReader in(bytes);
    uint16_t u16 = 0;
    int16_t i16 = 0;
    int32_t i32 = 0;
    uint32_t u32 = 0;
    EXPECT_TRUE(in.U16(0, &u16));
    EXPECT_EQ(u16, 0x1234);
    EXPECT_TRUE(in.I16(2, &i16));
    EXPECT_EQ(i16, -2);
    EXPECT_TRUE(in.I32(0, &i32));
    EXPECT_EQ(i32, static_cast<int32_t>(0xFFFE1234u));
    EXPECT_FALSE(in.U32(5, &u32)) << "three bytes left";
    EXPECT_TRUE(in.U32(4, &u32));
    EXPECT_FALSE(in.Has(UINT64_MAX, 2)) << "offsets never wrap";
    EXPECT_FALSE(in.Has(4, UINT64_MAX - 2));
    EXPECT_TRUE(in.Has(8, 0));

    std::string text;
    uint64_t next = 0;
    EXPECT_TRUE(in.Text(4, &text, &next));
    EXPECT_EQ(text, "ab");
    EXPECT_EQ(next, 7u);
    EXPECT_FALSE(in.Text(7, &text, &next)) << "no NUL before the end";
    EXPECT_FALSE(in.Text(8, &text, &next));
}

} // namespace

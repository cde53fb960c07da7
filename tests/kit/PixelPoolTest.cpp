// Large picture blocks that are given back are handed out again for the next picture of their
// size, but never held when memory is wanted for more than was ever in use at once, nor for
// long.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "kit/KitPixelPool.h"

namespace {

constexpr size_t kMegabyte = 1024 * 1024;

// A sanitizer brings an allocator of its own, whose heap is not the one glibc measures.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitizerAllocator = true;
#else
constexpr bool kSanitizerAllocator = false;
#endif
#else
constexpr bool kSanitizerAllocator = false;
#endif

// Empties the pool: a second of frames with no picture asking for its blocks.
void EmptyPool() {
    for (int i = 0; i < 61; ++i)
        AgePixelPool();
    ASSERT_EQ(PooledPixelBytes(), 0u);
}

TEST(PixelPool, AGivenBackBlockServesTheNextRequestOfItsSizeOnly) {
    EmptyPool();
    uint8_t* first = TakePixelBytes(kMegabyte);
    uint8_t* other = TakePixelBytes(2 * kMegabyte);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(other, nullptr);
    ReturnPixelBytes(first, kMegabyte);
    ReturnPixelBytes(other, 2 * kMegabyte);
    EXPECT_EQ(PooledPixelBytes(), 3 * kMegabyte);
    uint8_t* again = TakePixelBytes(kMegabyte);
    EXPECT_EQ(again, first) << "the same pages, already faulted in";
    uint8_t* otherAgain = TakePixelBytes(2 * kMegabyte);
    EXPECT_EQ(otherAgain, other);
    EXPECT_EQ(PooledPixelBytes(), 0u);
    ReturnPixelBytes(again, kMegabyte);
    ReturnPixelBytes(otherAgain, 2 * kMegabyte);
    EmptyPool();
}

// A zeroed request is zero whether its block is fresh, kept with a picture's bytes still in
// it, or small.
TEST(PixelPool, ZeroedBytesAreZeroFreshKeptOrSmall) {
    EmptyPool();
    const auto allZero = [](const uint8_t* bytes, size_t size) {
        for (size_t i = 0; i < size; ++i)
            if (bytes[i] != 0) return false;
        return true;
    };
    for (const size_t size : {kMegabyte, size_t{64 * 1024}}) {
        SCOPED_TRACE(size);
        uint8_t* fresh = TakeZeroedPixelBytes(size);
        ASSERT_NE(fresh, nullptr);
        EXPECT_TRUE(allZero(fresh, size));
        std::memset(fresh, 0xA5, size);
        ReturnPixelBytes(fresh, size);
        uint8_t* again = TakeZeroedPixelBytes(size);
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(allZero(again, size));
        ReturnPixelBytes(again, size);
    }
    EmptyPool();
}

TEST(PixelPool, SmallBlocksAreNeverKept) {
    EmptyPool();
    uint8_t* small = TakePixelBytes(64 * 1024);
    ASSERT_NE(small, nullptr);
    ReturnPixelBytes(small, 64 * 1024);
    EXPECT_EQ(PooledPixelBytes(), 0u);
}

TEST(PixelPool, KeptBlocksGoBackWhenMoreIsNeededThanEverBeforeOrAfterASecond) {
    EmptyPool();
    uint8_t* a = TakePixelBytes(kMegabyte);
    uint8_t* b = TakePixelBytes(kMegabyte);
    ReturnPixelBytes(a, kMegabyte);
    ReturnPixelBytes(b, kMegabyte);
    ASSERT_EQ(PooledPixelBytes(), 2 * kMegabyte);
    // More than this process ever had in large blocks at once (its pages are never touched).
    const size_t huge = size_t{1024} * kMegabyte;
    uint8_t* big = TakePixelBytes(huge);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(PooledPixelBytes(), 0u) << "kept blocks would raise the peak";
    ReturnPixelBytes(big, huge);
    EXPECT_EQ(PooledPixelBytes(), 0u) << "a block larger than the pool is never kept";

    uint8_t* c = TakePixelBytes(kMegabyte);
    ReturnPixelBytes(c, kMegabyte);
    for (int i = 0; i < 60; ++i)
        AgePixelPool();
    EXPECT_EQ(PooledPixelBytes(), kMegabyte) << "kept through a second of frames";
    AgePixelPool();
    EXPECT_EQ(PooledPixelBytes(), 0u);
}

// Nor do they stay beside memory that the rest of the program takes past the most it ever had
// in use: the whole heap is measured, pictures or not, at least once a frame.
TEST(PixelPool, KeptBlocksGoBackWhenTheHeapGrowsPastItsMostInUse) {
    if (kSanitizerAllocator) GTEST_SKIP() << "the sanitizer's allocator is not the heap that glibc measures";
    EmptyPool();
    uint8_t* a = TakePixelBytes(kMegabyte);
    ReturnPixelBytes(a, kMegabyte);
    ASSERT_EQ(PooledPixelBytes(), kMegabyte);
    // More than this process ever had in use, and no picture (its pages are never touched).
    void* other = std::malloc(size_t{1024} * kMegabyte);
    ASSERT_NE(other, nullptr);
    AgePixelPool();
    EXPECT_EQ(PooledPixelBytes(), 0u) << "kept blocks would raise the peak";
    std::free(other);
}

} // namespace

#include "kit/KitPixelPool.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>

namespace {

// Smaller blocks come from the heap, which keeps its pages anyway (the program fixes glibc's
// threshold for a mapping of a block's own at this size).
constexpr size_t kSmallestKeptBlock = 128 * 1024;
// Room for what the save screen makes afresh at each opening (four 1280 x 720 pictures: the
// capture of the game, the two pictures composed over it and the fade's capture; ten slot
// pictures) and for the pictures it decodes the first time.
constexpr size_t kKeptBytes = size_t{20} * 1024 * 1024;
// The moments the pool serves come in quick succession; a block that no picture asked for in
// a second of frames goes back, so that it adds nothing to the peaks of what is not
// pictures (the glyph atlas, sounds).
constexpr long kIdlePresents = 60;
// The heap's use moves by some kilobytes between two uses of the pool (strings, small tables,
// a file written): a kept block stays unless the heap would pass its most in use by more than
// that, or a fade that came back to the same point every time would find its block freed by
// a few bytes and fault in a fresh one.
constexpr size_t kHeapNoiseBytes = 64 * 1024;

// A block the size of a frame or more is mapped as huge pages where the system offers them.
constexpr size_t kHugePageBytes = 2 * 1024 * 1024;

struct KeptBlock {
    uint8_t* bytes;
    size_t size;
    long keptSince; // in presents
};

// What the heap holds: the pages it hands out in blocks and the blocks mapped on their own,
// kept blocks among them.
size_t HeapBytes() {
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
}

// Kept blocks never lift the memory that large blocks take, in use and kept together, above
// the most that was ever in use at once: a picture that needs more than that frees kept blocks
// first. Nor do they lift the whole heap above the most it ever had in use: counting pictures
// alone would let kept blocks stand beside sounds, glyphs and the rest at a peak of theirs, so
// the heap is measured whenever the pool is used, and once a frame while it keeps anything.
// So the pool costs no memory that the game would not have needed anyway.
struct Pool {
    std::mutex lock;
    std::deque<KeptBlock> blocks; // the newest last
    size_t keptBytes = 0;
    size_t usedBytes = 0;
    size_t mostUsedBytes = 0;
    size_t mostHeapInUseBytes = 0;
    long presents = 0;

    void FreeOldest() {
        std::free(blocks.front().bytes);
        keptBytes -= blocks.front().size;
        blocks.pop_front();
    }
    void KeepWithinMostInUse() {
        size_t heap = HeapBytes();
        mostHeapInUseBytes = std::max(mostHeapInUseBytes, heap - std::min(heap, keptBytes));
        while (!blocks.empty() &&
               (usedBytes + keptBytes > mostUsedBytes || heap > mostHeapInUseBytes + kHeapNoiseBytes)) {
            heap -= std::min(heap, blocks.front().size);
            FreeOldest();
        }
    }
};

// Memory the system maps afresh costs a fault for every 4 KB page at its first write, and on
// a virtual machine a fault costs many times the write: a new block's pages are mapped in one
// call instead (a picture writes every byte of its block). Bytes the heap had handed out before
// are mapped already; the call then only checks. Older kernels refuse the calls, and the pages
// are faulted in as they are written.
void MapPagesAtOnce(uint8_t* bytes, size_t size) {
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t first = (reinterpret_cast<uintptr_t>(bytes) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(bytes) + size) & ~(page - 1);
    if (end <= first) return;
    void* start = reinterpret_cast<void*>(first);
    if (size >= kHugePageBytes) madvise(start, end - first, MADV_HUGEPAGE);
    madvise(start, end - first, MADV_POPULATE_WRITE);
}

// Never destroyed: pictures held by other static tables give their bytes back at exit, after
// a static pool would be gone.
Pool& ThePool() {
    static Pool* pool = new Pool;
    return *pool;
}

// The heap's calloc clears only what may not be zero already: a block mapped on its own, or
// fresh pages at the heap's top, are left as the system gave them.
uint8_t* Allocate(size_t size, bool zeroed) {
    return static_cast<uint8_t*>(zeroed ? std::calloc(1, size) : std::malloc(size));
}

// A kept block of exactly this size, the newest first; nullptr when none is kept.
uint8_t* TakeKeptBlock(Pool& pool, size_t size) {
    std::lock_guard<std::mutex> guard(pool.lock);
    for (auto it = pool.blocks.rbegin(); it != pool.blocks.rend(); ++it) {
        if (it->size != size) continue;
        uint8_t* bytes = it->bytes;
        pool.keptBytes -= size;
        pool.usedBytes += size;
        pool.blocks.erase(std::next(it).base());
        return bytes;
    }
    return nullptr;
}

uint8_t* Take(size_t size, bool zeroed) {
    if (size < kSmallestKeptBlock) return Allocate(size == 0 ? 1 : size, zeroed);
    Pool& pool = ThePool();
    if (uint8_t* kept = TakeKeptBlock(pool, size)) {
        if (zeroed) std::memset(kept, 0, size);
        return kept;
    }
    uint8_t* bytes = Allocate(size, zeroed);
    if (!bytes) return nullptr;
    MapPagesAtOnce(bytes, size);
    std::lock_guard<std::mutex> guard(pool.lock);
    pool.usedBytes += size;
    pool.mostUsedBytes = std::max(pool.mostUsedBytes, pool.usedBytes);
    pool.KeepWithinMostInUse();
    return bytes;
}

} // namespace

uint8_t* TakePixelBytes(size_t size) {
    return Take(size, false);
}

uint8_t* TakeZeroedPixelBytes(size_t size) {
    return Take(size, true);
}

void ReturnPixelBytes(uint8_t* bytes, size_t size) {
    if (!bytes) return;
    if (size < kSmallestKeptBlock) {
        std::free(bytes);
        return;
    }
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> guard(pool.lock);
    pool.usedBytes -= size;
    if (size > kKeptBytes) {
        std::free(bytes);
        return;
    }
    pool.blocks.push_back({bytes, size, pool.presents});
    pool.keptBytes += size;
    while (pool.keptBytes > kKeptBytes)
        pool.FreeOldest();
    pool.KeepWithinMostInUse();
}

void AgePixelPool() {
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> guard(pool.lock);
    ++pool.presents;
    while (!pool.blocks.empty() && pool.presents - pool.blocks.front().keptSince > kIdlePresents)
        pool.FreeOldest();
    if (!pool.blocks.empty()) pool.KeepWithinMostInUse();
}

size_t PooledPixelBytes() {
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> guard(pool.lock);
    return pool.keptBytes;
}

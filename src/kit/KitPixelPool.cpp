#include "kit/KitPixelPool.h"

#include <cstdlib>
#include <deque>
#include <mutex>

namespace {

// Smaller blocks come from the heap, which keeps its pages anyway (the program fixes glibc's
// threshold for a mapping of a block's own at this size).
constexpr size_t kSmallestKeptBlock = 128 * 1024;
// What the save screen makes afresh at each opening, its largest: four 1280 x 720 pictures (the
// capture of the game, the two pictures composed over it, the fade's capture) and ten slot
// pictures.
constexpr size_t kKeptBytes = size_t{20} * 1024 * 1024;

struct KeptBlock {
    uint8_t* bytes;
    size_t size;
};

struct Pool {
    std::mutex lock;
    std::deque<KeptBlock> blocks; // the newest last
    size_t bytes = 0;
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

} // namespace

uint8_t* TakePixelBytes(size_t size) {
    if (size >= kSmallestKeptBlock) {
        Pool& pool = ThePool();
        std::lock_guard<std::mutex> guard(pool.lock);
        for (auto it = pool.blocks.rbegin(); it != pool.blocks.rend(); ++it) {
            if (it->size != size) continue;
            uint8_t* bytes = it->bytes;
            pool.bytes -= size;
            pool.blocks.erase(std::next(it).base());
            return bytes;
        }
    }
    return static_cast<uint8_t*>(std::malloc(size == 0 ? 1 : size));
}

void ReturnPixelBytes(uint8_t* bytes, size_t size) {
    if (!bytes) return;
    if (size < kSmallestKeptBlock || size > kKeptBytes) {
        std::free(bytes);
        return;
    }
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> guard(pool.lock);
    pool.blocks.push_back({bytes, size});
    pool.bytes += size;
    while (pool.bytes > kKeptBytes) {
        std::free(pool.blocks.front().bytes);
        pool.bytes -= pool.blocks.front().size;
        pool.blocks.pop_front();
    }
}

size_t PooledPixelBytes() {
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> guard(pool.lock);
    return pool.bytes;
}

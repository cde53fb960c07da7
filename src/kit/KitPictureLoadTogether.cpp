#include <algorithm>
#include <atomic>
#include <cstdint>
#include <system_error>
#include <thread>

#include "kit/KitPictureLoad.h"
#include "kit/KitPngDecode.h"
#include "kit/KitSoftImage.h"

namespace {

// A PNG whose header was read and whose soft image is made, waiting for its pixels.
struct PendingPng {
    size_t file = 0;
    png_image image{};
    uint8_t* pixels = nullptr;
    bool decoded = false;
    std::string error;
};

uint64_t PixelCount(const PendingPng& png) {
    return uint64_t{png.image.width} * png.image.height;
}

// Decodes every pending picture, this thread helping the workers; each picture is taken by one
// thread only, the largest first. A thread more than the pixels make work for besides the
// largest picture would only wait for it.
void DecodeSideBySide(std::vector<PendingPng>& pending) {
    std::vector<size_t> order(pending.size());
    uint64_t pixels = 0;
    for (size_t i = 0; i < pending.size(); ++i) {
        order[i] = i;
        pixels += PixelCount(pending[i]);
    }
    std::sort(order.begin(), order.end(),
              [&pending](size_t a, size_t b) { return PixelCount(pending[a]) > PixelCount(pending[b]); });
    std::atomic<size_t> next{0};
    auto work = [&pending, &order, &next] {
        for (size_t i = next++; i < order.size(); i = next++) {
            PendingPng& png = pending[order[i]];
            png.decoded = FinishPngDecode(&png.image, png.pixels, &png.error);
        }
    };
    const uint64_t largest = pending.empty() ? 1 : std::max<uint64_t>(1, PixelCount(pending[order[0]]));
    const size_t threads =
        std::min<size_t>({std::max(1u, std::thread::hardware_concurrency()), pending.size(),
                          static_cast<size_t>((pixels + largest - 1) / largest)});
    std::vector<std::thread> workers;
    for (size_t i = 1; i < threads; ++i) {
        try {
            workers.emplace_back(work);
        } catch (const std::system_error&) {
            // Fewer threads only make it slower.
            break;
        }
    }
    work();
    for (std::thread& worker : workers)
        worker.join();
}

} // namespace

std::vector<int> DecodeArgbSoftImagesTogether(const std::vector<std::vector<uint8_t>>& files,
                                              std::vector<std::string>* errors) {
    std::vector<int> softs(files.size(), -1);
    errors->assign(files.size(), std::string());
    // libpng keeps the image's address from the header on, so the pending ones never move.
    std::vector<PendingPng> pending;
    pending.reserve(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        if (!IsPngData(files[i].data(), files[i].size())) {
            softs[i] = DecodeArgbSoftImage(files[i], &(*errors)[i]);
            continue;
        }
        PendingPng& png = pending.emplace_back();
        png.file = i;
        if (!BeginPngDecode(files[i].data(), files[i].size(), &png.image, &(*errors)[i])) {
            pending.pop_back();
            continue;
        }
        // The decoder writes every pixel or fails.
        softs[i] = CreateSoftImageForOverwrite(SoftImageFormat::ARGB8, static_cast<int>(png.image.width),
                                               static_cast<int>(png.image.height));
        if (softs[i] == -1) {
            png_image_free(&png.image);
            (*errors)[i] = "PNG: no memory for the picture";
            pending.pop_back();
            continue;
        }
        png.pixels = GetSoftImagePixels(softs[i]);
    }
    DecodeSideBySide(pending);
    for (PendingPng& png : pending) {
        if (png.decoded) continue;
        (*errors)[png.file] = png.error;
        DeleteSoftImageHandle(softs[png.file]);
        softs[png.file] = -1;
    }
    return softs;
}

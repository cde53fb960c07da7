/*
 * Reads one packed picture from an open stream into a new ARGB8 soft image. It reads the 16-byte
 * header and takes C from bytes 4 to 7, checking C against what the stream still holds before the
 * buffer grows. It then reads the LZ stream, has ReadPackedImageHeader check the whole entry and
 * decodes straight into the soft image's pixels. Any failure gives -1 with the reason in *error.
 */
#include "core/PackedImage.h"

#include <sys/stat.h>

#include "kit/KitSoftImage.h"

namespace {

// Bytes from the stream's position to its end; a pipe or a failed query gives the cap.
uint64_t BytesLeftInStream(FILE* stream) {
    struct stat st;
    long pos = std::ftell(stream);
    // Without a position, a size or a regular file (a pipe, for one), the length is unknown and
    // the cap bounds C instead.
    if (pos < 0 || fstat(fileno(stream), &st) != 0 || !S_ISREG(st.st_mode)) return kPackedImageMaxBytes;
    // A position past the end gives 0 rather than a wrapped difference; a size of 100 at position
    // 40 gives 60.
    return st.st_size > pos ? uint64_t(st.st_size - pos) : 0;
}

} // namespace

int DecodePackedImage(FILE* stream, std::string* error) {
    uint64_t available = BytesLeftInStream(stream);
    std::vector<uint8_t> entry(kPackedImageHeaderSize);
    if (std::fread(entry.data(), 1, entry.size(), stream) != entry.size()) {
        *error = "the packed picture is shorter than its header";
        return -1;
    }
    uint64_t packedSize =
        uint64_t{entry[4]} | uint64_t{entry[5]} << 8 | uint64_t{entry[6]} << 16 | uint64_t{entry[7]} << 24;
    if (kPackedImageHeaderSize + packedSize > available) {
        *error = "the packed picture is shorter than its header says";
        return -1;
    }
    entry.resize(kPackedImageHeaderSize + packedSize);
    if (std::fread(entry.data() + kPackedImageHeaderSize, 1, packedSize, stream) != packedSize) {
        *error = "the packed picture could not be read whole";
        return -1;
    }
    PackedImageHeader header;
    if (!ReadPackedImageHeader(entry.data(), entry.size(), &header, error)) return -1;
    // The decoder writes every pixel or fails.
    int soft = CreateSoftImageForOverwrite(SoftImageFormat::ARGB8, header.width, header.height);
    uint8_t* out = GetSoftImagePixels(soft);
    if (!out) {
        *error = "no soft image of " + std::to_string(header.width) + " x " + std::to_string(header.height);
        return -1;
    }
    if (!DecodePackedImageInto(entry.data(), header, out, error)) {
        DeleteSoftImageHandle(soft);
        return -1;
    }
    return soft;
}

/*
 * Opens archive entries and plain files as streams, then reads and seeks within them.
 * OpenArchiveEntry finds the entry. A packed entry is unpacked whole into the stream's buffer; for
 * a stored one it checks that its bytes lie inside the archive file. OpenPlainStream keeps its own
 * descriptor instead. ReadArchiveEntry serves bytes from the buffer, from the plain descriptor, or
 * from the archive's descriptor unscrambled at the entry's phase. SeekArchiveEntry only moves the
 * position, which reads then clamp to the size.
 */
#include "kit/format/KitArchiveStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

// A packed entry is unpacked whole at open; none of a game's files comes near this.
constexpr uint64_t kMaxUnpackedEntry = uint64_t{1} << 30;

// Keeps reading until count bytes are in or pread reports end of file or an error, and retries
// when a signal interrupts it; the result can be fewer than count.
uint64_t PreadSome(int fd, uint8_t* out, uint64_t count, uint64_t offset) {
    uint64_t done = 0;
    while (done < count) {
        ssize_t n = pread(fd, out + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<uint64_t>(n);
    }
    return done;
}

// The size checks come before the allocation so that a damaged table cannot ask for more than a
// gigabyte of unpacked data or a packed buffer larger than the archive file itself.
bool LoadPackedEntry(KitArchiveStream* stream, std::string* problem) {
    const KitArchiveEntry& entry = stream->entry;
    if (entry.dataSize > kMaxUnpackedEntry || entry.packedSize > stream->archive->fileSize) {
        *problem = "its sizes are impossible";
        return false;
    }
    std::vector<uint8_t> packed(entry.packedSize);
    if (!ReadArchiveBytes(*stream->archive, entry.dataOffset, entry.packedSize,
                          EntryDataPhase(*stream->archive, entry), packed.data())) {
        *problem = "its packed bytes lie past the end of the archive";
        return false;
    }
    if (!UnpackArchiveBlock(packed.data(), packed.size(), entry.dataSize, &stream->unpacked)) {
        *problem = "its packed bytes are damaged";
        return false;
    }
    return true;
}

} // namespace

bool OpenArchiveEntry(KitArchiveRecord* archive, const std::vector<std::string>& components,
                      KitArchiveStream* stream, std::string* problem) {
    *stream = KitArchiveStream{};
    stream->archive = archive;
    // A missing entry returns false without setting *problem, unlike the damaged cases below.
    if (!FindArchiveEntry(*archive, components, &stream->entry)) return false;
    stream->size = stream->entry.dataSize;
    if (stream->entry.packed) return LoadPackedEntry(stream, problem);
    // Two comparisons instead of a sum so nothing can wrap: offset 100 with size UINT64_MAX would
    // wrap to 99 as a sum and pass.
    if (stream->entry.dataOffset > archive->fileSize ||
        stream->size > archive->fileSize - stream->entry.dataOffset) {
        *problem = "its bytes lie past the end of the archive";
        return false;
    }
    return true;
}

bool OpenPlainStream(const std::string& filePath, KitArchiveStream* stream) {
    *stream = KitArchiveStream{};
    int fd = open(filePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return false;
    }
    stream->plainFd = fd;
    stream->size = static_cast<uint64_t>(st.st_size);
    return true;
}

void CloseArchiveEntry(KitArchiveStream* stream) {
    if (stream->plainFd >= 0) close(stream->plainFd);
    *stream = KitArchiveStream{};
}

uint64_t ReadArchiveEntry(KitArchiveStream* stream, void* buffer, uint64_t length) {
    if (stream->atEnd) return 0;
    if (stream->position >= stream->size) {
        stream->atEnd = true;
        return 0;
    }
    // Clamping here keeps the memcpy from the unpacked buffer and the pread inside the entry.
    if (length > stream->size - stream->position) length = stream->size - stream->position;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    if (stream->archive == nullptr) {
        length = PreadSome(stream->plainFd, out, length, stream->position);
    } else if (stream->entry.packed) {
        std::memcpy(out, stream->unpacked.data() + stream->position, length);
    } else {
        const KitArchiveRecord& archive = *stream->archive;
        // The phase grows with the position, so an entry read in pieces unscrambles exactly as it
        // would read whole; only the bytes pread returned are unscrambled.
        length = PreadSome(archive.fd, out, length, stream->entry.dataOffset + stream->position);
        XorArchiveBytes(out, length, archive.key, EntryDataPhase(archive, stream->entry) + stream->position);
    }
    stream->atEnd = false;
    stream->position += length;
    return length;
}

bool TakeArchiveEntryBytes(KitArchiveStream* stream, std::vector<uint8_t>* bytes) {
    // Only before any read, so the caller receives the whole entry; size 0 afterwards makes every
    // later read return 0.
    if (stream->archive == nullptr || !stream->entry.packed || stream->position != 0) return false;
    *bytes = std::move(stream->unpacked);
    stream->unpacked.clear();
    stream->size = 0;
    return true;
}

bool SeekArchiveEntry(KitArchiveStream* stream, int64_t offset, int origin) {
    int64_t base;
    switch (origin) {
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = static_cast<int64_t>(stream->position);
        break;
    case SEEK_END:
        base = static_cast<int64_t>(stream->size);
        break;
    default:
        return false;
    }
    int64_t target;
    // On overflow the target is pinned to the extreme in the offset's direction, and the clamp
    // below then holds it within 0 to size.
    if (__builtin_add_overflow(base, offset, &target)) target = offset < 0 ? 0 : INT64_MAX;
    if (target < 0) target = 0;
    stream->position =
        static_cast<uint64_t>(target) > stream->size ? stream->size : static_cast<uint64_t>(target);
    stream->atEnd = false;
    return true;
}

/*
 * Opens an archive file and answers entry lookups from its unscrambled table block.
 * OpenArchiveFile checks the file, tries the main key and then the fallback key on the header's
 * magic, reads the rest of the header and loads the whole table block into the record.
 * FindArchiveEntry then walks the path components through directory records and file entries in
 * that block without further file reads. Every read of the file goes through ReadArchiveBytes,
 * which bounds it by the file size and unscrambles it with the record's key at the given phase, so
 * the key, version and table width that opening set decide how all later bytes are read.
 */
#include "kit/format/KitArchiveRecord.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "kit/format/ByteReader.h"

namespace {

constexpr size_t kMagicSize = 4;
constexpr size_t kLargestHeader = 48;

// pread may return fewer bytes than asked, so the call loops until count bytes are in. EINTR
// retries, and reaching the end of the file before count bytes fails.
bool PreadAll(int fd, uint8_t* out, uint64_t count, uint64_t offset) {
    while (count > 0) {
        ssize_t n = pread(fd, out, count, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        out += n;
        count -= static_cast<uint64_t>(n);
        offset += static_cast<uint64_t>(n);
    }
    return true;
}

// A table field: 4 bytes wide in versions 1 to 5, 8 bytes in version 6.
bool Field(const ByteReader& in, uint64_t offset, bool wide, uint64_t* value) {
    uint32_t low;
    uint32_t high = 0;
    // A wide field is two little-endian 32-bit halves, the low half first.
    if (!in.U32(offset, &low) || (wide && !in.U32(offset + 4, &high))) return false;
    *value = uint64_t{high} << 32 | low;
    return true;
}

uint64_t FieldWidth(const KitArchiveRecord& archive) {
    return archive.wideTables ? 8 : 4;
}

uint64_t FileEntrySize(const KitArchiveRecord& archive) {
    // Version 1 entries are 40 bytes; from version 2 a packed-size field adds 4, and wide tables
    // give 64.
    if (archive.wideTables) return 64;
    return archive.version == 1 ? 40 : 44;
}

bool ReadHeaderWithKey(KitArchiveRecord* archive, const KitArchiveKeyBytes& key) {
    uint8_t header[kLargestHeader] = {};
    // The key is stored before the read because ReadArchiveBytes unscrambles with it. The key that
    // passes stays in the record for every later read.
    archive->key = key;
    // Phase 0, because the magic sits at file offset 0.
    if (!ReadArchiveBytes(*archive, 0, kMagicSize, 0, header)) return false;
    if (header[0] != 'D' || header[1] != 'X') return false;
    // The version is the little-endian 16-bit value after the two magic bytes.
    archive->version = static_cast<uint16_t>(header[2] | header[3] << 8);
    return true;
}

bool ReadHeader(KitArchiveRecord* archive, uint64_t* blockSize, uint64_t* blockOffset) {
    uint16_t version = archive->version;
    // Bytes after the magic: versions 1 to 3 have the size plus four 4-byte fields (20), versions
    // 4 and 5 add a code page (24), and version 6 has the size plus five 8-byte fields (44), which
    // gives the 48 bytes of kLargestHeader.
    size_t rest = version == 6 ? 44 : version <= 3 ? 20 : 24;
    uint8_t header[kLargestHeader] = {};
    // Phase kMagicSize carries the key stream on from file offset 4, so the header unscrambles as
    // if it had been read together with the magic.
    if (!ReadArchiveBytes(*archive, kMagicSize, rest, kMagicSize, header + kMagicSize)) return false;
    ByteReader in(header, kMagicSize + rest);
    uint32_t size32;
    if (!in.U32(4, &size32)) return false;
    *blockSize = size32;
    uint64_t codePage = kArchiveDefaultCodePage;
    archive->wideTables = version == 6;
    bool wide = archive->wideTables;
    uint64_t w = wide ? 8 : 4;
    if (!Field(in, 8, wide, &archive->dataAreaOffset) || !Field(in, 8 + w, wide, blockOffset) ||
        !Field(in, 8 + 2 * w, wide, &archive->fileTableOffset) ||
        !Field(in, 8 + 3 * w, wide, &archive->directoryTableOffset))
        return false;
    // Versions 1 to 3 have no code page field and keep Shift-JIS. In version 6 the fields sit at
    // 8, 16, 24 and 32, and the code page at 40.
    if (version >= 4 && !Field(in, 8 + 4 * w, wide, &codePage)) return false;
    archive->codePage = NormaliseArchiveCodePage(codePage);
    return true;
}

// The first entry of a directory whose search name matches and which is (or is not) a
// directory itself; its offset in the table block.
bool FindInDirectory(const KitArchiveRecord& archive, uint64_t directoryOffset, const ArchiveSearchName& name,
                     bool directory, uint64_t* entryOffset) {
    ByteReader block(archive.tableBlock);
    bool wide = archive.wideTables;
    uint64_t w = FieldWidth(archive);
    uint64_t record = archive.directoryTableOffset + directoryOffset;
    // Rejects a sum that wrapped around; Field checks everything else against the block size.
    if (record < directoryOffset) return false;
    uint64_t count;
    uint64_t first;
    if (!Field(block, record + 2 * w, wide, &count) || !Field(block, record + 3 * w, wide, &first))
        return false;
    uint64_t base = archive.fileTableOffset + first;
    // first is relative to the file table, and base must lie within the block.
    if (base < first || base > block.Size()) return false;
    uint64_t entrySize = FileEntrySize(archive);
    uint64_t fits = (block.Size() - base) / entrySize;
    // A count larger than the number of entries the block can hold is cut down, so a damaged count
    // cannot drive the loop past the block.
    if (count > fits) count = fits;
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t entry = base + i * entrySize;
        uint64_t nameOffset;
        uint64_t attributes;
        if (!Field(block, entry, wide, &nameOffset) || !Field(block, entry + w, wide, &attributes))
            return false;
        // Entries of the other kind are skipped, so a file and a directory with the same name are
        // told apart by the kind asked for.
        if (((attributes & kArchiveDirectoryAttribute) != 0) != directory) continue;
        uint16_t words;
        uint16_t sum;
        const uint8_t* upper;
        // The name record lies at an offset within the table block and starts with its word count
        // and byte sum, both compared before the words. An unreadable name skips only this entry.
        if (!block.U16(nameOffset, &words) || !block.U16(nameOffset + 2, &sum)) continue;
        if (words != name.wordCount || sum != name.checkSum) continue;
        if (!block.Bytes(nameOffset + 4, name.words.size(), &upper)) continue;
        if (std::memcmp(upper, name.words.data(), name.words.size()) == 0) {
            *entryOffset = entry;
            return true;
        }
    }
    return false;
}

// Reads the header and the table block of the open file; what makes it no usable archive,
// empty when it is one.
std::string DescribeArchiveFault(KitArchiveRecord* archive, const KitArchiveKeyBytes& key,
                                 const KitArchiveKeyBytes& fallbackKey) {
    struct stat st;
    if (fstat(archive->fd, &st) != 0) return std::strerror(errno);
    // Only a regular file is accepted, before any of its bytes are read.
    if (!S_ISREG(st.st_mode)) return "not a regular file";
    archive->fileSize = static_cast<uint64_t>(st.st_size);
    if (archive->fileSize < kMagicSize) return "the file is shorter than an archive header";
    // The fallback key is tried only when the magic does not match under the main key.
    if (!ReadHeaderWithKey(archive, key) && !ReadHeaderWithKey(archive, fallbackKey))
        return "its header is not that of a kit archive (or its key is another)";
    if (archive->version == 0 || archive->version > 6) return "its version is not one of 1 to 6";
    uint64_t blockSize = 0;
    uint64_t blockOffset = 0;
    if (!ReadHeader(archive, &blockSize, &blockOffset)) return "the file is shorter than an archive header";
    // Written as a subtraction, so that a large offset plus a large size cannot wrap around and
    // pass.
    if (blockOffset > archive->fileSize || blockSize > archive->fileSize - blockOffset)
        return "its tables pass the end of the file";
    archive->tableBlock.resize(blockSize);
    // Versions up to 4 scramble the table block in step with its file offset; later versions start
    // the key at byte 0 of the block.
    uint64_t phase = archive->version <= 4 ? blockOffset : 0;
    if (!ReadArchiveBytes(*archive, blockOffset, blockSize, phase, archive->tableBlock.data()))
        return "its tables cannot be read";
    return {};
}

} // namespace

bool ReadArchiveBytes(const KitArchiveRecord& archive, uint64_t offset, uint64_t count, uint64_t phase,
                      uint8_t* out) {
    // Bounded by the file size recorded at open, in subtraction form so that the check cannot wrap
    // around.
    if (offset > archive.fileSize || count > archive.fileSize - offset) return false;
    if (!PreadAll(archive.fd, out, count, offset)) return false;
    XorArchiveBytes(out, count, archive.key, phase);
    return true;
}

bool OpenArchiveFile(const std::string& filePath, const KitArchiveKeyBytes& key,
                     const KitArchiveKeyBytes& fallbackKey, KitArchiveRecord* archive, std::string* problem) {
    // O_NONBLOCK keeps open from waiting on a FIFO; it has no effect on reads of a regular file.
    archive->fd = open(filePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (archive->fd < 0) {
        *problem = errno == ENOENT || errno == ENOTDIR ? std::string() : std::strerror(errno);
        return false;
    }
    *problem = DescribeArchiveFault(archive, key, fallbackKey);
    // On a fault the descriptor and the table block are released here, leaving the record closed.
    if (!problem->empty()) CloseArchive(archive);
    return problem->empty();
}

void CloseArchive(KitArchiveRecord* archive) {
    // Setting fd to -1 makes a second call harmless, and shrink_to_fit gives the table block's
    // memory back.
    if (archive->fd >= 0) close(archive->fd);
    archive->fd = -1;
    archive->tableBlock.clear();
    archive->tableBlock.shrink_to_fit();
}

bool FindArchiveEntry(const KitArchiveRecord& archive, const std::vector<std::string>& components,
                      KitArchiveEntry* entry) {
    if (components.empty()) return false;
    ByteReader block(archive.tableBlock);
    bool wide = archive.wideTables;
    uint64_t w = FieldWidth(archive);
    // The lookup starts at directory record offset 0, the root.
    uint64_t directory = 0;
    uint64_t found = 0;
    for (size_t i = 0; i < components.size(); ++i) {
        ArchiveSearchName name;
        bool last = i + 1 == components.size();
        if (!MakeArchiveSearchName(components[i], archive.codePage, &name)) return false;
        // Every component but the last must be a directory entry and the last must be a file:
        // {"DATA", "A.TXT"} finds the directory DATA, then the file A.TXT inside it.
        if (!FindInDirectory(archive, directory, name, !last, &found)) return false;
        // In a directory entry, the data-offset field holds the offset of that directory's own
        // record in the directory table, which the next step uses.
        if (!last && !Field(block, found + 2 * w + 24, wide, &directory)) return false;
    }
    uint64_t dataOffset;
    // Version 1 has no packed-size field, and the version check below keeps its entries unpacked.
    uint64_t packedSize = ~uint64_t{0};
    if (!Field(block, found + 2 * w + 24, wide, &dataOffset) ||
        !Field(block, found + 3 * w + 24, wide, &entry->dataSize))
        return false;
    if (archive.version >= 2 && !Field(block, found + 4 * w + 24, wide, &packedSize)) return false;
    entry->dataOffset = archive.dataAreaOffset + dataOffset;
    if (entry->dataOffset < dataOffset) return false;
    // A packed size of all ones in the field's width marks an entry stored unpacked: 32 bits in
    // versions 1 to 5, 64 bits in version 6.
    uint64_t unpacked = wide ? ~uint64_t{0} : 0xFFFFFFFFu;
    entry->packed = archive.version >= 2 && packedSize != unpacked;
    entry->packedSize = entry->packed ? packedSize : 0;
    return true;
}

uint64_t EntryDataPhase(const KitArchiveRecord& archive, const KitArchiveEntry& entry) {
    // Entry data unscrambles from key position dataOffset mod 12 in versions up to 4, and from
    // dataSize mod 12 after that: a 100-byte entry in version 5 starts at key byte 4.
    return archive.version <= 4 ? entry.dataOffset : entry.dataSize;
}

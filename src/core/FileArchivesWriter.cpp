/*
 * Builds engine archives in memory and writes them to disk. BuildArchiveBytes lays out a 16-byte
 * header, then one fixed-width record per entry, then the entry bytes in the order given. For the
 * two script families, it reads each entry's line count from its compiled image to build the
 * running line base, and the scrambled family scrambles each copy after that read.
 * WriteArchiveFile writes the finished bytes with WriteFileAtomically. Every failure sets *problem
 * and returns false; *archive is assigned only on success.
 */
#include <algorithm>
#include <utility>

#include "core/FileArchives.h"
#include "core/ScriptImage.h"
#include "kit/KitFiles.h"
#include "kit/format/ByteWriter.h"

namespace {

// Names get at least this many bytes so that a record keeps the customary width.
constexpr size_t kMinNameWidth = 32;

// Stores the message and returns false, so that each check ends its caller in one statement.
bool Fail(std::string* problem, const std::string& text) {
    *problem = text;
    return false;
}

} // namespace

bool BuildArchiveBytes(ArchiveFamily family, const std::vector<ArchiveSourceEntry>& entries,
                       std::vector<uint8_t>* archive, std::string* problem) {
    const bool scripts = family == ArchiveFamily::kScripts || family == ArchiveFamily::kScrambledScripts;
    // The entry count is stored as a 16-bit value at offset 6.
    if (entries.size() > 0xFFFF) return Fail(problem, "more than 65535 entries");
    size_t nameWidth = kMinNameWidth;
    for (const ArchiveSourceEntry& e : entries) {
        if (e.name.empty() || e.name.find('\0') != std::string::npos)
            return Fail(problem, "entry name \"" + e.name + "\" is empty or holds a NUL");
        // The name field holds the longest name plus its terminating NUL, and is never narrower
        // than 32 bytes. For example, a 40-byte name gives a width of 41 and a record of 53 bytes.
        nameWidth = std::max(nameWidth, e.name.size() + 1);
    }
    // Each record is the name field followed by three 32-bit values: line base, entry size and
    // entry offset.
    const size_t recordSize = nameWidth + 12;
    if (recordSize > 0xFFFF) return Fail(problem, "an entry name is too long");

    // The music archive's header is never tested; it is marked as a kind of its own.
    const char kindLetter = family == ArchiveFamily::kScrambledScripts ? 'E' : 'N';
    // The kind digit is '0' for either script family, '1' for pictures and '2' for music.
    const char kindDigit = scripts ? '0' : family == ArchiveFamily::kPictures ? '1' : '2';
    // The header and every record are zero-filled up front, which pads each name with NULs.
    // Entries are appended after the records, so the first entry starts at 16 + recordSize ×
    // count.
    std::vector<uint8_t> out(kArchiveHeaderSize + recordSize * entries.size(), 0);
    out[0] = 'Q';
    out[1] = 'V';
    out[2] = static_cast<uint8_t>(kindLetter);
    out[3] = static_cast<uint8_t>(kindDigit);
    ByteWriter writer(&out);
    writer.PutU16(4, static_cast<uint16_t>(recordSize));
    writer.PutU16(6, static_cast<uint16_t>(entries.size()));

    uint64_t lineBase = 0;
    for (size_t j = 0; j < entries.size(); ++j) {
        const ArchiveSourceEntry& e = entries[j];
        // Works on a copy, so scrambling leaves the caller's entries unchanged.
        std::vector<uint8_t> bytes = e.bytes;
        uint32_t entryLineBase = 0;
        if (scripts) {
            ByteReader image(bytes);
            uint16_t lineCount = 0;
            // The line count is read before the entry is scrambled. For example, images of 100, 50
            // and 30 lines get line bases 0, 100 and 150.
            if (!image.U16(kScriptImageLineCountOffset, &lineCount))
                return Fail(problem, "entry \"" + e.name + "\" is no compiled script");
            entryLineBase = static_cast<uint32_t>(lineBase);
            lineBase += lineCount;
            if (family == ArchiveFamily::kScrambledScripts) ScrambleScriptEntry(bytes);
        }
        const uint64_t offset = out.size();
        // Offsets and sizes are stored as 32-bit values, so no entry may end past 4 GiB.
        if (offset + bytes.size() > 0xFFFFFFFFu) return Fail(problem, "the archive passes 4 GiB");
        size_t at = kArchiveHeaderSize + recordSize * j;
        // The name is copied without its terminator; the zero fill supplies it.
        std::copy(e.name.begin(), e.name.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
        writer.PutU32(at + nameWidth, entryLineBase);
        writer.PutU32(at + nameWidth + 4, static_cast<uint32_t>(bytes.size()));
        writer.PutU32(at + nameWidth + 8, static_cast<uint32_t>(offset));
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    *archive = std::move(out);
    return true;
}

bool WriteArchiveFile(const std::string& utf8Path, ArchiveFamily family,
                      const std::vector<ArchiveSourceEntry>& entries, std::string* problem) {
    std::vector<uint8_t> archive;
    if (!BuildArchiveBytes(family, entries, &archive, problem)) return false;
    // Any failure from WriteFileAtomically is reported under the path as given.
    if (!WriteFileAtomically(utf8Path, archive.data(), archive.size()))
        return Fail(problem, "cannot write " + utf8Path);
    return true;
}

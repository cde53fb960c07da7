// qvtool pack: writes an engine archive of one family from files; each entry is named by its
// file's name without the extension.
#include <filesystem>

#include "QvTool.h"
#include "core/FileArchives.h"
#include "core/PackedImage.h"
#include "core/ScriptImage.h"
#include "kit/Sjis.h"
#include "scene/SoundStreamFormat.h"

namespace {

const char kName[] = "pack";

// "scripts" selects the scrambled script family and "scripts-plain" the unscrambled one. On an
// unknown name, *family is left unset and false is returned.
bool ParseFamily(const std::string& text, ArchiveFamily* family) {
    if (text == "scripts")
        *family = ArchiveFamily::kScrambledScripts;
    else if (text == "scripts-plain")
        *family = ArchiveFamily::kScripts;
    else if (text == "pictures")
        *family = ArchiveFamily::kPictures;
    else if (text == "music")
        *family = ArchiveFamily::kMusic;
    else
        return false;
    return true;
}

// Whether a file is what the family's archive holds, as the game reads it: a compiled script, a
// packed picture that decodes, or a streamed music track whose data is all there.
bool IsEntryOfFamily(ArchiveFamily family, const std::vector<uint8_t>& bytes, std::string* problem) {
    // Each case decodes the file the way the game would, and the decoder's own message is kept
    // after a short prefix.
    switch (family) {
    case ArchiveFamily::kScripts:
    case ArchiveFamily::kScrambledScripts: {
        CompiledScript image;
        if (ReadScriptImage(bytes.data(), bytes.size(), &image, problem)) return true;
        *problem = "not a compiled script: " + *problem;
        return false;
    }
    case ArchiveFamily::kPictures: {
        PackedImagePixels picture;
        if (DecodePackedImageBytes(bytes.data(), bytes.size(), &picture, problem)) return true;
        *problem = "not a packed picture that decodes (\"qvtool image\" makes one of a PNG, JPEG or BMP): " +
                   *problem;
        return false;
    }
    case ArchiveFamily::kMusic: {
        WadyHeader header;
        if (!ParseWadyHeader(bytes.data(), bytes.size(), UINT64_MAX, &header, problem)) {
            *problem = "not a music track (\"qvtool wady\" makes one): " + *problem;
            return false;
        }
        // The sum is widened to 64 bits so a header claiming close to 4 GiB cannot wrap around. A
        // header of 1000 data bytes needs a file of at least 1000 + kWadyHeaderSize bytes.
        if (uint64_t{header.dataBytes} + kWadyHeaderSize <= bytes.size()) return true;
        *problem = "the music track is cut short: " + std::to_string(bytes.size()) + " bytes of the " +
                   std::to_string(uint64_t{header.dataBytes} + kWadyHeaderSize) + " its header gives";
        return false;
    }
    }
    // Reached only for a value outside the four families.
    return false;
}

int RunPack(const QvToolArgs& args) {
    ArchiveFamily family;
    const std::vector<std::string>& operands = args.operands;
    if (!ParseFamily(operands[0], &family))
        return QvToolUsageError(kName, "the family is scripts, scripts-plain, pictures or music");
    std::vector<ArchiveSourceEntry> entries;
    // Operands from the third on are the input files. With the minimum of two operands the list
    // may be empty.
    for (size_t i = 2; i < operands.size(); ++i) {
        ArchiveSourceEntry entry;
        if (!ReadToolInput(kName, operands[i], &entry.bytes)) return 1;
        // The entry name is the file name without folder or extension, in Shift-JIS. For example,
        // "art/TITLE.pic" gives "TITLE". Two inputs with the same stem are not told apart here.
        entry.name = Utf8ToSjis(std::filesystem::path(operands[i]).stem().string());
        std::string problem;
        // Every file is checked before anything is written, so the first bad input ends the run
        // with no archive written.
        if (!IsEntryOfFamily(family, entry.bytes, &problem))
            return QvToolFail(kName, operands[i] + ": " + problem);
        entries.push_back(std::move(entry));
    }
    std::string problem;
    // The archive file is written only after all entries are read and checked.
    if (!WriteArchiveFile(operands[1], family, entries, &problem)) return QvToolFail(kName, problem);
    return 0;
}

const QvToolCommand kCommand(kName, "scripts|scripts-plain|pictures|music OUTPUT FILE...",
                             "write an engine archive of one family; each entry is named by its file", {}, 2,
                             -1, RunPack);

} // namespace

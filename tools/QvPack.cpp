// qvtool pack: writes an engine archive of one family from files; each entry is named by its
// file's name without the extension.
#include <filesystem>

#include "QvTool.h"
#include "core/FileArchives.h"
#include "core/ScriptImage.h"
#include "kit/Sjis.h"

namespace {

const char kName[] = "pack";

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

int RunPack(const QvToolArgs& args) {
    ArchiveFamily family;
    const std::vector<std::string>& operands = args.operands;
    if (!ParseFamily(operands[0], &family))
        return QvToolUsageError(kName, "the family is scripts, scripts-plain, pictures or music");
    const bool scripts = family == ArchiveFamily::kScripts || family == ArchiveFamily::kScrambledScripts;
    std::vector<ArchiveSourceEntry> entries;
    for (size_t i = 2; i < operands.size(); ++i) {
        ArchiveSourceEntry entry;
        if (!ReadToolInput(kName, operands[i], &entry.bytes)) return 1;
        entry.name = Utf8ToSjis(std::filesystem::path(operands[i]).stem().string());
        CompiledScript image;
        std::string problem;
        if (scripts && !ReadScriptImage(entry.bytes.data(), entry.bytes.size(), &image, &problem))
            return QvToolFail(kName, operands[i] + ": not a compiled script: " + problem);
        entries.push_back(std::move(entry));
    }
    std::string problem;
    if (!WriteArchiveFile(operands[1], family, entries, &problem)) return QvToolFail(kName, problem);
    return 0;
}

const QvToolCommand kCommand(kName, "scripts|scripts-plain|pictures|music OUTPUT FILE...",
                             "write an engine archive of one family; each entry is named by its file", {}, 2, -1,
                             RunPack);

} // namespace

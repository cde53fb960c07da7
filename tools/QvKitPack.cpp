// qvtool kitpack: writes a kit-format archive of a folder and its subfolders, scrambled with
// the kit's archive key; a path under "X\" is then served from the archive "X.qvx".
#include <algorithm>
#include <filesystem>

#include "QvTool.h"
#include "kit/KitFileLayer.h"
#include "kit/KitFiles.h"
#include "kit/Sjis.h"
#include "kit/format/KitArchiveWriter.h"

namespace {

const char kName[] = "kitpack";

// 0 with every regular file below the folder; else 1, said on stderr.
int CollectFolder(const std::filesystem::path& folder, std::vector<KitArchiveSourceFile>* files) {
    // The walk uses the error_code overloads, so a folder that cannot be read stops the loop
    // instead of throwing. The error is reported after the loop.
    std::error_code ec;
    std::vector<std::filesystem::path> paths;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file()) paths.push_back(it->path());
    if (ec) return QvToolFail(kName, folder.string() + ": " + ec.message());
    // Paths are sorted so that the archive's entry order does not depend on the order the file
    // system lists them in.
    std::sort(paths.begin(), paths.end());
    for (const std::filesystem::path& path : paths) {
        std::vector<uint8_t> bytes;
        if (!ReadToolInput(kName, path.string(), &bytes)) return 1;
        std::string relative;
        // Each part of the path below the folder is converted to Shift-JIS and the parts are
        // joined with backslashes. For example, FOLDER/bg/sky.png becomes "bg\sky.png".
        for (const auto& part : std::filesystem::relative(path, folder))
            relative += (relative.empty() ? "" : "\\") + Utf8ToSjis(part.string());
        files->push_back({relative, std::move(bytes)});
    }
    return 0;
}

int RunKitPack(const QvToolArgs& args) {
    KitArchiveWriteOptions options;
    options.pack = !args.Has("--store");
    // Code page 65001 is UTF-8; the writer's default is used otherwise.
    if (args.Has("--utf8-names")) options.codePage = 65001;
    if (args.Has("--version")) {
        const std::string version = args.Value("--version");
        // Only one digit is accepted, so "10" fails on its length and "0" or "7" fail on the
        // range.
        if (version.size() != 1 || version[0] < '1' || version[0] > '6')
            return QvToolUsageError(kName, "the version is a number from 1 to 6");
        options.version = version[0] - '0';
    }
    const std::string& folder = args.operands[0];
    const std::string& output = args.operands[1];
    std::vector<KitArchiveSourceFile> files;
    std::vector<uint8_t> archive;
    std::string problem;
    // CollectFolder has already reported its failure on stderr, so this only returns the exit
    // status.
    if (CollectFolder(folder, &files) != 0) return 1;
    // The scrambling key comes from the kit's archive key settings; a failure comes back as text
    // in problem.
    if (!BuildKitArchive(files, ReadKitArchiveKeySettings(), options, &archive, &problem))
        return QvToolFail(kName, problem);
    if (!WriteFileAtomically(output, archive.data(), archive.size()))
        return QvToolFail(kName, "cannot write " + output);
    return 0;
}

const QvToolCommand kCommand(kName, "FOLDER OUT", "write a kit-format archive of a folder and its subfolders",
                             {{"--version", "1-6", "the archive format version"},
                              {"--store", nullptr, "store the files unpacked"},
                              {"--utf8-names", nullptr, "keep the file names in UTF-8 (else Shift-JIS)"}},
                             2, 2, RunKitPack);

} // namespace

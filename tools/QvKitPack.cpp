// qvtool kitpack: writes a kit-format archive of a folder and its subfolders, scrambled with
// the kit's archive key; a path under "X\" is then served from the archive "X.qvx".
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "QvTool.h"
#include "kit/format/KitArchiveWriter.h"
#include "kit/KitFileLayer.h"
#include "kit/KitFiles.h"
#include "kit/Sjis.h"

namespace {

const char kName[] = "kitpack";
const char kUsage[] = "usage: qvtool kitpack [--version 1-6] [--store] [--utf8-names] FOLDER OUT";

bool CollectFolder(const std::filesystem::path& folder, std::vector<KitArchiveSourceFile>* files,
                   std::string* problem) {
    std::error_code ec;
    std::vector<std::filesystem::path> paths;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file()) paths.push_back(it->path());
    if (ec) {
        *problem = "cannot list " + folder.string() + ": " + ec.message();
        return false;
    }
    std::sort(paths.begin(), paths.end());
    for (const std::filesystem::path& path : paths) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            *problem = "cannot read " + path.string();
            return false;
        }
        std::string relative;
        for (const auto& part : std::filesystem::relative(path, folder))
            relative += (relative.empty() ? "" : "\\") + Utf8ToSjis(part.string());
        files->push_back({relative, std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {})});
    }
    return true;
}

int RunKitPack(const QvToolArgs& args) {
    KitArchiveWriteOptions options;
    size_t at = 0;
    for (; at < args.size() && args[at].rfind("--", 0) == 0; ++at) {
        if (args[at] == "--store") {
            options.pack = false;
        } else if (args[at] == "--utf8-names") {
            options.codePage = 65001;
        } else if (args[at] == "--version" && at + 1 < args.size()) {
            options.version = std::atoi(args[++at].c_str());
        } else {
            return QvToolFail(kName, kUsage);
        }
    }
    if (args.size() != at + 2) return QvToolFail(kName, kUsage);
    std::vector<KitArchiveSourceFile> files;
    std::vector<uint8_t> archive;
    std::string problem;
    if (!CollectFolder(args[at], &files, &problem) ||
        !BuildKitArchive(files, ReadKitArchiveKeySettings(), options, &archive, &problem))
        return QvToolFail(kName, problem);
    if (!WriteFileAtomically(args[at + 1], archive.data(), archive.size()))
        return QvToolFail(kName, "cannot write " + args[at + 1]);
    return 0;
}

const QvToolCommand
    kCommand(kName, "[--version 1-6] [--store] [--utf8-names] FOLDER OUT   write a kit-format archive",
             RunKitPack);

} // namespace

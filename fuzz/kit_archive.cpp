// Kit-format archives from outside bytes, opened and read through the file layer as the kit
// reads them; and the unpacker and the search names on their own.
#include <filesystem>
#include <fstream>

#include "FuzzSupport.h"
#include "kit/KitArchiveReader.h"
#include "kit/KitFileLayer.h"
#include "kit/KitFiles.h"
#include "kit/format/KitArchiveFormat.h"

namespace {

// A data folder of its own for the run.
struct FuzzDataFolder {
    FuzzDataFolder() : scratch("kit_archive") {
        // libFuzzer keeps its corpus by relative paths: the working folder must stay.
        std::filesystem::path workingFolder = std::filesystem::current_path();
        SetDataFolder(scratch.Path());
        std::filesystem::current_path(workingFolder);
        StartArchiveLayer(ReadKitArchiveKeySettings());
        SetArchiveFileExtension("QVX");
    }
    const std::string& Path() const { return scratch.Path(); }
    FuzzScratchFolder scratch;
};

void ReadAround(const std::string& path) {
    DataFileHandle file = OpenDataFileHook(path);
    if (file == 0) return;
    uint8_t buffer[512];
    while (ReadDataFileHook(buffer, 3, sizeof buffer / 3, file) > 0) {
    }
    SeekDataFileHook(file, -7, SEEK_END);
    ReadDataFileHook(buffer, 1, sizeof buffer, file);
    SeekDataFileHook(file, 1, SEEK_SET);
    ReadDataFileHook(buffer, 1, 5, file);
    CloseDataFileHook(file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const FuzzDataFolder folder;
    std::ofstream(folder.Path() + "/a.qvx", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    StopArchiveLayer();
    for (const char* path : {"a\\a.txt", "a\\sub\\b.txt", "a\\SUB\\DEEPER\\C.TXT", "a\\x"})
        ReadAround(path);

    std::vector<uint8_t> out;
    if (size >= 4) UnpackArchiveBlock(data, size, (data[0] | data[1] << 8) & 0xFFFF, &out);
    ArchiveSearchName name;
    std::string text(reinterpret_cast<const char*>(data), size < 64 ? size : 64);
    for (uint32_t codePage : {932u, 936u, 1200u, 1201u, 32766u, 32767u, 65001u}) {
        std::string converted;
        ConvertToArchiveCodePage(text, codePage, &converted);
        MakeArchiveSearchName(text, codePage, &name);
    }
    return 0;
}

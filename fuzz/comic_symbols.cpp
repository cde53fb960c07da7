// Comic-symbol definitions from outside text: the lines become the section ":A" of "_object"
// in a small game's archive; the symbol is started, stepped with frames behind, clicked
// once and drawn for a bounded number of frames, then stopped. Definitions, byte code and
// drawing must stay inside their slots whatever the lines say.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "core/FileArchives.h"
#include "core/Global.h"
#include "core/PackedImage.h"
#include "core/ScriptImage.h"
#include "kit/KitArchiveReader.h"
#include "kit/KitFiles.h"
#include "kit/KitHeadless.h"
#include "kit/KitWindow.h"
#include "scene/Manpu.h"
#include "script/DefinitionList.h"

namespace {

// Enough for a symbol's first steps, a click and what follows it.
constexpr int kFramesPerInput = 12;
// One click: it runs a symbol on for up to 1000 steps, to its end but not into its chain.
constexpr int kClickFrame = 6;

// A 4 x 4 picture "P" and a 16 x 8 sheet "S" that the lines may name.
std::vector<uint8_t> Picture(int width, int height) {
    std::vector<uint8_t> bgra(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < bgra.size(); ++i)
        bgra[i] = static_cast<uint8_t>(i * 37);
    return EncodePackedImage(bgra.data(), width, height, kPackedImageRunLength | kPackedImageDelta);
}

struct FuzzSymbols {
    FuzzSymbols() : scratch("comic_symbols") {
        SilenceScriptReporter();
        std::string problem;
        if (!WriteArchiveFile(scratch.Path() + "/qv_gra.qvx", ArchiveFamily::kPictures,
                              {{"P", Picture(4, 4)}, {"S", Picture(16, 8)}}, &problem))
            abort();
        // libFuzzer keeps its corpus by relative paths: the working folder must stay.
        const std::filesystem::path workingFolder = std::filesystem::current_path();
        SetDataFolder(scratch.Path());
        std::filesystem::current_path(workingFolder);
        SelectKitBackend(KitBackendKind::Headless);
        gScreenSize = {64, 48};
        SetScreenResolution(64, 48, 32, 60);
        if (InitializeKit() != 0) abort();
    }
    ~FuzzSymbols() {
        ShutdownKit();
        StopArchiveLayer();
    }
    FuzzScratchFolder scratch;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzSymbols game;
    DefinitionListBuilder builder;
    builder.AddLine("#RULE_ETC");
    builder.AddLine(":A");
    std::string line;
    for (size_t i = 0; i <= size; ++i) {
        if (i < size && data[i] != '\n') {
            line.push_back(static_cast<char>(data[i]));
            continue;
        }
        builder.AddLine(line);
        line.clear();
    }
    std::vector<uint8_t> image;
    std::string problem;
    if (!WriteScriptImage(MakeDefinitionListImage(builder.Strings()), &image, &problem)) return 0;
    std::vector<uint8_t> archive;
    if (!BuildArchiveBytes(ArchiveFamily::kScripts, {{"_object", image}}, &archive, &problem)) abort();
    // Written over in place: a file renamed into the data folder changes the folder, whose
    // names the engine then reads again at every look-up, as it would for a player whose game
    // folder changed. An input needs no durable write either.
    std::ofstream(game.scratch.Path() + "/qv_scr.qvx", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
    OpenArchives();

    gManpuWaitMode = kNoManpuWait;
    StartManpu("A", static_cast<int>(size % kManpuSlotCount), static_cast<int>(size % 2));
    for (int frame = 0; frame < kFramesPerInput; ++frame) {
        gFramesBehind = frame % 3;
        StepManpu();
        if (gManpuWaitMode == kManpuWaitForClick && frame == kClickFrame) FinishManpuOnClick();
        DrawManpu(0);
        DrawManpu(1);
    }
    StopManpu(-1);
    ResetAllManpuSlots();
    gFramesBehind = 0;
    return 0;
}

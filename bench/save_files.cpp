// One slot save (with the system save that each one rewrites) and one slot load of a game with
// 160 x 120 thumbnails, beside writing (with the same fsync) and reading the slot's bytes with
// plain write and read. Run: build with -DTOLV_BENCH=ON in Release, then
// build/bench_save_files.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "RatioReport.h"
#include "core/Global.h"
#include "core/ScriptVariables.h"
#include "kit/KitFiles.h"
#include "kit/KitHeadless.h"
#include "kit/KitWindow.h"
#include "screens/Save.h"
#include "screens/SaveInternal.h"

namespace {

// The constructor selects the headless backend, sets the screen, starts the kit, sets the save
// folder and game configuration, saves slot 1 once, then reads that slot's bytes back for the
// plain write and read benchmarks.
struct SaveFolder {
    SaveFolder() {
        // mkdtemp fills in the pattern in place; path copies the result.
        char pattern[] = "/tmp/tolv-bench-save-XXXXXX";
        path = mkdtemp(pattern);
        // The backend is selected and the resolution set before InitializeKit runs.
        SelectKitBackend(KitBackendKind::Headless);
        gScreenSize = {1280, 720};
        SetScreenResolution(1280, 720, 32, 60);
        InitializeKit();
        gSaveDir = path;
        gRegistryVendor = "TolvBench";
        gRegistrySection = "Saves";
        // The 160 x 120 thumbnail size sets ThumbnailByteCount and so the slot file's size.
        gGameConfig[kCfgThumbnailWidth] = 160;
        gGameConfig[kCfgThumbnailHeight] = 120;
        gGameConfig[kCfgSlotColumns] = 2;
        gGameConfig[kCfgSlotRows] = 5;
        gVarS[PlayState] = kPlaying;
        gGameMode = kAdventureMode;
        SaveGame(1);
        std::string problem;
        // It reads exactly the fixed part plus the thumbnail bytes, the amount PlainWrite and
        // PlainRead move.
        ReadRegularFile(SlotSavePath(1), size_t(kSlotFixedSize + ThumbnailByteCount()), {}, &bytes, &problem);
    }
    // The kit is shut down before its save folder is deleted.
    ~SaveFolder() {
        ShutdownKit();
        std::filesystem::remove_all(path);
    }
    std::string path;
    std::vector<uint8_t> bytes;
};

// Built once on the first call and shared by every benchmark in the run.
SaveFolder& Folder() {
    static SaveFolder folder;
    return folder;
}

void SaveSlotFile(benchmark::State& state) {
    Folder();
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveGame(1));
}
BENCHMARK(SaveSlotFile)->Name("SaveSlot/vs_PlainWrite")->Unit(benchmark::kMicrosecond);

void LoadSlotFile(benchmark::State& state) {
    Folder();
    // LoadGame's results are summed, and any nonzero total marks the benchmark as failed once
    // timing ends.
    int refused = 0;
    for (auto _ : state)
        refused += LoadGame(1);
    if (refused != 0) state.SkipWithError((SlotSavePath(1) + " did not load").c_str());
}
BENCHMARK(LoadSlotFile)->Name("LoadSlot/vs_PlainRead")->Unit(benchmark::kMicrosecond);

void PlainWrite(benchmark::State& state) {
    SaveFolder& folder = Folder();
    // A separate file is used, so slot 1 stays as SaveGame wrote it for the load benchmarks.
    std::string path = folder.path + "/plain.sav";
    for (auto _ : state) {
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        benchmark::DoNotOptimize(write(fd, folder.bytes.data(), folder.bytes.size()));
        // The fsync matches the sync that the save path does, so the two times are comparable.
        fsync(fd);
        close(fd);
    }
}
BENCHMARK(PlainWrite)->Unit(benchmark::kMicrosecond);

void PlainRead(benchmark::State& state) {
    SaveFolder& folder = Folder();
    // Reads the slot file that SaveGame wrote, into a buffer of the same size.
    std::string path = SlotSavePath(1);
    std::vector<uint8_t> bytes(folder.bytes.size());
    for (auto _ : state) {
        int fd = open(path.c_str(), O_RDONLY);
        benchmark::DoNotOptimize(read(fd, bytes.data(), bytes.size()));
        close(fd);
    }
}
BENCHMARK(PlainRead)->Unit(benchmark::kMicrosecond);

} // namespace

// main goes through RunBenchmarksWithRatios rather than the benchmark library's own main.
int main(int argc, char** argv) {
    return RunBenchmarksWithRatios(argc, argv);
}

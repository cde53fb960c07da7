// The moments a player waits on, in the sample game played headless in this process: each
// system screen opened the first time (its pictures not yet decoded) and again, one wheel step
// of a backlog of 300 pages, the first frame of a fade with five sprites on screen, a quick
// save and a quick load, each with the frame it shows. Every time is a multiple of a memcpy of
// one 1280 x 720 frame; a first opening is also set beside libpng decoding the screen's
// pictures alone, and the last table gives what it costs beyond that decode.
//
// Run: build with -DTOLV_BENCH=ON in Release, then build/bench_waits [DATA_FOLDER] (the
// sample's data folder by default; it is copied to a temporary folder first).
#include <malloc.h>
#include <png.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "RatioReport.h"
#include "app/Input.h"
#include "app/Main.h"
#include "core/AppServices.h"
#include "core/FileArchives.h"
#include "core/Global.h"
#include "core/ScriptVariables.h"
#include "kit/KitFileLayer.h"
#include "kit/KitHeadless.h"
#include "kit/KitWindow.h"
#include "scene/Graph.h"
#include "scene/GraphCache.h"
#include "scene/GraphSprite.h"
#include "scene/GraphTransition.h"
#include "scene/Makescr.h"
#include "scene/Text.h"
#include "screens/Config.h"
#include "screens/Log.h"
#include "screens/Save.h"
#include "screens/SaveScreenState.h"
#include "screens/Seltree.h"
#include "screens/View.h"

namespace {

namespace fs = std::filesystem;

// The pump at which the story shows its first page with the window up.
constexpr int kPumpOfFirstPage = 120;

// The pictures each screen decodes when it opens, as the sample names them.
const std::vector<std::string> kSaveLoadPictures = {"SYS_LD1", "SYS_LD2", "SYS_LD_ON",
                                                    "SYS_SV3", "SYS_SV4", "SYS_SV_LATEST"};
const std::vector<std::string> kConfigPictures = {"SYS_CFG1", "SYS_CFG2", "SYS_CFG4", "SYS_CFG3"};
const std::vector<std::string> kGalleryPictures = {"GAL_PAGE", "GAL_PAGE_ON", "GAL_LOCK", "TH_SHORE",
                                                   "TH_LAMP"};
const std::vector<std::string> kFlowchartPictures = {
    "CP01", "CP01_ONM", "CP01_MASK", "ST_EXIT",   "ST_EXIT_ONM", "PG_L",     "PG_L_ONM",
    "PG_R", "PG_R_ONM", "PG_P1",     "PG_P1_ONM", "PG_P2",       "PG_P2_ONM"};

// A copy of the game's data folder as the working folder, with homes of its own for the
// settings, the saves, the glyph cache and the logs.
struct SampleCopy {
    explicit SampleCopy(const fs::path& data) {
        std::string pattern = (fs::temp_directory_path() / "tolv-bench-waits-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        root = pattern;
        for (const char* folder : {"work", "config/tolv", "runtime", "data", "cache", "state"})
            fs::create_directories(root / folder);
        fs::copy(data, root / "work" / data.filename(), fs::copy_options::recursive);
        fs::current_path(root / "work");
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
        setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
        // The opening movie is no moment of waiting here.
        std::ofstream(root / "config" / "tolv" / "Vantorel.ini") << "[tolv sample]\nMOVIE_TYPE=1\n";
    }
    ~SampleCopy() {
        if (root.empty()) return;
        fs::current_path(root.parent_path());
        fs::remove_all(root);
    }
    fs::path root;
};

// The PNG bytes of a picture in the game's PNG stores; empty when none has it.
std::vector<uint8_t> PngBytes(const std::string& name) {
    std::vector<uint8_t> bytes;
    for (int i = kKitArchiveCount - 1; i >= 0; --i)
        if (gPngArchivePresent[i] == 1 && ReadKitFile(gPngFolders[i] + name + ".png", bytes)) return bytes;
    return {};
}

// The floor of a first opening: libpng's own decode of the same pictures to B, G, R, A.
void DecodeWithLibpng(benchmark::State& state, const std::vector<std::string>& names) {
    std::vector<std::vector<uint8_t>> files;
    for (const std::string& name : names)
        if (std::vector<uint8_t> bytes = PngBytes(name); !bytes.empty()) files.push_back(std::move(bytes));
    if (files.size() != names.size()) state.SkipWithError("a picture of the screen is missing");
    std::vector<uint8_t> pixels;
    for (auto _ : state) {
        for (const std::vector<uint8_t>& file : files) {
            png_image image{};
            image.version = PNG_IMAGE_VERSION;
            png_image_begin_read_from_memory(&image, file.data(), file.size());
            image.format = PNG_FORMAT_BGRA;
            pixels.resize(PNG_IMAGE_SIZE(image));
            png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
            benchmark::DoNotOptimize(pixels.data());
        }
    }
}

// One opening and its first frame; the closing is not timed. first: the screen's pictures are
// thrown out of the picture cache before each opening.
void OpenScreen(benchmark::State& state, bool first, const std::function<void()>& open,
                const std::function<void()>& close) {
    for (auto _ : state) {
        if (first) {
            state.PauseTiming();
            LoadCachedPicture("", nullptr, nullptr);
            state.ResumeTiming();
        }
        open();
        RenderFrame();
        state.PauseTiming();
        close();
        CancelTransition();
        RenderFrame();
        state.ResumeTiming();
    }
}

void OpenSaveLoad(benchmark::State& state, bool first) {
    OpenScreen(
        state, first, [] { OpenSaveLoadScreen(kLoadMode, 0); }, CloseSaveLoadScreen);
}
void OpenConfig(benchmark::State& state, bool first) {
    OpenScreen(
        state, first, [] { OpenConfigScreen(0); }, [] { CloseConfigScreen(1); });
}
void OpenBacklogScreen(benchmark::State& state, bool first) {
    OpenScreen(state, first, OpenBacklog, CloseBacklog);
}
void OpenGallery(benchmark::State& state, bool first) {
    OpenScreen(
        state, first, [] { OpenViewer(1); }, CloseViewer);
}
void OpenChart(benchmark::State& state, bool first) {
    OpenScreen(
        state, first, [] { OpenFlowchart("TRY"); }, CloseFlowchart);
}

void FillBacklog() {
    ClearBacklog();
    for (int page = 0; page < kBacklogCapacity; ++page) {
        BacklogEntry entry;
        entry.text = "Page " + std::to_string(page) +
                     ": the lamp burns low and the stairs creak.\nA second line of it.";
        entry.scene = "BG_LAMP";
        entry.voices = page % 3 == 0 ? "MIO,V_MIO01" : "";
        AppendBacklogEntry(entry);
    }
}

// One notch of the wheel in a backlog of 300 pages, away from and back towards the player in
// turn, and the frame it shows.
void BacklogWheelStep(benchmark::State& state) {
    FillBacklog();
    OpenBacklog();
    RenderFrame();
    int direction = 1;
    for (auto _ : state) {
        gWheelDelta = direction;
        HandleBacklogWheel();
        RenderFrame();
        direction = -direction;
    }
    gWheelDelta = 0;
    CloseBacklog();
    ClearBacklog();
}

// A click that changes the background under five sprites with a cross-fade: the capture of
// the old scene and the first frame of the fade.
void FadeFirstFrame(benchmark::State& state) {
    const char* const kSprites[] = {"CHR_HARU_BODY", "CHR_MIO_BODY", "CHR_HARU_BODY", "CHR_MIO_BODY",
                                    "CHR_HARU_BODY"};
    for (int slot = 0; slot < 5; ++slot)
        PlaceSprite(slot, kSprites[slot], 160 + slot * 240, 720);
    const char* const kBackgrounds[] = {"BG_LAMP", "BG_LAMP_LIT"};
    LoadBackground(kBackgrounds[0], -1);
    RenderFrame();
    int shown = 0;
    for (auto _ : state) {
        shown ^= 1;
        LoadBackground(kBackgrounds[shown], 2);
        RenderFrame();
        state.PauseTiming();
        CancelTransition();
        RenderFrame();
        state.ResumeTiming();
    }
    ClearSprite(-1);
}

void QuickSaveGame(benchmark::State& state) {
    for (auto _ : state) {
        if (QuickSave() != 0) state.SkipWithError("the quick save failed");
        RenderFrame();
    }
}

void QuickLoadGame(benchmark::State& state) {
    for (auto _ : state) {
        QuickLoad();
        RenderFrame();
    }
}

// After the usual tables, what a first opening costs beyond its decode, in memcpys.
class WaitsReporter : public RatioReporter {
  public:
    void Finalize() override {
        RatioReporter::Finalize();
        std::printf("\n%-44s %10s  %s\n", "benchmark", "beyond", "(time - baseline) / CopyFrame");
        for (const std::string& name : order_) {
            const size_t slash = name.find("/vs_");
            if (slash == std::string::npos) continue;
            const std::string own = name.substr(0, name.find('/'));
            const std::string baseline = BaselineOf(name, slash);
            if (times_.count(baseline) == 0 || times_.count("CopyFrame") == 0) continue;
            std::printf("%-44s %10.3f\n", own.c_str(),
                        (times_[own] - times_[baseline]) / times_["CopyFrame"]);
        }
    }
};

void RegisterBenchmarks() {
    struct Screen {
        const char* name;
        void (*open)(benchmark::State&, bool);
        const std::vector<std::string>* pictures;
    };
    // The gallery and the flowchart come last: they change the game mode they return from.
    const Screen screens[] = {{"SaveLoad", OpenSaveLoad, &kSaveLoadPictures},
                              {"Config", OpenConfig, &kConfigPictures},
                              {"Backlog", OpenBacklogScreen, nullptr},
                              {"Gallery", OpenGallery, &kGalleryPictures},
                              {"Flowchart", OpenChart, &kFlowchartPictures}};
    // The ratios are of real time, what a player waits; the CPU column counts every thread, as
    // a first opening decodes on workers.
    const auto time = [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
    };
    time(benchmark::RegisterBenchmark("BacklogWheelStep", BacklogWheelStep));
    time(benchmark::RegisterBenchmark("FadeFirstFrame", FadeFirstFrame));
    time(benchmark::RegisterBenchmark("QuickSave", QuickSaveGame));
    time(benchmark::RegisterBenchmark("QuickLoad", QuickLoadGame));
    for (const Screen& s : screens) {
        const std::string name = s.name;
        if (s.pictures) {
            time(benchmark::RegisterBenchmark(("Decode" + name).c_str(), DecodeWithLibpng, *s.pictures));
            time(benchmark::RegisterBenchmark(("FirstOpen" + name + "/vs_Decode" + name).c_str(), s.open,
                                              true));
        } else {
            time(benchmark::RegisterBenchmark(("FirstOpen" + name).c_str(), s.open, true));
        }
        time(benchmark::RegisterBenchmark(("SecondOpen" + name).c_str(), s.open, false));
    }
}

void RunBenchmarksOnce(int pump) {
    if (pump != kPumpOfFirstPage) return;
    RegisterBenchmarks();
    WaitsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    HeadlessCloseWindow();
}

} // namespace

int main(int argc, char** argv) {
    // As the program does, so that freed pictures go back to the system as they do in play.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    benchmark::Initialize(&argc, argv);
    const fs::path data = argc > 1 ? fs::path(argv[1]) : fs::path(TOLV_BINARY_DIR) / "sample" / "ソルヴェナA";
    if (!fs::exists(data)) {
        std::fprintf(stderr, "tolv: no game data in %s\n", data.c_str());
        return 1;
    }
    SampleCopy copy(data);
    SelectKitBackend(KitBackendKind::Headless);
    HeadlessKeepShownFrames(false);
    HeadlessSetPumpHook(RunBenchmarksOnce);
    RunProcess();
    benchmark::Shutdown();
    return 0;
}

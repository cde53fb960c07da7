// The moments a player waits on, in the sample game played headless: each system screen
// opened the first time (its pictures not yet decoded) and again, one wheel step of a backlog
// of 300 pages, the first frame of a fade with five sprites on screen, a quick save and a quick
// load, each with the frame it shows. Every time is a multiple of a memcpy of one 1280 x 720
// frame; a first opening is also set beside libpng decoding the screen's pictures alone, and a
// table gives what it costs beyond that decode.
// Repeated in one process, a moment finds the picture cache and the pixel pool holding all it
// needs; in play it is met once, minutes after anything like it. So each moment is also timed
// the first time in a run: in a process of its own (this program, started again for the one
// moment), after what it needs was made and the game then idled for a few seconds of frames.
//
// Run: build with -DTOLV_BENCH=ON in Release, then build/bench_waits [DATA_FOLDER] (the
// sample's data folder by default; it is copied to a temporary folder first).
#include <malloc.h>
#include <png.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <string_view>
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
#include "kit/KitInput.h"
#include "kit/KitWindow.h"
#include "scene/Graph.h"
#include "scene/GraphCache.h"
#include "scene/GraphSprite.h"
#include "scene/GraphTransition.h"
#include "scene/Makescr.h"
#include "scene/Text.h"
#include "scene/TextAtlas.h"
#include "screens/Config.h"
#include "screens/Log.h"
#include "screens/Save.h"
#include "screens/SaveScreenState.h"
#include "screens/Seltree.h"
#include "screens/View.h"

namespace {

namespace fs = std::filesystem;

// The sample starts on its title: the pumps at which its first choice is clicked and Enter on
// the empty name field begins the story, as a player does, and the pump at which the story
// shows its first page whole with the window up.
constexpr int kPumpOfTitleChoice = 30;
constexpr int kPumpOfNameEnter = 50;
constexpr int kPumpOfFirstPage = 170;
// A first-time moment comes this many pumps after what it needs was made: longer than the
// pixel pool keeps a block nobody asks for.
constexpr int kPumpsBeforeFirstTime = 150;
// How a process started for one first-time moment is told which, and how it reports its time.
constexpr std::string_view kMomentOption = "--tolv-moment=";
constexpr std::string_view kMomentReport = "tolv-moment-us ";
// Where a process started for one moment finds the glyph cache.
constexpr const char* kParentCacheVariable = "TOLV_WAITS_GLYPH_CACHE";
// Each first-time moment is timed in this many processes of its own.
constexpr int kFirstTimeRuns = 5;

// The pictures each screen decodes when it opens, as the sample names them.
const std::vector<std::string> kSaveLoadPictures = {"SYS_LD1", "SYS_LD2", "SYS_LD_ON",
                                                    "SYS_SV3", "SYS_SV4", "SYS_SV_LATEST"};
const std::vector<std::string> kConfigPictures = {"SYS_CFG1", "SYS_CFG2", "SYS_CFG4", "SYS_CFG3"};
const std::vector<std::string> kGalleryPictures = {"GAL_PAGE", "GAL_PAGE_ON", "GAL_LOCK", "TH_SHORE",
                                                   "TH_LAMP"};
const std::vector<std::string> kFadePictures = {"BG_LAMP_LIT"};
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
        // A process started for one moment reads the glyph cache its parent wrote, as a player's
        // second run does.
        const char* parentCache = std::getenv(kParentCacheVariable);
        setenv("XDG_CACHE_HOME", parentCache ? parentCache : (root / "cache").c_str(), 1);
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
    std::string missing;
    for (const std::string& name : names) {
        if (std::vector<uint8_t> bytes = PngBytes(name); !bytes.empty())
            files.push_back(std::move(bytes));
        else
            missing += " " + name;
    }
    if (!missing.empty()) state.SkipWithError(("no PNG picture of" + missing).c_str());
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

const char* const kBackgrounds[] = {"BG_LAMP", "BG_LAMP_LIT"};

void PlaceFiveSpritesOverLamp() {
    const char* const kSprites[] = {"CHR_HARU_BODY", "CHR_MIO_BODY", "CHR_HARU_BODY", "CHR_MIO_BODY",
                                    "CHR_HARU_BODY"};
    for (int slot = 0; slot < 5; ++slot)
        PlaceSprite(slot, kSprites[slot], 160 + slot * 240, 720);
    LoadBackground(kBackgrounds[0], -1);
    RenderFrame();
}

// A click that changes the background under five sprites with a cross-fade: the capture of
// the old scene and the first frame of the fade.
void FadeFirstFrame(benchmark::State& state) {
    PlaceFiveSpritesOverLamp();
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
    ClearSprite(kEverySpriteSlot);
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

// A moment met the first time in a run: what it needs made beforehand (nothing for a screen's
// first opening), and the moment itself with the frame it shows.
struct FirstTimeMoment {
    const char* name;
    void (*before)();
    void (*moment)();
    const std::vector<std::string>* pictures;
};

void OpenLoadScreenFrame() {
    OpenSaveLoadScreen(kLoadMode, 0);
    RenderFrame();
}
void OpenAndCloseLoadScreen() {
    OpenLoadScreenFrame();
    CloseSaveLoadScreen();
    CancelTransition();
    RenderFrame();
}

const FirstTimeMoment kFirstTimeMoments[] = {
    {"SaveLoad", nullptr, OpenLoadScreenFrame, &kSaveLoadPictures},
    {"SaveLoadAgain", OpenAndCloseLoadScreen, OpenLoadScreenFrame, nullptr},
    {"Config", nullptr,
     [] {
         OpenConfigScreen(0);
         RenderFrame();
     },
     &kConfigPictures},
    {"Backlog", FillBacklog,
     [] {
         OpenBacklog();
         RenderFrame();
     },
     nullptr},
    {"Gallery", nullptr,
     [] {
         OpenViewer(1);
         RenderFrame();
     },
     &kGalleryPictures},
    {"Flowchart", nullptr,
     [] {
         OpenFlowchart("TRY");
         RenderFrame();
     },
     &kFlowchartPictures},
    {"Fade", PlaceFiveSpritesOverLamp,
     [] {
         LoadBackground(kBackgrounds[1], 2);
         RenderFrame();
     },
     &kFadePictures},
    {"QuickSave", nullptr,
     [] {
         QuickSave();
         RenderFrame();
     },
     nullptr},
    {"QuickLoad", [] { QuickSave(); },
     [] {
         QuickLoad();
         RenderFrame();
     },
     nullptr},
};

std::string gOwnProgram;
std::string gDataArgument;

// Each iteration starts this program again for the one moment and takes the time it reports.
void TimeFirstTime(benchmark::State& state, const char* name) {
    const std::string command = "'" + gOwnProgram + "' " + std::string(kMomentOption) + name +
                                (gDataArgument.empty() ? "" : " '" + gDataArgument + "'");
    double cpuMicroseconds = 0;
    for (auto _ : state) {
        FILE* child = popen(command.c_str(), "r");
        double microseconds = -1;
        char line[256];
        while (child && std::fgets(line, sizeof line, child))
            if (std::string_view(line).starts_with(kMomentReport))
                std::sscanf(line + kMomentReport.size(), "%lf %lf", &microseconds, &cpuMicroseconds);
        if (!child || pclose(child) != 0 || microseconds < 0) {
            state.SkipWithError((std::string("the process for the moment ") + name + " failed").c_str());
            break;
        }
        state.SetIterationTime(microseconds / 1e6);
    }
    // The game's thread alone: a first opening decodes its pictures on workers as well.
    state.counters["main_thread_cpu_us"] = cpuMicroseconds;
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
    for (const FirstTimeMoment& m : kFirstTimeMoments) {
        std::string name = std::string("FirstTime") + m.name;
        if (m.pictures) {
            const std::string decode = std::string("DecodeFor") + m.name;
            time(benchmark::RegisterBenchmark(decode.c_str(), DecodeWithLibpng, *m.pictures));
            name += "/vs_" + decode;
        }
        benchmark::RegisterBenchmark(name.c_str(), TimeFirstTime, m.name)
            ->Unit(benchmark::kMicrosecond)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(kFirstTimeRuns)
            ->ReportAggregatesOnly(true);
    }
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

void BeginTheStory(int pump) {
    if (pump == kPumpOfTitleChoice) HeadlessMoveMouse(640, 290);
    if (pump == kPumpOfTitleChoice || pump == kPumpOfTitleChoice + 1)
        HeadlessSetMouseButton(0, pump == kPumpOfTitleChoice);
    if (pump == kPumpOfNameEnter || pump == kPumpOfNameEnter + 1)
        HeadlessSetKey(KEY_RETURN, pump == kPumpOfNameEnter);
}

void RunBenchmarksOnce(int pump) {
    BeginTheStory(pump);
    if (pump != kPumpOfFirstPage) return;
    CompleteFontAtlas();
    setenv(kParentCacheVariable, std::getenv("XDG_CACHE_HOME"), 1);
    RegisterBenchmarks();
    WaitsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    HeadlessCloseWindow();
}

double ThreadCpuMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// In a process started for one first-time moment: what it needs at the first page, then the
// moment when the game has idled past the pool's keeping, its time on stdout.
const FirstTimeMoment* gMoment = nullptr;

void RunMomentOnce(int pump) {
    BeginTheStory(pump);
    const int at = gMoment->before ? kPumpOfFirstPage + kPumpsBeforeFirstTime : kPumpOfFirstPage;
    if (pump == kPumpOfFirstPage && gMoment->before) gMoment->before();
    if (pump != at) return;
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuMicroseconds();
    gMoment->moment();
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    std::printf("%s%.1f %.1f\n", kMomentReport.data(), took.count(), ThreadCpuMicroseconds() - cpuStart);
    std::fflush(stdout);
    HeadlessCloseWindow();
}

const FirstTimeMoment* MomentNamed(std::string_view name) {
    for (const FirstTimeMoment& m : kFirstTimeMoments)
        if (name == m.name) return &m;
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    // As the program does, so that freed pictures go back to the system as they do in play.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    if (argc > 1 && std::string_view(argv[1]).starts_with(kMomentOption)) {
        gMoment = MomentNamed(std::string_view(argv[1]).substr(kMomentOption.size()));
        if (!gMoment) {
            std::fprintf(stderr, "tolv: no moment %s\n", argv[1]);
            return 1;
        }
        --argc;
        ++argv;
    } else {
        benchmark::Initialize(&argc, argv);
    }
    const fs::path data = argc > 1 ? fs::path(argv[1]) : fs::path(TOLV_BINARY_DIR) / "sample" / "ソルヴェナA";
    if (!fs::exists(data)) {
        std::fprintf(stderr, "tolv: no game data in %s\n", data.c_str());
        return 1;
    }
    char own[4096];
    const ssize_t length = readlink("/proc/self/exe", own, sizeof own - 1);
    gOwnProgram.assign(own, length > 0 ? static_cast<size_t>(length) : 0);
    if (argc > 1) gDataArgument = fs::absolute(data).string();
    SampleCopy copy(data);
    SelectKitBackend(KitBackendKind::Headless);
    HeadlessKeepShownFrames(false);
    HeadlessSetPumpHook(gMoment ? RunMomentOnce : RunBenchmarksOnce);
    RunProcess();
    if (!gMoment) benchmark::Shutdown();
    return 0;
}

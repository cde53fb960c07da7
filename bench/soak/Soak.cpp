// The soak run: plays a game headless for a given number of minutes with seeded random input
// (moves, clicks, the wheel, keys, dropped scripts, the window menu) and prints the memory the
// process holds at the start and at the end of every minute, the most it held within each
// minute, and the slowest frames with what the game was doing in them. A game that ends (the
// exit item, a replay's quit) is started again until the time is up.
//
//   tolv_soak DATA_FOLDER [MINUTES] [SEED] [FRAME_LIMIT_MS] [REPLAY]
//
// DATA_FOLDER is the game's data folder ("ソルヴェナA"); it is copied into a temporary folder
// first, so nothing the run writes (saves, settings, caches) touches it. REPLAY, a replay file
// such as the sample's story (sample/story.replay), is played by the first start instead of
// random input, so the run passes through every scene of the story once.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/Main.h"
#include "app/Replay.h"
#include "core/Global.h"
#include "kit/KitHeadless.h"
#include "kit/KitWindow.h"
#include "kit/Sjis.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The sample game's logical screen and the menu strip above it, in window pixels.
constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 740;
constexpr int kMenuStripHeight = 20;
constexpr int kSlowFramesListed = 20;
// The start-up (glyph atlas, archives) runs before these pumps of each start; it is no frame.
constexpr int kPumpsBeforeTiming = 2;
// The memory at the start is taken once the first scene is up, one virtual second in.
constexpr int kPumpOfStartMemory = 60;

// What the game was doing when a frame started: its modes and where its main script was.
struct FrameContext {
    int gameMode = 0;
    int overlayMode = 0;
    std::string script;
    int line = 0;
    int position = 0;
};

struct SlowFrame {
    long frame;
    double milliseconds;
    // The process's CPU time in the frame: on a shared machine the wall time above also holds
    // the time other programs had the core.
    double cpuMilliseconds;
    FrameContext context;
};

struct SoakRun {
    Clock::time_point start;
    Clock::time_point end;
    double frameLimitMs = 0;
    std::mt19937 random;
    std::vector<std::string> scriptNames;

    long frames = 0;
    long slowFrames = 0;
    // The slowest frames, slowest first.
    std::vector<SlowFrame> slowest;
    FrameContext frameContext;
    Clock::time_point lastPump;
    double lastPumpCpuMs = 0;
    int pumpsThisStart = 0;
    std::vector<ReplayAction> replay;
    bool playingReplay = false;
    bool leftHeld = false;
    bool rightHeld = false;
    int heldKey = -1;

    long rssStartKb = -1;
    // At the end of each whole minute, then at the end.
    std::vector<long> rssByMinuteKb;
    // The most held at any moment of each whole minute: what a minute's end misses, a screen
    // opened and closed within it, shows here.
    std::vector<long> peakByMinuteKb;
    // The starts of the game within each whole minute: a game that ends at once and starts
    // again many times a second shows here.
    std::vector<int> startsByMinute;
    long rssEndKb = -1;
    int starts = 0;
};

SoakRun gRun;

double ProcessCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

long ResidentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The most resident since the last call: the kernel's high-water mark, reset for the next.
long PeakResidentKilobytesSinceLastCall() {
    std::ifstream status("/proc/self/status");
    std::string line;
    long kb = -1;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) kb = std::atol(line.c_str() + 6);
    std::ofstream("/proc/self/clear_refs") << "5";
    return kb;
}

int Below(int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(gRun.random);
}

// The input of one frame: mostly nothing, as a player mostly reads.
void PlayRandomInput() {
    if (gRun.leftHeld) {
        HeadlessSetMouseButton(0, false);
        gRun.leftHeld = false;
    }
    if (gRun.rightHeld) {
        HeadlessSetMouseButton(1, false);
        gRun.rightHeld = false;
    }
    if (gRun.heldKey >= 0) {
        HeadlessSetKey(gRun.heldKey, false);
        gRun.heldKey = -1;
    }
    static const int kKeys[] = {1, 28, 29, 57, 200, 208, 201, 209};
    const int roll = Below(1000);
    if (roll < 100) {
        HeadlessMoveMouse(Below(kWindowWidth), Below(kWindowHeight));
    } else if (roll < 160) {
        HeadlessMoveMouse(Below(kWindowWidth), Below(kWindowHeight));
        HeadlessSetMouseButton(0, true);
        gRun.leftHeld = true;
    } else if (roll < 170) {
        HeadlessMoveMouse(Below(kWindowWidth), Below(kMenuStripHeight));
        HeadlessSetMouseButton(0, true);
        gRun.leftHeld = true;
    } else if (roll < 180) {
        HeadlessSetMouseButton(1, true);
        gRun.rightHeld = true;
    } else if (roll < 200) {
        HeadlessWheel(Below(7) - 3);
    } else if (roll < 230) {
        gRun.heldKey = kKeys[Below(static_cast<int>(std::size(kKeys)))];
        HeadlessSetKey(gRun.heldKey, true);
    } else if (roll < 232 && !gRun.scriptNames.empty()) {
        HeadlessDropFile(
            gRun.scriptNames[static_cast<size_t>(Below(static_cast<int>(gRun.scriptNames.size())))]);
    }
}

FrameContext CurrentContext() {
    const ScriptSlot& main = gScriptSlots[0];
    return {gGameMode, gOverlayMode, main.name, main.line, main.pos};
}

// Keeps the frame among the slowest when it is one of them.
void NoteSlowFrame(const SlowFrame& frame) {
    auto slower = [](const SlowFrame& a, const SlowFrame& b) { return a.milliseconds > b.milliseconds; };
    auto at = std::upper_bound(gRun.slowest.begin(), gRun.slowest.end(), frame, slower);
    if (at - gRun.slowest.begin() >= kSlowFramesListed) return;
    gRun.slowest.insert(at, frame);
    if (gRun.slowest.size() > static_cast<size_t>(kSlowFramesListed)) gRun.slowest.pop_back();
}

void NoteFrameTime(Clock::time_point now) {
    const double cpuMs = ProcessCpuMilliseconds();
    if (++gRun.pumpsThisStart > kPumpsBeforeTiming) {
        const double ms = std::chrono::duration<double, std::milli>(now - gRun.lastPump).count();
        if (ms > gRun.frameLimitMs) ++gRun.slowFrames;
        NoteSlowFrame({gRun.frames, ms, cpuMs - gRun.lastPumpCpuMs, gRun.frameContext});
    }
    gRun.lastPump = now;
    gRun.lastPumpCpuMs = cpuMs;
    gRun.frameContext = CurrentContext();
}

void NoteMemory(Clock::time_point now) {
    if (gRun.rssStartKb < 0 && gRun.frames >= kPumpOfStartMemory) gRun.rssStartKb = ResidentKilobytes();
    const auto minute = std::chrono::minutes(static_cast<long>(gRun.rssByMinuteKb.size() + 1));
    if (now < gRun.start + minute) return;
    gRun.rssByMinuteKb.push_back(ResidentKilobytes());
    gRun.peakByMinuteKb.push_back(PeakResidentKilobytesSinceLastCall());
    gRun.startsByMinute.push_back(gRun.starts);
}

// Runs before every window-message pump, that is once per main-loop iteration.
void Pump(int pumpIndex) {
    const Clock::time_point now = Clock::now();
    NoteFrameTime(now);
    ++gRun.frames;
    NoteMemory(now);
    if (now >= gRun.end) {
        gRun.rssEndKb = ResidentKilobytes();
        HeadlessCloseWindow();
        return;
    }
    if (gRun.playingReplay)
        RunDueReplayActions(pumpIndex);
    else
        PlayRandomInput();
}

std::vector<ReplayAction> ReadReplay(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<ReplayAction> actions;
    std::string problem;
    if (!in || !ParseReplay(text, fs::current_path().string(), &actions, &problem))
        std::fprintf(stderr, "tolv_soak: the replay %s cannot be played: %s\n", path.c_str(),
                     in ? problem.c_str() : "it cannot be read");
    return actions;
}

void PrintReport(double minutes, unsigned seed) {
    std::printf("soak: %.1f minutes, seed %u, %ld frames, %d start(s)\n", minutes, seed, gRun.frames,
                gRun.starts);
    std::printf("resident memory: start %ld KiB, end %ld KiB; by minute:", gRun.rssStartKb, gRun.rssEndKb);
    for (long kb : gRun.rssByMinuteKb)
        std::printf(" %ld", kb);
    std::printf("\nhighest resident memory within each minute:");
    for (long kb : gRun.peakByMinuteKb)
        std::printf(" %ld", kb);
    std::printf("\nstarts within each minute:");
    int startsBefore = 0;
    for (int starts : gRun.startsByMinute) {
        std::printf(" %d", starts - startsBefore);
        startsBefore = starts;
    }
    std::printf("\n%ld frame(s) over %.1f ms; the slowest:\n", gRun.slowFrames, gRun.frameLimitMs);
    for (const SlowFrame& slow : gRun.slowest) {
        const FrameContext& c = slow.context;
        std::printf("  frame %ld: %.2f ms (CPU %.2f ms), game mode %d, overlay %d, script %s line %d (record "
                    "at %d)\n",
                    slow.frame, slow.milliseconds, slow.cpuMilliseconds, c.gameMode, c.overlayMode,
                    SjisToUtf8(c.script).c_str(), c.line, c.position);
    }
}

std::vector<std::string> ScriptNamesToDrop(const fs::path& scriptsFolder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(scriptsFolder, error))
        if (entry.path().extension() == ".CMP") names.push_back(Utf8ToSjis(entry.path().filename().string()));
    return names;
}

} // namespace

int main(int argc, char** argv) {
    KeepLargeBlocksInOwnMappings();
    if (argc < 2) {
        std::fputs("usage: tolv_soak DATA_FOLDER [MINUTES] [SEED] [FRAME_LIMIT_MS] [REPLAY]\n", stderr);
        return 2;
    }
    const fs::path data = fs::absolute(argv[1]);
    const double minutes = argc > 2 ? std::atof(argv[2]) : 10.0;
    const unsigned seed = argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : 1u;
    gRun.frameLimitMs = argc > 4 ? std::atof(argv[4]) : 16.0;
    gRun.random.seed(seed);
    if (argc > 5) {
        gRun.replay = ReadReplay(argv[5]);
        if (gRun.replay.empty()) return 2;
    }
    if (!fs::exists(data / "_CONFIG.QVX")) {
        std::fprintf(stderr, "tolv_soak: no game definition in %s\n", data.c_str());
        return 2;
    }

    std::string pattern = (fs::temp_directory_path() / "tolv-soak-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 2;
    const fs::path root = pattern;
    fs::create_directories(root / "work");
    fs::copy(data, root / "work" / "ソルヴェナA", fs::copy_options::recursive);
    for (const char* variable :
         {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
        setenv(variable, root.c_str(), 1);
    fs::current_path(root / "work");
    // The build keeps the sample's compiled scripts beside its data folder.
    gRun.scriptNames = ScriptNamesToDrop(data.parent_path() / "scripts");

    SelectKitBackend(KitBackendKind::Headless);
    PeakResidentKilobytesSinceLastCall();
    gRun.start = Clock::now();
    gRun.end =
        gRun.start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(minutes * 60));
    while (Clock::now() < gRun.end) {
        gRun.pumpsThisStart = 0;
        gRun.playingReplay = gRun.starts == 0 && !gRun.replay.empty();
        if (gRun.playingReplay) StartReplay(gRun.replay);
        ++gRun.starts;
        HeadlessSetPumpHook(Pump);
        if (RunProcess() != 0) {
            std::fputs("tolv_soak: the game did not start\n", stderr);
            break;
        }
    }
    // The time can run out between two starts, where no frame took the memory at the end.
    if (gRun.rssEndKb < 0) gRun.rssEndKb = ResidentKilobytes();
    fs::current_path(data);
    fs::remove_all(root);

    PrintReport(minutes, seed);
    return 0;
}

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>

#include "SaveFixture.h"
#include "core/ScratchFolder.h"
#include "core/Sub.h"

namespace {

constexpr int kChildren = 4;
constexpr int kRounds = 50;

// Where a child's save dies: the file, and the number of its bytes written before.
struct Cut {
    std::string path;
    size_t at = 0;
    size_t wholeSize = 0;
};

Cut gCut;

void DieAtTheCut(int) {
    kill(getpid(), SIGKILL);
}

// The file size limit stops the write of the cut file at `gCut.at` bytes; the signal the
// kernel sends for the next byte kills the process there, before the engine can clean up.
bool WriteUntilTheCut(const std::string& path, const void* data, size_t size, std::string* problem) {
    if (path == gCut.path) {
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = gCut.at;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    const bool written = WriteFileAtomically(path, data, size, problem);
    // Still alive: the limit did not stop the write, which the parent sees as a wrong end.
    if (path == gCut.path) _exit(3);
    return written;
}

// Saves `slot` over and over, each save one generation: D0 the generation, every V its low
// 16 bits, so that a file mixing two saves shows. After the first save a byte on `ready` says
// the child is in its loop, so that a kill on a loaded machine never lands before it started.
// With a cut, the save after the first dies in the middle of writing that file.
[[noreturn]] void SaveForever(int slot, int32_t firstGeneration, int ready, const Cut& cut) {
    for (int32_t generation = firstGeneration;; ++generation) {
        gVarD[0] = generation;
        for (int16_t& value : gVarV) value = int16_t(generation);
        SaveGame(slot);
        if (generation != firstGeneration) continue;
        (void)!write(ready, "r", 1);
        if (cut.path.empty()) continue;
        gCut = cut;
        signal(SIGXFSZ, DieAtTheCut);
        gSaveFileWriter = WriteUntilTheCut;
    }
}

std::vector<uint8_t> ReadCrashSave(const std::string& name) {
    std::ifstream in(gSaveDir + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The temporary files that dead saves left, with their sizes.
std::map<std::string, uintmax_t> Temporaries() {
    std::map<std::string, uintmax_t> found;
    for (const auto& entry : std::filesystem::directory_iterator(gSaveDir))
        if (entry.path().filename().string().find(".tmp") != std::string::npos)
            found[entry.path().string()] = entry.file_size();
    return found;
}

bool HasNewCutTemporary(const std::map<std::string, uintmax_t>& before,
                        const std::map<std::string, uintmax_t>& after, const Cut& cut) {
    return std::any_of(after.begin(), after.end(), [&](const auto& temporary) {
        return !before.contains(temporary.first) && temporary.first.starts_with(cut.path + ".tmp") &&
               temporary.second < cut.wholeSize;
    });
}

} // namespace

// Four children at a time save slots 1 to 4 (and the system save they share). In each round
// two are killed at random moments, and two die in the middle of writing their slot or the
// system save, at a random byte: 100 kills of each kind in all.
TEST_F(SaveTest, KilledWhileSavingLeavesTheOldOrTheNewFile) {
    // In memory where the machine has such a folder: a process killed inside fsync dies only
    // once the disk has answered, which would make the kills slow, not more telling.
    std::optional<ScratchFolder> memoryFolder;
    if (std::filesystem::is_directory("/dev/shm")) {
        memoryFolder.emplace(ScratchFolder::kFolderOnly, "/dev/shm");
        gSaveDir = memoryFolder->Path();
    }
    auto start = std::chrono::steady_clock::now();
    for (int slot = 1; slot <= kChildren; ++slot) ASSERT_EQ(SaveGame(slot), 0);
    auto saveTime = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    // Kills land anywhere in the two saves after a child's first, on a machine of any speed.
    std::uniform_int_distribution<long> delay(0, 2 * saveTime.count() / kChildren);
    std::mt19937 random(24);
    std::bernoulli_distribution cutsTheSystemSave;
    int32_t lastGeneration[kChildren + 1] = {0, -1, -1, -1, -1};
    int newerSaves = 0;
    for (int round = 0; round < kRounds; ++round) {
        const std::map<std::string, uintmax_t> temporariesBefore = Temporaries();
        pid_t children[kChildren];
        Cut cuts[kChildren];
        int ready[kChildren][2];
        for (int i = 0; i < kChildren; ++i) {
            if ((round + i) % 2) {
                const bool system = cutsTheSystemSave(random);
                cuts[i].path = system ? SystemSavePath() : SlotSavePath(i + 1);
                cuts[i].wholeSize = system ? kSystemSaveSize : kSlotFileSize;
                cuts[i].at = std::uniform_int_distribution<size_t>(0, cuts[i].wholeSize - 1)(random);
            }
            ASSERT_EQ(pipe(ready[i]), 0);
            children[i] = fork();
            ASSERT_GE(children[i], 0);
            if (children[i] == 0) SaveForever(i + 1, (round + 1) * 100000, ready[i][1], cuts[i]);
            close(ready[i][1]);
        }
        for (int i = 0; i < kChildren; ++i) {
            char byte = 0;
            ASSERT_EQ(read(ready[i][0], &byte, 1), 1);
            close(ready[i][0]);
            if (!cuts[i].path.empty()) continue;
            usleep(useconds_t(delay(random)));
            kill(children[i], SIGKILL);
        }
        for (pid_t child : children) {
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << round << ": status " << status;
        }
        const std::map<std::string, uintmax_t> temporariesAfter = Temporaries();
        for (const Cut& cut : cuts) {
            if (cut.path.empty()) continue;
            EXPECT_TRUE(HasNewCutTemporary(temporariesBefore, temporariesAfter, cut))
                << round << ": no cut file of " << cut.path << " at byte " << cut.at;
        }

        std::vector<uint8_t> system = ReadCrashSave("save00.sav");
        ASSERT_EQ(system.size(), size_t(kSystemSaveSize)) << round;
        uint32_t crc = system[68625] | system[68626] << 8 | system[68627] << 16 | uint32_t(system[68628]) << 24;
        ASSERT_EQ(crc, UpdateCrc32(system.data(), 68625, 0)) << round;
        for (int slot = 1; slot <= kChildren; ++slot) {
            SlotSave save;
            ASSERT_TRUE(ParseSlot(ReadCrashSave("save0" + std::to_string(slot) + ".sav"), &save)) << round;
            ASSERT_GE(save.d[0], lastGeneration[slot]) << round;
            int16_t mark = int16_t(save.d[0]);
            ASSERT_TRUE(std::all_of(std::begin(save.v), std::end(save.v), [&](int16_t v) { return v == mark; }))
                << round;
            if (save.d[0] > lastGeneration[slot]) ++newerSaves;
            lastGeneration[slot] = save.d[0];
        }
    }
    for (int slot = 1; slot <= kChildren; ++slot) {
        ASSERT_EQ(LoadGame(slot), 0);
        EXPECT_EQ(gVarD[0], lastGeneration[slot]);
    }
    // Every child saved whole before it died, and the last of those saves is what loads.
    EXPECT_GT(newerSaves, 10);
}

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

// Once the temporary file of the cut file is made, the file size limit stops its write at
// `gCut.at` bytes; the signal the kernel sends for the next byte kills the process there,
// before the engine can clean up.
int WriteUntilTheCut(const std::string& call, const std::string& path) {
    if (call == "open" && path.starts_with(gCut.path + ".tolv~")) {
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = gCut.at;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Still alive: the limit did not stop the write, which the parent sees as a wrong end.
    if (call == "rename" && path == gCut.path) _exit(3);
    return 0;
}

// Saves `slot` over and over, each save one generation: D0 the generation, every V its low
// 16 bits, so that a file mixing two saves shows. Each save that succeeds is acknowledged with
// its generation on `acks`, as a player is told the game was saved; a save that fails ends the
// child with status 4. With a cut, the save after the first dies in the middle of writing that
// file.
[[noreturn]] void SaveForever(int slot, int32_t firstGeneration, int acks, const Cut& cut) {
    for (int32_t generation = firstGeneration;; ++generation) {
        gVarD[0] = generation;
        for (int16_t& value : gVarV)
            value = int16_t(generation);
        if (SaveGame(slot) != 0) _exit(4);
        (void)!write(acks, &generation, sizeof generation);
        if (generation != firstGeneration || cut.path.empty()) continue;
        gCut = cut;
        signal(SIGXFSZ, DieAtTheCut);
        SetFileCallHook(WriteUntilTheCut);
    }
}

// The next generation a child acknowledged; nullopt once the child is gone and all are read.
std::optional<int32_t> NextAcknowledged(int acks) {
    int32_t generation = 0;
    if (read(acks, &generation, sizeof generation) != sizeof generation) return std::nullopt;
    return generation;
}

std::vector<uint8_t> ReadCrashSave(const std::string& name) {
    std::ifstream in(gSaveDir + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The temporary files that dead saves left, with their sizes.
std::map<std::string, uintmax_t> Temporaries() {
    std::map<std::string, uintmax_t> found;
    for (const auto& entry : std::filesystem::directory_iterator(gSaveDir))
        if (entry.path().filename().string().find(".tolv~") != std::string::npos)
            found[entry.path().string()] = entry.file_size();
    return found;
}

bool HasNewCutTemporary(const std::map<std::string, uintmax_t>& before,
                        const std::map<std::string, uintmax_t>& after, const Cut& cut) {
    return std::any_of(after.begin(), after.end(), [&](const auto& temporary) {
        return !before.contains(temporary.first) && temporary.first.starts_with(cut.path + ".tolv~") &&
               temporary.second < cut.wholeSize;
    });
}

} // namespace

// Four children at a time save slots 1 to 4 (and the system save they share). In each round
// two are killed at random moments after one to three acknowledged saves, and two die in the
// middle of writing their slot or the system save, at a random byte, in the save after their
// first: 100 of each kind in all. Every save a child acknowledged is on disk whole until a
// newer one replaces it, and the last of them (or the one it was finishing when it died) is
// the one that loads.
TEST_F(SaveTest, KilledWhileSavingLeavesTheOldOrTheNewFile) {
    // In memory where the machine has such a folder: a process killed inside fsync dies only
    // once the disk has answered, which would make the kills slow, not more telling.
    std::optional<ScratchFolder> memoryFolder;
    if (std::filesystem::is_directory("/dev/shm")) {
        memoryFolder.emplace(ScratchFolder::kFolderOnly, "/dev/shm");
        gSaveDir = memoryFolder->Path();
    }
    // The generation slot `slot` holds on disk, -1 (with a failure) when it is cut or mixes
    // two saves.
    const auto wholeGeneration = [](int slot) -> int32_t {
        SlotSave save;
        if (!ParseSlot(ReadCrashSave("save0" + std::to_string(slot) + ".sav"), &save)) {
            ADD_FAILURE() << "slot " << slot << " is not a whole save";
            return -1;
        }
        const int16_t mark = int16_t(save.d[0]);
        if (!std::all_of(std::begin(save.v), std::end(save.v), [&](int16_t v) { return v == mark; })) {
            ADD_FAILURE() << "slot " << slot << " mixes two saves";
            return -1;
        }
        return save.d[0];
    };
    auto start = std::chrono::steady_clock::now();
    for (int slot = 1; slot <= kChildren; ++slot)
        ASSERT_EQ(SaveGame(slot), 0);
    auto saveTime =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    // Kills land anywhere in the two saves after an acknowledged one, on a machine of any speed.
    std::uniform_int_distribution<long> delay(0, 2 * saveTime.count() / kChildren);
    std::uniform_int_distribution<size_t> acknowledgedBeforeTheKill(1, 3);
    std::mt19937 random(24);
    std::bernoulli_distribution cutsTheSystemSave;
    int32_t onDisk[kChildren + 1] = {};
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        const std::map<std::string, uintmax_t> temporariesBefore = Temporaries();
        pid_t children[kChildren];
        Cut cuts[kChildren];
        int acks[kChildren][2];
        for (int i = 0; i < kChildren; ++i) {
            if ((round + i) % 2) {
                const bool system = cutsTheSystemSave(random);
                cuts[i].path = system ? SystemSavePath() : SlotSavePath(i + 1);
                cuts[i].wholeSize = system ? kSystemSaveSize : kSlotFileSize;
                cuts[i].at = std::uniform_int_distribution<size_t>(0, cuts[i].wholeSize - 1)(random);
            }
            ASSERT_EQ(pipe(acks[i]), 0);
            children[i] = fork();
            ASSERT_GE(children[i], 0);
            if (children[i] == 0) SaveForever(i + 1, (round + 1) * 100000, acks[i][1], cuts[i]);
            close(acks[i][1]);
        }
        // Each save a child acknowledges is read back while the others go on saving.
        std::vector<int32_t> acknowledged[kChildren];
        for (int i = 0; i < kChildren; ++i) {
            const size_t wanted = cuts[i].path.empty() ? acknowledgedBeforeTheKill(random) : 1;
            while (acknowledged[i].size() < wanted) {
                std::optional<int32_t> generation = NextAcknowledged(acks[i][0]);
                ASSERT_TRUE(generation) << "child " << i + 1 << " ended before its save was acknowledged";
                acknowledged[i].push_back(*generation);
                EXPECT_GE(wholeGeneration(i + 1), *generation) << "slot " << i + 1;
            }
            if (!cuts[i].path.empty()) continue;
            usleep(useconds_t(delay(random)));
            kill(children[i], SIGKILL);
        }
        for (pid_t child : children) {
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        }
        const std::map<std::string, uintmax_t> temporariesAfter = Temporaries();
        for (const Cut& cut : cuts) {
            if (cut.path.empty()) continue;
            EXPECT_TRUE(HasNewCutTemporary(temporariesBefore, temporariesAfter, cut))
                << "no cut file of " << cut.path << " at byte " << cut.at;
        }

        std::vector<uint8_t> system = ReadCrashSave("save00.sav");
        ASSERT_EQ(system.size(), size_t(kSystemSaveSize));
        uint32_t crc =
            system[68625] | system[68626] << 8 | system[68627] << 16 | uint32_t(system[68628]) << 24;
        ASSERT_EQ(crc, UpdateCrc32(system.data(), 68625, 0));
        for (int i = 0; i < kChildren; ++i) {
            const int slot = i + 1;
            while (std::optional<int32_t> generation = NextAcknowledged(acks[i][0]))
                acknowledged[i].push_back(*generation);
            close(acks[i][0]);
            // A save is acknowledged after its rename, so the child may have died between the
            // two; a save cut in its own slot file never got that far.
            const int32_t last = acknowledged[i].back();
            const int32_t finished = cuts[i].path == SlotSavePath(slot) ? last : last + 1;
            onDisk[slot] = wholeGeneration(slot);
            EXPECT_GE(onDisk[slot], last) << "slot " << slot << " lost an acknowledged save";
            EXPECT_LE(onDisk[slot], finished) << "slot " << slot;
        }
    }
    for (int slot = 1; slot <= kChildren; ++slot) {
        ASSERT_EQ(LoadGame(slot), 0);
        EXPECT_EQ(gVarD[0], onDisk[slot]) << "slot " << slot;
    }
}

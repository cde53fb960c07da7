#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>

#include "SaveFixture.h"
#include "core/Sub.h"

namespace {

constexpr int kChildren = 4;
constexpr int kRounds = 50;
// The write itself is a small part of a save: on a busy machine the rounds go on, up to this
// many, until some kill has landed in the middle of one.
constexpr int kMaxRounds = 250;

// Saves `slot` over and over, each save one generation: D0 the generation, every V its low
// 16 bits, so that a file mixing two saves shows. After the first save a byte on `ready` says
// the child is in its loop, so that a kill on a loaded machine never lands before it started.
[[noreturn]] void SaveForever(int slot, int32_t firstGeneration, int ready) {
    for (int32_t generation = firstGeneration;; ++generation) {
        gVarD[0] = generation;
        for (int16_t& value : gVarV) value = int16_t(generation);
        SaveGame(slot);
        if (generation == firstGeneration) (void)!write(ready, "r", 1);
    }
}

std::vector<uint8_t> ReadCrashSave(const std::string& name) {
    std::vector<uint8_t> bytes;
    ReadSaveFile(gSaveDir + "/" + name, &bytes);
    return bytes;
}

} // namespace

// Four children at a time save slots 1 to 4 (and the system save they share) and are killed
// at random moments, 200 kills in all.
TEST_F(SaveTest, KilledWhileSavingLeavesTheOldOrTheNewFile) {
    // In memory where the machine has such a folder: a process killed inside fsync dies only
    // once the disk has answered, which would make 200 kills slow, not more telling.
    std::string memoryFolder;
    if (std::filesystem::is_directory("/dev/shm")) {
        char pattern[] = "/dev/shm/tolv-save-crash-XXXXXX";
        if (mkdtemp(pattern)) memoryFolder = gSaveDir = pattern;
    }
    auto start = std::chrono::steady_clock::now();
    for (int slot = 1; slot <= kChildren; ++slot) ASSERT_EQ(SaveGame(slot), 0);
    auto saveTime = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    // Kills land anywhere in the two saves after a child's first, on a machine of any speed.
    std::uniform_int_distribution<long> delay(0, 2 * saveTime.count() / kChildren);
    std::mt19937 random(24);
    int32_t lastGeneration[kChildren + 1] = {0, -1, -1, -1, -1};
    int newerSaves = 0;
    // A later save may reuse and rename a temporary file that a kill left, so they are counted
    // after each round rather than once at the end.
    int roundsLeavingTemporaries = 0;
    for (int round = 0; round < kRounds || (roundsLeavingTemporaries == 0 && round < kMaxRounds); ++round) {
        pid_t children[kChildren];
        int ready[kChildren][2];
        for (int i = 0; i < kChildren; ++i) {
            ASSERT_EQ(pipe(ready[i]), 0);
            children[i] = fork();
            ASSERT_GE(children[i], 0);
            if (children[i] == 0) SaveForever(i + 1, (round + 1) * 100000, ready[i][1]);
            close(ready[i][1]);
        }
        for (int i = 0; i < kChildren; ++i) {
            char byte = 0;
            ASSERT_EQ(read(ready[i][0], &byte, 1), 1);
            close(ready[i][0]);
            usleep(useconds_t(delay(random)));
            kill(children[i], SIGKILL);
        }
        for (pid_t child : children) {
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
        }
        for (const auto& entry : std::filesystem::directory_iterator(gSaveDir))
            if (entry.path().filename().string().find(".tmp") != std::string::npos) {
                ++roundsLeavingTemporaries;
                break;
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
    // Some kills came after a whole save, and some in the middle of one: those left their
    // temporary file behind, never a cut save.
    EXPECT_GT(newerSaves, 10);
    EXPECT_GT(roundsLeavingTemporaries, 0);
    if (!memoryFolder.empty()) std::filesystem::remove_all(memoryFolder);
}

// Every save operation cut short at each of its file calls: the call fails once, every call
// fails from there on (a disk that gave up), or the process is killed there. After the next
// start, every save the player had is under a slot name, in the order it was or with the new
// save first and the oldest dropped; no save changed its mode, no link was undone, no temporary
// file is left, and nothing the engine did not make is gone.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "SaveFixture.h"
#include "core/Init.h"
#include "core/ScreenServices.h"
#include "kit/KitFiles.h"
#include "support/EngineTemporaries.h"
#include "support/FileCallFaults.h"
#include "support/OddFiles.h"

namespace {

namespace fs = std::filesystem;

// A name's file as the player sees it: its bytes, its mode, and where it links to ("" for none).
struct Entry {
    std::string bytes;
    mode_t mode = 0;
    std::string link;
    bool operator==(const Entry&) const = default;
};
using Listing = std::map<std::string, Entry>;

Listing List(const std::string& folder) {
    Listing listing;
    for (const auto& item : fs::directory_iterator(folder)) {
        const std::string path = item.path().string();
        Entry entry;
        std::error_code error;
        if (fs::is_symlink(item.symlink_status())) entry.link = fs::read_symlink(item.path(), error).string();
        struct stat status {};
        if (stat(path.c_str(), &status) == 0) entry.mode = status.st_mode & 07777;
        std::ifstream in(path, std::ios::binary);
        entry.bytes.assign(std::istreambuf_iterator<char>(in), {});
        listing[item.path().filename().string()] = entry;
    }
    return listing;
}

std::string SlotName(int slot) {
    return fs::path(SlotSavePath(slot)).filename().string();
}

struct Operation {
    const char* name;
    std::function<void()> run;
    // The slots it moves or writes, and whether it puts a new save first in them (a rotation).
    int first, last;
    bool rotates;
};

class SaveCutShortTest : public SaveTest {
  protected:
    void SetUp() override {
        SaveTest::SetUp();
        // In memory where the machine has such a folder: thousands of cells sync their files.
        if (fs::is_directory("/dev/shm")) {
            memory_.emplace(ScratchFolder::kFolderOnly, "/dev/shm");
            gSaveDir = memory_->Path("save");
        }
        player_ = fs::path(gSaveDir).parent_path().string() + "/player";
        settings_ = GameSettingsFilePath();
        fs::create_directories(gSaveDir);
        fs::create_directories(fs::path(settings_).parent_path());
        // A system save of zeros is taken for a damaged one.
        gReadFlags[1] = 1;
        SaveSystemData();
        systemSave_ = List(gSaveDir).at("save00.sav").bytes;
    }

    // The folders as the cells start: the quick and auto pages full, slots 4 and 5 taken, some
    // saves private, the first slot of each page and slot 4 a player's link when `links`, and
    // files of the temporary files' shape that the engine did not make.
    void Build(bool links) const {
        fs::remove_all(gSaveDir);
        fs::remove_all(player_);
        fs::create_directories(gSaveDir);
        fs::create_directories(player_);
        const auto put = [](const std::string& path, const std::string& bytes, mode_t mode) {
            std::ofstream(path, std::ios::binary) << bytes;
            chmod(path.c_str(), mode);
        };
        put(gSaveDir + "/save00.sav", systemSave_, 0600);
        for (int slot :
             {4, 5, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30}) {
            std::string path = SlotSavePath(slot);
            if (links && (slot == 4 || slot == 11 || slot == 21)) {
                fs::create_symlink(player_ + "/" + SlotName(slot), path);
                path = player_ + "/" + SlotName(slot);
            }
            put(path, "save of slot " + std::to_string(slot), slot % 2 == 1 ? 0600 : 0644);
        }
        for (const std::string& foreign : Foreign())
            put(foreign, "not the engine's", 0644);
    }

    std::vector<std::string> Foreign() const {
        return {gSaveDir + "/notes.tmpDDDDDD", gSaveDir + "/save01.sav.tmpAbCdEf",
                gSaveDir + "/" + EngineTemporaryName("notes.txt", "Ab12Cd"),
                player_ + "/" + EngineTemporaryName("hosts", "QWERTY"),
                fs::path(settings_).parent_path().string() + "/" +
                    EngineTemporaryName("Other vendor.ini", "EEEEEE")};
    }

    // What the next start does before any save is read.
    void NextStart() const {
        OpenSaveFolder(gSaveDir);
        RemoveLeftoverTemporaries({settings_});
        LoadSystemSave();
    }

    // The files of the slots `op` touches, as they were or as the operation leaves them; and the
    // rest of the folders as they were, less the engine's temporary files.
    void ExpectWholeAfter(const Operation& op, const Listing& saves, const Listing& player,
                          const std::string& cell) {
        const Listing savesAfter = List(gSaveDir), playerAfter = List(player_);
        // A slot as the player sees it: bytes and mode ("-" when empty), the mode of a linked
        // slot being that of the player's file, which it keeps whatever moves through it.
        struct Slot {
            std::string bytes = "-";
            mode_t mode = 0;
            bool linked = false;
            bool operator==(const Slot&) const = default;
        };
        const auto slotOf = [](const Listing& listing, int slot) {
            Slot seen;
            const auto found = listing.find(SlotName(slot));
            if (found == listing.end()) return seen;
            seen.linked = !found->second.link.empty();
            if (seen.linked && found->second.mode == 0) return seen;
            seen.bytes = found->second.bytes;
            seen.mode = found->second.mode;
            return seen;
        };
        std::vector<Slot> before, after;
        for (int slot = op.first; slot <= op.last && op.first >= 0; ++slot) {
            before.push_back(slotOf(saves, slot));
            after.push_back(slotOf(savesAfter, slot));
        }
        // What a slot holds once `from` moved into it.
        const auto movedInto = [](const Slot& slot, const Slot& from) {
            Slot moved = from;
            moved.linked = slot.linked;
            if (slot.linked && slot.mode != 0 && from.bytes != "-") moved.mode = slot.mode;
            return moved;
        };
        std::vector<std::vector<Slot>> outcomes{before};
        if (!before.empty() && op.rotates) {
            std::vector<Slot> rotated = before;
            for (size_t i = before.size() - 1; i > 0; --i)
                rotated[i] = movedInto(before[i], before[i - 1]);
            rotated[0] = after[0];
            if (after[0].bytes != before[0].bytes && after[0].bytes.size() > 20) outcomes.push_back(rotated);
        } else if (before.size() > 1) {
            std::vector<Slot> swapped = before;
            swapped.front() = movedInto(before.front(), before.back());
            swapped.back() = movedInto(before.back(), before.front());
            // A move leaves no link behind at the slot it empties.
            if (before.back().bytes == "-") swapped.front() = Slot{};
            outcomes.push_back(swapped);
        } else if (before.size() == 1 && after[0].mode == before[0].mode && after[0].bytes.size() > 20) {
            outcomes.push_back(after);
        }
        const bool whole = std::find(outcomes.begin(), outcomes.end(), after) != outcomes.end();
        EXPECT_TRUE(whole) << cell << ": slot " << op.first << " holds " << after[0].bytes.substr(0, 20)
                           << " " << std::oct << after[0].mode;
        // Nothing else changed, and nothing of the engine's is left.
        const Listing settingsAfter = List(fs::path(settings_).parent_path().string());
        for (const Listing* listing : {&savesAfter, &playerAfter, &settingsAfter})
            for (const auto& [name, entry] : *listing)
                if (name.find(".tolv~") != std::string::npos && !IsForeign(name))
                    ADD_FAILURE() << cell << ": a temporary file is left: " << name;
        for (const std::string& foreign : Foreign())
            EXPECT_TRUE(fs::exists(foreign)) << cell << ": " << foreign << " was removed";
        for (const auto& [name, entry] : saves) {
            const int slot = name.size() == 10 && name.starts_with("save") ? std::atoi(name.c_str() + 4) : -1;
            if (slot >= op.first && slot <= op.last) continue;
            if (name == "save00.sav") {
                EXPECT_TRUE(savesAfter.contains(name)) << cell;
                continue;
            }
            EXPECT_TRUE(savesAfter.contains(name) && savesAfter.at(name) == entry) << cell << ": " << name;
        }
        for (const auto& [name, entry] : player)
            if (!playerAfter.contains(name)) ADD_FAILURE() << cell << ": the player's " << name << " is gone";
    }

    bool IsForeign(const std::string& name) const {
        const std::vector<std::string> foreign = Foreign();
        return std::any_of(foreign.begin(), foreign.end(),
                           [&](const std::string& path) { return fs::path(path).filename() == name; });
    }

    // For each call the operation makes on the folders as Build leaves them, whether it may
    // change what is on disk.
    std::vector<bool> CallsThatChangeTheDisk(const Operation& op, bool links) const {
        static const std::set<std::string> kReadOnly = {"lstat",    "stat",       "fstat", "read",
                                                        "readlink", "listFolder", "access"};
        std::vector<bool> changes;
        Build(links);
        SetFileCallHook([&changes](const std::string& call, const std::string&) {
            changes.push_back(!kReadOnly.contains(call));
            return 0;
        });
        testing::internal::CaptureStderr();
        op.run();
        testing::internal::GetCapturedStderr();
        SetFileCallHook({});
        return changes;
    }

    void RunEveryCell(const Operation& op, bool links) {
        for (const FileFault fault :
             {FileFault::kFailOnce, FileFault::kFailFromThere, FileFault::kEndProcess}) {
            const char* faultName = fault == FileFault::kFailOnce        ? "fails once"
                                    : fault == FileFault::kFailFromThere ? "fails from there on"
                                                                         : "ends the process";
            // A kill before a call that changes nothing on disk leaves what a kill before the next
            // one that does leaves: only those are killed at.
            const std::vector<bool> changes = CallsThatChangeTheDisk(op, links);
            bool reached = true;
            int at = 1;
            for (; reached && at < 1000; ++at) {
                if (fault == FileFault::kEndProcess && at <= int(changes.size()) && !changes[size_t(at - 1)])
                    continue;
                const std::string cell = std::string(op.name) + (links ? " through links" : "") + ", call " +
                                         std::to_string(at) + " " + faultName;
                Build(links);
                const Listing saves = List(gSaveDir), player = List(player_);
                if (fault == FileFault::kEndProcess) {
                    const pid_t child = fork();
                    ASSERT_GE(child, 0);
                    if (child == 0) {
                        bool fired = false;
                        SetFileCallHook(FaultAt(fault, at, 0, &fired));
                        op.run();
                        _exit(0);
                    }
                    int status = 0;
                    ASSERT_EQ(waitpid(child, &status, 0), child);
                    reached = WIFSIGNALED(status);
                    if (!reached) {
                        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cell;
                    }
                } else {
                    SetFileCallHook(FaultAt(fault, at, EIO, &reached));
                    testing::internal::CaptureStderr();
                    op.run();
                    SetFileCallHook({});
                    const std::string said = testing::internal::GetCapturedStderr();
                    if (fault == FileFault::kFailOnce) {
                        EXPECT_LE(CountOf(said, "tolv:"), 1u) << cell << "\n" << said;
                    }
                }
                testing::internal::CaptureStderr();
                NextStart();
                const std::string started = testing::internal::GetCapturedStderr();
                ExpectWholeAfter(op, saves, player, cell + "\n" + started);
                if (HasFailure()) return;
            }
            EXPECT_GT(at, 5) << op.name << ": " << faultName;
        }
    }

    std::optional<ScratchFolder> memory_;
    std::string player_;
    std::string settings_;
    std::string systemSave_;
};

TEST_F(SaveCutShortTest, EveryOperationCutShortAtAnyCallKeepsEverySave) {
    const Operation operations[] = {
        {"quick save", [] { QuickSave(); }, 11, 20, true},
        {"auto save", [] { AutoSaveAtChoice(); }, 21, 30, true},
        {"slot save", [] { SaveGame(5); }, 5, 5, false},
        {"swap", [] { ExchangeFilesKeepingLinks(SlotSavePath(4), SlotSavePath(5)); }, 4, 5, false},
        {"move onto an empty slot", [] { MoveFileKeepingLinks(SlotSavePath(4), SlotSavePath(6)); }, 4, 6,
         false},
        {"system save", [] { WriteSystemSave(true); }, 0, 0, false},
        {"settings",
         [] {
             static int value = 0;
             WriteGameSetting("NAME1", ++value);
         },
         -1, -1, false},
    };
    for (const bool links : {false, true})
        for (const Operation& op : operations) {
            RunEveryCell(op, links);
            if (HasFailure()) return;
        }
}

} // namespace

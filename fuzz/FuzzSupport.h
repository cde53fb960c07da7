// What the fuzz targets share: a scratch folder and a quiet reporter.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "core/ScriptReporter.h"

// Reports are the expected answer to most inputs, not findings, and printing them would
// slow the run down.
inline void SilenceScriptReporter() {
    SetScriptMessageSink([](int, const std::string&) {});
}

// A folder of one fuzz run's own under the temporary folder, removed when the run ends. A run
// that dies (an input that crashed it, a kill) cannot remove its folder, so each new run first
// removes the folders of runs that are no longer alive: none is left behind for long.

class FuzzScratchFolder {
  public:
    explicit FuzzScratchFolder(const std::string& target) {
        const std::filesystem::path temporary = TemporaryFolder();
        const std::string prefix = "tolv-fuzz-" + target + "-";
        RemoveFoldersOfEndedRuns(temporary, prefix);
        path_ = (temporary / (prefix + std::to_string(getpid()))).string();
        std::error_code error;
        std::filesystem::remove_all(path_, error);
        std::filesystem::create_directories(path_);
    }
    ~FuzzScratchFolder() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    FuzzScratchFolder(const FuzzScratchFolder&) = delete;
    FuzzScratchFolder& operator=(const FuzzScratchFolder&) = delete;

    const std::string& Path() const { return path_; }

  private:
    // In memory where there is such a folder: targets write files for each input, and a synced
    // write to a disk takes longer than all the rest of an input's work.
    static std::filesystem::path TemporaryFolder() {
        std::error_code error;
        if (std::filesystem::is_directory("/dev/shm", error) && access("/dev/shm", W_OK) == 0)
            return "/dev/shm";
        return std::filesystem::temp_directory_path();
    }
    static void RemoveFoldersOfEndedRuns(const std::filesystem::path& temporary, const std::string& prefix) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(temporary, error)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) != 0) continue;
            const std::string pid = name.substr(prefix.size());
            if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
            if (kill(static_cast<pid_t>(std::stol(pid)), 0) == 0 || errno != ESRCH) continue;
            std::filesystem::remove_all(entry.path(), error);
        }
    }

    std::string path_;
};

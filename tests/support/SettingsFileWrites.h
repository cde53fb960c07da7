// Counts the whole writes of one settings file while it lives: each ends in the rename of its
// temporary file onto the settings file, the one step of a write at which the temporary file
// stands beside it. Counted through the kit's test seam for file steps, whose place only this
// helper knows.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "kit/KitFileWrite.h"

class SettingsFileWrites {
  public:
    explicit SettingsFileWrites(const std::filesystem::path& file) {
        SetFileStepFault([this, file = std::filesystem::weakly_canonical(file)](const std::string& path) {
            if (std::filesystem::weakly_canonical(path) == file && TemporaryBeside(file)) ++count_;
            return 0;
        });
    }
    ~SettingsFileWrites() { SetFileStepFault({}); }
    SettingsFileWrites(const SettingsFileWrites&) = delete;
    SettingsFileWrites& operator=(const SettingsFileWrites&) = delete;

    int Count() const { return count_; }

  private:
    static bool TemporaryBeside(const std::filesystem::path& file) {
        const std::string stem = file.filename().string() + ".tmp";
        // A folder not made yet holds nothing.
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), error))
            if (entry.path().filename().string().starts_with(stem)) return true;
        return false;
    }

    int count_ = 0;
};

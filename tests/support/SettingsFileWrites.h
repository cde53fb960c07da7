// Counts the whole writes of one settings file while it lives: each ends in the rename of its
// temporary file onto the settings file, counted through the kit's table of file calls.
#pragma once

#include <filesystem>
#include <string>

#include "support/FileCallFaults.h"

class SettingsFileWrites {
  public:
    explicit SettingsFileWrites(const std::filesystem::path& file) {
        SetFileCallHook([this, file = std::filesystem::weakly_canonical(file)](const std::string& call,
                                                                               const std::string& path) {
            if (call == "rename" && std::filesystem::weakly_canonical(path) == file) ++count_;
            return 0;
        });
    }
    ~SettingsFileWrites() { SetFileCallHook({}); }
    SettingsFileWrites(const SettingsFileWrites&) = delete;
    SettingsFileWrites& operator=(const SettingsFileWrites&) = delete;

    int Count() const { return count_; }

  private:
    int count_ = 0;
};

// A temporary folder that serves one test as its data folder and its home (settings, data,
// cache and state folders below it), and that collects the reporter's messages. Everything is put back when it goes.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/ScriptReporter.h"
#include "kit/KitFiles.h"
#include "kit/KitSettings.h"

class ScratchFolder {
  public:
    ScratchFolder() {
        char pattern[] = "/tmp/tolv-test-XXXXXX";
        path_ = mkdtemp(pattern);
        previousFolder_ = std::filesystem::current_path().string();
        setenv("XDG_CONFIG_HOME", (path_ + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (path_ + "/data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (path_ + "/cache").c_str(), 1);
        setenv("XDG_STATE_HOME", (path_ + "/state").c_str(), 1);
        setenv("HOME", path_.c_str(), 1);
        SetDataFolder(path_);
        ForgetSettingsFiles();
        SetScriptMessageSink([this](int, const std::string& text) { messages.push_back(text); });
    }
    ~ScratchFolder() {
        SetScriptMessageSink({});
        SetDataFolder(previousFolder_);
        std::filesystem::remove_all(path_);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string Path(const std::string& name) const { return path_ + "/" + name; }

    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::filesystem::create_directories(std::filesystem::path(Path(name)).parent_path());
        std::ofstream(Path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::vector<uint8_t> Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Whether some reported message contains `part`.
    bool Reported(const std::string& part) const {
        for (const std::string& m : messages)
            if (m.find(part) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> messages;

  private:
    std::string path_;
    std::string previousFolder_;
};

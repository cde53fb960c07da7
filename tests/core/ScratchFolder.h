// A temporary folder for one test, removed with everything in it when it goes. By default it
// also serves the test as its data folder and its home (a TestHome: HOME and the XDG folders
// below it), and collects the reporter's messages; everything is put back when it goes. A test
// that needs only the folder, or one on another file system, says so.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "core/ScriptReporter.h"
#include "kit/KitFiles.h"
#include "kit/KitSettings.h"
#include "support/TestHome.h"

class ScratchFolder {
  public:
    enum Role { kDataFolderAndHome, kFolderOnly };

    explicit ScratchFolder(Role role = kDataFolderAndHome,
                           const std::filesystem::path& parent = std::filesystem::temp_directory_path())
        : role_(role) {
        std::string pattern = (parent / "tolv-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::system_error(errno, std::generic_category(), pattern);
        path_ = pattern;
        if (role_ == kFolderOnly) return;
        previousFolder_ = std::filesystem::current_path().string();
        home_.emplace(path_);
        SetDataFolder(path_);
        ForgetSettingsFiles();
        SetScriptMessageSink([this](int, const std::string& text) { messages.push_back(text); });
    }
    ~ScratchFolder() {
        if (role_ == kDataFolderAndHome) {
            SetScriptMessageSink({});
            SetDataFolder(previousFolder_);
        }
        std::filesystem::remove_all(path_);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return path_; }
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
    Role role_;
    std::string path_;
    std::string previousFolder_;
    std::optional<TestHome> home_;
};

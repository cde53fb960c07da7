// HOME and the five XDG folders pointed below one folder for as long as the object lives, and
// put back as they were when it goes: a test reads and writes no file of the developer's own,
// and does not depend on which of these the environment it started in sets.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TestHome {
  public:
    explicit TestHome(const std::filesystem::path& root) {
        const std::pair<const char*, std::filesystem::path> folders[] = {
            {"HOME", root},
            {"XDG_CONFIG_HOME", root / "config"},
            {"XDG_DATA_HOME", root / "data"},
            {"XDG_CACHE_HOME", root / "cache"},
            {"XDG_STATE_HOME", root / "state"},
            {"XDG_RUNTIME_DIR", root / "runtime"},
        };
        for (const auto& [name, path] : folders) {
            const char* value = std::getenv(name);
            previous_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
            setenv(name, path.c_str(), 1);
        }
        std::filesystem::create_directories(root / "runtime");
        std::filesystem::permissions(root / "runtime", std::filesystem::perms::owner_all);
    }
    ~TestHome() {
        for (const auto& [name, value] : previous_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> previous_;
};

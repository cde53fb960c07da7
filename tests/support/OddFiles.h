// Files in the player's folders that are not what the game wrote, for the tests of every reader
// of those folders: each must be refused in one line, left exactly as it is, and never waited on.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

// What changes when a file is written over, replaced, removed or turned into another kind.
inline std::string Fingerprint(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return "missing";
    return std::to_string(st.st_mode) + "/" + std::to_string(st.st_ino) + "/" + std::to_string(st.st_size) + "/" +
           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

inline size_t CountOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

inline void MakeSparse(const std::string& path, off_t size) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, size), 0);
    close(fd);
}

struct OddFile {
    const char* what;
    void (*make)(const std::string& path);
};

inline const OddFile kOddFiles[] = {
    {"a folder", [](const std::string& path) { std::filesystem::create_directories(path + "/inside"); }},
    {"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
    {"a link to /dev/zero", [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }},
    {"a link to itself", [](const std::string& path) { std::filesystem::create_symlink(path, path); }},
    {"unreadable",
     [](const std::string& path) {
         std::ofstream(path) << "player's file";
         ASSERT_EQ(chmod(path.c_str(), 0), 0);
     }},
};

inline bool IsUnreadableCase(const OddFile& odd) {
    return std::string(odd.what) == "unreadable";
}

// A hang fails the run instead of stopping it.
struct Deadline {
    Deadline() { alarm(60); }
    ~Deadline() { alarm(0); }
};

// Runs `play` in a child process as a user without privileges, as a player is (root reads and
// writes any file), with its stderr in the file `said`; its exit status. The folders it uses
// must be open to that user.
inline int PlayAsPlayer(const std::string& said, void (*play)()) {
    const int out = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        alarm(60);
        dup2(out, STDERR_FILENO);
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        play();
        // Straight out: the test process's teardown belongs to the parent.
        _exit(0);
    }
    close(out);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Files in the player's folders that are not what the game wrote, for the tests of every reader
// of those folders: each must be refused in one line, left exactly as it is, and never waited on.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// What changes when a file is written over, replaced, removed or turned into another kind.
inline std::string Fingerprint(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return "missing";
    return std::to_string(st.st_mode) + "/" + std::to_string(st.st_ino) + "/" + std::to_string(st.st_size) +
           "/" + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

inline size_t CountOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

inline void MakeSparse(const std::string& path, off_t size) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, size), 0);
    close(fd);
}

// A link at `path` to a node made two folders up, still inside the test's own folders and out of
// the folder whose files the tests count. Only root may make a device node (the null device's
// numbers, so that even a faulty write through it reaches nothing); others get a FIFO there.
inline void LinkToDeviceNode(const std::string& path) {
    const std::filesystem::path at = std::filesystem::path(path);
    const std::string node = (at.parent_path().parent_path() / ("node-" + at.filename().string())).string();
    std::filesystem::remove(node);
    if (geteuid() == 0) {
        ASSERT_EQ(mknod(node.c_str(), S_IFCHR | 0600, makedev(1, 3)), 0);
    } else {
        ASSERT_EQ(mkfifo(node.c_str(), 0600), 0);
    }
    std::filesystem::create_symlink(node, path);
}

struct OddFile {
    const char* what;
    void (*make)(const std::string& path);
};

inline const OddFile kOddFiles[] = {
    {"a folder", [](const std::string& path) { std::filesystem::create_directories(path + "/inside"); }},
    {"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
    {"a link to a device node", [](const std::string& path) { LinkToDeviceNode(path); }},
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

// Links a player may leave where the engine writes a file, for the tests of every writer. Each
// leads into the folder "linked" beside the link, which it makes, and never out of it: the
// write must leave the link and all of that folder as they were and say why in one line, or,
// where `made`, make the file the link names there and say nothing.
struct OddLink {
    const char* what;
    bool made;
    // The link at `path`; the file it leads to, or "" when this run cannot make the case.
    std::string (*make)(const std::string& path);
};

inline std::string LinkedFolder(const std::string& link) {
    const std::filesystem::path folder = std::filesystem::path(link).parent_path() / "linked";
    std::filesystem::create_directories(folder);
    return folder.string();
}

inline std::string LinkTo(const std::string& link, const std::string& named, const std::string& target) {
    std::filesystem::create_symlink(named, link);
    return target;
}

inline const OddLink kOddLinks[] = {
    {"a link to a FIFO", false,
     [](const std::string& path) {
         const std::string fifo = LinkedFolder(path) + "/fifo";
         EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
         return LinkTo(path, fifo, fifo);
     }},
    // Only root may make a device node; its numbers are those of the null device, so that even a
    // faulty write through it reaches nothing.
    {"a link to a character device", false,
     [](const std::string& path) {
         if (geteuid() != 0) return std::string();
         const std::string node = LinkedFolder(path) + "/device";
         EXPECT_EQ(mknod(node.c_str(), S_IFCHR | 0600, makedev(1, 3)), 0);
         return LinkTo(path, node, node);
     }},
    {"a link to a folder", false,
     [](const std::string& path) {
         const std::string folder = LinkedFolder(path) + "/folder";
         std::filesystem::create_directories(folder + "/inside");
         return LinkTo(path, folder, folder);
     }},
    {"a dangling link", true,
     [](const std::string& path) {
         const std::string made = LinkedFolder(path) + "/made";
         return LinkTo(path, made, made);
     }},
    {"a relative dangling link", true,
     [](const std::string& path) { return LinkTo(path, "linked/made", LinkedFolder(path) + "/made"); }},
    {"a chain of relative links to a FIFO", false,
     [](const std::string& path) {
         const std::string fifo = LinkedFolder(path) + "/fifo";
         EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
         std::filesystem::create_symlink("fifo", LinkedFolder(path) + "/hop");
         return LinkTo(path, "linked/hop", fifo);
     }},
};

// One row of kOddLinks made at `path`, checked after the writer ran, and taken away again.
class OddLinkCase {
  public:
    OddLinkCase(const OddLink& odd, const std::string& path)
        : odd_(odd), path_(path), target_(odd.make(path)), link_(Fingerprint(path)),
          linked_(LinkedListing()) {}
    ~OddLinkCase() {
        std::filesystem::remove(path_);
        std::filesystem::remove_all(std::filesystem::path(path_).parent_path() / "linked");
    }
    OddLinkCase(const OddLinkCase&) = delete;
    OddLinkCase& operator=(const OddLinkCase&) = delete;

    bool Skipped() const { return target_.empty(); }
    const std::string& Target() const { return target_; }

    // `said` is what the writer put on stderr.
    void Check(const std::string& said) const {
        EXPECT_EQ(Fingerprint(path_), link_) << odd_.what << ": the link stays as it was";
        if (odd_.made) {
            std::error_code error;
            EXPECT_TRUE(std::filesystem::is_regular_file(target_, error)) << odd_.what;
            EXPECT_GT(std::filesystem::file_size(target_, error), 0u) << odd_.what;
            EXPECT_EQ(CountOf(said, "tolv:"), 0u) << odd_.what << ": " << said;
            return;
        }
        EXPECT_EQ(LinkedListing(), linked_) << odd_.what << ": what the link leads to is left as it was";
        EXPECT_EQ(CountOf(said, "tolv:"), 1u) << odd_.what << ": " << said;
        EXPECT_NE(said.find(path_), std::string::npos) << odd_.what << ": " << said;
    }

  private:
    // Every entry of the folder the links lead into, as Fingerprint sees it.
    std::string LinkedListing() const {
        std::vector<std::string> entries;
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(
                 std::filesystem::path(path_).parent_path() / "linked", error))
            entries.push_back(entry.path().string() + " " + Fingerprint(entry.path().string()));
        std::sort(entries.begin(), entries.end());
        std::string listing;
        for (const std::string& entry : entries)
            listing += entry + "\n";
        return listing;
    }

    const OddLink& odd_;
    std::string path_;
    std::string target_;
    std::string link_;
    std::string linked_;
};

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
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(2);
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

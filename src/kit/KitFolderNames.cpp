#include "kit/KitFolderNames.h"

#include <dirent.h>
#include <sys/stat.h>

#include <ctime>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "kit/Sjis.h"

namespace {

// A folder changed within this long of being read may have changed again in the same tick of
// the file system's clock, which its modification time would not show.
constexpr int64_t kSettledNanoseconds = 2'000'000'000;

struct FolderListing {
    int64_t modified = 0; // nanoseconds since 1970
    int64_t read = 0;
    std::unordered_map<std::string, std::vector<std::string>> namesByUpper; // in the order read
};

int64_t Nanoseconds(const timespec& time) {
    return int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec;
}

int64_t Now() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

// False when the folder cannot be read.
bool ReadListing(const std::string& folder, int64_t modified, FolderListing* listing) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return false;
    listing->modified = modified;
    listing->read = Now();
    listing->namesByUpper.clear();
    while (dirent* entry = readdir(dir))
        listing->namesByUpper[SjisUpper(entry->d_name)].push_back(entry->d_name);
    closedir(dir);
    return true;
}

std::string Match(const FolderListing& listing, const std::string& utf8Name) {
    const auto found = listing.namesByUpper.find(SjisUpper(utf8Name));
    if (found == listing.namesByUpper.end()) return {};
    for (const std::string& name : found->second)
        if (name == utf8Name) return name;
    return found->second.front();
}

} // namespace

std::string FindEntryNoCase(const std::string& folder, const std::string& utf8Name) {
    static std::mutex lock;
    // Process state: folder listings, read again when a folder's time stamp changes.
    static std::unordered_map<std::string, FolderListing> listings;
    struct stat st;
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    const int64_t modified = Nanoseconds(st.st_mtim);
    std::lock_guard<std::mutex> guard(lock);
    FolderListing& listing = listings[folder];
    const bool settled = listing.modified == modified && listing.read - modified > kSettledNanoseconds;
    if (!settled && !ReadListing(folder, modified, &listing)) {
        listings.erase(folder);
        // A folder that may be searched but not listed still answers for the exact name.
        return stat((folder + "/" + utf8Name).c_str(), &st) == 0 ? utf8Name : std::string();
    }
    return Match(listing, utf8Name);
}

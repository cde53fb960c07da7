/*
 * Converts a Shift-JIS address to UTF-8, accepts only http or https with no control bytes, and
 * starts xdg-open on it.
 */
#include "kit/KitUrl.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "kit/Sjis.h"

extern char** environ;

namespace {

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && SjisEqualNoCase(text.substr(0, prefix.size()), prefix);
}

// Only bytes below 0x20 and DEL count; bytes of 0x80 and above pass, so non-ASCII addresses are
// allowed.
bool HasControlCharacter(const std::string& utf8) {
    for (unsigned char c : utf8)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

} // namespace

bool IsOpenableWebAddress(const std::string& url) {
    std::string utf8 = SjisToUtf8(url);
    if (HasControlCharacter(utf8)) return false;
    return StartsWithNoCase(utf8, "http://") || StartsWithNoCase(utf8, "https://");
}

int OpenWebAddress(const std::string& url) {
    if (!IsOpenableWebAddress(url)) return -1;
    // The check's own conversion is not kept, so the address is converted again.
    std::string utf8 = SjisToUtf8(url);
    std::string program = "xdg-open";
    // posix_spawnp takes non-const argv strings, hence the modifiable copies.
    char* argv[] = {program.data(), utf8.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
    // xdg-open may wait for the browser to close: it is reaped off the main thread.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return 0;
}

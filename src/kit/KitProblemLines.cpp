#include "kit/KitProblemLines.h"

#include <mutex>
#include <set>

#include "kit/KitSay.h"

namespace {

// Past this many distinct lines each is said again rather than kept in a growing memory.
constexpr size_t kRememberedLines = 4096;

struct SaidLines {
    std::mutex lock;
    std::set<std::string> lines;
};

// Process state: a line about a file is said once a process, however many runs meet the file.
SaidLines& Said() {
    static SaidLines said;
    return said;
}

} // namespace

void SayFileProblemOnce(const std::string& utf8Text) {
    SaidLines& said = Said();
    {
        std::lock_guard<std::mutex> guard(said.lock);
        if (said.lines.size() < kRememberedLines && !said.lines.insert(utf8Text).second) return;
    }
    SayLine(utf8Text);
}

void ForgetSaidFileProblems() {
    SaidLines& said = Said();
    std::lock_guard<std::mutex> guard(said.lock);
    said.lines.clear();
}

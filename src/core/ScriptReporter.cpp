#include "core/ScriptReporter.h"

#include <cstdio>
#include <set>

#include "core/DebugLogs.h"
#include "kit/Sjis.h"

namespace {

// Past this many distinct texts stderr gets every message again rather than a growing memory.
constexpr size_t kRememberedTexts = 4096;

ScriptMessageSink& Sink() {
    static ScriptMessageSink sink;
    return sink;
}

void WriteToStderrAndErrorLog(const std::string& text) {
    PrintDebugLine(kErrorPane, text);
    static std::set<std::string> printed;
    if (printed.size() < kRememberedTexts && !printed.insert(text).second) return;
    const std::string line = "tolv: " + SjisToUtf8(text) + "\n";
    std::fputs(line.c_str(), stderr);
}

} // namespace

void ReportScriptMessage(int kind, const std::string& text) {
    if (Sink()) {
        Sink()(kind, text);
        return;
    }
    WriteToStderrAndErrorLog(text);
}

void ReportCompileError(const std::string& text) {
    ReportScriptMessage(kCompileMessage, text);
}

void SetScriptMessageSink(ScriptMessageSink sink) {
    Sink() = std::move(sink);
}

/*
 * Routes each message to the installed sink or, when none is set, to the error pane and to a
 * deduplicated stderr.
 */
#include "core/ScriptReporter.h"

#include <set>

#include "core/DebugLogs.h"
#include "kit/KitSay.h"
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
    // The pane gets every call; once the set holds kRememberedTexts texts, insert is skipped and
    // every message reaches stderr again.
    if (printed.size() < kRememberedTexts && !printed.insert(text).second) return;
    SayLine(SjisToUtf8(text));
}

} // namespace

void ReportScriptMessage(int kind, const std::string& text) {
    // An empty std::function tests false, so clearing the sink brings back the default path.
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

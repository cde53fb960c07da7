/*
 * Routes every script message through one replaceable sink kept in a function-local static, so
 * callers need no setup order; while the sink is empty, messages are dropped.
 */
#include "script/ScriptReporter.h"

namespace {

ScriptMessageSink& Sink() {
    static ScriptMessageSink sink;
    return sink;
}

} // namespace

void ReportScriptMessage(int kind, const std::string& text) {
    if (Sink()) Sink()(kind, text);
}

void ReportCompileError(const std::string& text) { ReportScriptMessage(kCompileMessage, text); }

void SetScriptMessageSink(ScriptMessageSink sink) { Sink() = std::move(sink); }

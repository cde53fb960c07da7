// The one entry for script errors and missing resources. The player sees nothing on screen:
// the caller has already chosen its fallback and goes on. Unless a sink takes them, messages
// go to stderr (each distinct text once, so a fault met every frame does not flood it) and to
// the error pane that feeds the error log.
#pragma once

#include <functional>
#include <string>

enum ScriptMessageKind { kRunTimeMessage = 1, kCompileMessage = 2 };

// text is Shift-JIS.
void ReportScriptMessage(int kind, const std::string& text);
void ReportCompileError(const std::string& text);

using ScriptMessageSink = std::function<void(int kind, const std::string& text)>;
// Replaces where messages go (tests read them, the compiler tool prints its own); an empty
// function puts stderr and the error log back.
void SetScriptMessageSink(ScriptMessageSink sink);

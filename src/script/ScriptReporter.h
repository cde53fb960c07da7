// The one entry for script errors and missing resources. The player sees nothing: the
// caller has already chosen its fallback and goes on. Every message also reaches the sink,
// which tests read and the error log writes.
#pragma once

#include <functional>
#include <string>

enum ScriptMessageKind { kRunTimeMessage = 1, kCompileMessage = 2 };

// text is Shift-JIS.
void ReportScriptMessage(int kind, const std::string& text);
void ReportCompileError(const std::string& text);

using ScriptMessageSink = std::function<void(int kind, const std::string& text)>;
// Replaces the sink; an empty function drops messages.
void SetScriptMessageSink(ScriptMessageSink sink);

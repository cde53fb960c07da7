// Helpers shared by the script tests: a recorder for the reporter's messages and a reset of
// the variable space.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/Global.h"
#include "core/ScriptReporter.h"
#include "kit/Sjis.h"

// Records every message while it lives.
class ScriptMessageLog {
  public:
    ScriptMessageLog() {
        SetScriptMessageSink(
            [this](int kind, const std::string& text) { messages_.emplace_back(kind, text); });
    }
    ~ScriptMessageLog() { SetScriptMessageSink(nullptr); }
    ScriptMessageLog(const ScriptMessageLog&) = delete;
    ScriptMessageLog& operator=(const ScriptMessageLog&) = delete;

    int Count() const { return static_cast<int>(messages_.size()); }
    // Whether a message of `kind` starts with the UTF-8 text `prefix`.
    bool Has(int kind, const std::string& prefix) const {
        std::string sjis = Utf8ToSjis(prefix);
        for (const auto& [k, text] : messages_)
            if (k == kind && text.compare(0, sjis.size(), sjis) == 0) return true;
        return false;
    }
    void Clear() { messages_.clear(); }

  private:
    std::vector<std::pair<int, std::string>> messages_;
};

// Compiles sources written in the test (UTF-8, converted to Shift-JIS) from a temporary
// source folder, and records the compile errors with their 1-based lines.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/Global.h"
#include "core/ScratchFolder.h"
#include "core/ScriptReporter.h"
#include "kit/Sjis.h"
#include "script/Compile.h"

// One compiler message, with the line the compiler was on when it reported.
struct CompileError {
    int line;         // 1-based; 0 outside any line
    std::string text; // UTF-8
    bool operator==(const CompileError&) const = default;
};

struct CompileOutcome {
    // Starts at 1, the failing value, until CompileListed stores the compiler's result.
    int result = 1;
    std::vector<uint8_t> code;
    std::vector<std::string> strings; // UTF-8
    std::vector<std::string> labels;
    std::vector<CompileError> errors;
};

class CompileSourceFolder {
  public:
    CompileSourceFolder() {
        // The sink turns the compiler's 0-based current line into a 1-based one and converts the
        // Shift-JIS text to UTF-8. It holds this object's address, which is why copying is barred.
        SetScriptMessageSink([this](int, const std::string& text) {
            errors_.push_back({gCompilerState.currentLine + 1, SjisToUtf8(text)});
        });
        // Every folder lists a definitions source whose single line is "_DEF", so the compiles in
        // each test have one to read.
        WriteSource("_DEF", {"_DEF"});
    }
    // Undoes every global the folder or a test touched: the sink, both source lists, the compiler
    // state, two configuration values and the UTF-8 flag. The next test then starts fresh.
    ~CompileSourceFolder() {
        SetScriptMessageSink(nullptr);
        gScriptSourceNames.Clear();
        gScriptSourcePaths.Clear();
        ResetCompilerState();
        gGameConfig[kCfgPagingMode] = 0;
        gGameConfig[kCfgNameLineMode] = 0;
        gCompileSourcesInUtf8 = false;
    }
    CompileSourceFolder(const CompileSourceFolder&) = delete;
    CompileSourceFolder& operator=(const CompileSourceFolder&) = delete;

    // Writes NAME.S in Shift-JIS, lines ended by CR LF, and lists it.
    std::string WriteSource(const std::string& name, const std::vector<std::string>& utf8Lines) {
        std::string path = (folder_ / (name + ".S")).string();
        std::ofstream out(path, std::ios::binary);
        for (const std::string& line : utf8Lines)
            out << Utf8ToSjis(line) << "\r\n";
        // A name found already listed is not listed again; only the file is rewritten.
        if (gScriptSourceNames.IndexOf(name) < 0) {
            gScriptSourceNames.Add(SjisUpper(name));
            gScriptSourcePaths.Add(path);
        }
        return path;
    }

    CompileOutcome Compile(const std::vector<std::string>& utf8Lines, const std::string& name = "TEST") {
        WriteSource(name, utf8Lines);
        return CompileListed(name);
    }

    CompileOutcome CompileListed(const std::string& name) {
        // Earlier messages are dropped, so the outcome holds only this compile's errors.
        errors_.clear();
        CompileOutcome outcome;
        outcome.result = CompileScriptSource(name);
        // Copies the compiler's state as this compile left it. Strings and labels are turned back
        // into UTF-8 so tests can compare them with their source text.
        outcome.code = gCompilerState.code;
        for (const std::string& text : gCompilerState.strings.Lines())
            outcome.strings.push_back(SjisToUtf8(text));
        for (const std::string& text : gCompilerState.labels.Lines())
            outcome.labels.push_back(SjisToUtf8(text));
        outcome.errors = errors_;
        return outcome;
    }

    const std::filesystem::path& Folder() const { return folder_; }

  private:
    ScratchFolder scratch_{ScratchFolder::kFolderOnly};
    // Declared after scratch_, so it is initialised from a scratch folder that already exists.
    std::filesystem::path folder_ = scratch_.Path();
    std::vector<CompileError> errors_;
};

// The bytes of the record that starts at `position` (header included).
inline std::vector<uint8_t> RecordAt(const std::vector<uint8_t>& code, size_t position) {
    // A record is a three-byte header, whose third byte counts the bytes that follow. Fewer than
    // three bytes left gives an empty result.
    if (position + 3 > code.size()) return {};
    // The end is cut at the code's size. For example, a header at 0 with 5 in byte 2 gives bytes 0
    // to 7, or fewer if the code ends sooner.
    size_t end = std::min(code.size(), position + 3 + code[position + 2]);
    return std::vector<uint8_t>(code.begin() + static_cast<long>(position),
                                code.begin() + static_cast<long>(end));
}

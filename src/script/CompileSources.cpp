// Script sources: where they are found, how they are read, and the compile of one source.
#include <algorithm>
#include <fstream>
#include <iterator>

#include "kit/Sjis.h"
#include "script/CompileInternal.h"

// These lists run in parallel: the name at an index belongs to the path at the same index. Lookups
// upper-case the name before searching.
TextLineList gScriptSourceNames;
TextLineList gScriptSourcePaths;

namespace {

// Records carry their source line as a u16, and so does the image header.
constexpr size_t kSourceLineLimit = 0xFFFF;

bool ReadSourceLines(const std::string& name, std::vector<std::string>& lines) {
    int index = gScriptSourceNames.IndexOf(SjisUpper(name));
    if (index < 0 || index >= gScriptSourcePaths.Count()) return false;
    std::ifstream in(gScriptSourcePaths[index], std::ios::binary);
    if (!in) return false;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (gCompileSourcesInUtf8) {
        // A UTF-8 byte order mark is dropped first so that it does not reach the Shift-JIS
        // conversion.
        if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
        text = Utf8ToSjis(text);
    }
    TextLineList list;
    list.SetText(text);
    lines = list.Lines();
    return true;
}

bool LoadGlobalDefines() {
    std::vector<std::string> lines;
    if (!ReadSourceLines("_DEF", lines)) return false;
    // The first line of "_DEF" is its title, never a define.
    for (size_t i = 1; i < lines.size(); ++i) {
        std::string name, value;
        // Only "#" lines that SplitDefine accepts become defines. Names are upper-cased and
        // appended, so a repeated name adds a second entry rather than replacing the first.
        if (lines[i].starts_with("#") && SplitDefine(lines[i], name, value))
            gCompilerState.globalDefines.emplace_back(SjisUpper(name), value);
    }
    return true;
}

// Everything a compile starts from; the block kinds too, so that a script compiles the
// same whatever was compiled before it.
void StartScript(std::vector<std::string> lines, int sourceLineCount) {
    auto& state = gCompilerState;
    state.code.clear();
    std::fill(std::begin(state.labelOffsets), std::end(state.labelOffsets), 0);
    std::fill(std::begin(state.blockKinds), std::end(state.blockKinds), 0);
    std::fill(std::begin(state.loopPositions), std::end(state.loopPositions), 0);
    std::fill(std::begin(state.blockStarts), std::end(state.blockStarts), 0);
    std::fill(std::begin(state.blockLines), std::end(state.blockLines), 0);
    std::fill(std::begin(state.caseBlocks), std::end(state.caseBlocks), false);
    state.caseBlockDue = false;
    state.fixups.clear();
    state.blockDepth = 0;
    state.lengthPos = 0;
    state.opcodePos = 0;
    state.previousOpcodePos = 0;
    state.pendingWait = 0;
    state.previousLineWasText = 0;
    state.mode = 0;
    // sourceLineCount can be one less than the lines held, because it excludes the "@end" line
    // that CompileScriptSource appends.
    state.sourceLines = std::move(lines);
    state.sourceLineCount = sourceLineCount;
    state.currentLine = -1;
    state.refused = false;
    state.codeOverflowReported = false;
    state.fixupOverflowReported = false;
    state.stringOverflowReported = false;
}

} // namespace

int CompileScriptSource(const std::string& name) {
    auto& state = gCompilerState;
    // _DEF is loaded once. A failed load leaves created unset, so this compile gives 1 and the
    // next one tries the load again.
    if (!state.created) {
        if (!LoadGlobalDefines()) return 1;
        state.created = true;
    }
    state.localDefines.clear();
    state.strings.Clear();
    state.labels.Clear();
    std::vector<std::string> lines;
    if (!ReadSourceLines(name, lines)) return 1;
    // This is counted before "@end" is added, so it is the number of lines in the file.
    int sourceLineCount = static_cast<int>(lines.size());
    if (lines.empty() || !lines[0].starts_with("#RULE")) lines.push_back("@end");
    // The limit counts the added line: a 65535-line source becomes 65536 lines and is refused.
    if (lines.size() > kSourceLineLimit) {
        // The state is cleared first so that the refusal does not leave the previous script's code
        // and blocks behind.
        StartScript({}, 0);
        RefuseCompile(CompileMessage("スクリプトが長すぎる"));
        return 1;
    }
    StartScript(std::move(lines), sourceLineCount);
    CompileSourceLines();
    // This returns to -1, the value StartScript sets before any line is compiled.
    state.currentLine = -1;
    return state.refused ? 1 : 0;
}

void ResetCompilerState() {
    gCompilerState = CompilerState{};
}

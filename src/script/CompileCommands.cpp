// "@" and "*" lines: the keyword and the argument text that its operand writer reads.
#include <algorithm>
#include <cstring>

#include "core/ScriptReporter.h"
#include "kit/Sjis.h"
#include "script/CompileInternal.h"

namespace {

// Cuts at the first occurrence of the marker that starts a Shift-JIS character; text without it is
// left whole.
void CutAtFirst(std::string& text, const std::string& marker) {
    size_t pos = FindSjis(text, marker);
    if (pos != std::string::npos) text.erase(pos);
}

} // namespace

void WriteUnknownCommand(const CommandArgs& args) {
    ReportCompileError("Syntax: " + args.key);
    EmitOpcode(Opcode::kUnknownCommand);
    EmitU16(AddString(args.line));
}

// Drops the leading "@" or "*", tabs, anything from ";;" on, and "//" remarks, then matches the
// upper-cased remainder against the keywords.
void CompileCommandLine(const std::string& line) {
    std::string text = line.substr(std::min<size_t>(1, line.size()));
    std::erase(text, '\t');
    CutAtFirst(text, ";;");
    CutRemark(text, 0);

    CommandArgs args;
    args.line = line;
    args.key = SjisUpper(text);
    const CommandKeyword* keyword = FindCommandKeyword(args.key);
    if (!keyword) {
        WriteUnknownCommand(args);
        return;
    }
    // The arguments are whatever follows the keyword's length. sourceCase is that text with its
    // blanks removed, and upper is sourceCase upper-cased.
    args.withBlanks = text.substr(std::strlen(keyword->keyword));
    args.sourceCase = args.withBlanks;
    std::erase(args.sourceCase, ' ');
    args.upper = SjisUpper(args.sourceCase);
    keyword->write(*keyword, args);
}

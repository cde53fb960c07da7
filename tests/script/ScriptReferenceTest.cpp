// docs/script-reference.md against the compiler: it names every command the compiler takes and
// no other, and each of its examples compiles without a report as the command it stands for.
#include <fstream>
#include <iterator>
#include <set>

#include "CompileTestSupport.h"
#include "script/CompileInternal.h"

namespace {

struct ReferenceRow {
    std::string command; // without its "@"
    std::string example; // the whole line
};

// The rows of the reference's command tables: a first cell `@WORD` and a last cell `@WORD ...`
// (the table of line forms has a cell `@` alone).
std::vector<ReferenceRow> ReferenceRows() {
    std::ifstream in(std::string(TOLV_SOURCE_DIR) + "/docs/script-reference.md");
    EXPECT_TRUE(in.good());
    std::vector<ReferenceRow> rows;
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with("| `@") || line.starts_with("| `@`")) continue;
        const size_t wordEnd = line.find('`', 4);
        const size_t lastCell = line.rfind("| `");
        const size_t exampleEnd = line.rfind('`');
        if (wordEnd == std::string::npos || lastCell == 0 || exampleEnd <= lastCell + 3) {
            ADD_FAILURE() << "not a command row: " << line;
            continue;
        }
        rows.push_back({line.substr(4, wordEnd - 4), line.substr(lastCell + 3, exampleEnd - lastCell - 3)});
    }
    return rows;
}

const std::set<std::string> kCaseTables = {"SELECT", "CLICKMAP", "SWITCH", "CJMP"};

std::string Trimmed(std::string word) {
    while (!word.empty() && word.back() == ' ')
        word.pop_back();
    return word;
}

TEST(ScriptReference, NamesEveryCommandOfTheCompilerAndNoOther) {
    std::set<std::string> compiled = kCaseTables;
    for (const std::string& keyword : CommandKeywordNames())
        compiled.insert(Trimmed(keyword));
    std::multiset<std::string> documented;
    for (const ReferenceRow& row : ReferenceRows())
        documented.insert(row.command);
    for (const std::string& command : compiled)
        EXPECT_EQ(documented.count(command), 1u) << "@" << command << " is documented once";
    for (const std::string& command : documented)
        EXPECT_TRUE(compiled.contains(command)) << "@" << command << " is no command of the compiler";
}

TEST(ScriptReference, EachExampleCompilesAsItsCommand) {
    for (const ReferenceRow& row : ReferenceRows()) {
        SCOPED_TRACE(row.example);
        ASSERT_TRUE(row.example.starts_with("@" + row.command)) << "the example uses its command";
        CompileSourceFolder sources;
        std::vector<std::string> script;
        if (kCaseTables.contains(row.command)) {
            script = {row.example, "{", "<A", "}"};
        } else {
            // Inside a case so that BREAK has one to leave.
            script = {"@SELECT", "{", "<A", row.example, "}"};
            const CommandKeyword* keyword = FindCommandKeyword(SjisUpper(row.example.substr(1)));
            ASSERT_NE(keyword, nullptr);
            EXPECT_EQ(Trimmed(keyword->keyword), row.command) << "the example reaches another command";
        }
        const CompileOutcome outcome = sources.Compile(script);
        EXPECT_EQ(outcome.result, 0);
        EXPECT_TRUE(outcome.errors.empty()) << outcome.errors.front().text;
    }
}

} // namespace

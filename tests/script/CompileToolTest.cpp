// qvtool compile, run as the build runs it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/ScratchFolder.h"
#include "core/ScriptImage.h"

namespace {

namespace fs = std::filesystem;

// A scratch folder with a "src" subfolder, with helpers that read and write files by relative path
// and run the built qvtool inside it.
class ToolFolder {
  public:
    // root_ is set by its initialiser before this body runs, so "src" is made inside the scratch
    // folder.
    ToolFolder() { fs::create_directories(root_ / "src"); }
    ToolFolder(const ToolFolder&) = delete;
    ToolFolder& operator=(const ToolFolder&) = delete;

    std::string Path(const std::string& relative) const { return (root_ / relative).string(); }
    void Write(const std::string& relative, const std::string& text) const {
        std::ofstream(Path(relative), std::ios::binary) << text;
    }
    std::string Read(const std::string& relative) const {
        std::ifstream in(Path(relative), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // The exit status of qvtool with these arguments; its stderr goes to "stderr.txt".
    int Run(const std::string& arguments) const {
        std::string qvtool = std::string(TOLV_BINARY_DIR) + "/qvtool";
        // The arguments are joined into one shell command. Standard error goes to stderr.txt, so
        // each run replaces the previous run's messages. An exit by signal gives -1.
        int status = std::system((qvtool + " " + arguments + " 2>" + Path("stderr.txt")).c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    ScratchFolder scratch_{ScratchFolder::kFolderOnly};
    fs::path root_ = scratch_.Path();
};

TEST(CompileTool, CompilesCleanSourcesAndReportsTheOthersByLine) {
    ToolFolder folder;
    // The config subcommand turns this text setting into the binary game definition that compile
    // reads through --config.
    folder.Write("config.txt", "cfg[93] = 1\n");
    ASSERT_EQ(folder.Run("config " + folder.Path("config.txt") + " " + folder.Path("_CONFIG.QVX")), 0);
    // The definitions source defines #NAME, which good.S uses. Its tab separates the name from its
    // value.
    folder.Write("src/_DEF.S", "_DEF\n#NAME\tみなみ\n");
    folder.Write("src/good.S", "#NAME、こんにちは\n");
    folder.Write("src/bad.S", "Hi\n@FOO\n:L\n:L\n");

    int status =
        folder.Run("compile --utf8 --config " + folder.Path("_CONFIG.QVX") + " --out " + folder.Path("out") +
                   " " + folder.Path("src/good.S") + " " + folder.Path("src/bad.S"));
    // The status is 1 because one source reported, yet good.S is still compiled. Each message is
    // prefixed with the source path and its 1-based line.
    EXPECT_EQ(status, 1);
    std::string bad = folder.Path("src/bad.S");
    EXPECT_EQ(folder.Read("stderr.txt"), bad + ":2: Syntax: FOO\n" + bad + ":4: 重複定義L\n");
    // Messages that leave the script sound still write it, as the game's own compiler does.
    std::string written = folder.Read("out/bad.CMP");
    CompiledScript compiled;
    std::string problem;
    ASSERT_TRUE(ReadScriptImage(reinterpret_cast<const uint8_t*>(written.data()), written.size(), &compiled,
                                &problem))
        << problem;
    // The label defined twice is stored once.
    EXPECT_EQ(compiled.labelNames, (std::vector<std::string>{"L"}));

    std::string image = folder.Read("out/good.CMP");
    CompiledScript good;
    ASSERT_TRUE(
        ReadScriptImage(reinterpret_cast<const uint8_t*>(image.data()), image.size(), &good, &problem))
        << problem;
    // The define was applied and the text converted; paging mode 1 makes the added wait do nothing.
    EXPECT_EQ(good.strings,
              (std::vector<std::string>{"\x82\xDD\x82\xC8\x82\xDD\x81\x41\x82\xB1\x82\xF1\x82\xC9"
                                        "\x82\xBF\x82\xCD"}));
    EXPECT_EQ(good.code, (std::vector<uint8_t>{0, 0, 3, 1, 0, 0, 1, 0, 1, 0, 1, 0, 1, 31, 0}));
}

TEST(CompileTool, LimitsThatWouldCorruptTheScriptWriteNothing) {
    ToolFolder folder;
    folder.Write("src/_DEF.S", "_DEF\n");
    std::string cases;
    for (int i = 0; i < 31; ++i)
        cases += "<case\n";
    // The CJMP table gets 31 cases, one more than 30.
    folder.Write("src/wide.S", "Hi\n@CJMP V1\n{\n" + cases + "}\n");
    EXPECT_EQ(folder.Run("compile " + folder.Path("src/wide.S")), 1);
    EXPECT_EQ(folder.Read("stderr.txt"), folder.Path("src/wide.S") + ":2: 選択肢が30を超えた。\n");
    EXPECT_FALSE(fs::exists(folder.Path("src/wide.CMP")));
}

// Block and case shapes whose jumps would land outside the block they belong to: each is told
// with its file, line and reason, nothing is written and the status is 1.
TEST(CompileTool, BlocksThatWouldSendTheScriptAstrayWriteNothing) {
    // A source that must be refused, with the line and reason the tool must give for it.
    struct Refused {
        const char* name;
        const char* source;
        int line;
        const char* reason;
    };
    const Refused kCases[] = {
        {"command_before_block", "@SELECT\n@BG X\n{\n<a\n}\n", 2, "ケースの表の次の行が { でない"},
        {"define_before_block", "@SWITCH\n; fine\n#A 1\n{\n<a\n}\n", 3, "ケースの表の次の行が { でない"},
        {"text_before_block", "@CJMP V1\nHello\n{\n<a\n}\n", 2, "ケースの表の次の行が { でない"},
        {"block_end_before_block", "{\n@CLICKMAP m\n}\n", 3, "ケースの表の次の行が { でない"},
        {"break_in_loop", "@LOOP V1<3\n{\n!V1=V1+1\n@BREAK\n}\n", 4, "BREAK の外側にケースブロックがない"},
        {"break_at_top", "@BREAK\n", 1, "BREAK の外側にケースブロックがない"},
        {"choice_outside_cases", "{\n<a\n}\n", 2, "選択肢の外側にケースブロックがない"},
        {"loop_then_command", "@LOOP V1<3\n!V1=V1+1\n{\n}\n", 3, "LOOP の直後に { がない"},
        {"loop_then_blank", "@LOOP V1<3\n\n{\n!V1=V1+1\n}\n", 3, "LOOP の直後に { がない"},
    };
    ToolFolder folder;
    folder.Write("src/_DEF.S", "_DEF\n");
    std::string sources, expected;
    // All sources go into one run, and the expected messages follow the order of the arguments.
    // The tool must therefore go on after a refused source and report each one in turn.
    for (const Refused& c : kCases) {
        const std::string path = folder.Path(std::string("src/") + c.name + ".S");
        folder.Write(std::string("src/") + c.name + ".S", c.source);
        sources += " " + path;
        expected += path + ":" + std::to_string(c.line) + ": " + c.reason + "\n";
    }
    EXPECT_EQ(folder.Run("compile --out " + folder.Path("out") + sources), 1);
    EXPECT_EQ(folder.Read("stderr.txt"), expected);
    // None of the refused sources may leave an output in the output folder.
    for (const Refused& c : kCases)
        EXPECT_FALSE(fs::exists(folder.Path(std::string("out/") + c.name + ".CMP"))) << c.name;
}

TEST(CompileTool, ShortGameDefinitionReadsAsZeros) {
    ToolFolder folder;
    folder.Write("config.txt", "cfg[51] = 2\n");
    ASSERT_EQ(folder.Run("config " + folder.Path("config.txt") + " " + folder.Path("_CONFIG.QVX")), 0);
    std::string definition = folder.Read("_CONFIG.QVX");
    // The config subcommand always writes a definition of 4096 bytes.
    ASSERT_EQ(definition.size(), 4096u);
    // Cut right after byte 526, the name-line mode, which makes a "【" line a speaker line.
    folder.Write("SHORT.QVX", definition.substr(0, 527));
    folder.Write("src/_DEF.S", "_DEF\n");
    folder.Write("src/A.S", "【Mio】\n");
    // The cut definition is still accepted with no message. Bytes past its end read as zeros,
    // while the byte kept still takes effect.
    EXPECT_EQ(
        folder.Run("compile --utf8 --config " + folder.Path("SHORT.QVX") + " " + folder.Path("src/A.S")), 0);
    EXPECT_EQ(folder.Read("stderr.txt"), "");
    std::string image = folder.Read("src/A.CMP");
    CompiledScript compiled;
    std::string problem;
    ASSERT_TRUE(
        ReadScriptImage(reinterpret_cast<const uint8_t*>(image.data()), image.size(), &compiled, &problem))
        << problem;
    // Byte 3 is the first byte after the first record's three-byte header, where its opcode sits.
    EXPECT_EQ(compiled.code.at(3), 13) << "a speaker line";

    // A definition file that does not exist fails with 1, and the message names the file.
    EXPECT_EQ(folder.Run("compile --config " + folder.Path("missing.QVX") + " " + folder.Path("src/A.S")), 1);
    EXPECT_NE(folder.Read("stderr.txt").find("missing.QVX"), std::string::npos);
}

TEST(CompileTool, WritesBesideTheSourceWithoutAnOutputFolder) {
    ToolFolder folder;
    folder.Write("src/_DEF.S", "_DEF\n");
    folder.Write("src/A.S", "@END\n");
    // Without --out, the image is written next to the source, as A.CMP.
    EXPECT_EQ(folder.Run("compile " + folder.Path("src/A.S")), 0);
    EXPECT_TRUE(fs::exists(folder.Path("src/A.CMP")));
    EXPECT_EQ(folder.Read("stderr.txt"), "");
}

TEST(CompileTool, RefusesWithoutDefinesOrSources) {
    ToolFolder folder;
    folder.Write("src/A.S", "Hi\n");
    // With no _DEF.S beside the source, compile refuses with 1, names the missing file and writes
    // nothing.
    EXPECT_EQ(folder.Run("compile " + folder.Path("src/A.S")), 1);
    EXPECT_NE(folder.Read("stderr.txt").find("_DEF.S"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder.Path("src/A.CMP")));
    // No arguments at all is a usage error, told apart by status 2.
    EXPECT_EQ(folder.Run("compile"), 2) << "a usage error";
}

} // namespace

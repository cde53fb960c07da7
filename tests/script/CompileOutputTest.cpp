// The compiled file beside its source: its bytes, and when it is (re)written.
#include "CompileTestSupport.h"

#include "kit/KitFiles.h"

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

// Reads the whole file as raw bytes. A missing file gives an empty vector, because the failed
// stream makes the iterators meet at once.
Bytes ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(CompileOutput, WritesTheImageBesideTheSource) {
    CompileSourceFolder folder;
    std::string source = folder.WriteSource("Test", {":a", "Hi"});
    // The output path keeps the source's folder and the name's case as written ("Test", not
    // upper-cased), and takes the extension .CMP.
    EXPECT_EQ(CompiledScriptPathFor(source), (folder.Folder() / "Test.CMP").string());
    // The script is named in lower case here. WriteSource lists names upper-cased, and the call
    // still succeeds in mode 2.
    ASSERT_EQ(CompileScriptToFile("test", 2), 0);
    // The label written as ":a" is stored upper-cased: its name "A" follows the string "Hi" in the
    // name area.
    const Bytes kImage = {
        27,  0,   0, 0,                                                          // bytes after the header
        20,  0,   0, 0,                                                          // code size
        1,   0,                                                                  // strings
        1,   0,                                                                  // labels
        2,   0,                                                                  // source lines
        0,   0,   0, 0,   2, 7, 0, 1, 0, 3, 1, 0, 0, 2, 0, 1, 4, 2, 0, 1, 31, 0, // code
        5,   0,                                                                  // label A: after its record
        'H', 'i', 0, 'A', 0,
    };
    // The whole file is compared, so any change to the header layout, the code or the name area
    // fails here.
    EXPECT_EQ(ReadAll(folder.Folder() / "Test.CMP"), kImage);
}

TEST(CompileOutput, ModesDecideWhetherToCompile) {
    CompileSourceFolder folder;
    std::string source = folder.WriteSource("TEST", {"Hi"});
    fs::path output = folder.Folder() / "TEST.CMP";
    // Mode 1 compiles because no output exists yet. The bytes are kept to check later writes
    // against.
    EXPECT_EQ(CompileScriptToFile("TEST", 1), 0); // no output yet
    Bytes first = ReadAll(output);

    // An output later than its source is current for modes 0 and 1.
    fs::last_write_time(source, fs::last_write_time(output) - std::chrono::hours(1));
    // Compiling OTHER leaves the compiler state holding another script's output. The mode 0 write
    // below can then show whose state it wrote.
    folder.WriteSource("OTHER", {"Other text"});
    ASSERT_EQ(CompileScriptSource("OTHER"), 0);
    // Modes 0 and 1 return 1 when they leave a current output alone, and the file keeps its first
    // bytes.
    EXPECT_EQ(CompileScriptToFile("TEST", 0), 1);
    EXPECT_EQ(CompileScriptToFile("TEST", 1), 1);
    EXPECT_EQ(ReadAll(output), first);

    // Mode 0 writes the state as it stands, without compiling: here the other script.
    fs::last_write_time(source, fs::last_write_time(output) + std::chrono::hours(1));
    EXPECT_EQ(CompileScriptToFile("TEST", 0), 0);
    CompiledScript written;
    std::string problem;
    Bytes bytes = ReadAll(output);
    // The written file must still parse as an image. Otherwise the reader's problem text is shown.
    ASSERT_TRUE(ReadScriptImage(bytes.data(), bytes.size(), &written, &problem)) << problem;
    EXPECT_EQ(written.strings, (std::vector<std::string>{"Other text"}));

    // Mode 2 ignores the times and compiles again. The same source gives back the same bytes as
    // the first compile.
    EXPECT_EQ(CompileScriptToFile("TEST", 2), 0);
    EXPECT_EQ(ReadAll(output), first);
    // A name that is not listed fails with 1 even in mode 2.
    EXPECT_EQ(CompileScriptToFile("MISSING", 2), 1);
}

TEST(CompileOutput, RefusedCompilesWriteNothing) {
    CompileSourceFolder folder;
    // An unclosed "{" and a line holding a NUL byte are both refused with 1. Neither leaves a .CMP
    // behind.
    folder.WriteSource("TEST", {"{"});
    EXPECT_EQ(CompileScriptToFile("TEST", 2), 1);
    folder.WriteSource("NUL", {std::string("a\0b", 3)});
    EXPECT_EQ(CompileScriptToFile("NUL", 2), 1);
    EXPECT_FALSE(fs::exists(folder.Folder() / "TEST.CMP"));
    EXPECT_FALSE(fs::exists(folder.Folder() / "NUL.CMP"));
}

TEST(CompileOutput, Utf8SourcesAreConverted) {
    CompileSourceFolder folder;
    // The source is written as raw UTF-8 with a byte-order mark, not through WriteSource, so it is
    // not converted to Shift-JIS.
    std::ofstream(folder.Folder() / "U.S", std::ios::binary) << "\xEF\xBB\xBF"
                                                             << "こんにちは\n";
    // The name and path are listed by hand, in the same order as WriteSource lists them. The UTF-8
    // flag is reset by the folder's destructor.
    gScriptSourceNames.Add("U");
    gScriptSourcePaths.Add((folder.Folder() / "U.S").string());
    gCompileSourcesInUtf8 = true;
    CompileOutcome out = folder.CompileListed("U");
    EXPECT_EQ(out.strings, (std::vector<std::string>{"こんにちは"}));
    // The byte-order mark does not count as a line: the source has exactly one.
    EXPECT_EQ(gCompilerState.sourceLineCount, 1);
}

} // namespace

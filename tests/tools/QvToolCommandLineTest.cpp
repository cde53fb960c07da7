// qvtool's command line as an author meets it: help on stdout, a bad command line refused with
// status 2 before anything is made.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "core/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// Runs the built qvtool as a shell command inside a scratch folder of its own and keeps what it
// printed. Tests can then check the status, stdout and stderr, and whether anything else appeared
// in the folder.
class QvToolCommandLine : public ::testing::Test {
  protected:
    // Runs qvtool in the test's folder; its exit status, with stdout and stderr kept.
    int Run(const std::string& arguments) {
        // The arguments are pasted in unquoted, so the shell splits them at spaces: "sample-art --
        // --help" reaches the tool as three words. Both streams are redirected into files inside
        // the folder itself.
        const std::string command = "cd '" + root_.string() + "' && '" + TOLV_BINARY_DIR + "/qvtool' " +
                                    arguments + " >out.txt 2>err.txt";
        // std::system returns a wait status, not the exit code, so it is decoded below.
        const int status = std::system(command.c_str());
        out_ = Read("out.txt");
        err_ = Read("err.txt");
        // The capture files are removed so that FolderIsEmpty sees only what the tool made, and
        // the next Run starts without them.
        fs::remove(root_ / "out.txt");
        fs::remove(root_ / "err.txt");
        // A tool ended by a signal gives -1, which never equals any of the statuses 0, 1 or 2 that
        // the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Reads the whole file as bytes; a file that cannot be opened reads as an empty string.
    std::string Read(const std::string& name) const {
        std::ifstream in(root_ / name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    bool FolderIsEmpty() const { return fs::is_empty(root_); }

    // scratch_ must stay declared before root_, because root_ is initialised from it and members
    // are initialised in declaration order.
    ScratchFolder scratch_{ScratchFolder::kFolderOnly};
    fs::path root_ = scratch_.Path();
    std::string out_, err_;
};

// Checks the three spellings of help for the tool and for each command: status 0, nothing on
// stderr, and nothing made in the folder.
TEST_F(QvToolCommandLine, HelpGoesToStdoutForTheToolAndEveryCommand) {
    const char* commands[] = {"compile", "config", "image", "kitpack", "list", "pack", "sample-art"};
    for (const char* help : {"--help", "-h", "help"}) {
        EXPECT_EQ(Run(help), 0) << help;
        EXPECT_EQ(err_, "") << help;
        // Each command must appear as two spaces, its name and a space, so "  pack " is not
        // matched inside the line for "kitpack".
        for (const char* command : commands)
            EXPECT_NE(out_.find(std::string("  ") + command + " "), std::string::npos)
                << help << ": " << command;
    }
    for (const char* command : commands) {
        // The form "-h x y" shows that operands following a help flag still give help rather than
        // a usage error.
        for (const std::string& arguments :
             {std::string(command) + " --help", std::string(command) + " -h x y",
              "help " + std::string(command)}) {
            EXPECT_EQ(Run(arguments), 0) << arguments;
            // rfind with position 0 returns 0 only when out_ begins with "usage: qvtool " and the
            // command's name.
            EXPECT_EQ(out_.rfind(std::string("usage: qvtool ") + command, 0), 0u)
                << arguments << ": " << out_;
            EXPECT_EQ(err_, "") << arguments;
        }
    }
    EXPECT_TRUE(FolderIsEmpty()) << "help makes nothing";
}

// None of these may make a file or a folder, whatever its arguments name.
TEST_F(QvToolCommandLine, ABadCommandLineIsRefusedWithStatus2) {
    // Each entry pairs a command line with a part of what stderr must contain.
    const struct {
        const char* arguments;
        const char* said;
    } cases[] = {
        {"", "usage: qvtool COMMAND"},
        {"frobnicate", "unknown command \"frobnicate\""},
        {"--verbose", "unknown option \"--verbose\""},
        {"sample-art --bogus", "unknown option \"--bogus\""},
        {"sample-art -x out", "unknown option \"-x\""},
        {"sample-art", "usage: qvtool sample-art OUTPUT_FOLDER"},
        {"sample-art one two", "usage: qvtool sample-art OUTPUT_FOLDER"},
        {"compile --out", "--out needs a value"},
        {"compile --utf8=yes a.S", "--utf8 takes no value"},
        {"image --stages huffman in.png out.pic", "stages are lz, rle, delta or all"},
        {"kitpack --version 9 folder out.qvx", "a number from 1 to 6"},
        {"pack sounds out.qvx a", "scripts, scripts-plain, pictures or music"},
        {"config --list-fields extra", "takes no files"},
        {"config only-one", "usage: qvtool config"},
    };
    // Each bad command line gives status 2, names the fault on stderr and prints nothing on
    // stdout.
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.arguments), 2) << c.arguments;
        EXPECT_NE(err_.find(c.said), std::string::npos) << c.arguments << ": " << err_;
        EXPECT_EQ(out_, "") << c.arguments;
    }
    // No case, not even the ones that name an output folder, may have made anything.
    EXPECT_TRUE(FolderIsEmpty());
    // After "--" a name that looks like an option is a name.
    EXPECT_EQ(Run("sample-art -- --help"), 0) << err_;
    // sample-art made a folder literally named "--help", so the name after "--" was taken as an
    // operand.
    EXPECT_TRUE(fs::is_directory(root_ / "--help"));
}

// A 16-bit mono WAV whose data chunk announces `announced` bytes and holds `held`.
std::string Wav(uint32_t announced, uint32_t held) {
    // Writes the low `bytes` bytes of v in little-endian order: le(436, 4) gives 0xB4, 0x01, 0x00,
    // 0x00.
    auto le = [](uint32_t v, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<char>(v >> (8 * i)));
        return out;
    };
    // The RIFF size 36 + announced counts "WAVE", the 24-byte fmt chunk and the 8-byte data
    // header. The fmt chunk is PCM (1), mono, 22050 Hz, 44100 bytes a second (22050 × 2), block
    // align 2 and 16 bits. The `held` data bytes are all 0x10.
    return "RIFF" + le(36 + announced, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(22050, 4) +
           le(44100, 4) + le(2, 2) + le(16, 2) + "data" + le(announced, 4) + std::string(held, '\x10');
}

// Every input is checked before it is used: a folder or a FIFO was read as an empty file, hung
// the tool or ended it with an uncaught exception. Nothing is written when an input is refused.
TEST_F(QvToolCommandLine, InputsThatAreNoRegularFileOrNotWhatTheyShouldBeAreRefused) {
    fs::create_directory(root_ / "folder");
    // With no writer, a read from a FIFO blocks, which is how a tool that reads without checking
    // would hang.
    ASSERT_EQ(mkfifo((root_ / "fifo").c_str(), 0600), 0);
    std::ofstream(root_ / "good.wav", std::ios::binary) << Wav(400, 400);
    // cut.wav announces 4000 data bytes but holds only 400.
    std::ofstream(root_ / "cut.wav", std::ios::binary) << Wav(4000, 400);
    // long.qvx is larger than a definition; the config test shows that a written definition is
    // 4096 bytes.
    std::ofstream(root_ / "long.qvx", std::ios::binary) << std::string(5000, '\0');
    std::ofstream(root_ / "small.qvx", std::ios::binary) << std::string(300, 'Q');
    std::ofstream(root_ / "a.S") << "x\n";
    // compile refuses to run without _DEF.S beside its sources, so it is needed for the compile
    // cases to reach the input checks.
    std::ofstream(root_ / "_DEF.S") << "\n";
    std::ofstream(root_ / "empty");
    // wady turns the valid WAV into a music track. cut-track is that track less its last 10 bytes,
    // for the "cut short" case.
    ASSERT_EQ(Run("wady good.wav track"), 0) << err_;
    const std::string track = Read("track");
    std::ofstream(root_ / "cut-track", std::ios::binary) << track.substr(0, track.size() - 10);
    fs::remove(root_ / "track");
    // Sparse: it takes no room on the disk, but reading it whole would take minutes.
    std::ofstream(root_ / "huge.wav").close();
    // uintmax_t{4} << 30 is 4294967296 bytes, four times the 1073741824 limit named in the wady
    // message.
    fs::resize_file(root_ / "huge.wav", uintmax_t{4} << 30);
    // Status 1 marks an input refused after it was looked at; status 2 marks an output whose
    // extension does not fit the command, refused as a usage error.
    const struct {
        const char* arguments;
        int status;
        const char* said;
    } cases[] = {
        {"image folder out", 1, "qvtool image: folder: a folder, not a file"},
        {"image fifo out", 1, "qvtool image: fifo: not a regular file"},
        {"image missing.png out", 1, "qvtool image: missing.png: no such file"},
        {"pack pictures out folder", 1, "qvtool pack: folder: a folder, not a file"},
        {"kitpack good.wav out", 1, "qvtool kitpack: good.wav: Not a directory"},
        {"wady folder out", 1, "qvtool wady: folder: a folder, not a file"},
        {"ogg fifo out.ogg", 1, "qvtool ogg: fifo: not a regular file"},
        {"list folder", 1, "qvtool list: folder: a folder, not a file"},
        {"list fifo", 1, "qvtool list: fifo: not a regular file"},
        {"config folder out", 1, "qvtool config: folder: a folder, not a file"},
        {"compile --config folder a.S", 1, "qvtool compile: folder: a folder, not a file"},
        {"compile --config long.qvx a.S", 1, "qvtool compile: long.qvx: is 5000 bytes long"},
        {"compile --config small.qvx a.S", 1,
         "qvtool compile: small.qvx: is not a game definition (byte 256 is set)"},
        {"compile --config empty a.S", 1, "qvtool compile: empty: is empty, not a game definition"},
        {"pack pictures out empty", 1, "qvtool pack: empty: not a packed picture that decodes"},
        {"pack pictures out small.qvx", 1, "qvtool pack: small.qvx: not a packed picture that decodes"},
        {"pack pictures out good.wav", 1, "qvtool pack: good.wav: not a packed picture that decodes"},
        {"pack music out empty", 1, "qvtool pack: empty: not a music track"},
        {"pack music out good.wav", 1, "qvtool pack: good.wav: not a music track"},
        {"pack music out cut-track", 1, "qvtool pack: cut-track: the music track is cut short"},
        {"wady huge.wav out", 1,
         "qvtool wady: huge.wav: 4294967296 bytes, more than the 1073741824 it may have"},
        {"image huge.wav out", 1, "qvtool image: huge.wav: 4294967296 bytes, more than"},
        {"compile fifo", 1, "qvtool compile: fifo: not a regular file"},
        {"wady cut.wav out", 1, "qvtool wady: cut.wav: the file ends before the samples"},
        {"ogg cut.wav out.ogg", 1, "qvtool ogg: cut.wav: the file ends before the samples"},
        {"tone out.mp3 440 100", 2, "out.mp3: the output of tone is WAV or Ogg Vorbis"},
        {"ogg good.wav out.WAV", 2, "out.WAV: the output of ogg is Ogg Vorbis"},
        {"wady good.wav out.ogg", 2, "out.ogg: the output of wady is a music track"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.arguments), c.status) << c.arguments;
        EXPECT_NE(err_.find(c.said), std::string::npos) << c.arguments << ": " << err_;
        // a.CMP is the name compile's output for a.S would take; none of the outputs may exist
        // after any refused case.
        for (const char* output : {"out", "out.ogg", "out.mp3", "out.WAV", "a.CMP"})
            EXPECT_FALSE(fs::exists(root_ / output)) << c.arguments << " wrote " << output;
    }
    // The same inputs, sound, are taken.
    EXPECT_EQ(Run("ogg good.wav out.ogg"), 0) << err_;
    // The extension check ignores case, so "out.OGG" is taken as Ogg Vorbis. "out.WAV" was refused
    // above only because ogg writes no WAV.
    EXPECT_EQ(Run("tone out.OGG 440 100"), 0) << err_;
    // An Ogg file begins with the page marker "OggS".
    EXPECT_EQ(Read("out.OGG").rfind("OggS", 0), 0u);
}

// The engine plays a definition whose screen size it cannot make at a size of its own, so the
// definition is still written, but the author hears of it in the engine's words.
TEST_F(QvToolCommandLine, ConfigSaysWhenTheScreenSizeIsUnusable) {
    // An empty `said` means stderr must stay empty; a preset of 4 goes with the explicit width and
    // height lines.
    const struct {
        const char* size;
        const char* said;
    } cases[] = {
        {"gScreenSize.preset = 9\n",
         "the game definition's screen size 0 x 0 is unusable (each side 1 to 8192)\n"},
        {"gScreenSize.preset = 4\ngScreenSize.width = 1280\ngScreenSize.height = 9000\n",
         "the game definition's screen size 1280 x 9000 is unusable (each side 1 to 8192)\n"},
        {"gScreenSize.preset = 4\ngScreenSize.width = -640\ngScreenSize.height = 480\n",
         "the game definition's screen size -640 x 480 is unusable (each side 1 to 8192)\n"},
        {"gScreenSize.preset = 4\ngScreenSize.width = 8192\ngScreenSize.height = 1\n", ""},
        {"gScreenSize.preset = 3\n", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        // Opening the file anew truncates it, so each case writes the title line and its own size
        // lines only.
        std::ofstream(root_ / "config.txt") << "gWindowTitle = Sized\n" << c.size;
        EXPECT_EQ(Run("config config.txt out.qvx"), 0) << c.size;
        EXPECT_EQ(err_,
                  c.said[0] == '\0' ? std::string() : std::string("qvtool config: config.txt: ") + c.said)
            << c.size;
        // Even with a warning, the status is 0 and the full 4096-byte definition is written.
        EXPECT_EQ(fs::file_size(root_ / "out.qvx"), 4096u) << c.size;
        fs::remove(root_ / "out.qvx");
    }
}

TEST_F(QvToolCommandLine, ConfigListsEveryFieldWithOffsetAndMeaning) {
    ASSERT_EQ(Run("config --list-fields"), 0) << err_;
    // Each expected line is a fragment of one row of the fixed-width listing: offset, type, name,
    // then meaning.
    for (const char* line : {"518    u8           cfg[16]                      message font size",
                             "128    text31       gRegistryVendor ", "1824   u32          cfg[183] ",
                             "760    x1,y1,x2,y2  ConfigButton[0] "})
        EXPECT_NE(out_.find(line), std::string::npos) << line;
    // Each line after the heading names a field the text file accepts, with a meaning.
    size_t lines = 0;
    // Starts after the heading row; when the last row ends in '\n', find + 1 equals the size and
    // the loop stops.
    for (size_t start = out_.find('\n') + 1; start < out_.size(); start = out_.find('\n', start) + 1) {
        const std::string line = out_.substr(start, out_.find('\n', start) - start);
        // The meaning column starts at position 49 (6 + 1 + 12 + 1 + 28 + 1 from ListFields'
        // printf widths). A longer row therefore has a meaning after the padded name.
        EXPECT_GT(line.size(), 49u) << "no meaning: " << line;
        ++lines;
    }
    EXPECT_GT(lines, 400u);
    // The user-setting defaults are told apart, each by a meaning of its own.
    std::set<std::string> defaults;
    for (int field = 247; field <= 259; ++field) {
        if (field == 253) continue; // a byte without a meaning
        // The match begins at the space before the name column, which starts at position 20 of the
        // row.
        const size_t at = out_.find(" cfg[" + std::to_string(field) + "] ");
        ASSERT_NE(at, std::string::npos) << field;
        const size_t end = out_.find('\n', at);
        // The match lies at the row's position 19, so at + 30 is position 49, where the meaning
        // starts.
        const std::string meaning = out_.substr(at + 30, end - at - 30);
        // insert returns false for a meaning already seen, so two defaults sharing a meaning fail
        // here.
        EXPECT_TRUE(defaults.insert(meaning).second) << "cfg[" << field << "]: " << meaning;
    }
}

} // namespace

/*
 * Tests the kit archive layer end to end. Archives are built in memory with BuildKitArchive,
 * written into a fresh TempDataFolder, and read back through ReadKitFile or the Open, Read, Seek,
 * Tell, Poll and Close data file hooks. The tests check contents, path resolution, handle rules,
 * thread use and damaged input. Other tests cover the format pieces directly: search names and
 * block unpacking and packing. The last tests cover key settings and the qvtool kitpack command,
 * which restart the layer on the keys read from the settings.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <thread>

#include "core/ScratchFolder.h"
#include "kit/KitArchiveFixture.h"
#include "kit/KitArchiveReader.h"
#include "kit/KitFileLayer.h"
#include "kit/KitProblemLines.h"
#include "kit/KitSettings.h"
#include "kit/Sjis.h"
#include "kit/format/KitArchiveFormat.h"
#include "kit/format/KitArchiveWriter.h"
#include "support/OddFiles.h"
#include "support/TestHome.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A file whose bytes both repeat (so that packing finds matches) and vary.
Bytes PatternBytes(size_t size, uint8_t seed) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>((i / 7) % 13 * 17 + seed + (i % 100 == 0 ? i : 0));
    return bytes;
}

// The whole file of a game path through the file layer; "<missing>" when it does not open.
std::string ReadThroughLayer(const std::string& path) {
    Bytes bytes;
    // No entry in these tests holds the text "<missing>", so it stays apart from every real
    // content, including the empty string read from an empty entry.
    if (!ReadKitFile(path, bytes)) return "<missing>";
    return std::string(bytes.begin(), bytes.end());
}

// "名前" in Shift-JIS: a name whose bytes are not ASCII.
const std::string kSjisName = "\x96\xbc\x91\x4f.txt";
// "表" ends in the byte of '\', which must not split the path.
const std::string kSjisBackslashName = "\x95\x5c.dat";

TEST(KitArchive, RoundTripsEveryVersionPackedAndUnpackedWithSubfolders) {
    const std::vector<KitArchiveSourceFile> files = {
        {"a.ogg", PatternBytes(5000, 1)},  {"SUB\\deep\\B.bin", PatternBytes(70000, 2)},
        {"sub\\c.txt", BytesOf("third")},  {"empty.dat", {}},
        {kSjisName, BytesOf("sjis name")}, {kSjisBackslashName, BytesOf("trail byte")},
    };
    // Versions 1 to 3 try only code page 932, and versions 4 to 6 try all three code pages, each
    // packed and unpacked. That makes 6 + 18 = 24 archives, each in its own TempDataFolder.
    for (int version = 1; version <= 6; ++version) {
        for (bool pack : {false, true}) {
            for (uint32_t codePage : {932u, 65001u, 1200u}) {
                if (version < 4 && codePage != 932) continue;
                SCOPED_TRACE("version " + std::to_string(version) + (pack ? " packed" : " unpacked") +
                             " code page " + std::to_string(codePage));
                TempDataFolder data;
                KitArchiveWriteOptions options;
                options.version = version;
                options.pack = pack;
                options.codePage = codePage;
                data.WriteArchive("qv_cv.qvx", files, options);
                // Each entry is asked for under the folder that has the archive's name, qv_cv,
                // joined with '\'. The archive's entries therefore answer as files of that folder.
                for (const KitArchiveSourceFile& file : files)
                    EXPECT_EQ(ReadThroughLayer("qv_cv\\" + file.path),
                              std::string(file.bytes.begin(), file.bytes.end()))
                        << file.path;
                // Lookup ignores case and takes '/' as a separator in both the folder and the
                // entry parts, so "SUB\deep\B.bin" is found as "sub/DEEP/b.BIN".
                EXPECT_EQ(ReadThroughLayer("QV_CV/sub/DEEP/b.BIN").size(), 70000u);
                EXPECT_EQ(ReadThroughLayer("qv_cv\\missing.ogg"), "<missing>");
                EXPECT_EQ(ReadThroughLayer("qv_cv\\sub"), "<missing>") << "a folder is no file";
            }
        }
    }
}

TEST(KitArchive, ArchiveScrambledWithTheFallbackKeyOpens) {
    TempDataFolder data;
    KitArchiveWriteOptions options;
    options.useFallbackKey = true;
    data.WriteArchive("qv_se.qvx", {{"x.wav", BytesOf("fallback")}}, options);
    EXPECT_EQ(ReadThroughLayer("qv_se\\x.wav"), "fallback");
}

TEST(KitArchive, PathResolution) {
    TempDataFolder data;
    // In qv_cv both the archive and the plain folder hold a.ogg, and the cases expect the
    // archive's copy. An entry only on disk, only_plain.ogg, still comes from the plain folder.
    data.WriteArchive("qv_cv.qvx", {{"A.OGG", BytesOf("archive a")}});
    data.WriteFile("qv_cv/a.ogg", BytesOf("plain a"));
    data.WriteFile("qv_cv/only_plain.ogg", BytesOf("plain only"));
    data.WriteFile("plain/p.txt", BytesOf("no archive"));
    data.WriteArchive("X.qvx", {{"Y\\in_x.txt", BytesOf("from X")}});
    // X.qvx holds Y\in_x.txt, and X/Y.qvx also exists. "X\Y\in_x.txt" comes from X, and
    // "x\y\only_y.txt" is missing. So the first archive met on the walk answers for everything
    // under it, with no fall-through to a deeper archive.
    data.WriteArchive("X/Y.qvx", {{"in_x.txt", BytesOf("from X/Y")}, {"only_y.txt", BytesOf("y")}});
    // V.qvx holds only these 24 bytes, scrambled with the key derived from the test key text from
    // offset 0. The cases expect V\W\w.txt from V/W.qvx and V\plain.txt from the plain folder, so
    // V.qvx is passed over and the walk goes on.
    Bytes version7 = {'D', 'X', 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    KitArchiveKeyBytes key = DeriveArchiveKey(TestArchiveKeys().keyText);
    XorArchiveBytes(version7.data(), version7.size(), key, 0);
    data.WriteFile("V.qvx", version7);
    data.WriteArchive("V/W.qvx", {{"w.txt", BytesOf("past version 7")}});
    data.WriteFile("V/plain.txt", BytesOf("plain under V"));
    // junk.qvx is no archive, yet junk\j.txt still comes from the plain folder of that name.
    data.WriteFile("junk.qvx", BytesOf("this is no archive at all"));
    data.WriteFile("junk/j.txt", BytesOf("plain under junk"));

    struct Case {
        const char* path;
        const char* expected;
    };
    // "." and ".." steps are applied before lookup. Several kinds of path are missing: a path that
    // climbs above the data folder at any point, even if it comes back down, such as
    // "plain\..\..\plain\p.txt"; a path that ends on a folder, such as "qv_cv\a.ogg\.."; the empty
    // path; and absolute or drive paths.
    const Case cases[] = {
        {"qv_cv\\a.ogg", "archive a"},
        {"QV_CV\\A.OGG", "archive a"},
        {"qv_cv/a.ogg", "archive a"},
        {".\\qv_cv\\.\\a.ogg", "archive a"},
        {"qv_cv\\only_plain.ogg", "plain only"},
        {"plain\\p.txt", "no archive"},
        {"PLAIN\\P.TXT", "no archive"},
        {"X\\Y\\in_x.txt", "from X"},
        {"x\\y\\only_y.txt", "<missing>"},
        {"V\\W\\w.txt", "past version 7"},
        {"V\\plain.txt", "plain under V"},
        {"junk\\j.txt", "plain under junk"},
        {"qv_cv", "<missing>"},
        {"", "<missing>"},
        {"qv_cv\\SUB\\..\\A.OGG", "archive a"},
        {"qv_cv/sub/../only_plain.ogg", "plain only"},
        {"qv_cv\\..\\plain\\p.txt", "no archive"},
        {"plain\\..\\qv_cv\\..\\plain\\.\\p.txt", "no archive"},
        {"qv_cv\\a.ogg\\..", "<missing>"},
        {"plain\\..", "<missing>"},
        {"..\\outside.txt", "<missing>"},
        {"plain\\..\\..\\plain\\p.txt", "<missing>"},
        {"qv_cv\\..\\..\\qv_cv\\a.ogg", "<missing>"},
        {"/etc/passwd", "<missing>"},
        {"\\etc\\passwd", "<missing>"},
        {"C:\\windows\\win.ini", "<missing>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadThroughLayer(c.path), c.expected) << c.path;
    // The length of 16 keeps the NUL and the ".ogg" after it inside the std::string.
    // OpenDataFileHook gives 0, which is the failed-open value throughout these tests.
    EXPECT_EQ(OpenDataFileHook(std::string("plain\\p.txt\0.ogg", 16)), 0u) << "a NUL is refused";
}

TEST(KitArchive, ResolveCacheServesLaterPathsFromTheSameArchive) {
    TempDataFolder data;
    // X\a.txt resolves X.qvx first. X\Y\b.txt must then still come from X rather than X/Y.qvx.
    // Z.qvx is written after these lookups and is still found.
    data.WriteArchive("X.qvx", {{"a.txt", BytesOf("a")}, {"Y\\b.txt", BytesOf("b")}});
    data.WriteArchive("X/Y.qvx", {{"b.txt", BytesOf("from Y")}});
    EXPECT_EQ(ReadThroughLayer("X\\a.txt"), "a");
    EXPECT_EQ(ReadThroughLayer("X\\Y\\b.txt"), "b");
    // A path outside the cached folder walks again.
    data.WriteArchive("Z.qvx", {{"z.txt", BytesOf("z")}});
    EXPECT_EQ(ReadThroughLayer("Z\\z.txt"), "z");
    EXPECT_EQ(ReadThroughLayer("X\\Y\\b.txt"), "b");
}

TEST(KitArchive, ReadSeekAndEndSemantics) {
    TempDataFolder data;
    const std::string text = "0123456789abcdefghij";
    // Three versions, each packed and unpacked, are written, and five of them plus a plain file
    // are read. All six must behave alike under the same reads and seeks.
    for (int version : {1, 4, 6}) {
        for (bool pack : {false, true}) {
            KitArchiveWriteOptions options;
            options.version = version;
            options.pack = pack;
            data.WriteArchive("v" + std::to_string(version) + (pack ? "p" : "u") + ".qvx",
                              {{"t.txt", BytesOf(text)}}, options);
        }
    }
    data.WriteFile("plain/t.txt", BytesOf(text));
    for (const char* path :
         {"v1u\\t.txt", "v4u\\t.txt", "v4p\\t.txt", "v6u\\t.txt", "v6p\\t.txt", "plain\\t.txt"}) {
        SCOPED_TRACE(path);
        DataFileHandle f = OpenDataFileHook(path);
        ASSERT_NE(f, 0u);
        char buffer[32] = {};
        // Seek origins 0, 1 and 2 count from the start, from the current position and from the
        // end. Origin 3 is refused with -1.
        EXPECT_EQ(SeekDataFileHook(f, 15, 0), 0);
        // The arguments are element size, then count, and the result is whole elements read. From
        // offset 15 of a 20-byte file, 10 are asked for and 5 are given.
        EXPECT_EQ(ReadDataFileHook(buffer, 1, 10, f), 5);
        EXPECT_EQ(std::string(buffer, 5), "fghij");
        EXPECT_EQ(DataFileAtEndHook(f), 0) << "a short read leaves the end flag clear";
        EXPECT_EQ(ReadDataFileHook(buffer, 1, 10, f), 0);
        // A read that gets nothing sets the end flag, and DataFileAtEndHook reports it as -1. The
        // further empty read below keeps returning 0.
        EXPECT_EQ(DataFileAtEndHook(f), -1);
        EXPECT_EQ(ReadDataFileHook(buffer, 1, 10, f), 0);
        EXPECT_EQ(SeekDataFileHook(f, -3, 1), 0);
        EXPECT_EQ(DataFileAtEndHook(f), 0) << "a seek clears the end flag";
        // The position was 20 after the reads, and -3 from the current position gives 17.
        EXPECT_EQ(TellDataFileHook(f), 17);
        // Seeks are clamped to the file: -1 from the start gives 0, 100 gives 20, and INT64_MAX
        // added to the current position also stops at 20.
        EXPECT_EQ(SeekDataFileHook(f, -1, 0), 0);
        EXPECT_EQ(TellDataFileHook(f), 0);
        EXPECT_EQ(SeekDataFileHook(f, 100, 0), 0);
        EXPECT_EQ(TellDataFileHook(f), 20);
        EXPECT_EQ(SeekDataFileHook(f, -8, 2), 0);
        // Seeking -8 from the end gives 12. Asking for 3 elements of 4 bytes returns 2, and the
        // buffer gets all 8 remaining bytes.
        EXPECT_EQ(ReadDataFileHook(buffer, 4, 3, f), 2) << "eight bytes are two whole elements";
        EXPECT_EQ(std::string(buffer, 8), "cdefghij");
        EXPECT_EQ(SeekDataFileHook(f, 0, 0), 0);
        EXPECT_EQ(ReadDataFileHook(buffer, 0, 10, f), 0) << "an element size of 0 reads nothing";
        EXPECT_EQ(TellDataFileHook(f), 0);
        EXPECT_EQ(SeekDataFileHook(f, INT64_MAX, 1), 0);
        EXPECT_EQ(TellDataFileHook(f), 20);
        EXPECT_EQ(SeekDataFileHook(f, 0, 3), -1);
        // An open handle polls as 1 for archive entries and plain files alike.
        EXPECT_EQ(PollDataFileHook(f), 1);
        EXPECT_EQ(CloseDataFileHook(f), 0);
    }
}

// Only a packed entry whose reading has not begun is handed over; after it the file reads as
// empty, so a seek back finds none of the bytes that went.
TEST(KitArchive, TakingTheBytesHandsOverOnlyAnUnreadPackedEntry) {
    TempDataFolder data;
    const std::string text = "0123456789abcdefghij";
    for (bool pack : {false, true}) {
        KitArchiveWriteOptions options;
        options.pack = pack;
        data.WriteArchive(std::string(pack ? "p" : "u") + ".qvx", {{"t.txt", BytesOf(text)}}, options);
    }
    data.WriteFile("plain/t.txt", BytesOf(text));
    struct Case {
        const char* path;
        bool readFirst;
        bool handedOver;
    };
    // A packed entry that nothing has read is handed over. The same entry after a 3-byte read is
    // not, and neither are an unpacked entry or a plain file. When nothing is handed over, taken
    // stays empty and all 20 bytes still read from offset 0.
    for (const Case& c : {Case{"p\\t.txt", false, true}, Case{"p\\t.txt", true, false},
                          Case{"u\\t.txt", false, false}, Case{"plain\\t.txt", false, false}}) {
        SCOPED_TRACE(std::string(c.path) + (c.readFirst ? " after a read" : ""));
        DataFileHandle f = OpenDataFileHook(c.path);
        ASSERT_NE(f, 0u);
        char buffer[32] = {};
        if (c.readFirst) {
            EXPECT_EQ(ReadDataFileHook(buffer, 1, 3, f), 3);
        }
        Bytes taken;
        ASSERT_EQ(TakeDataFileBytesHook(f, &taken), c.handedOver);
        if (c.handedOver) {
            EXPECT_EQ(std::string(taken.begin(), taken.end()), text);
            // After the handover the position stays 0 even after a seek to 5, and a read of 10
            // gives nothing.
            EXPECT_EQ(SeekDataFileHook(f, 5, 0), 0);
            EXPECT_EQ(TellDataFileHook(f), 0);
            EXPECT_EQ(ReadDataFileHook(buffer, 1, 10, f), 0);
        } else {
            EXPECT_TRUE(taken.empty());
            EXPECT_EQ(SeekDataFileHook(f, 0, 0), 0);
            EXPECT_EQ(ReadDataFileHook(buffer, 1, 32, f), 20);
            EXPECT_EQ(std::string(buffer, 20), text);
        }
        EXPECT_EQ(CloseDataFileHook(f), 0);
    }
    EXPECT_FALSE(TakeDataFileBytesHook(0, nullptr)) << "a bad handle";
}

TEST(KitArchive, BadAndClosedHandlesAreRefused) {
    TempDataFolder data;
    data.WriteFile("p/a.txt", BytesOf("a"));
    DataFileHandle f = OpenDataFileHook("p\\a.txt");
    ASSERT_NE(f, 0u);
    ASSERT_EQ(CloseDataFileHook(f), 0);
    // The same file is opened again after f is closed. The old value f is then among the bad
    // handles below, and the final read on reused checks that those calls neither closed nor moved
    // the new handle.
    DataFileHandle reused = OpenDataFileHook("p\\a.txt");
    ASSERT_NE(reused, 0u);
    char c;
    // The values are 0, a closed handle and two numbers that were never returned by an open. Every
    // hook returns -1 for each of them, so for DataFileAtEndHook, -1 means both the end flag and a
    // refused handle.
    for (DataFileHandle bad : {DataFileHandle{0}, f, DataFileHandle{0x12345}, DataFileHandle{0xF0007FFF}}) {
        EXPECT_EQ(CloseDataFileHook(bad), -1);
        EXPECT_EQ(TellDataFileHook(bad), -1);
        EXPECT_EQ(SeekDataFileHook(bad, 0, 0), -1);
        EXPECT_EQ(ReadDataFileHook(&c, 1, 1, bad), -1);
        EXPECT_EQ(DataFileAtEndHook(bad), -1);
        EXPECT_EQ(PollDataFileHook(bad), -1);
    }
    EXPECT_EQ(ReadDataFileHook(&c, 1, 1, reused), 1) << "the stale handle must not have reached the new file";
    EXPECT_EQ(CloseDataFileHook(reused), 0);
}

TEST(KitArchive, TheOpenAfterTheLastSlotFails) {
    TempDataFolder data;
    data.WriteArchive("many.qvx", {{"m.txt", BytesOf("m")}});
    std::vector<DataFileHandle> open;
    // kMaxOpenDataFiles handles on one entry are held open at once, and the next open fails.
    // Closing the one at index 1234 frees exactly one slot, so this test needs more than 1234
    // slots.
    for (int i = 0; i < kMaxOpenDataFiles; ++i) {
        DataFileHandle f = OpenDataFileHook("many\\m.txt");
        ASSERT_NE(f, 0u) << i;
        open.push_back(f);
    }
    EXPECT_EQ(OpenDataFileHook("many\\m.txt"), 0u);
    EXPECT_EQ(CloseDataFileHook(open[1234]), 0);
    open[1234] = OpenDataFileHook("many\\m.txt");
    EXPECT_NE(open[1234], 0u);
    for (DataFileHandle f : open)
        EXPECT_EQ(CloseDataFileHook(f), 0);
}

TEST(KitArchive, OpensFromTwoThreads) {
    TempDataFolder data;
    std::vector<KitArchiveSourceFile> files;
    for (int i = 0; i < 8; ++i)
        files.push_back({"f" + std::to_string(i) + ".bin", PatternBytes(3000 + i, uint8_t(i))});
    KitArchiveWriteOptions unpacked;
    unpacked.pack = false;
    // pk is built with default options and up with pack set to false, so the threads read both
    // kinds of entry.
    data.WriteArchive("pk.qvx", files);
    data.WriteArchive("up.qvx", files, unpacked);
    std::atomic<int> mismatches{0};
    auto work = [&](const char* folder) {
        for (int round = 0; round < 200; ++round) {
            const KitArchiveSourceFile& file = files[round % files.size()];
            Bytes bytes;
            if (!ReadKitFile(std::string(folder) + "\\" + file.path, bytes) || bytes != file.bytes)
                ++mismatches;
        }
    };
    // Two threads read pk at the same time and one reads up, 200 rounds each over the eight
    // entries. A failed read or differing bytes counts one mismatch. The counter is atomic because
    // three threads add to it, and it is read only after both joins.
    std::thread a(work, "pk");
    std::thread b(work, "up");
    work("pk");
    a.join();
    b.join();
    EXPECT_EQ(mismatches.load(), 0);
}

TEST(KitArchive, DamagedArchivesFailCleanly) {
    std::vector<KitArchiveSourceFile> files = {{"a.bin", PatternBytes(4000, 3)},
                                               {"S\\b.bin", PatternBytes(100, 4)}};
    Bytes good;
    std::string problem;
    ASSERT_TRUE(BuildKitArchive(files, TestArchiveKeys(), {}, &good, &problem));
    // Cuts and flipped bytes all over the archive: opening and reading never touch memory
    // outside the buffers (the sanitizers watch), and a cut archive, whose tables come last,
    // never opens.
    for (size_t at = 0; at < good.size(); at += 1 + at / 16) {
        for (bool cut : {true, false}) {
            TempDataFolder data;
            Bytes damaged = good;
            if (cut)
                damaged.resize(at);
            else
                damaged[at] ^= 0x5A;
            data.WriteFile("d.qvx", damaged);
            Bytes bytes;
            bool read = ReadKitFile("d\\a.bin", bytes);
            if (cut) {
                EXPECT_FALSE(read) << at;
            }
            // The result is not checked. A flipped byte may or may not still read, and only the
            // reading itself must complete.
            ReadKitFile("d\\S\\b.bin", bytes);
        }
    }
}

// An archive that cannot be read is named once with why, however many of its entries are
// asked for, and its entries are then looked for in the folder of its name.
TEST(KitArchive, AnArchiveThatCannotBeReadIsNamedOnce) {
    Bytes good;
    std::string problem;
    ASSERT_TRUE(BuildKitArchive({{"a.bin", PatternBytes(400, 3)}, {"S\\b.bin", PatternBytes(100, 4)}},
                                TestArchiveKeys(), {}, &good, &problem));
    struct Case {
        const char* what;
        std::function<void(const TempDataFolder&, Bytes)> make;
        const char* why;
    };
    // damaged turns a change to the good bytes into a maker that writes d.qvx. The folder and FIFO
    // cases put their own object at d.qvx instead.
    auto damaged = [](std::function<void(Bytes&)> damage) {
        return [damage](const TempDataFolder& data, Bytes bytes) {
            damage(bytes);
            data.WriteFile("d.qvx", bytes);
        };
    };
    const Case cases[] = {
        {"zeroed header", damaged([](Bytes& b) { std::fill(b.begin(), b.begin() + 16, 0); }),
         "its header is not that of a kit archive"},
        {"empty", damaged([](Bytes& b) { b.clear(); }), "the file is shorter than an archive header"},
        {"cut inside the header", damaged([](Bytes& b) { b.resize(10); }),
         "the file is shorter than an archive header"},
        {"cut inside its tables", damaged([](Bytes& b) { b.pop_back(); }),
         "its tables pass the end of the file"},
        {"a folder in its place",
         [](const TempDataFolder& data, Bytes) { data.WriteFile("d.qvx/inside", {}); }, "not a regular file"},
        {"a FIFO in its place",
         [](const TempDataFolder& data, Bytes) {
             // ASSERT_EQ here returns only from this void lambda. The case then goes on without a
             // FIFO, and the failure is recorded.
             ASSERT_EQ(mkfifo((data.Path() + "/d.qvx").c_str(), 0600), 0);
         },
         "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDataFolder data;
        c.make(data, good);
        // The plain d/a.bin is where lookups fall back once the archive is ignored. S\b.bin exists
        // only inside the archive, so it is missing.
        data.WriteFile("d/a.bin", BytesOf("plain"));
        // Every case reuses the name d.qvx, and the single message counted below needs the
        // problems already said to be forgotten first.
        ForgetSaidFileProblems();
        testing::internal::CaptureStderr();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(ReadThroughLayer("d\\a.bin"), "plain");
            EXPECT_EQ(ReadThroughLayer("d\\S\\b.bin"), "<missing>");
        }
        const std::string said = testing::internal::GetCapturedStderr();
        // Six lookups over three rounds must give exactly one line: "tolv: d.qvx: " followed by
        // the reason and "; the archive is ignored".
        EXPECT_EQ(CountOf(said, "tolv: "), 1u) << said;
        EXPECT_EQ(CountOf(said, std::string("tolv: d.qvx: ") + c.why), 1u) << said;
        EXPECT_EQ(CountOf(said, "; the archive is ignored\n"), 1u) << said;
    }
}

TEST(KitArchiveFormat, SearchNamesPadToWholeWords) {
    ArchiveSearchName name;
    ASSERT_TRUE(MakeArchiveSearchName("abcd", 932, &name));
    // Words are 4 bytes and letters are raised to upper case. The name is padded with zeros to the
    // next whole word, and a full zero word is added when the length is already a multiple of 4.
    // So "abcd" takes 2 words, "a.b" takes 1, and the check sum 65 + 66 + 67 + 68 = 266 counts
    // only the name's bytes.
    EXPECT_EQ(name.wordCount, 2);
    EXPECT_EQ(name.words, (Bytes{'A', 'B', 'C', 'D', 0, 0, 0, 0}));
    EXPECT_EQ(name.checkSum, 'A' + 'B' + 'C' + 'D');
    ASSERT_TRUE(MakeArchiveSearchName("a.b", 932, &name));
    EXPECT_EQ(name.wordCount, 1);
    // The trail byte of "ア" (0x83 0x41) in Shift-JIS, and of a double-byte character of code
    // page 936, looks like a letter and stays as it is; so does a UTF-16 unit above 0x7F.
    ASSERT_TRUE(MakeArchiveSearchName("\x83\x41x", 932, &name));
    EXPECT_EQ(name.words, (Bytes{0x83, 0x41, 'X', 0}));
    ASSERT_TRUE(MakeArchiveSearchName("\x83\x61x", 936, &name));
    EXPECT_EQ(name.words, (Bytes{0x83, 0x61, 'X', 0}));
    // Under code page 1200 the name is read as byte pairs. 'a',0 becomes 'A',0 and 0x61,0x01 is
    // kept, and the 4 bytes are padded to 2 words like a 4-byte name.
    ASSERT_TRUE(MakeArchiveSearchName(std::string("a\0\x61\x01", 4), 1200, &name));
    EXPECT_EQ(name.words, (Bytes{'A', 0, 0x61, 0x01, 0, 0, 0, 0}));
    EXPECT_FALSE(MakeArchiveSearchName(std::string(1025, 'a'), 932, &name));
}

TEST(KitArchiveFormat, UnpackEscapePairsAndOverlappingMatches) {
    // K = 0xEE: a literal 7, the pair K K, then a match of length 10 at distance 1:
    // code = (10 - 4) << 3 | 0 = 48 (below K, so stored as it is), distance field 0.
    Bytes block = {0, 0, 0, 0, 0, 0, 0, 0, 0xEE, 7, 0xEE, 0xEE, 0xEE, 48, 0};
    // As laid out here, byte 0 holds the unpacked size, 12, and byte 4 the whole block size, 15,
    // which counts the 9-byte head. Byte 8 is the escape K, and the tokens follow it.
    block[0] = 12;
    block[4] = static_cast<uint8_t>(block.size());
    Bytes out;
    ASSERT_TRUE(UnpackArchiveBlock(block.data(), block.size(), 12, &out));
    Bytes expected = {7};
    // The output is the literal 7, then one 0xEE from the pair, then 10 copies at distance 1 of
    // that 0xEE, which makes 12 bytes.
    expected.insert(expected.end(), 11, 0xEE);
    EXPECT_EQ(out, expected);
    EXPECT_FALSE(UnpackArchiveBlock(block.data(), block.size(), 13, &out)) << "size differs from the table";

    struct Case {
        const char* what;
        Bytes tokens;
        uint32_t unpacked;
    };
    // For example, "match past the end" is one literal followed by code 8, a match of length (8 >>
    // 3) + 4 = 5 at distance 1. That makes 6 bytes against a table size of 3.
    const Case damaged[] = {
        {"distance field code 3", {1, 0xEE, 3, 0, 0, 0, 0}, 8},
        {"match before the start", {1, 0xEE, 0, 5}, 5},
        {"match past the end", {1, 0xEE, 8, 0}, 3},
        {"literals past the end", {1, 2, 3}, 2},
        {"escape at the end", {1, 0xEE}, 2},
        {"distance bytes missing", {1, 0xEE, 1, 0}, 8},
        {"too short", {1}, 2},
    };
    for (const Case& c : damaged) {
        // Each damaged block shares the same 9-byte head with K = 0xEE and differs only in its
        // tokens and sizes.
        Bytes b = {0, 0, 0, 0, 0, 0, 0, 0, 0xEE};
        b.insert(b.end(), c.tokens.begin(), c.tokens.end());
        b[0] = static_cast<uint8_t>(c.unpacked);
        b[4] = static_cast<uint8_t>(b.size());
        EXPECT_FALSE(UnpackArchiveBlock(b.data(), b.size(), c.unpacked, &out)) << c.what;
    }
}

TEST(KitArchiveFormat, PackerRoundTripsAndPacks) {
    for (size_t size : {0, 1, 5, 1000, 300000}) {
        Bytes bytes = PatternBytes(size, 9);
        Bytes packed = PackArchiveBlock(bytes.data(), bytes.size());
        Bytes out;
        ASSERT_TRUE(UnpackArchiveBlock(packed.data(), packed.size(), size, &out)) << size;
        EXPECT_EQ(out, bytes);
        if (size >= 1000) {
            // Only the larger sizes must shrink to under a quarter: 1000 bytes must pack below
            // 250. Sizes 0, 1 and 5 need only round trip.
            EXPECT_LT(packed.size(), size / 4);
        }
    }
}

TEST(KitArchiveKeys, SettingsOverrideTheBuiltInKeys) {
    const ScratchFolder folder(ScratchFolder::kFolderOnly);
    const TestHome home(folder.Path());
    // This read comes before any setting is written in the fresh home, so it gives the built-in
    // keys.
    KitArchiveKeys builtIn = ReadKitArchiveKeySettings();
    EXPECT_FALSE(builtIn.keyText.empty());
    SettingsKey engine("Software\\Vantorel");
    engine.WriteString("TOLV", "QV_KIT_KEY", "another key");
    // QV_KIT_KEY2 is taken as 24 hex digits, making twelve bytes. A value that is not hex leaves
    // the fallback at its built-in bytes.
    engine.WriteString("TOLV", "QV_KIT_KEY2", "000102030405060708090a0b");
    KitArchiveKeys keys = ReadKitArchiveKeySettings();
    EXPECT_EQ(keys.keyText, "another key");
    EXPECT_EQ(keys.fallback, (KitArchiveKeyBytes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    engine.WriteString("TOLV", "QV_KIT_KEY2", "not hex");
    EXPECT_EQ(ReadKitArchiveKeySettings().fallback, builtIn.fallback);
}

} // namespace

namespace {

TEST(KitArchiveTool, KitpackWritesAFolderThatTheLayerServes) {
    TempDataFolder data;
    data.WriteFile("src/a.txt", BytesOf("first"));
    data.WriteFile("src/sub/deeper/b.txt", BytesOf("second"));
    const std::string qvtool = std::string(TOLV_BINARY_DIR) + "/qvtool";
    for (const char* flags : {"", "--store", "--version 3", "--version 6 --utf8-names"}) {
        SCOPED_TRACE(flags);
        // The output name comes from the length of the flags: pack0, pack7, pack11 and pack24
        // .qvx. The four runs therefore write four different archives.
        std::string out = "pack" + std::to_string(std::string(flags).size()) + ".qvx";
        ASSERT_EQ(
            std::system((qvtool + " kitpack " + flags + " " + data.Path() + "/src " + data.Path() + "/" + out)
                            .c_str()),
            0);
        // The tool scrambles with the keys of the settings, as the kit reads them.
        StopArchiveLayer();
        StartArchiveLayer(ReadKitArchiveKeySettings());
        // Dropping the four characters of ".qvx" gives the folder that the archive answers for.
        // A.TXT checks that an entry the tool wrote as a.txt is found regardless of case.
        std::string folder = out.substr(0, out.size() - 4);
        Bytes bytes;
        ASSERT_TRUE(ReadKitFile(folder + "\\A.TXT", bytes));
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "first");
        ASSERT_TRUE(ReadKitFile(folder + "\\sub\\deeper\\b.txt", bytes));
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "second");
    }
    // Both a version of 9 and a missing source folder must make the tool exit nonzero. Its error
    // output is discarded.
    EXPECT_NE(std::system((qvtool + " kitpack --version 9 " + data.Path() + "/src " + data.Path() +
                           "/x.qvx 2>/dev/null")
                              .c_str()),
              0);
    EXPECT_NE(
        std::system(
            (qvtool + " kitpack " + data.Path() + "/nothing " + data.Path() + "/y.qvx 2>/dev/null").c_str()),
        0);
}

} // namespace

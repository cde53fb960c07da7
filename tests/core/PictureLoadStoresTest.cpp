/*
 * Checks how pictures are found by name across PNG archives and packed-picture archives in a
 * temporary data folder. Each test writes its archives first and then calls Open, which adds the
 * scripts archive, opens everything and starts collecting script messages; lookups come after
 * that. Every picture is the 2 x 1 Marked pixels with a different first blue byte, so MarkOf shows
 * which archive won.
 */
#include <gtest/gtest.h>

#include "core/FileArchives.h"
#include "core/FilePictures.h"
#include "core/Global.h"
#include "core/PackedImage.h"
#include "core/ScriptReporter.h"
#include "core/SetDefinitions.h"
#include "kit/KitArchiveFixture.h"
#include "kit/KitPngWrite.h"
#include "kit/KitSoftImage.h"
#include "kit/Sjis.h"
#include "scene/Graph.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A 2 x 1 picture whose first blue byte tells where it came from.
Bytes Marked(uint8_t mark) {
    // The second pixel's alpha is 128, so a loader that forces alpha to 255 shows up in byte 7.
    return {mark, 20, 30, 255, 1, 2, 3, 128};
}

Bytes MarkedPng(uint8_t mark, PngSource source = PngSource::Bgra) {
    Bytes png;
    Bytes pixels = Marked(mark);
    EXPECT_TRUE(EncodePng(pixels.data(), 2, 1, source, png));
    return png;
}

ArchiveSourceEntry MarkedPacked(const std::string& name, uint8_t mark) {
    Bytes pixels = Marked(mark);
    // Packed with both the run-length and delta stages.
    return {name, EncodePackedImage(pixels.data(), 2, 1, kPackedImageRunLength | kPackedImageDelta)};
}

// A data folder with the engine's archives opened as the start-up sequence opens them.
class PictureStores : public ::testing::Test {
  protected:
    void WritePacked(const std::string& file, const std::vector<ArchiveSourceEntry>& entries) {
        std::string problem;
        ASSERT_TRUE(WriteArchiveFile(data_.Path() + "/" + file, ArchiveFamily::kPictures, entries, &problem))
            << problem;
    }
    void Open() {
        std::string problem;
        // Written, empty, before OpenArchives, which this fixture requires to return 0.
        ASSERT_TRUE(WriteArchiveFile(data_.Path() + "/qv_scr.qvx", ArchiveFamily::kScripts, {}, &problem))
            << problem;
        ASSERT_EQ(OpenArchives(), 0);
        // The sink is installed after opening, so only lookup messages are recorded; TearDown
        // removes it because it captures this fixture.
        SetScriptMessageSink([this](int, const std::string& text) { messages_.push_back(text); });
    }
    void TearDown() override { SetScriptMessageSink(nullptr); }

    // The mark of the picture a name loads, -1 when none loads.
    int MarkOf(const std::string& name) {
        // The handle is deleted after reading, so repeated lookups keep no images alive.
        int soft = LoadImageFromArchives(name);
        if (soft < 0) return -1;
        EXPECT_EQ(GetSoftImageFormat(soft), SoftImageFormat::ARGB8);
        int mark = GetSoftImagePixels(soft)[0];
        DeleteSoftImageHandle(soft);
        return mark;
    }

    TempDataFolder data_;
    std::vector<std::string> messages_;
};

TEST_F(PictureStores, PngStoresComeFirstAndLaterArchivesWin) {
    data_.WriteArchive(
        "qv_pg.qvx", {{"BOTH.png", MarkedPng(1)}, {"PNG12.png", MarkedPng(2)}, {"sys_tw.png", MarkedPng(9)}});
    data_.WriteArchive("qv_pg2.qvx", {{"PNG12.png", MarkedPng(3)}});
    WritePacked("qv_gra2.qvx", {MarkedPacked("PACKED", 4), MarkedPacked("BOTH", 5)});
    WritePacked("qv_gra10.qvx", {MarkedPacked("PACKED", 6), MarkedPacked("BOTH", 7)});
    Open();
    // Names match without regard to case. PNG archives are searched before packed ones, and within
    // each kind the higher-numbered archive wins: qv_pg2 over qv_pg, qv_gra10 over qv_gra2.
    EXPECT_EQ(MarkOf("both"), 1) << "a PNG comes before any packed picture";
    EXPECT_EQ(MarkOf("png12"), 3) << "PNG archive 2 before PNG archive 1";
    EXPECT_EQ(MarkOf("packed"), 6) << "picture archive 10 before picture archive 2";
    EXPECT_EQ(MarkOf("SYS_TW"), 9);
    EXPECT_EQ(MarkOf("sys_tw"), 9);
    EXPECT_EQ(MarkOf("nowhere"), -1);
    // LoadOptionalImage gives -1 for a missing name without a message. LoadImageFromArchives adds
    // one, and the empty name gives -1 with none, as the single expected message shows.
    EXPECT_EQ(LoadOptionalImage("nowhere"), -1);
    EXPECT_EQ(LoadOptionalImage("Packed") >= 0, true);
    EXPECT_EQ(LoadImageFromArchives(""), -1);
    Bytes bytes;
    // ReadPngStoreBytes returns the winning PNG's exact bytes and fails for a name that only
    // packed archives hold.
    EXPECT_TRUE(ReadPngStoreBytes("png12", &bytes));
    EXPECT_EQ(bytes, MarkedPng(3)) << "the bytes of the PNG that loads";
    EXPECT_FALSE(ReadPngStoreBytes("packed", &bytes)) << "only PNG stores";
    // Only the picture that had to be there is reported missing, the optional one is not.
    EXPECT_EQ(messages_, std::vector<std::string>{"GRA:nowhere" + Utf8ToSjis(" がない")});
}

TEST_F(PictureStores, PackedPicturesKeepEveryByte) {
    WritePacked("qv_gra.qvx", {MarkedPacked("P", 200)});
    Open();
    int soft = LoadImageFromArchives("p");
    ASSERT_GE(soft, 0);
    // All eight bytes, including alpha 128, come back unchanged through the run-length and delta
    // stages.
    EXPECT_EQ(Bytes(GetSoftImagePixels(soft), GetSoftImagePixels(soft) + 8), Marked(200));
    DeleteSoftImageHandle(soft);
}

TEST_F(PictureStores, FoldersWithoutTheirArchiveAreNeverTried) {
    // A loose PNG in a folder named like the archive is not looked at when the archive itself is
    // absent.
    data_.WriteFile("qv_pg/LOOSE.png", MarkedPng(1));
    Open();
    EXPECT_EQ(MarkOf("loose"), -1);
    EXPECT_EQ(ImageExists("loose"), 0);
}

TEST_F(PictureStores, OpaquePngBecomesAnArgbImageWithFullAlpha) {
    data_.WriteArchive("qv_pg.qvx", {{"RGB.png", MarkedPng(1, PngSource::Bgrx)}});
    Open();
    int soft = LoadImageFromArchives("rgb");
    ASSERT_GE(soft, 0);
    EXPECT_EQ(GetSoftImageFormat(soft), SoftImageFormat::ARGB8);
    // The PNG had no alpha channel, so byte 7 is 255 where Marked had 128.
    EXPECT_EQ(GetSoftImagePixels(soft)[7], 255);
    DeleteSoftImageHandle(soft);
    EXPECT_EQ(LoadPngSoftImage("qv_pg\\missing.png"), -1);
}

TEST_F(PictureStores, ADamagedPackedPictureEndsTheSearchWithAMessage) {
    ArchiveSourceEntry damaged = MarkedPacked("BAD", 1);
    damaged.bytes.resize(damaged.bytes.size() - 3);
    damaged.bytes[4] = 0x7F; // its LZ length now passes the archive's end
    // Archive 3 outranks archive 2, so the damaged entry is met first; the lookup returns -1
    // instead of falling back to mark 2, with one message naming the picture.
    WritePacked("qv_gra2.qvx", {MarkedPacked("BAD", 2)});
    WritePacked("qv_gra3.qvx", {damaged});
    Open();
    EXPECT_EQ(MarkOf("bad"), -1);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].rfind("GRA:bad: ", 0), 0u) << messages_[0];
}

TEST_F(PictureStores, ImageExists) {
    data_.WriteArchive("qv_pg.qvx",
                       {{"ONLYPNG.png", MarkedPng(1)}, {"BROKEN.png", BytesOf("not a picture")}});
    WritePacked("qv_gra.qvx", {MarkedPacked("ONLYPACKED", 2), MarkedPacked("#PACKEDSET", 3)});
    Open();
    // Set names as the set definitions expand them: one "#NAME" line, then its elements.
    gSpriteDefs.Clear();
    gBgDefs.Clear();
    for (const char* line : {"#HERO_SMILE", "hero_body", "hero_smile"})
        gSpriteDefs.Add(line);
    for (const char* line : {"#SHORE_DUSK", "bg_shore"})
        gBgDefs.Add(line);
    struct Case {
        const char* name;
        int expected;
    };
    // "S000" and "sfff" count as existing with no stored picture, while "S00" does not. "broken"
    // is stored with bytes that are no picture and counts 0. Set names match without case, an
    // element name alone counts 0, and "#packedset" exists through its packed picture.
    const Case cases[] = {
        {"", 0},          {"S000", 1},        {"sfff", 1},        {"S00", 0},
        {"onlypng", 1},   {"OnlyPacked", 1},  {"#UNDEFINED", 0},  {"broken", 0},
        {"missing", 0},   {"#HERO_SMILE", 1}, {"#hero_smile", 1}, {"#Shore_Dusk", 1},
        {"hero_body", 0}, {"#packedset", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageExists(c.name), c.expected) << c.name;
    gSpriteDefs.Clear();
    gBgDefs.Clear();
}

TEST_F(PictureStores, PackedNamesExistWithoutAnyPngArchive) {
    WritePacked("qv_gra5.qvx", {MarkedPacked("DEEP", 2)});
    Open();
    // Packed names are found even when no qv_pg archive exists.
    EXPECT_EQ(ImageExists("deep"), 1);
}

} // namespace

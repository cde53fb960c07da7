/*
 * Tests the picture cache through its public loads. Scene pictures are found again by name, kept
 * to fifty entries, and held to a size budget that is checked before each load. Screen pictures
 * are kept apart from them, never toned, and shared between callers. Each test writes archives
 * into a temporary folder and opens them, then loads by name and inspects the returned handles and
 * gPictureCache's count, usedKb and entries. The fixture clears tone, negative and the low-memory
 * slot and flushes the cache around every test, so each test starts from an empty cache.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/AppServices.h"
#include "core/FileArchives.h"
#include "core/Global.h"
#include "core/PackedImage.h"
#include "core/ScriptReporter.h"
#include "core/ScriptVariables.h"
#include "kit/KitArchiveFixture.h"
#include "kit/KitDraw.h"
#include "kit/KitPngWrite.h"
#include "kit/KitSoftImage.h"
#include "scene/GraphCache.h"

namespace {

// Index into gVarG. Set to 1, it shrinks the budget: the budget test shows two 16384 KB pictures
// held, where the normal budget holds three.
constexpr int kLowMemory = 64;

// Every pixel gets the same four bytes, taken from bgra low byte first. So 0xFF000000 | i gives
// blue i and alpha 0xFF, which FirstPixel()[0] reads back as i.
ArchiveSourceEntry FlatPicture(const std::string& name, int width, int height, uint32_t bgra) {
    // The size is computed in size_t; 2048 x 2048 x 4 is 16777216 bytes.
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(bgra >> (8 * (i % 4)));
    return {name, EncodePackedImage(pixels.data(), width, height, kPackedImageRunLength | kPackedImageDelta)};
}

// Shared by every test. SetUp and TearDown both flush, and TearDown also removes the message sink
// so no lambda outlives messages_.
class PictureCacheTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetTone(); }
    void TearDown() override {
        ResetTone();
        SetScriptMessageSink(nullptr);
    }
    // The load with an empty name empties the cache, as MissingPicturesAndFlushes shows. It also
    // forgets the screen pictures remembered as missing, as
    // AScreenPictureNoStoreHasIsAskedForOnceUntilAFlush shows.
    void ResetTone() {
        gVarS[ColourTone] = 0;
        gVarS[Negative] = 0;
        gVarG[kLowMemory] = 0;
        int w, h;
        LoadCachedPicture("", &w, &h);
    }
    // Writes an empty scripts archive and the given pictures archive, then opens both;
    // OpenArchives returns 0 on success. Any archive a test writes itself, such as qv_pg.qvx, must
    // exist before this call opens the folder.
    void OpenPictures(const std::vector<ArchiveSourceEntry>& pictures) {
        std::string problem;
        // An ASSERT inside this void helper only returns from the helper, so the calling test goes
        // on after a failed write.
        ASSERT_TRUE(WriteArchiveFile(data_.Path() + "/qv_scr.qvx", ArchiveFamily::kScripts, {}, &problem));
        ASSERT_TRUE(
            WriteArchiveFile(data_.Path() + "/qv_gra.qvx", ArchiveFamily::kPictures, pictures, &problem));
        ASSERT_EQ(OpenArchives(), 0);
        SetScriptMessageSink([this](int, const std::string& text) { messages_.push_back(text); });
    }
    // The width and height are discarded; only the handle, or -1 on a miss, is returned.
    int Load(const std::string& name) {
        int w = 0, h = 0;
        return LoadCachedPicture(name, &w, &h);
    }
    // An evicted or deleted handle fails the dimensions query, so a return of 0 means the image
    // still lives.
    static bool Alive(int soft) {
        int w, h;
        return GetSoftImageDimensions(soft, &w, &h) == 0;
    }
    // Reads the bytes of pixel (0, 0) in B, G, R, A order, the order FlatPicture writes them in.
    static std::array<uint8_t, 4> FirstPixel(int soft) {
        const uint8_t* p = GetSoftImagePixels(soft);
        return {p[0], p[1], p[2], p[3]};
    }

    TempDataFolder data_;
    std::vector<std::string> messages_;
};

std::string PictureName(int i) {
    return "P" + std::to_string(i);
}

// Fifty pictures each stay findable. Loading the fifty-first leaves 49 entries: P51 in slot 0 and
// P3 to P50, with both P1 and P2 gone.
TEST_F(PictureCacheTest, FiftyPicturesStayAndTheFiftyFirstEvictsTheOldest) {
    std::vector<ArchiveSourceEntry> pictures;
    for (int i = 1; i <= 51; ++i)
        pictures.push_back(FlatPicture(PictureName(i), 4, 4, 0xFF000000u | i));
    OpenPictures(pictures);
    std::vector<int> handles;
    for (int i = 1; i <= 50; ++i)
        handles.push_back(Load(PictureName(i)));
    for (int i = 1; i <= 50; ++i)
        EXPECT_EQ(Load(PictureName(i)), handles[i - 1]) << "found again by name";
    int w = 0, h = 0;
    // A hit also reports the picture's size, here 4 x 4.
    EXPECT_EQ(LoadCachedPicture("P7", &w, &h), handles[6]);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 4);

    int newest = Load("P51");
    ASSERT_GE(newest, 0);
    // Blue byte 51 confirms the new handle holds P51's pixels.
    EXPECT_EQ(FirstPixel(newest)[0], 51);
    EXPECT_FALSE(Alive(handles[0])) << "the oldest is evicted";
    EXPECT_FALSE(Alive(handles[1])) << "the new picture takes the place the second moved into";
    for (int i = 3; i <= 50; ++i)
        EXPECT_EQ(Load(PictureName(i)), handles[i - 1]);
    EXPECT_EQ(gPictureCache.entries[0].name, "P51");
    // 49 means P51 plus the 48 pictures P3 to P50.
    EXPECT_EQ(gPictureCache.count, 49);
    // A layer that held the evicted handle asks again by name and gets a live picture.
    int again = Load("P1");
    // A new decode returns a live handle, not the dead one from handles[0].
    EXPECT_TRUE(Alive(again));
    EXPECT_EQ(FirstPixel(again)[0], 1);
    // Hits, misses of the ring and evictions report nothing to the message sink.
    EXPECT_TRUE(messages_.empty());
}

// The whole budget is the screens': their pictures are kept for the next opening.
TEST_F(PictureCacheTest, BudgetIsCheckedBeforeALoadAgainstWhatIsHeld) {
    OpenPictures({FlatPicture("A", 2048, 2048, 0xFF102030), FlatPicture("B", 2048, 2048, 0xFF102030),
                  FlatPicture("C", 2048, 2048, 0xFF102030), FlatPicture("D", 2048, 2048, 0xFF102030)});
    // Each screen picture is loaded and its handle dropped at once, so only the cache keeps the
    // entry.
    auto open = [](const char* name) { DeleteSoftImageHandle(LoadCachedScreenPicture(name)); };
    // Each stored name loses its first character before comparison. Sorting makes the check
    // independent of slot order.
    auto held = [] {
        std::vector<std::string> names;
        for (int i = 0; i < gPictureCache.count; ++i)
            names.push_back(gPictureCache.entries[i].name.substr(1));
        std::sort(names.begin(), names.end());
        return names;
    };
    gVarG[kLowMemory] = 1;
    open("A");
    // 2048 x 2048 x 4 bytes is 16384 KB.
    EXPECT_EQ(gPictureCache.usedKb, 16384);
    open("B");
    EXPECT_EQ(gPictureCache.usedKb, 32768) << "the second is still stored";
    open("C");
    // Before C is loaded, the 32768 KB held is already at the low budget. So A, the oldest, goes
    // first, and C takes its place.
    EXPECT_EQ(held(), (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(gPictureCache.usedKb, 32768);

    // Back to the normal budget of 40000 KB.
    gVarG[kLowMemory] = 0;
    open("D");
    // 32768 KB is under 40000 KB, so D loads without an eviction, giving 49152 KB.
    EXPECT_EQ(held(), (std::vector<std::string>{"B", "C", "D"})) << "40000 KB hold three";
    open("A");
    // 49152 KB is over the budget, so B, the oldest, goes. That leaves 32768 KB, and A fits again.
    EXPECT_EQ(held(), (std::vector<std::string>{"A", "C", "D"}));
}

// The scene's own pictures keep to a part of the budget, oldest out first; what a layer shows
// lives on in its graph, and the screens' pictures stay.
TEST_F(PictureCacheTest, ScenePicturesKeepToTheirShareOfTheBudget) {
    // Each 1280 x 720 picture is 3686400 bytes, or 3600 KB.
    std::vector<ArchiveSourceEntry> pictures;
    for (const char* name : {"S1", "S2", "S3", "S4", "MENU"})
        pictures.push_back(FlatPicture(name, 1280, 720, 0xFF102030));
    OpenPictures(pictures);
    const int menu = LoadCachedScreenPicture("MENU");
    const int s1 = Load("S1");
    // The graph made from S1 is the shown picture; it must outlive S1's soft image.
    const int shown = MakeGraphFromSoftImage(s1);
    const int s2 = Load("S2");
    const int s3 = Load("S3");
    // Before S3 the scene share holds 7200 KB, under 8000 KB, so S3 is stored without an eviction.
    EXPECT_TRUE(Alive(s1)) << "two pictures of 3600 KB fit 8000 KB before the third is stored";
    // Before S4 the share holds 10800 KB, so the oldest, S1, is dropped to 7200 KB and S4 is
    // added.
    const int s4 = Load("S4");
    EXPECT_FALSE(Alive(s1));
    for (int soft : {s2, s3, s4})
        EXPECT_TRUE(Alive(soft));
    int w = 0, h = 0;
    EXPECT_EQ(GetGraphSize(shown, &w, &h), 0) << "the shown picture keeps its graph";
    // MENU's 3600 KB plus S2, S3 and S4 at 10800 KB gives 14400 KB.
    EXPECT_EQ(gPictureCache.usedKb, 4 * 3600) << "the screen's picture stays";
    DeleteSoftImageHandle(LoadCachedScreenPicture("MENU"));
    EXPECT_EQ(gPictureCache.usedKb, 4 * 3600) << "and is found again";
    DeleteGraphHandle(shown);
    DeleteSoftImageHandle(menu);
}

TEST_F(PictureCacheTest, ToneAndNegative) {
    OpenPictures({FlatPicture("WHITE", 2, 2, 0x80FFFFFF), FlatPicture("GREY", 2, 2, 0x40969696)});
    // An untoned picture is cached under its own name and found again.
    int plain = Load("WHITE");
    EXPECT_EQ(Load("WHITE"), plain);

    struct Case {
        int tone;
        int negative;
        const char* name;
        std::array<uint8_t, 4> pixel;
    };
    // Each case differs from the one before it in tone or negative, which the flush check in the
    // loop relies on. In every case the alpha byte is left as decoded.
    const Case cases[] = {
        {1 << 24 | 128 << 16 | 128 << 8 | 128, 0, "WHITE", {127, 127, 127, 0x80}},
        {0 << 24 | 255 << 16 | 255 << 8 | 255, 0, "GREY", {149, 149, 149, 0x40}},
        {1 << 24 | 255 << 16 | 0 << 8 | 64, 0, "WHITE", {63, 0, 254, 0x80}},
        {3 << 24 | 1, 0, "GREY", {150, 150, 150, 0x40}},
        {0, 1, "GREY", {105, 105, 105, 0x40}},
        {0, 2, "GREY", {150, 150, 150, 0x40}},
        {1 << 24 | 128 << 16 | 128 << 8 | 128, 1, "WHITE", {128, 128, 128, 0x80}},
    };
    for (const Case& c : cases) {
        gVarS[ColourTone] = c.tone;
        gVarS[Negative] = c.negative;
        // The load runs under the case's tone and negative.
        int toned = Load(c.name);
        ASSERT_GE(toned, 0);
        EXPECT_FALSE(Alive(plain)) << "a change of tone flushes the cache";
        EXPECT_EQ(FirstPixel(toned), c.pixel) << c.tone << " " << c.negative;
        // A toned picture sits in the last slot under kTonedPictureName rather than its own name.
        // That is why the next lookup by name misses it.
        EXPECT_EQ(gPictureCache.entries[gPictureCache.count - 1].name, kTonedPictureName);
        int again = Load(c.name);
        EXPECT_NE(again, toned) << "toned pictures are decoded anew";
        EXPECT_EQ(FirstPixel(again), c.pixel);
        // The next case checks that this handle is flushed by its own change of tone.
        plain = again;
    }
    gVarS[ColourTone] = 0;
    gVarS[Negative] = 0;
    // With tone and negative cleared, WHITE decodes with its original bytes and is cached by name
    // again.
    int back = Load("WHITE");
    EXPECT_EQ(FirstPixel(back), (std::array<uint8_t, 4>{255, 255, 255, 0x80}));
    EXPECT_EQ(Load("WHITE"), back);
}

TEST_F(PictureCacheTest, MissingPicturesAndFlushes) {
    OpenPictures({FlatPicture("HERE", 2, 2, 0xFF000000)});
    int here = Load("HERE");
    // A picture absent from the archives gives -1 and exactly one message through the sink.
    EXPECT_EQ(Load("NOWHERE"), -1);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], "GRA:NOWHERE \x82\xaa\x82\xc8\x82\xa2");
    // The miss neither flushes nor replaces any entry.
    EXPECT_EQ(Load("HERE"), here) << "a miss leaves the cache as it was";
    // An empty name returns -1 and empties the cache: every handle dies and count and usedKb
    // return to 0.
    EXPECT_EQ(Load(""), -1);
    EXPECT_FALSE(Alive(here));
    EXPECT_EQ(gPictureCache.count, 0);
    EXPECT_EQ(gPictureCache.usedKb, 0);
}

// A screen's picture is decoded once and kept with the scene's, never toned, never taken for a
// scene picture of the same name; each caller gets its own image over the kept bytes.
TEST_F(PictureCacheTest, ScreenPicturesAreKeptUntonedAndApartFromTheScene) {
    OpenPictures({FlatPicture("SYS_BASE", 2, 2, 0xFF808080)});
    // The tone that the scene load uses.
    gVarS[ColourTone] = 1 << 24 | 128 << 16 | 128 << 8 | 128;
    const int scene = Load("SYS_BASE");
    // The scene load is toned: 0x80 comes out as 64 in each colour channel.
    EXPECT_EQ(FirstPixel(scene), (std::array<uint8_t, 4>{64, 64, 64, 0xFF}));

    // The screen lookup ignores letter case, so "sys_base" finds the archive's "SYS_BASE".
    const int first = LoadCachedScreenPicture("sys_base");
    ASSERT_GE(first, 0);
    const int held = gPictureCache.count;
    const int second = LoadCachedScreenPicture("SYS_BASE");
    ASSERT_GE(second, 0);
    // Each caller gets its own handle, while count and the pixel pointer show one stored decode.
    EXPECT_NE(second, first);
    EXPECT_EQ(gPictureCache.count, held) << "found again, not decoded again";
    EXPECT_EQ(ReadSoftImagePixels(second), ReadSoftImagePixels(first)) << "one set of bytes";
    EXPECT_EQ(FirstPixel(first), (std::array<uint8_t, 4>{0x80, 0x80, 0x80, 0xFF})) << "untoned";

    // A write through GetSoftImagePixels leaves the other handle's pixels unchanged, though both
    // began on one set of bytes.
    GetSoftImagePixels(first)[0] = 1;
    EXPECT_EQ(FirstPixel(second), (std::array<uint8_t, 4>{0x80, 0x80, 0x80, 0xFF}))
        << "a write stays with its image";
    DeleteSoftImageHandle(first);
    DeleteSoftImageHandle(second);
    // Deleting both handles keeps the entry, so this load is served from the cache.
    const int third = LoadCachedScreenPicture("SYS_BASE");
    EXPECT_EQ(FirstPixel(third), (std::array<uint8_t, 4>{0x80, 0x80, 0x80, 0xFF}));
    EXPECT_EQ(gPictureCache.count, held) << "the cache keeps it when its screen closes";
    DeleteSoftImageHandle(third);

    // A missing screen picture returns -1 without a message.
    EXPECT_EQ(LoadCachedScreenPicture("SYS_NONE"), -1);
    EXPECT_TRUE(messages_.empty()) << "a screen picture a game leaves out is no fault";
    // The scene load still comes out toned, so the untoned screen entry of the same name is never
    // returned for it.
    EXPECT_EQ(FirstPixel(Load("SYS_BASE")), (std::array<uint8_t, 4>{64, 64, 64, 0xFF}));
}

// A screen that draws only what it makes of a picture writes the picture's own bytes: once the
// cache lets go of it, a write copies nothing, and what the screen made is found again under
// the name and the form (not under another form) while the picture itself is not kept.
TEST_F(PictureCacheTest, AScreenPictureMadeInItsOwnBytesIsKeptInItsPlace) {
    OpenPictures({FlatPicture("SYS_BASE", 2, 2, 0xFF808080)});
    // Nothing has been kept under this name and form yet.
    EXPECT_EQ(FindCachedScreenPictureMade("SYS_BASE", "dark"), -1);
    const int picture = LoadCachedScreenPicture("SYS_BASE");
    ASSERT_GE(picture, 0);
    const int held = gPictureCache.count;
    // Dropping the cache's entry, by a name in any case, leaves the screen's handle the only
    // holder of the bytes.
    ForgetCachedScreenPicture("sys_base");
    EXPECT_EQ(gPictureCache.count, held - 1);
    EXPECT_FALSE(SoftImageBytesShared(picture)) << "the screen holds the bytes alone";
    const uint8_t* bytes = ReadSoftImagePixels(picture);
    GetSoftImagePixels(picture)[0] = 7;
    // With no other holder, the write keeps the same pointer.
    EXPECT_EQ(ReadSoftImagePixels(picture), bytes) << "written in place";

    // Stores the handle under the name and the form "dark", restoring the count.
    const int kept = KeepCachedScreenPictureMade("SYS_BASE", "dark", picture);
    ASSERT_GE(kept, 0);
    EXPECT_EQ(gPictureCache.count, held);
    const int found = FindCachedScreenPictureMade("sys_base", "dark");
    ASSERT_GE(found, 0);
    // The found handle reads the same pointer, so the written bytes are kept rather than copied.
    EXPECT_EQ(ReadSoftImagePixels(found), bytes) << "the made picture's bytes, kept once";
    EXPECT_EQ(FirstPixel(found), (std::array<uint8_t, 4>{7, 0x80, 0x80, 0xFF}));
    // A different form misses, and keeping a dead handle returns -1.
    EXPECT_EQ(FindCachedScreenPictureMade("SYS_BASE", "light"), -1);
    EXPECT_EQ(KeepCachedScreenPictureMade("SYS_BASE", "dark", -1), -1);
    for (int soft : {kept, found})
        DeleteSoftImageHandle(soft);
    // The plain load ignores the made entry and decodes the untouched 0x80 pixels.
    const int again = LoadCachedScreenPicture("SYS_BASE");
    EXPECT_EQ(FirstPixel(again), (std::array<uint8_t, 4>{0x80, 0x80, 0x80, 0xFF}))
        << "the picture itself is decoded again when asked for";
    DeleteSoftImageHandle(again);
}

// A screen's pictures decoded side by side are kept as the screen's own loads would keep them,
// and found by those loads; one held already is not decoded again, and one missing or damaged
// is remembered as missing, as those loads would remember it.
TEST_F(PictureCacheTest, ScreenPicturesDecodedAheadAreFoundByTheLoadsThatFollow) {
    std::vector<KitArchiveSourceFile> pngs;
    for (int i = 0; i < 4; ++i) {
        // Every byte of each 3 x 2 picture, alpha included, is 40 + i.
        std::vector<uint8_t> pixels(3 * 2 * 4, static_cast<uint8_t>(40 + i)), png;
        ASSERT_TRUE(EncodePng(pixels.data(), 3, 2, PngSource::Bgra, png));
        pngs.push_back({"SYS_" + std::to_string(i) + ".png", png});
    }
    // Cutting 16 bytes off the end of a valid PNG gives an entry that fails to decode.
    std::vector<uint8_t> damaged = pngs[0].bytes;
    damaged.resize(damaged.size() - 16);
    pngs.push_back({"SYS_BAD.png", damaged});
    // This archive is written before OpenPictures, so the opening includes it.
    data_.WriteArchive("qv_pg.qvx", pngs);
    OpenPictures({});
    const int first = LoadCachedScreenPicture("sys_0");
    const int held = gPictureCache.count;
    // The list mixes letter case, repeats sys_1, names sys_0 already held, and adds a missing and
    // a damaged picture. Only sys_1, sys_2 and sys_3 add entries.
    DecodeScreenPicturesAhead({"sys_0", "sys_1", "SYS_2", "sys_1", "sys_3", "sys_none", "sys_bad"});
    EXPECT_EQ(gPictureCache.count, held + 3) << "each picture once, and only those that decode";
    for (int i = 1; i < 4; ++i) {
        const int soft = LoadCachedScreenPicture("sys_" + std::to_string(i));
        ASSERT_GE(soft, 0);
        EXPECT_EQ(FirstPixel(soft), (std::array<uint8_t, 4>{uint8_t(40 + i), uint8_t(40 + i), uint8_t(40 + i),
                                                            uint8_t(40 + i)}));
        DeleteSoftImageHandle(soft);
    }
    EXPECT_EQ(gPictureCache.count, held + 3) << "found, not decoded again";
    // Both the missing and the damaged name are remembered as missing.
    EXPECT_EQ(gPictureCache.missingScreenPictures.size(), 2u);
    // A remembered miss returns -1 without a decode and without a message.
    EXPECT_EQ(LoadCachedScreenPicture("sys_bad"), -1);
    EXPECT_EQ(LoadCachedScreenPicture("sys_none"), -1);
    EXPECT_TRUE(messages_.empty());
    DeleteSoftImageHandle(first);
}

// The stores do not change while a game runs: a screen picture that none has is asked for once,
// not at every opening of its screen, until the cache is flushed.
TEST_F(PictureCacheTest, AScreenPictureNoStoreHasIsAskedForOnceUntilAFlush) {
    OpenPictures({FlatPicture("SYS_BASE", 2, 2, 0xFF808080)});
    EXPECT_EQ(LoadCachedScreenPicture("SYS_LATER"), -1);
    // Reopening with a store that now has the picture does not clear the remembered miss.
    OpenPictures({FlatPicture("SYS_LATER", 2, 2, 0xFF808080)});
    EXPECT_EQ(LoadCachedScreenPicture("SYS_LATER"), -1) << "not asked for again";
    // The empty-name flush clears the remembered misses, so the next load asks the stores again.
    ResetTone();
    const int found = LoadCachedScreenPicture("SYS_LATER");
    EXPECT_GE(found, 0) << "a flush asks again";
    DeleteSoftImageHandle(found);
}

// The end of a scene lets go of the pictures that nothing shows and keeps those a graph or an
// open screen still holds, which the rebuild after the flush finds again; a start-up's flush (an
// empty name) still empties everything.
TEST_F(PictureCacheTest, TheScenesFlushKeepsWhatIsShown) {
    // At 4 bytes a pixel, BG and BG2 are 16 KB each, and MENU and SHOWN are 4 KB each.
    OpenPictures({FlatPicture("BG", 64, 64, 0xFF000000), FlatPicture("MENU", 32, 32, 0xFF808080),
                  FlatPicture("BG2", 64, 64, 0xFF404040), FlatPicture("SHOWN", 32, 32, 0xFF202020)});
    const int scene = Load("BG");
    const int menu = LoadCachedScreenPicture("MENU");
    Load("BG2");
    const int shown = Load("SHOWN");
    const int graph = MakeGraphFromSoftImage(shown);
    ASSERT_GE(graph, 0);
    // BG and BG2 are held by nothing but the cache; MENU's handle is open and SHOWN has a graph.
    FlushPicturesNotShown();
    EXPECT_FALSE(Alive(scene));
    ASSERT_EQ(gPictureCache.count, 2);
    EXPECT_EQ(gPictureCache.usedKb, 8) << "the open screen's 32 x 32 picture and the shown one";
    EXPECT_EQ(Load("SHOWN"), shown) << "found, not decoded again";
    const int again = LoadCachedScreenPicture("MENU");
    ASSERT_GE(again, 0);
    EXPECT_EQ(gPictureCache.count, 2) << "found, not decoded again";
    EXPECT_EQ(FirstPixel(again), (std::array<uint8_t, 4>{0x80, 0x80, 0x80, 0xFF}));
    // BG decodes anew into a fresh entry after the flush.
    EXPECT_NE(Load("BG"), -1);
    EXPECT_EQ(gPictureCache.count, 3) << "the ring goes on after the flush";

    DeleteSoftImageHandle(menu);
    DeleteSoftImageHandle(again);
    DeleteGraphHandle(graph);
    // Now SHOWN's graph is gone and MENU's screen handles are closed.
    FlushPicturesNotShown();
    EXPECT_FALSE(Alive(shown)) << "no graph holds it any longer";
    ASSERT_EQ(gPictureCache.count, 1) << "the closed screen's picture stays for its next opening";
    Load("SHOWN");
    // The empty-name flush still removes everything, the kept screen picture included.
    Load("");
    EXPECT_EQ(gPictureCache.count, 0);
}

// Screens closed before the flush keep their pictures within a bound, the most recently used
// first, so that the screen opened again decodes nothing and the memory they hold stays bounded.
TEST_F(PictureCacheTest, TheScenesFlushKeepsTheLastScreensPicturesWithinABound) {
    // Each of the five pictures is 3600 KB, as in the scene share test.
    const std::vector<std::string> names = {"SCR_A", "SCR_B", "SCR_C", "SCR_D", "SCR_E"};
    std::vector<ArchiveSourceEntry> pictures;
    for (const std::string& name : names)
        pictures.push_back(FlatPicture(name, 1280, 720, 0xFF102030));
    OpenPictures(pictures);
    // The bound holds four of these pictures but not five.
    ASSERT_LT(4 * 3600, kScreenPicturesKeptKb);
    ASSERT_GT(5 * 3600, kScreenPicturesKeptKb);
    for (const std::string& name : names)
        DeleteSoftImageHandle(LoadCachedScreenPicture(name));
    // Loading A again makes it the most recently used, leaving B the least recently used.
    DeleteSoftImageHandle(LoadCachedScreenPicture("SCR_A"));
    // The flush keeps A, E, D and C, newest first, within the bound and drops B.
    FlushPicturesNotShown();
    EXPECT_EQ(gPictureCache.count, 4);
    EXPECT_EQ(gPictureCache.usedKb, 4 * 3600);
    for (const char* kept : {"SCR_A", "SCR_C", "SCR_D", "SCR_E"}) {
        DeleteSoftImageHandle(LoadCachedScreenPicture(kept));
        EXPECT_EQ(gPictureCache.count, 4) << kept << " is found, not decoded again";
    }
    // B decodes anew, raising the count to 5.
    DeleteSoftImageHandle(LoadCachedScreenPicture("SCR_B"));
    EXPECT_EQ(gPictureCache.count, 5) << "the least recently used one went";
}

// Restoring graphics discards every graph but keeps the cached soft images.
TEST_F(PictureCacheTest, RecreatingGraphsKeepsTheCachedPictures) {
    OpenPictures({FlatPicture("HERE", 2, 2, 0xFF000000)});
    int soft = Load("HERE");
    int graph = MakeGraphFromSoftImage(soft);
    ASSERT_GE(graph, 0);
    // Every graph is dropped and a new 1 x 1 probe graph is made in gProbeGraph.
    OnRestoreGraphics();
    int w = 0, h = 0;
    EXPECT_EQ(GetGraphSize(graph, &w, &h), -1) << "every graph is thrown away";
    ASSERT_EQ(GetGraphSize(gProbeGraph, &w, &h), 0);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    // The soft image survives, so the cache returns the same handle.
    EXPECT_EQ(Load("HERE"), soft);
    int probe = gProbeGraph;
    // Recreating all graphs replaces the probe with a new handle; the old one no longer answers.
    RecreateAllGraphs(0);
    EXPECT_EQ(GetGraphSize(probe, &w, &h), -1);
    EXPECT_EQ(GetGraphSize(gProbeGraph, &w, &h), 0);
}

} // namespace

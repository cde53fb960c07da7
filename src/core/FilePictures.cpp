/*
 * Turns picture names into ARGB8 soft images, or reports them absent. LoadFromStores upper-cases
 * the name and tries the present PNG folders from the highest index down. Then it looks the name
 * up in the packed picture archives with FindArchiveInFamily and decodes a found record from its
 * offset. LoadImageFromArchives reports a picture that no store lists, while LoadOptionalImage
 * stays silent. LoadOptionalImages reads the PNG bytes of every name first and decodes them in one
 * batch; names left at -1 fall back to the one-by-one search. ImageExists answers without keeping
 * any picture.
 */
#include "core/FilePictures.h"

#include <cstdio>

#include "core/FileArchives.h"
#include "core/Global.h"
#include "core/PackedImage.h"
#include "core/ScriptReporter.h"
#include "core/SetDefinitions.h"
#include "kit/KitFileLayer.h"
#include "kit/KitFiles.h"
#include "kit/KitPictureLoad.h"
#include "kit/KitSoftImage.h"
#include "kit/Sjis.h"

namespace {

// " がない" ("is missing"), after "GRA:" and the name.
const char* const kMissingSuffix = "\x20\x82\xaa\x82\xc8\x82\xa2";

// Only folders marked present (1) are tried. The first file "<folder><KEY>.png" that loads wins,
// starting from the highest index.
int LoadFromPngStores(const std::string& key) {
    for (int i = kKitArchiveCount - 1; i >= 0; --i) {
        if (gPngArchivePresent[i] != 1) continue;
        int soft = LoadPngSoftImage(gPngFolders[i] + key + ".png");
        if (soft != -1) return soft;
    }
    return -1;
}

// Opens the archive again for this read and closes it on every path. Any failure is reported under
// the caller's spelling of the name and gives -1.
int DecodeFromArchive(const ArchiveIndexTable& archive, int entry, const std::string& name) {
    std::string error;
    int soft = -1;
    FILE* file = OpenGameFileForReading(archive.fileName);
    if (!file) {
        error = "the archive " + archive.fileName + " cannot be opened";
    } else {
        // The stored 32-bit offset is passed to fseek as a long.
        if (std::fseek(file, static_cast<long>(archive.offsets[entry]), SEEK_SET) != 0)
            error = "the archive " + archive.fileName + " is shorter than its index";
        else
            soft = DecodePackedImage(file, &error);
        std::fclose(file);
    }
    if (soft < 0) ReportScriptMessage(kRunTimeMessage, "GRA:" + name + ": " + error);
    return soft;
}

// -1 also when the picture is there but damaged (reported); *listed says whether a store has it.
int LoadFromStores(const std::string& name, bool* listed) {
    // The upper-cased key is used for lookups; the name as given is kept for messages.
    std::string key = SjisUpper(name);
    int soft = LoadFromPngStores(key);
    *listed = soft != -1;
    if (soft != -1) return soft;
    int entry = -1;
    int archive = FindArchiveInFamily(gGraphicArchives, kGraphicArchiveCount, key, &entry);
    // Neither store has the name: -1 with *listed false, so the caller may report it missing.
    if (archive < 0) return -1;
    *listed = true;
    // Sets *listed even when decoding fails, so a damaged packed picture is reported once, not
    // also as missing.
    return DecodeFromArchive(gGraphicArchives[archive], entry, name);
}

} // namespace

int LoadPngSoftImage(const std::string& path) {
    return LoadArgbSoftImageFile(path);
}

bool ReadPngStoreBytes(const std::string& name, std::vector<uint8_t>* bytes) {
    const std::string key = SjisUpper(name);
    // Same folder order as LoadFromPngStores: the first folder whose file can be read supplies the
    // bytes.
    for (int i = kKitArchiveCount - 1; i >= 0; --i)
        if (gPngArchivePresent[i] == 1 && ReadKitFile(gPngFolders[i] + key + ".png", *bytes)) return true;
    return false;
}

int LoadOptionalImage(const std::string& name) {
    bool listed = false;
    return LoadFromStores(name, &listed);
}

std::vector<int> LoadOptionalImages(const std::vector<std::string>& names) {
    std::vector<size_t> inPngStores;
    std::vector<std::vector<uint8_t>> files;
    for (size_t i = 0; i < names.size(); ++i) {
        std::vector<uint8_t> bytes;
        if (!ReadPngStoreBytes(names[i], &bytes)) continue;
        // inPngStores maps each position in files back to its position in names.
        inPngStores.push_back(i);
        files.push_back(std::move(bytes));
    }
    std::vector<int> softs(names.size(), -1);
    std::vector<std::string> errors;
    const std::vector<int> decoded = DecodeArgbSoftImagesTogether(files, &errors);
    // For example, with names A, B, C and only A and C in PNG stores, inPngStores is {0, 2}:
    // decoded[0] goes to softs[0] and decoded[1] to softs[2].
    for (size_t k = 0; k < inPngStores.size(); ++k)
        softs[inPngStores[k]] = decoded[k];
    // The rest search the stores one by one: a damaged PNG is told about there, and a store
    // further down may have the picture.
    for (size_t i = 0; i < names.size(); ++i)
        if (softs[i] == -1) softs[i] = LoadOptionalImage(names[i]);
    return softs;
}

int LoadImageFromArchives(const std::string& name) {
    bool listed = false;
    const int soft = LoadFromStores(name, &listed);
    // An empty name yields -1 without a message.
    if (!listed && !name.empty()) ReportMissingPicture(name);
    return soft;
}

void ReportMissingPicture(const std::string& name) {
    ReportScriptMessage(kRunTimeMessage, "GRA:" + name + kMissingSuffix);
}

int ImageExists(const std::string& name) {
    if (name.empty()) return 0;
    // A set name that no set definition lists may still be a picture of that name.
    if (name[0] == '#' && (gSpriteDefs.IndexOf(name) >= 0 || gBgDefs.IndexOf(name) >= 0)) return 1;
    std::string key = SjisUpper(name);
    // Any four-character name starting with 'S' after upper-casing counts as a solid colour; for
    // example "s123" becomes "S123".
    if (key.size() == 4 && key[0] == 'S') return 1;
    for (int i = kKitArchiveCount - 1; i >= 0; --i) {
        if (gPngArchivePresent[i] != 1) continue;
        // Loads the file only to test it, then frees the handle at once.
        int soft = LoadSoftImageFile(gPngFolders[i] + name + ".png");
        if (soft != -1) {
            DeleteSoftImageHandle(soft);
            return 1;
        }
    }
    // Only the index is consulted, so a damaged packed entry still counts as existing.
    for (int i = 0; i < kGraphicArchiveCount; ++i)
        if (gGraphicArchives[i].present && FindArchiveRecord(gGraphicArchives[i], key) >= 0) return 1;
    return 0;
}

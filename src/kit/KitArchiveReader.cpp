#include "kit/KitArchiveReader.h"
#include "kit/KitProblemLines.h"

#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "kit/KitFileLayer.h"
#include "kit/KitFiles.h"
#include "kit/KitSay.h"
#include "kit/Sjis.h"
#include "kit/format/KitArchiveStream.h"

namespace {

constexpr int kMaxOpenKitArchives = 4096;
constexpr DataFileHandle kHandleTag = 0xF0000000u;
constexpr int kSlotBits = 15;
constexpr uint32_t kGenerationMask = 0x1FFF;
const char* const kDefaultArchiveExtension = "DXA";
// "Too many files are open at once" and "No memory for the file's record", for the kit log.
const char* const kTooManyFilesMessage =
    "\x93\xaf\x8e\x9e\x82\xc9\x8a\x4a\x82\xaf\x82\xe9\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x90\x94\x82"
    "\xaa\x8c\xc0\x8a\x45\x82\xf0\x92\xb4\x82\xa6\x82\xdc\x82\xb5\x82\xbd";
const char* const kNoSlotMemoryMessage =
    "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x8f\xee\x95\xf1\x82\xf0\x8a\x69\x94\x5b\x82\xb7\x82\xe9\x83\x81"
    "\x83\x82\x83\x8a\x82\xcc\x8a\x6d\x95\xdb\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5\x82\xbd";

struct DataFileSlot {
    KitArchiveStream stream;
    int archiveIndex = -1; // -1 for a plain file
};

// The last archive a path resolved to: paths under its folder go straight to it.
struct ResolveCache {
    bool valid = false;
    std::string dataFolder;
    std::vector<std::string> prefix; // upper-cased folder components
    int archiveIndex = -1;
};

struct ArchiveLayer {
    std::mutex lock;
    bool started = false;
    KitArchiveKeyBytes key{};
    KitArchiveKeyBytes fallbackKey{};
    std::string extension = kDefaultArchiveExtension;
    int archiveCount = 0;
    ResolveCache cache;
    int slotCount = 0;
    int nextFreeSlot = 0; // where the search for a free slot starts
};

// The open archives and files by slot, under the layer's lock. Apart from the layer, made as
// the program loads and never destroyed, for only the pages of the slots in use to be
// touched: a constructor would clear all 420 KB at the start and a destructor read them all
// at the end. What is still open at the end is closed with the process.
struct SlotTables {
    std::unique_ptr<KitArchiveRecord> archives[kMaxOpenKitArchives];
    std::unique_ptr<DataFileSlot> slots[kMaxOpenDataFiles];
    uint32_t generations[kMaxOpenDataFiles] = {};
};
union SlotTablesStorage {
    SlotTables tables;
    constexpr SlotTablesStorage() : tables() {}
    ~SlotTablesStorage() {}
};
constinit SlotTablesStorage gTablesStorage;
SlotTables& gTables = gTablesStorage.tables;

ArchiveLayer& Layer() {
    static ArchiveLayer layer;
    return layer;
}

void KitLog(const std::string& sjis) {
    SayLine(SjisToUtf8(sjis));
}

void StartLocked(ArchiveLayer& layer, const KitArchiveKeys& keys) {
    layer.key = DeriveArchiveKey(keys.keyText);
    layer.fallbackKey = keys.fallback;
    layer.started = true;
}

// The first `count` parts joined as a game path.
std::string JoinGamePath(const std::vector<std::string>& parts, size_t count) {
    std::string joined;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) joined += '\\';
        joined += parts[i];
    }
    return joined;
}

// A file of the data folder by its name there, as the player sees it in the folder.
std::string DataFileName(const std::string& filePath) {
    const std::string folder = GetDataFolder() + "/";
    return filePath.compare(0, folder.size(), folder) == 0 ? filePath.substr(folder.size()) : filePath;
}

// Closes every archive that no open file uses; the number closed.
int CloseUnusedArchives(ArchiveLayer& layer) {
    int closed = 0;
    for (int i = 0; i < layer.archiveCount; ++i) {
        if (gTables.archives[i] && gTables.archives[i]->useCount < 1) {
            CloseArchive(gTables.archives[i].get());
            gTables.archives[i].reset();
            if (layer.cache.archiveIndex == i) layer.cache.valid = false;
            ++closed;
        }
    }
    while (layer.archiveCount > 0 && !gTables.archives[layer.archiveCount - 1])
        --layer.archiveCount;
    return closed;
}

// The archive of a normalised path, opened when it is not open yet, with its use count
// raised; -1 when the file is missing or no archive.
int AcquireArchive(ArchiveLayer& layer, const std::string& normalisedPath, const std::string& gamePath) {
    int freeIndex = -1;
    for (int i = 0; i < layer.archiveCount; ++i) {
        if (!gTables.archives[i]) {
            if (freeIndex < 0) freeIndex = i;
        } else if (gTables.archives[i]->normalisedPath == normalisedPath) {
            ++gTables.archives[i]->useCount;
            return i;
        }
    }
    if (freeIndex < 0 && layer.archiveCount == kMaxOpenKitArchives) {
        if (CloseUnusedArchives(layer) == 0) return -1;
        return AcquireArchive(layer, normalisedPath, gamePath);
    }
    std::string filePath = ResolveGamePath(gamePath);
    auto archive = std::make_unique<KitArchiveRecord>();
    std::string problem;
    if (filePath.empty()) return -1;
    if (!OpenArchiveFile(filePath, layer.key, layer.fallbackKey, archive.get(), &problem)) {
        // Every path under the archive's folder comes here again: the file is named once, and
        // its entries are then looked for in the folder.
        if (!problem.empty())
            SayFileProblemOnce(DataFileName(filePath) + ": " + problem + "; the archive is ignored");
        return -1;
    }
    archive->normalisedPath = normalisedPath;
    archive->useCount = 1;
    int index = freeIndex >= 0 ? freeIndex : layer.archiveCount++;
    gTables.archives[index] = std::move(archive);
    return index;
}

void ReleaseArchive(int index) {
    if (index >= 0 && gTables.archives[index]) --gTables.archives[index]->useCount;
}

// The archive serving a path, acquired, and how many leading components name its folder;
// -1 when no folder of the path has an archive.
int ResolveArchiveForPath(ArchiveLayer& layer, const std::vector<std::string>& parts, size_t* prefixLength) {
    const std::string& dataFolder = GetDataFolder();
    ResolveCache& cache = layer.cache;
    if (cache.valid && cache.dataFolder == dataFolder && parts.size() > cache.prefix.size() &&
        std::equal(cache.prefix.begin(), cache.prefix.end(), parts.begin())) {
        ++gTables.archives[cache.archiveIndex]->useCount;
        *prefixLength = cache.prefix.size();
        return cache.archiveIndex;
    }
    std::string extension = SjisUpper(layer.extension);
    for (size_t k = 1; k < parts.size(); ++k) {
        std::string folder = JoinGamePath(parts, k);
        int index = AcquireArchive(layer, dataFolder + "/" + folder + "." + extension,
                                   folder + "." + layer.extension);
        if (index < 0) continue;
        cache.valid = true;
        cache.dataFolder = dataFolder;
        cache.prefix.assign(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(k));
        cache.archiveIndex = index;
        *prefixLength = k;
        return index;
    }
    return -1;
}

// Opens the entry through the archive that serves the path; false when none serves it.
bool OpenThroughArchive(ArchiveLayer& layer, const std::string& path, std::vector<std::string> parts,
                        DataFileSlot* slot) {
    for (std::string& part : parts)
        part = SjisUpper(part);
    size_t prefixLength = 0;
    int index = ResolveArchiveForPath(layer, parts, &prefixLength);
    if (index < 0) return false;
    KitArchiveRecord* archive = gTables.archives[index].get();
    std::vector<std::string> entryPath;
    for (size_t i = prefixLength; i < parts.size(); ++i) {
        std::string converted;
        if (!ConvertToArchiveCodePage(parts[i], archive->codePage, &converted)) break;
        entryPath.push_back(converted);
    }
    std::string problem;
    if (entryPath.size() == parts.size() - prefixLength &&
        OpenArchiveEntry(archive, entryPath, &slot->stream, &problem)) {
        slot->archiveIndex = index;
        return true;
    }
    if (!problem.empty())
        SayFileProblemOnce(SjisToUtf8("kit archive entry " + path + " is not read: " + problem));
    slot->stream = KitArchiveStream{};
    ReleaseArchive(index);
    return false;
}

DataFileSlot* SlotOf(DataFileHandle handle) {
    if ((handle & kHandleTag) != kHandleTag) return nullptr;
    uint32_t index = handle & (kMaxOpenDataFiles - 1);
    uint32_t generation = (handle >> kSlotBits) & kGenerationMask;
    DataFileSlot* slot = gTables.slots[index].get();
    return slot && gTables.generations[index] == generation ? slot : nullptr;
}

} // namespace

void StartArchiveLayer(const KitArchiveKeys& keys) {
    ArchiveLayer& layer = Layer();
    std::lock_guard<std::mutex> guard(layer.lock);
    StartLocked(layer, keys);
}

void StopArchiveLayer() {
    ArchiveLayer& layer = Layer();
    std::lock_guard<std::mutex> guard(layer.lock);
    CloseUnusedArchives(layer);
    layer.cache.valid = false;
    layer.started = false;
}

void StoreArchiveExtension(const std::string& extension) {
    ArchiveLayer& layer = Layer();
    std::lock_guard<std::mutex> guard(layer.lock);
    layer.extension = extension.empty() || extension.size() > 63 ? kDefaultArchiveExtension : extension;
    layer.cache.valid = false;
}

DataFileHandle OpenDataFileHook(const std::string& path) {
    std::vector<std::string> parts;
    if (!SplitGamePath(path, &parts)) return 0;
    ArchiveLayer& layer = Layer();
    std::lock_guard<std::mutex> guard(layer.lock);
    if (!layer.started) StartLocked(layer, ReadKitArchiveKeySettings());
    if (layer.slotCount == kMaxOpenDataFiles) {
        KitLog(kTooManyFilesMessage);
        return 0;
    }
    int index = layer.nextFreeSlot;
    while (gTables.slots[index])
        index = (index + 1) % kMaxOpenDataFiles;
    std::unique_ptr<DataFileSlot> slot(new (std::nothrow) DataFileSlot);
    if (!slot) {
        KitLog(kNoSlotMemoryMessage);
        return 0;
    }
    if (!OpenThroughArchive(layer, path, std::move(parts), slot.get())) {
        std::string filePath = ResolveGamePath(path);
        if (filePath.empty() || !OpenPlainStream(filePath, &slot->stream)) return 0;
    }
    gTables.slots[index] = std::move(slot);
    layer.nextFreeSlot = (index + 1) % kMaxOpenDataFiles;
    ++layer.slotCount;
    return kHandleTag | gTables.generations[index] << kSlotBits | static_cast<uint32_t>(index);
}

int CloseDataFileHook(DataFileHandle handle) {
    ArchiveLayer& layer = Layer();
    std::lock_guard<std::mutex> guard(layer.lock);
    DataFileSlot* slot = SlotOf(handle);
    if (!slot) return -1;
    uint32_t index = handle & (kMaxOpenDataFiles - 1);
    CloseArchiveEntry(&slot->stream);
    ReleaseArchive(slot->archiveIndex);
    gTables.slots[index].reset();
    gTables.generations[index] = (gTables.generations[index] + 1) & kGenerationMask;
    --layer.slotCount;
    return 0;
}

int64_t TellDataFileHook(DataFileHandle handle) {
    DataFileSlot* slot = SlotOf(handle);
    return slot ? static_cast<int64_t>(slot->stream.position) : -1;
}

int SeekDataFileHook(DataFileHandle handle, int64_t offset, int origin) {
    DataFileSlot* slot = SlotOf(handle);
    return slot && SeekArchiveEntry(&slot->stream, offset, origin) ? 0 : -1;
}

int64_t ReadDataFileHook(void* buffer, size_t elementSize, size_t count, DataFileHandle handle) {
    DataFileSlot* slot = SlotOf(handle);
    if (!slot) return -1;
    if (elementSize == 0 || count == 0) return 0;
    uint64_t wanted = count > UINT64_MAX / elementSize ? UINT64_MAX : uint64_t{elementSize} * count;
    return static_cast<int64_t>(ReadArchiveEntry(&slot->stream, buffer, wanted) / elementSize);
}

bool TakeDataFileBytesHook(DataFileHandle handle, std::vector<uint8_t>* bytes) {
    DataFileSlot* slot = SlotOf(handle);
    return slot && TakeArchiveEntryBytes(&slot->stream, bytes);
}

int DataFileAtEndHook(DataFileHandle handle) {
    DataFileSlot* slot = SlotOf(handle);
    return !slot || slot->stream.atEnd ? -1 : 0;
}

int PollDataFileHook(DataFileHandle handle) {
    return SlotOf(handle) ? 1 : -1;
}

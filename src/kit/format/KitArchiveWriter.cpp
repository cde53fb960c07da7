/*
 * Builds a complete archive in memory from a list of files. BuildTree turns the paths into a
 * folder tree, and folders are numbered breadth first to place their file-table entries and
 * directory records. Each node then gets a name record, and each file appends its stored bytes,
 * scrambled at the phase the version reads them with. Name records, file table and directory table
 * form one table block that is scrambled and appended after the data. The header is filled in
 * last, once the offsets are known, and scrambled at phase 0 at the front.
 */
#include "kit/format/KitArchiveWriter.h"

#include "kit/Sjis.h"

namespace {

constexpr uint32_t kFileAttribute = 0x20;

// The offsets are filled in by BuildKitArchive: entryOffset and directoryOffset are relative to
// their tables, nameOffset points into the name records, and dataOffset is relative to the end of
// the header.
struct Node {
    std::string name; // Shift-JIS
    bool directory = false;
    int file = -1; // index into the source files
    std::vector<int> children;
    uint64_t entryOffset = 0;
    uint64_t directoryOffset = 0;
    uint64_t nameOffset = 0;
    uint64_t dataOffset = 0;
    uint64_t storedSize = 0;
    bool packed = false;
};

struct Layout {
    bool wide;
    uint64_t fieldWidth;
    uint64_t entrySize;
    uint64_t directorySize;
    uint64_t headerSize;
};

// Fields are 8 bytes wide in version 6 and 4 otherwise. An entry is 2w + 24 + 2w bytes, plus one
// more field from version 2: 40, 44 or 64. The header is 8 + 4w bytes, plus the code page field
// from version 4: 24, 28 or 48.
Layout LayoutOf(int version) {
    bool wide = version == 6;
    uint64_t w = wide ? 8 : 4;
    uint64_t header = wide ? 48 : version <= 3 ? 24 : 28;
    return {wide, w, version == 1 ? 40u : wide ? 64u : 44u, 4 * w, header};
}

// Little-endian into width bytes at at, growing out as needed; bytes past the eighth are zero,
// which is how the 24-byte empty field is written.
void Put(std::vector<uint8_t>& out, uint64_t at, uint64_t value, uint64_t width) {
    if (out.size() < at + width) out.resize(at + width);
    for (uint64_t i = 0; i < width; ++i)
        out[at + i] = i < 8 ? static_cast<uint8_t>(value >> (8 * i)) : 0;
}

// A separator counts only as a single-byte character, so the second byte of a double-byte
// Shift-JIS character is never mistaken for a backslash; empty components from doubled or trailing
// separators are dropped.
std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::string current;
    for (size_t i = 0; i < path.size();) {
        size_t n = static_cast<size_t>(SjisCharLength(path, i));
        if (n == 1 && (path[i] == '\\' || path[i] == '/')) {
            if (!current.empty()) parts.push_back(current);
            current.clear();
        } else {
            current.append(path, i, n);
        }
        i += n;
    }
    if (!current.empty()) parts.push_back(current);
    return parts;
}

// The folder tree of the files; node 0 is the root, and folders that differ only in case
// are one folder.
bool BuildTree(const std::vector<KitArchiveSourceFile>& files, std::vector<Node>* nodes,
               std::string* problem) {
    nodes->assign(1, Node{});
    (*nodes)[0].directory = true;
    for (size_t f = 0; f < files.size(); ++f) {
        std::vector<std::string> parts = SplitPath(files[f].path);
        if (parts.empty()) {
            *problem = "a file has an empty path";
            return false;
        }
        int at = 0;
        // Every component but the last is a folder, reused when an existing child folder matches
        // it without regard to case.
        for (size_t i = 0; i + 1 < parts.size(); ++i) {
            int found = -1;
            for (int child : (*nodes)[at].children)
                if ((*nodes)[child].directory && SjisEqualNoCase((*nodes)[child].name, parts[i]))
                    found = child;
            if (found < 0) {
                found = static_cast<int>(nodes->size());
                Node folder;
                folder.name = parts[i];
                folder.directory = true;
                nodes->push_back(folder);
                (*nodes)[at].children.push_back(found);
            }
            at = found;
        }
        // Files are not merged: two files with the same path both become entries.
        Node file;
        file.name = parts.back();
        file.file = static_cast<int>(f);
        (*nodes)[at].children.push_back(static_cast<int>(nodes->size()));
        nodes->push_back(file);
    }
    return true;
}

// The record holds the word count and check sum in 2 bytes each, then the search words, then the
// converted name zero-padded to the words' length; *offset is where the record begins.
bool AppendNameRecord(std::vector<uint8_t>& names, const std::string& sjis, uint32_t codePage,
                      uint64_t* offset, std::string* problem) {
    std::string converted;
    ArchiveSearchName search;
    if (!ConvertToArchiveCodePage(sjis, codePage, &converted) ||
        !MakeArchiveSearchName(converted, codePage, &search)) {
        *problem =
            "the name " + SjisToUtf8(sjis) + " cannot be stored in code page " + std::to_string(codePage);
        return false;
    }
    *offset = names.size();
    Put(names, names.size(), search.wordCount, 2);
    Put(names, names.size(), search.checkSum, 2);
    names.insert(names.end(), search.words.begin(), search.words.end());
    std::vector<uint8_t> written(search.words.size(), 0);
    std::copy(converted.begin(), converted.end(), written.begin());
    names.insert(names.end(), written.begin(), written.end());
    return true;
}

} // namespace

bool BuildKitArchive(const std::vector<KitArchiveSourceFile>& files, const KitArchiveKeys& keys,
                     const KitArchiveWriteOptions& options, std::vector<uint8_t>* archive,
                     std::string* problem) {
    int version = options.version;
    if (version < 1 || version > 6) {
        *problem = "version " + std::to_string(version) + " is not written";
        return false;
    }
    uint32_t codePage = version >= 4 ? NormaliseArchiveCodePage(options.codePage) : kArchiveDefaultCodePage;
    Layout layout = LayoutOf(version);
    uint64_t limit = layout.wide ? UINT64_MAX : 0xFFFFFFFEu;
    std::vector<Node> nodes;
    if (!BuildTree(files, &nodes, problem)) return false;

    // Folders in breadth-first order, each with its entries side by side in the file table.
    std::vector<int> folders = {0};
    // Breadth-first: a root holding folders A and B, with A holding C, gives the order root, A, B,
    // C.
    for (size_t i = 0; i < folders.size(); ++i)
        for (int child : nodes[folders[i]].children)
            if (nodes[child].directory) folders.push_back(child);
    // Entry 0 is the root's, and each folder's children take consecutive entries in folder order,
    // so a directory record needs only its first child's entry and a count.
    uint64_t nextEntry = layout.entrySize; // the root's own entry comes first
    for (size_t i = 0; i < folders.size(); ++i) {
        nodes[folders[i]].directoryOffset = i * layout.directorySize;
        for (int child : nodes[folders[i]].children) {
            nodes[child].entryOffset = nextEntry;
            nextEntry += layout.entrySize;
        }
    }

    KitArchiveKeyBytes key = options.useFallbackKey ? keys.fallback : DeriveArchiveKey(keys.keyText);
    std::vector<uint8_t> out(layout.headerSize);
    std::vector<uint8_t> names;
    // Every node, the root included, gets a name record in node order; only file nodes get data.
    for (Node& node : nodes) {
        if (!AppendNameRecord(names, node.name, codePage, &node.nameOffset, problem)) return false;
        if (node.file < 0) continue;
        const std::vector<uint8_t>& bytes = files[node.file].bytes;
        std::vector<uint8_t> stored =
            options.pack && version >= 2 ? PackArchiveBlock(bytes.data(), bytes.size()) : bytes;
        node.packed = options.pack && version >= 2;
        // The data offset excludes the header, while the phase below for versions up to 4 is the
        // absolute position out.size().
        node.dataOffset = out.size() - layout.headerSize;
        node.storedSize = stored.size();
        // The bounds keep sizes and offsets within the version's 4-byte fields, with all ones kept
        // free as the not-packed marker.
        if (bytes.size() > limit || node.dataOffset > limit) {
            *problem = "the files are too large for version " + std::to_string(version);
            return false;
        }
        // Versions 1 to 4 scramble at the absolute offset, versions 5 and 6 at the unpacked size,
        // as EntryDataPhase expects when reading.
        uint64_t phase = version <= 4 ? out.size() : bytes.size();
        XorArchiveBytes(stored.data(), stored.size(), key, phase);
        out.insert(out.end(), stored.begin(), stored.end());
    }

    uint64_t w = layout.fieldWidth;
    std::vector<uint8_t> block = names;
    uint64_t fileTable = block.size();
    // Entry fields in order: name offset, attribute, 24 zero bytes, then the folder's directory
    // offset or the file's data offset, the unpacked size, and from version 2 the stored size when
    // packed, or all ones when not.
    auto putEntry = [&](const Node& node, uint64_t at) {
        at += fileTable;
        Put(block, at, node.nameOffset, w);
        Put(block, at + w, node.directory ? kArchiveDirectoryAttribute : kFileAttribute, w);
        Put(block, at + 2 * w, 0, 24);
        Put(block, at + 2 * w + 24, node.directory ? node.directoryOffset : node.dataOffset, w);
        Put(block, at + 3 * w + 24, node.file >= 0 ? files[node.file].bytes.size() : 0, w);
        if (version >= 2) Put(block, at + 4 * w + 24, node.packed ? node.storedSize : ~uint64_t{0}, w);
    };
    putEntry(nodes[0], 0);
    for (int folder : folders)
        for (int child : nodes[folder].children)
            putEntry(nodes[child], nodes[child].entryOffset);
    // Sizes the file table to exactly the entries counted above.
    block.resize(fileTable + nextEntry);
    uint64_t directoryTable = block.size();
    for (size_t i = 0; i < folders.size(); ++i) {
        const Node& folder = nodes[folders[i]];
        uint64_t at = directoryTable + folder.directoryOffset;
        // The parent is found by scanning every folder's children; the root keeps all ones.
        uint64_t parent = ~uint64_t{0};
        for (size_t p = 0; p < folders.size(); ++p)
            for (int child : nodes[folders[p]].children)
                if (child == folders[i]) parent = nodes[folders[p]].directoryOffset;
        // Directory record fields: the folder's own entry (0 for the root), the parent's directory
        // offset, the child count and the first child's entry offset (0 when empty).
        Put(block, at, folders[i] == 0 ? 0 : folder.entryOffset, w);
        Put(block, at + w, parent, w);
        Put(block, at + 2 * w, folder.children.size(), w);
        Put(block, at + 3 * w, folder.children.empty() ? 0 : nodes[folder.children[0]].entryOffset, w);
    }
    uint64_t blockOffset = out.size();
    // The block size must fit the header's 4-byte field whatever the version.
    if (block.size() > 0xFFFFFFFFu || blockOffset > limit) {
        *problem = "the tables are too large for version " + std::to_string(version);
        return false;
    }
    // The block is scrambled at its absolute offset up to version 4, and from phase 0 in versions
    // 5 and 6.
    XorArchiveBytes(block.data(), block.size(), key, version <= 4 ? blockOffset : 0);
    out.insert(out.end(), block.begin(), block.end());

    // Header fields: the two marker bytes, version, block size, header size, block offset, then
    // both table offsets within the block and, from version 4, the code page.
    out[0] = 'D';
    out[1] = 'X';
    Put(out, 2, static_cast<uint64_t>(version), 2);
    Put(out, 4, block.size(), 4);
    Put(out, 8, layout.headerSize, w);
    Put(out, 8 + w, blockOffset, w);
    Put(out, 8 + 2 * w, fileTable, w);
    Put(out, 8 + 3 * w, directoryTable, w);
    if (version >= 4) Put(out, 8 + 4 * w, codePage, w);
    XorArchiveBytes(out.data(), layout.headerSize, key, 0);
    *archive = std::move(out);
    return true;
}

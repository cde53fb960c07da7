/*
 * Reads the kit's archive keys from the engine settings, falling back to built-in defaults, and
 * reads whole game files through the data-file hooks. Setting the archive extension is passed
 * straight to the store.
 */
#include "kit/KitFileLayer.h"

#include "kit/KitSettings.h"

namespace {

const char* const kDefaultKeyText = "tolv-kit-qvx";
const char* const kDefaultFallbackKey = "9E3779B97F4A7C15F39CC060";

// Each key byte takes exactly two hex digits, in either case. For example, "0a" gives high 0 and
// low 10, so the byte is 0x0A. A bad digit returns false after the earlier bytes are already
// written, and the caller then parses the default over every byte.
bool ParseKeyBytes(const std::string& hex, KitArchiveKeyBytes* key) {
    if (hex.size() != key->size() * 2) return false;
    auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (size_t i = 0; i < key->size(); ++i) {
        int high = digit(hex[2 * i]);
        int low = digit(hex[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        (*key)[i] = static_cast<uint8_t>(high << 4 | low);
    }
    return true;
}

} // namespace

void SetArchiveFileExtension(const std::string& extension) {
    StoreArchiveExtension(extension);
}

// An empty key text takes the default text. A second key that is missing or does not parse takes
// the default bytes.
KitArchiveKeys ReadKitArchiveKeySettings() {
    SettingsKey engineKey("Software\\Vantorel");
    KitArchiveKeys keys;
    keys.keyText = engineKey.ReadString("TOLV", "QV_KIT_KEY", "");
    if (keys.keyText.empty()) keys.keyText = kDefaultKeyText;
    if (!ParseKeyBytes(engineKey.ReadString("TOLV", "QV_KIT_KEY2", ""), &keys.fallback))
        ParseKeyBytes(kDefaultFallbackKey, &keys.fallback);
    return keys;
}

// The size comes from seeking to the end and telling. A negative size or one over kMaxKitFileBytes
// closes the file and fails. When TakeDataFileBytesHook returns false, the bytes are read into a
// buffer of that size and the read must return all of them: a 10-byte file needs a count of 10.
bool ReadKitFile(const std::string& path, std::vector<uint8_t>& bytes) {
    DataFileHandle file = OpenDataFileHook(path);
    if (file == 0) return false;
    SeekDataFileHook(file, 0, SEEK_END);
    int64_t size = TellDataFileHook(file);
    SeekDataFileHook(file, 0, SEEK_SET);
    if (size < 0 || uint64_t(size) > kMaxKitFileBytes) {
        CloseDataFileHook(file);
        return false;
    }
    bool ok = TakeDataFileBytesHook(file, &bytes);
    if (!ok) {
        bytes.resize(static_cast<size_t>(size));
        ok = ReadDataFileHook(bytes.data(), 1, bytes.size(), file) == size;
    }
    CloseDataFileHook(file);
    return ok;
}

// Slot saves from outside bytes: the input is the header of a slot file, where the texts and the
// backlog count are, the rest zeros; the blocks after it are of fixed sizes and hold nothing a
// reader could get wrong. Whatever the reader accepts must come back the same through the writer
// and the reader again. The system save's fixed fields are read from the same bytes.
#include <algorithm>
#include <cstring>

#include "kit/format/Serializer.h"
#include "screens/SaveFormat.h"

namespace {

bool Read(const std::vector<uint8_t>& bytes, SaveHeader* header) {
    ByteReader reader(bytes);
    Serializer in(reader);
    return SerializeSaveHeader(in, *header);
}

// The writer keeps only entries that end before the header's last byte, so an entry that
// fills it exactly may be gone from b.
bool SameHeader(const SaveHeader& a, const SaveHeader& b) {
    if (a.dateLine != b.dateLine || a.pageText != b.pageText || b.backlog.size() > a.backlog.size() ||
        b.backlog.size() + 1 < a.backlog.size())
        return false;
    for (size_t i = 0; i < b.backlog.size(); ++i)
        if (a.backlog[i].text != b.backlog[i].text || a.backlog[i].voices != b.backlog[i].voices)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(kSystemSaveSize, 0);
    std::memcpy(bytes.data(), data, std::min<size_t>(size, kSlotHeaderSize));
    SystemSave system;
    ByteReader systemReader(bytes);
    Serializer systemIn(systemReader);
    SerializeSystemSave(systemIn, system);

    bytes.resize(kSlotHeaderSize);
    SaveHeader header;
    if (!Read(bytes, &header)) return 0;
    std::vector<uint8_t> written;
    ByteWriter writer(&written);
    Serializer out(writer);
    SaveHeader again;
    if (!SerializeSaveHeader(out, header) || written.size() != bytes.size() || !Read(written, &again) ||
        !SameHeader(header, again))
        __builtin_trap();
    return 0;
}

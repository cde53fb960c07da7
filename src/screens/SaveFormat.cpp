#include "screens/SaveFormat.h"

#include <algorithm>

#include "core/Sub.h"
#include "kit/format/Serializer.h"
#include "scene/Text.h"

namespace {

template <typename T, size_t N> void Values(Serializer& s, T (&values)[N]) {
    for (T& value : values) {
        if constexpr (sizeof(T) == 2) {
            s.I16(value);
        } else {
            s.I32(value);
        }
    }
}
template <size_t N> void Texts(Serializer& s, std::string (&texts)[N]) {
    for (std::string& text : texts)
        s.Text(text);
}

void SerializeBacklogEntry(Serializer& s, SavedBacklogEntry& entry) {
    s.Text(entry.chars);
    s.Text(entry.scene);
    s.Text(entry.voices);
    s.Text(entry.text);
}

// Saving stores only the entries that end inside the header; loading reads the count's
// entries and stops at the header's end. A game's backlog never holds more than its capacity,
// the newest first in the file: a larger count (a damaged file) is read no further, as the
// thousands of empty entries a zeroed header holds would cost every load and never be shown.
void SerializeBacklog(Serializer& s, SaveHeader& h, int16_t count) {
    if (!s.IsLoading()) {
        int16_t stored = 0;
        for (SavedBacklogEntry& entry : h.backlog) {
            SerializeBacklogEntry(s, entry);
            if (s.Position() >= kSlotHeaderSize) break;
            ++stored;
        }
        s.Writer().PutU16(0, static_cast<uint16_t>(stored));
        return;
    }
    h.backlog.clear();
    for (int i = 0; i < std::min<int>(count, kBacklogCapacity) && s.Position() < kSlotHeaderSize; ++i) {
        SavedBacklogEntry entry;
        SerializeBacklogEntry(s, entry);
        if (!s.Ok()) break;
        h.backlog.push_back(std::move(entry));
    }
}

// Describes the header inside its own 32768 bytes.
void SerializeHeaderTexts(Serializer& s, SaveHeader& h) {
    int16_t count = 0;
    s.I16(count);
    s.Text(h.dateLine);
    s.Text(h.scriptName);
    Texts(s, h.callStackNames);
    s.Text(h.bgName);
    s.Text(h.overlayName);
    s.Text(h.ruleName);
    Texts(s, h.spriteNames);
    s.Text(h.speakerName);
    s.Text(h.lastVoiceName);
    s.Text(h.thumbnailName);
    s.Text(h.pageText);
    Texts(s, h.scriptTexts);
    s.Text(h.loopSeName);
    Texts(s, h.objectNames);
    s.Text(h.faceName);
    s.Text(h.customWindowImageName);
    s.Text(h.pageSpeaker);
    s.Text(h.pageVoices);
    s.Text(h.bgAnimName);
    s.Text(h.loopVoiceName);
    Texts(s, h.manpuRunning);
    Texts(s, h.manpuChained);
    if (s.Ok()) SerializeBacklog(s, h, count);
}

} // namespace

// The header as a fixed block: written whole (cut or zero-padded to its size), read from
// its own bytes so that no text reaches past it.
bool SerializeSaveHeader(Serializer& s, SaveHeader& h) {
    std::vector<uint8_t> block;
    if (!s.IsLoading()) {
        ByteWriter writer(&block);
        Serializer inner(writer);
        SerializeHeaderTexts(inner, h);
        block.resize(kSlotHeaderSize, 0);
        s.Bytes(block, kSlotHeaderSize);
        return inner.Ok();
    }
    s.Bytes(block, kSlotHeaderSize);
    if (!s.Ok()) return false;
    ByteReader reader(block);
    Serializer inner(reader);
    SerializeHeaderTexts(inner, h);
    return inner.Ok();
}

void SerializeSystemSave(Serializer& s, SystemSave& save) {
    s.U32(save.carried);
    s.Bytes(save.readFlags, save.readFlags.size());
    s.Bytes(save.seenFlags, save.seenFlags.size());
    s.Bytes(save.reservedFlags, save.reservedFlags.size());
    s.Bytes(save.flagE, save.flagE.size());
    Values(s, save.settings);
    s.U32(save.crc);
    s.Bytes(save.systemBytes, kSystemByteCount);
}

uint32_t SystemSaveCrc(const std::vector<uint8_t>& bytes) {
    return UpdateCrc32(bytes.data(), kSystemSaveCrcOffset, 0);
}

bool SerializeSlotSave(Serializer& s, SlotSave& save, uint64_t thumbnailBytes) {
    bool headerOk = SerializeSaveHeader(s, save.header);
    s.Bytes(save.thumbnail, thumbnailBytes);
    Values(s, save.v);
    s.Bytes(save.b, save.b.size());
    s.Bytes(save.flagF, save.flagF.size());
    Values(s, save.d);
    Values(s, save.r);
    Values(s, save.l);
    Values(s, save.sCopy);
    Values(s, save.s);
    return headerOk && s.Ok();
}

// The end of a page: the queue is freed, the page filed in the backlog (at most 300 pages,
// the oldest dropped fifty at a time) and the name plate moved on.
#include <algorithm>

#include "core/Global.h"
#include "core/MessageState.h"
#include "scene/GraphBackground.h"
#include "scene/Text.h"
#include "scene/TextAtlas.h"
#include "scene/TextInternal.h"

// These are four parallel lists, one entry per filed page at the same index. AppendBacklogEntry,
// TrimBacklog and ClearBacklog change all four together.
TextLineList gBacklogText;
TextLineList gBacklogScene;
TextLineList gBacklogChars;
TextLineList gBacklogVoices;

namespace {

const std::string kVoiceTagStart = "[cv ";

// Removes every "[cv name]" and adds each name to gPageVoices.
void CutVoiceTags(std::string& text) {
    // The search starts again at `at` because the erase moves the rest of the text back. A tag
    // with no closing "]" ends the cutting and stays in the text.
    for (size_t at = FindOnCharBoundary(text, kVoiceTagStart, 0); at != std::string::npos;) {
        const size_t nameStart = at + kVoiceTagStart.size();
        const size_t end = FindOnCharBoundary(text, "]", nameStart);
        if (end == std::string::npos) return;
        if (!gPageVoices.empty()) gPageVoices += ',';
        gPageVoices += text.substr(nameStart, end - nameStart);
        // For "a[cv yui]b", at is 1, nameStart is 5 and end is 8. "yui" is filed and 8 bytes are
        // erased, which leaves "ab".
        text.erase(at, end + 1 - at);
        at = FindOnCharBoundary(text, kVoiceTagStart, at);
    }
}

// Drops the line-break escapes "\n" and "\N".
std::string RemoveLineBreakEscapes(const std::string& text) {
    std::string result;
    for (size_t i = 0; i < text.size();) {
        const TextChar c = ReadTextChar(text, i);
        // A backslash counts only when it is a one-byte character of its own, not the trailing
        // byte of a two-byte one.
        if (c.code == '\\' && c.length == 1 && i + 1 < text.size() &&
            (text[i + 1] == 'n' || text[i + 1] == 'N')) {
            i += 2;
            continue;
        }
        result.append(text, i, static_cast<size_t>(c.length));
        i += static_cast<size_t>(c.length);
    }
    return result;
}

std::string SceneText() {
    // This is the background name alone when there is no zoom. Otherwise it is "name,scale,x,y".
    if (gVarS[BgZoomMode] == 0) return gBgName;
    return gBgName + "," + std::to_string(gVarS[BgZoomScale]) + "," + std::to_string(gVarS[BgZoomTargetX]) +
           "," + std::to_string(gVarS[BgZoomTargetY]);
}

// The names of the sprites shown (the automatic layout's slots, or slot 0 of the manual
// layout) and the last layout argument; "" when no sprite is shown.
std::string CharsText() {
    const int count = gSpriteState[kSpriteCountIndex];
    // A negative count means the manual layout, so slot 0 is used. Empty names still get their
    // comma, so each name keeps its position.
    const int slots = count < 0 ? 1 : std::min(count, kSpriteSlotCount);
    std::string names;
    bool any = false;
    for (int slot = 0; slot < slots; ++slot) {
        if (slot > 0) names += ',';
        names += gSpriteNames[slot];
        any = any || !gSpriteNames[slot].empty();
    }
    return any ? names + "," + std::to_string(gLastSpriteParam) : std::string();
}

void TrimBacklog() {
    // Nothing happens up to capacity. Past it, the kBacklogTrim oldest entries go from each list,
    // so the lists stay aligned.
    if (gBacklogText.Count() <= kBacklogCapacity) return;
    for (TextLineList* list : {&gBacklogText, &gBacklogScene, &gBacklogChars, &gBacklogVoices})
        for (int i = 0; i < kBacklogTrim && list->Count() > 0; ++i)
            list->Delete(0);
}

} // namespace

std::string RemoveTextTags(const std::string& text) {
    std::string result;
    for (size_t i = 0; i < text.size();) {
        const TextChar c = ReadTextChar(text, i);
        // A "[" with no "]" after it is kept as text.
        if (c.code == '[' && c.length == 1) {
            const size_t end = FindOnCharBoundary(text, "]", i + 1);
            if (end != std::string::npos) {
                i = end + 1;
                continue;
            }
        }
        result.append(text, i, static_cast<size_t>(c.length));
        i += static_cast<size_t>(c.length);
    }
    return result;
}

std::string BuildPageText(const TextLineList& lines) {
    std::string text;
    for (int i = 0; i < lines.Count(); ++i) {
        // The first line is taken even when empty; later empty lines are skipped.
        if (i == 0)
            text = lines[0];
        else if (!lines[i].empty())
            text += "\n" + lines[i];
    }
    CutVoiceTags(text);
    std::string single;
    // Each newline followed by another newline drops the second one, so "a\n\n\nb" becomes
    // "a\n\nb".
    for (size_t i = 0; i < text.size(); ++i) {
        single += text[i];
        if (text[i] == '\n' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    // Escapes are removed before tags, so what is left of the text is cut of tags last.
    return RemoveTextTags(RemoveLineBreakEscapes(single));
}

void AppendBacklogEntry(const BacklogEntry& entry) {
    gBacklogText.Add(entry.text);
    gBacklogScene.Add(entry.scene);
    gBacklogChars.Add(entry.chars);
    gBacklogVoices.Add(entry.voices);
}

void ClearBacklog() {
    gPageLines.Clear();
    gBacklogText.Clear();
    gBacklogScene.Clear();
    gBacklogVoices.Clear();
    gBacklogChars.Clear();
}

void EndMessagePage() {
    ClearPageLayout();
    // The reveal delay is 0 when the speed is above 254 or while skipping, and 255 otherwise.
    gRevealDelay = gRevealSpeed > 254 || gSkipping != 0 ? 0 : 255;
    gClickWaitState = 0;
    gPageSqueezed = 0;
    // Pages are filed only in play and outside battle mode, and a page whose text comes out empty
    // is not filed.
    if (gVarS[PlayState] != kOutsideGame && gGameMode != kBattleMode) {
        const std::string text = BuildPageText(gPageLines);
        if (!text.empty())
            AppendBacklogEntry({text, SceneText(), CharsText(), gPageSpeaker + "," + gPageVoices});
    }
    gPageLines.Clear();
    gPageSpeaker.clear();
    gPageVoices.clear();
    // Trimming after the add keeps the text list within capacity once the page is counted.
    TrimBacklog();
    // With a nonzero style, a shown plate goes at once and the due state is never set.
    if (gGameConfig[kCfgNamePlateStyle] != 0) {
        if (gNamePlateState == 1) HideNamePlate();
        return;
    }
    if (gVarS[HideNamePlateAtPageEnd] == 1 && gNamePlateState == 1) HideNamePlate();
    // A name still shown goes when the next line is laid out.
    if (gNamePlateState == 1) gNamePlateState = 2;
}

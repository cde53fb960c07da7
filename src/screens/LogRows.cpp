// The backlog's display rows: blank rows before each page, a header row with the speaker and
// the voices, then the page text cut into rows of whole characters and at its line breaks.
#include "kit/Sjis.h"
#include "scene/Text.h"
#include "screens/LogInternal.h"

namespace {

constexpr int kClosingMarkClass = 2;

// The bytes of the next row: as many whole characters as fit in rowWidth bytes, and at least
// one, so that a narrow panel still moves on. A closing mark (、 。 」 』) that would start the
// next row hangs at the end of this one instead, two bytes past the width, as the message
// window hangs it.
size_t RowLength(const std::string& text, int rowWidth) {
    const size_t limit = rowWidth > 0 ? static_cast<size_t>(rowWidth) : 0;
    size_t length = 0;
    while (length < text.size()) {
        const auto next = length + static_cast<size_t>(SjisCharLength(text, length));
        if (next > limit && length > 0) break;
        length = next;
    }
    if (length < text.size() && length <= limit && SjisCharLength(text, length) == 2 &&
        GetKinsokuClass(SjisCharCode(text, length)) == kClosingMarkClass)
        length += 2;
    return length;
}

void AppendWrappedText(std::string text, int rowWidth, std::vector<BacklogRow>& rows) {
    while (!text.empty()) {
        const size_t length = RowLength(text, rowWidth);
        std::string row = text.substr(0, length);
        text.erase(0, length);
        if (const size_t lineEnd = row.find('\n'); lineEnd != std::string::npos) {
            text.insert(0, row, lineEnd + 1);
            row.erase(lineEnd);
        }
        rows.push_back({row, false, ""});
    }
}

} // namespace

std::vector<BacklogRow> BuildBacklogRows(int rowWidth, int blankRows) {
    std::vector<BacklogRow> rows;
    for (int k = 0; k < gBacklogText.Count(); ++k) {
        for (int blank = 0; blank < blankRows; ++blank)
            rows.emplace_back();
        const std::string speakerAndVoices = k < gBacklogVoices.Count() ? gBacklogVoices[k] : std::string();
        std::string speaker, voices = speakerAndVoices;
        if (const size_t comma = speakerAndVoices.find(','); comma != std::string::npos) {
            speaker = speakerAndVoices.substr(0, comma);
            voices = speakerAndVoices.substr(comma + 1);
        }
        if (!speaker.empty() || !voices.empty()) rows.push_back({speaker, true, voices});
        AppendWrappedText(RemoveTextTags(gBacklogText[k]), rowWidth, rows);
    }
    return rows;
}

/*
 * Keeps one text field in function-local statics that handle 0 names. CreateTextInput resets the
 * field and turns the backend's text input on. After each event pump, UpdateTextInputAfterPump
 * moves typed text and the composition into the field and reacts to Backspace, Enter and Escape.
 * DeleteAllTextInputs turns input off again. A change counter grows with each visible change so
 * callers can tell when the field needs redrawing.
 */
#include "kit/KitTextInput.h"

#include "kit/KitBackend.h"
#include "kit/KitDraw.h"
#include "kit/KitFont.h"
#include "kit/KitInput.h"
#include "kit/Sjis.h"

namespace {

constexpr int kBackspaceKey = 14;
constexpr uint32_t kFieldTextColour = 0xFFFFFF;
constexpr uint32_t kCompositionColour = 0xFFFF80;
constexpr uint32_t kFieldEdgeColour = 0x000000;

// `exists` false means there is no field. `state` stays editing until Enter or Escape.
// `composition` copies the input method's text as it stood after the last pump.
struct TextField {
    bool exists = false;
    int limit = 0;
    bool cancellable = false;
    int state = kTextInputEditing;
    std::string text;
    std::string composition;
};

TextField& Field() {
    static TextField field;
    return field;
}

int& ChangeCount() {
    static int count = 0;
    return count;
}

// A press, not a hold or a release: the key changed during this pump and is now down.
bool PressedThisPump(const KitInputState& input, int code) {
    return input.keysChangedThisPump[code] != 0 && input.keys[code] != 0;
}

// Whole characters only, while they fit the limit.
void Append(TextField& field, const std::string& typed) {
    // Stops at the first character that would pass the limit, so no later, shorter character slips
    // in: with limit 5 and 4 bytes held, a 2-byte character ends the append.
    for (size_t i = 0; i < typed.size();) {
        const size_t length = static_cast<size_t>(SjisCharLength(typed, i));
        if (field.text.size() + length > static_cast<size_t>(field.limit)) break;
        field.text.append(typed, i, length);
        i += length;
    }
}

// Walks from the start because a Shift-JIS trail byte can look like a lead byte; `last` ends at
// the start of the final character. Empty text stays empty.
void RemoveLastCharacter(std::string& text) {
    size_t last = 0;
    for (size_t i = 0; i < text.size(); i += static_cast<size_t>(SjisCharLength(text, i)))
        last = i;
    text.resize(last);
}

// typedText is consumed, so the next pump cannot append it a second time.
void TakeWhatArrived(KitInputState& input, TextField& field) {
    Append(field, input.typedText);
    input.typedText.clear();
    field.composition = input.composition;
    // While the input method composes, these keys are its own.
    if (!input.composition.empty()) return;
    // Backspace and Enter can both act in one pump. If Enter and Escape arrive together on a
    // cancellable field, Escape wins because it is checked last.
    if (PressedThisPump(input, kBackspaceKey)) RemoveLastCharacter(field.text);
    if (PressedThisPump(input, KEY_RETURN)) field.state = kTextInputEntered;
    if (field.cancellable && PressedThisPump(input, KEY_ESCAPE)) field.state = kTextInputCancelled;
}

} // namespace

// Replaces any existing field. Pending typed text and composition are cleared so keys from before
// the field do not land in it.
int CreateTextInput(int limit, int cancellable, int x, int y, int width, int height) {
    if (limit < 1) return -1;
    Field() = TextField{true, limit, cancellable != 0, kTextInputEditing, {}, {}};
    ++ChangeCount();
    KitInputState& input = GetKitInputState();
    input.typedText.clear();
    input.composition.clear();
    GetActiveKitBackend().setTextInput(true, x, y, width, height);
    return 0;
}

std::string GetTextInputText(int handle) {
    return handle == 0 && Field().exists ? Field().text : std::string();
}

int GetTextInputState(int handle) {
    return handle == 0 && Field().exists ? Field().state : kTextInputLost;
}

// The composition is drawn from the live input state, not the field's copy. The frame runs from x
// - 4 to x + limit * size / 2 + 8: limit 8 with size 16 reaches x + 72.
int DrawTextInput(int handle, int x, int y) {
    if (handle != 0 || !Field().exists) return -1;
    const std::string& text = Field().text;
    const std::string& composition = GetKitInputState().composition;
    const int size = GetDefaultFontSize();
    // The field: a frame as wide as the limit's half-width characters, with a caret.
    DrawRectangle(x - 4, y - 4, x + Field().limit * size / 2 + 8, y + size + 4, kFieldTextColour, 0);
    DrawDefaultFontText(x, y, text, kFieldTextColour, kFieldEdgeColour);
    const int compositionX = x + GetDefaultFontTextWidth(text, static_cast<int>(text.size()));
    DrawDefaultFontText(compositionX, y, composition, kCompositionColour, kFieldEdgeColour);
    const int caretX =
        compositionX + GetDefaultFontTextWidth(composition, static_cast<int>(composition.size()));
    DrawRectangle(caretX + 1, y, caretX + 3, y + size, kFieldTextColour, 1);
    return 0;
}

std::string GetInputMethodModeName() {
    // "かな" and "英数" in Shift-JIS.
    return GetKitInputState().composition.empty() ? "\x89\x70\x90\x94" : "\x82\xA9\x82\xC8";
}

// The backend is told, and a change counted, only when a field existed; the field is reset either
// way.
void DeleteAllTextInputs() {
    if (Field().exists) {
        GetActiveKitBackend().setTextInput(false, 0, 0, 0, 0);
        ++ChangeCount();
    }
    Field() = TextField{};
}

int TextInputChangeCount() {
    return ChangeCount();
}

// With no field, or one already entered or cancelled, typed text is thrown away so it does not
// pile up. A finished field's state no longer changes. The copy taken before lets one pump count
// as one change at most.
void UpdateTextInputAfterPump() {
    KitInputState& input = GetKitInputState();
    TextField& field = Field();
    if (!field.exists || field.state != kTextInputEditing) {
        input.typedText.clear();
        return;
    }
    const TextField before = field;
    TakeWhatArrived(input, field);
    if (field.text != before.text || field.state != before.state || field.composition != before.composition)
        ++ChangeCount();
}

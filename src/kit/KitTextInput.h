// The text-input field of the name entry: SDL's text input (with the input method's
// composition) is on only while a field exists, and what the player types arrives as
// Shift-JIS, whole characters only, up to the field's byte limit.
#pragma once

#include <string>

enum TextInputState : int {
    kTextInputLost = -1,
    kTextInputEditing = 0,
    kTextInputEntered = 1,
    kTextInputCancelled = 2
};

// The one field: limit in Shift-JIS bytes; cancellable lets Escape end it. The input method's
// candidate window is placed at the rectangle (back-buffer pixels). 0, or -1 when the limit is
// below 1.
int CreateTextInput(int limit, int cancellable, int x, int y, int width, int height);
// The field's text (Shift-JIS); empty without a field.
std::string GetTextInputText(int handle);
// kTextInputLost for no field (or a dead handle), else where the player left it.
int GetTextInputState(int handle);
// The text with the composition still being typed and a caret, at (x, y), in the default font.
int DrawTextInput(int handle, int x, int y);
// The name of the input method's mode ("かな" while a composition is typed, else "英数").
std::string GetInputMethodModeName();
void DeleteAllTextInputs();
// Grows whenever the field is made or removed, or its text, its composition or its state
// changes: while it stays, a frame that shows the field needs no composing for it.
int TextInputChangeCount();

// The kit's pump hands the field what arrived: text, composition, Enter, Escape, Backspace.
void UpdateTextInputAfterPump();

// The message window and its quick buttons.
#pragma once

// Re-reads which quick button the pointer is over (after an overlay closed).
void UpdateQuickButtonHover();
// 0 the normal message window, 1 the alternative layout.
void SetMessageWindowType(int type);

#include "scene/Makescr.h"

#include "core/Global.h"

// The frame compositor fills this in; each lateness value steps exactly one composed frame.
void RenderFrame() {
    gFramesBehind = 0;
}

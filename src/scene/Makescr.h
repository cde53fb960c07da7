// The frame compositor: composes the scene and the open screens into the back buffer.
#pragma once

// Composes one frame; sets gFramesBehind to 0 once the frame's effects have stepped by it.
void RenderFrame();

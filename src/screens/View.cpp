#include "screens/View.h"

// The gallery and viewer area fills these in.
void StepViewerScroll() {}
void CloseViewer() {}
void ReturnToViewer() {}
void OpenViewer(int /*screen*/) {}
void DrawViewer() {}

// The gallery-definition area fills these in.
void MarkCgSeen(const std::string& /*name*/) {}
void UnlockAllExtras() {}
// The gallery and viewer areas fill these in.
void BuildCgAndSceneLists() {}
void HandleViewerClick(int /*pressed*/) {}
void EndViewerScroll() {}
void UpdateViewerHover() {}
void HandleViewerWheel() {}

#include "screens/View.h"

// The gallery and viewer area fills these in.
void StepViewerScroll() {}
void CloseViewer() {}
void ReturnToViewer() {}

/*
 * Defines the two screen requests, starting empty and at 0.
 */
#include "core/ScreenRequests.h"

std::string gThumbnailName;
int gNameEntrySlot = 0;

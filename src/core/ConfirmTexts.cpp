/*
 * Defines the storage for the confirmation panel's texts; each starts empty.
 */
#include "core/ConfirmTexts.h"

std::string gConfirmTexts[kConfirmTextCount];

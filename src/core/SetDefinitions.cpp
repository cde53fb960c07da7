/*
 * Storage for the two line lists of expanded sprite and background sets.
 */
#include "core/SetDefinitions.h"

TextLineList gSpriteDefs;
TextLineList gBgDefs;

#include "scene/TextFonts.h"

#include "core/Global.h"
#include "kit/KitInstalledFonts.h"
#include "scene/Debug.h"
#include "scene/TextAtlas.h"

namespace {

bool gFontsDeferred = false;
bool gFamiliesDeferred = false;

} // namespace

void DeferFontPreparation() {
    // The last run's atlas, in a process that plays again, is not this run's.
    CloseFontAtlas();
    gFontsDeferred = true;
    gFamiliesDeferred = true;
}

void PrepareFonts() {
    if (!gFontsDeferred) return;
    // Before the work: the atlas's own glyph operations come back here.
    gFontsDeferred = false;
    LoadOrBuildFontAtlas();
    BuildDebugFont();
}

const TextLineList& JapaneseFontFamilies() {
    if (gFamiliesDeferred) {
        gFamiliesDeferred = false;
        gJapaneseFonts.Clear();
        for (const std::string& family : ListJapaneseFontFamilies())
            gJapaneseFonts.Add(family);
    }
    return gJapaneseFonts;
}

void CloseFonts() {
    CloseFontAtlas();
    ForgetDebugFont();
    gFontsDeferred = false;
    gFamiliesDeferred = false;
}

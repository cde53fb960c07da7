/*
 * Asks fontconfig for outline fonts that cover "ja", fetching only the family names and their
 * language tags, and picks one Shift-JIS name per returned pattern. A name is kept only if it
 * converts back to the same UTF-8, and names starting with '@' are dropped. Several patterns can
 * yield the same name, so the list is sorted and adjacent duplicates removed.
 */
#include "kit/KitInstalledFonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>

#include "kit/Sjis.h"

namespace {

// A name that Shift-JIS cannot spell would not find its font again when the game names it.
bool ConvertName(const FcChar8* utf8, std::string* sjis) {
    const std::string name = reinterpret_cast<const char*>(utf8);
    *sjis = Utf8ToSjis(name);
    // A character Shift-JIS lacks makes the converted-back text differ, so the name is refused. An
    // empty name is refused too.
    return !name.empty() && SjisToUtf8(*sjis) == name;
}

// The family's name given for Japanese, else its first name, in Shift-JIS; empty when neither
// converts.
std::string PreferredFamilyName(FcPattern* font) {
    FcChar8* first = nullptr;
    FcChar8* name = nullptr;
    FcChar8* language = nullptr;
    std::string sjis;
    // The family and family-language lists are parallel: language i tags family i. The loop ends
    // at the first index with no family.
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        if (i == 0) first = name;
        if (FcPatternGetString(font, FC_FAMILYLANG, i, &language) == FcResultMatch &&
            std::string(reinterpret_cast<const char*>(language)) == "ja" && ConvertName(name, &sjis))
            return sjis;
    }
    // Reached when no "ja"-tagged name converted; the first family is tried instead.
    return first && ConvertName(first, &sjis) ? sjis : std::string();
}

} // namespace

std::vector<std::string> ListJapaneseFontFamilies() {
    std::vector<std::string> families;
    // If fontconfig cannot start, the list is empty.
    if (!FcInit()) return families;
    FcPattern* pattern = FcPatternCreate();
    FcLangSet* languages = FcLangSetCreate();
    FcLangSetAdd(languages, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddLangSet(pattern, FC_LANG, languages);
    FcLangSetDestroy(languages);
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        std::string name = PreferredFamilyName(fonts->fonts[i]);
        if (!name.empty() && name[0] != '@') families.push_back(name);
    }
    if (fonts) FcFontSetDestroy(fonts);
    std::sort(families.begin(), families.end());
    // unique only removes adjacent repeats, which the sort above has grouped together.
    families.erase(std::unique(families.begin(), families.end()), families.end());
    return families;
}

/*
 * Loads, keeps and frees screen pictures, each a soft image with a graph made from it.
 * LoadScreenPictures hands every name to DecodeScreenPicturesAhead before loading each picture in
 * turn from the cache. AdoptScreenPicture first frees what the picture held, then takes the new
 * soft image, reads its size and remakes its graph.
 */
#include "screens/ScreenPicture.h"

#include "core/FilePictures.h"
#include "kit/KitDraw.h"
#include "kit/KitSoftImage.h"
#include "scene/GraphCache.h"

bool LoadScreenPicture(ScreenPicture& picture, const std::string& name) {
    AdoptScreenPicture(picture, LoadCachedScreenPicture(name));
    return picture.soft != -1;
}

void LoadScreenPictures(const std::vector<NamedScreenPicture>& pictures) {
    std::vector<std::string> names;
    for (const NamedScreenPicture& picture : pictures)
        names.push_back(picture.name);
    DecodeScreenPicturesAhead(names);
    for (const NamedScreenPicture& picture : pictures)
        LoadScreenPicture(*picture.picture, picture.name);
}

void ReportIfMissing(const ScreenPicture& picture, const std::string& name) {
    if (picture.soft == -1) ReportMissingPicture(name);
}

void AdoptScreenPicture(ScreenPicture& picture, int soft) {
    FreeScreenPicture(picture);
    picture.soft = soft;
    // A soft image whose size cannot be read is recorded as 0 x 0.
    if (GetSoftImageDimensions(soft, &picture.width, &picture.height) != 0)
        picture.width = picture.height = 0;
    RemakeScreenGraph(picture);
}

void RemakeScreenGraph(ScreenPicture& picture) {
    DeleteGraphHandle(picture.graph);
    picture.graph = picture.soft == -1 ? -1 : MakeGraphFromSoftImage(picture.soft);
}

void FreeScreenPicture(ScreenPicture& picture) {
    DeleteGraphHandle(picture.graph);
    DeleteSoftImageHandle(picture.soft);
    // Reset to the defaults, so a second free finds -1 handles.
    picture = ScreenPicture{};
}

bool PointInRect(int px, int py, int x, int y, int w, int h) {
    // Half-open: with x 10 and w 5, columns 10 to 14 are inside and 15 is not.
    return px >= x && px < x + w && py >= y && py < y + h;
}

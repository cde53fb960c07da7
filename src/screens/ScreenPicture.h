// A picture of a system screen: its soft image is the master, the graph is made from it again
// after every graph loss.
#pragma once

#include <string>
#include <vector>

struct ScreenPicture {
    int soft = -1;
    int graph = -1;
    int width = 0;
    int height = 0;
};

// Replaces the picture with the one named, through the picture cache; a missing picture leaves
// it empty (-1) without a report. true when it loaded.
bool LoadScreenPicture(ScreenPicture& picture, const std::string& name);
struct NamedScreenPicture {
    ScreenPicture* picture;
    std::string name;
};
// The same for several, those not yet decoded decoded side by side.
void LoadScreenPictures(const std::vector<NamedScreenPicture>& pictures);
// For a picture the screen draws from: when it did not load, the author is told (once per
// name, as every missing picture is), since the screen would otherwise stay silently empty.
void ReportIfMissing(const ScreenPicture& picture, const std::string& name);
// Takes a soft image the caller made (and gives up owning it).
void AdoptScreenPicture(ScreenPicture& picture, int soft);
void RemakeScreenGraph(ScreenPicture& picture);
void FreeScreenPicture(ScreenPicture& picture);
// 1 when the point lies inside w x h at (x, y).
bool PointInRect(int px, int py, int x, int y, int w, int h);

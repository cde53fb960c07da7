// Graphs straight from files: pictures, or movies (KitMovie.h), by their content. Apart from
// the picture decoders so that the tools, which decode pictures, need no graphs or movies.
#include "kit/KitDraw.h"
#include "kit/KitMoviePlayback.h"
#include "kit/KitPictureLoad.h"
#include "kit/KitSoftImage.h"

int LoadGraphFile(const std::string& path) {
    if (IsMovieFile(path)) return LoadMovieGraph(path);
    int soft = LoadSoftImageFile(path);
    if (soft < 0) return -1;
    int graph = MakeGraphFromSoftImage(soft);
    DeleteSoftImageHandle(soft);
    return graph;
}

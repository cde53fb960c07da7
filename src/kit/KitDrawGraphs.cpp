// Graphs: immutable pictures made from soft images, kept behind generation-checked handles.
#include <new>

#include "kit/HandleTable.h"
#include "kit/KitDraw.h"
#include "kit/KitDrawInternal.h"
#include "kit/KitMoviePlayback.h"
#include "kit/KitSoftImage.h"

namespace {

HandleTable<Graph>& Graphs() {
    static HandleTable<Graph> table;
    return table;
}

bool AllAlphaOpaque(const std::vector<uint8_t>& pixels) {
    for (size_t i = 3; i < pixels.size(); i += 4) {
        if (pixels[i] != 255) return false;
    }
    return true;
}

// A graph of the soft image's pixels: B, G, R, A (alpha 255 unless the image is ARGB8) or,
// for a mask, one byte a pixel. -1 for a dead handle.
int MakeGraph(int soft, bool mask) {
    int width, height;
    const uint8_t* pixels = GetSoftImagePixels(soft);
    if (!pixels || GetSoftImageDimensions(soft, &width, &height) != 0) return -1;
    SoftImageFormat from = GetSoftImageFormat(soft);
    SoftImageFormat to = mask ? SoftImageFormat::Mask8 : SoftImageFormat::ARGB8;
    Graph graph;
    graph.width = width;
    graph.height = height;
    graph.isMask = mask;
    graph.hasAlpha = !mask && from == SoftImageFormat::ARGB8;
    // Soft images are at most kMaxSoftImageSide square, so the pixel count fits an int.
    int count = width * height;
    try {
        graph.pixels.resize(static_cast<size_t>(count) * (mask ? 1 : 4));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    ConvertPixelRow(from, pixels, to, graph.pixels.data(), count);
    graph.opaquePixels = !mask && (!graph.hasAlpha || AllAlphaOpaque(graph.pixels));
    return AddGraph(std::move(graph));
}

} // namespace

Graph* FindGraph(int graph) {
    Graph* found = Graphs().Get(graph);
    if (found != nullptr && found->movie) AdvanceMovieGraph(*found);
    return found;
}

int AddGraph(Graph graph) {
    try {
        return Graphs().Add(std::move(graph));
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

int MakeGraphFromSoftImage(int soft) {
    return MakeGraph(soft, false);
}

int MakeMaskGraphFromSoftImage(int soft) {
    return MakeGraph(soft, true);
}

int CreateGraph(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxSoftImageSide || height > kMaxSoftImageSide) return -1;
    Graph graph;
    graph.width = width;
    graph.height = height;
    try {
        graph.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    for (size_t i = 3; i < graph.pixels.size(); i += 4)
        graph.pixels[i] = 255;
    return AddGraph(std::move(graph));
}

int DeleteGraphHandle(int graph) {
    return Graphs().Remove(graph) ? 0 : -1;
}

int DeleteAllGraphs() {
    Graphs().Clear();
    return 0;
}

int GetGraphSize(int graph, int* width, int* height) {
    Graph* g = FindGraph(graph);
    if (!g) return -1;
    *width = g->width;
    *height = g->height;
    return 0;
}

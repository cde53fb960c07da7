// Graphs: immutable pictures made from soft images, kept behind generation-checked handles.
#include <new>

#include <cstring>

#include "kit/HandleTable.h"
#include "kit/KitBackBuffer.h"
#include "kit/KitDraw.h"
#include "kit/KitDrawInternal.h"
#include "kit/KitMoviePlayback.h"
#include "kit/KitSoftImage.h"
#include "kit/KitSoundMixer.h"

namespace {

// Process state, like every handle table of the kit; a run frees the handles it made.
HandleTable<Graph>& Graphs() {
    // A movie's graph hands its sound feed back to the mixer when it goes, at the latest when
    // the table goes at exit: the mixer is made first, so that it goes last.
    static HandleTable<Graph> table = [] {
        GetSoundMixer();
        return HandleTable<Graph>{};
    }();
    return table;
}

// The new graph's handle, -1 when none can be made.
int AddGraph(Graph graph) {
    try {
        return Graphs().Add(std::move(graph));
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

// A graph of the soft image's pixels: B, G, R, A (alpha 255 unless the image is ARGB8) or,
// for a mask, one byte a pixel. -1 for a dead handle.
int MakeGraph(int soft, bool mask) {
    int width, height;
    SharedPixels source = ShareSoftImagePixels(soft);
    const uint8_t* pixels = source.data();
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
    size_t bytes = static_cast<size_t>(count) * (mask ? 1 : 4);
    // The graph's bytes are the image's own when no conversion would change them.
    bool sameBytes =
        mask ? from == SoftImageFormat::Mask8
             : from == SoftImageFormat::ARGB8 || (from == SoftImageFormat::XRGB8 && source.AllAlphaOpaque());
    if (sameBytes) {
        graph.pixels = source;
    } else {
        try {
            graph.pixels = SharedPixels(bytes);
        } catch (const std::bad_alloc&) {
            return -1;
        }
        ConvertPixelRow(from, pixels, to, graph.pixels.Writable(), count);
    }
    graph.opaquePixels = !mask && (!graph.hasAlpha || graph.pixels.AllAlphaOpaque());
    return AddGraph(std::move(graph));
}

} // namespace

Graph* FindGraph(int graph) {
    Graph* found = Graphs().Get(graph);
    if (found != nullptr && found->movie) AdvanceMovieGraph(*found);
    return found;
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
    size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    try {
        graph.pixels = SharedPixels(count * 4);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    FillPixels(graph.pixels.Writable(), count, kOpaqueBlack);
    return AddGraph(std::move(graph));
}

int MakeGraphFromScreen(int x1, int y1, int x2, int y2) {
    const BackBuffer& buffer = GetBackBuffer();
    if (x1 < 0 || y1 < 0 || x2 <= x1 || y2 <= y1 || x2 > buffer.width || y2 > buffer.height) return -1;
    Graph graph;
    graph.width = x2 - x1;
    graph.height = y2 - y1;
    // The frame's alpha bytes are taken as they are, so no draw may copy them as opaque.
    graph.opaquePixels = false;
    if (graph.width == buffer.width && graph.height == buffer.height) {
        graph.pixels = PeekBackBuffer().pixels.Share();
        if (!graph.pixels.data()) return -1;
        return AddGraph(std::move(graph));
    }
    const size_t rowBytes = static_cast<size_t>(graph.width) * 4;
    try {
        graph.pixels = SharedPixels(rowBytes * static_cast<size_t>(graph.height));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    uint8_t* to = graph.pixels.Writable();
    for (int y = y1; y < y2; ++y, to += rowBytes)
        std::memcpy(to, buffer.pixels.data() + (static_cast<size_t>(y) * buffer.width + x1) * 4, rowBytes);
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

int GetGraphOpaque(int graph) {
    const Graph* g = FindGraph(graph);
    if (!g) return -1;
    return g->opaquePixels ? 1 : 0;
}

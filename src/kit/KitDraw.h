// Graphs (drawable pictures) and the back buffer. Drawing happens in software into the
// back buffer (B, G, R, A), so a frame is the same bytes on every machine.
// One pixel rule for every draw: s = texel (bilinear when scaled and sampling mode 1);
// alpha 255 when the graph has none or the draw is not transparent; s.rgb x bright / 255;
// a = s.a x n / 255 with n the blend opacity (255 while blending is off);
// d += (s - d) x a / 255, the quotient truncated toward zero. The back buffer's alpha byte
// is 255 once it has been cleared.
// Every draw returns 0, or -1 for a dead or -1 handle; a draw that falls off the back
// buffer or has no size draws nothing and still returns 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A graph is a copy of a soft image with a "has alpha" flag (only ARGB8 has it); the two share
// their bytes until either is written.
int MakeGraphFromSoftImage(int soft);
// An 8-bit mask graph from a Mask8 soft image, or from the blue byte of a 32-bit one. It
// serves as the mask of a mask blend; the other draws refuse it with -1.
int MakeMaskGraphFromSoftImage(int soft);
// A blank opaque black graph; sides from 1 to kMaxSoftImageSide.
int CreateGraph(int width, int height);
// An opaque graph of the back buffer's rectangle (x1, y1)-(x2, y2) as the frame stands, the
// picture a transition fades out. A graph of the whole frame shares the back buffer's bytes,
// so it costs no copy; the next draw onto the frame leaves them to the graph. -1 when the
// rectangle is not wholly inside the back buffer or the memory cannot be had.
int MakeGraphFromScreen(int x1, int y1, int x2, int y2);
int DeleteGraphHandle(int graph);
// Frees every graph; their handles stay dead.
int DeleteAllGraphs();
int GetGraphSize(int graph, int* width, int* height);
// 1 when every texel of the graph is opaque, so that a draw of it at full opacity sets each
// pixel it covers whatever was there; 0 when not; -1 for a dead or -1 handle.
int GetGraphOpaque(int graph);

// 0 none, 1 alpha with opacity n (clamped to 0..255); -1 for another mode. Stays until
// changed.
int SetBlendMode(int mode, int n);
// Each clamped to 0..255; 255 leaves colours as they are.
int SetDrawBright(int r, int g, int b);
// 1 bilinear, 0 nearest; -1 for another mode.
int SetGraphSamplingMode(int mode);

// Clears the back buffer to opaque black.
int ClearDrawTarget();
// colour 0xRRGGBB (the top byte is ignored); fill 0 draws a one-pixel frame. Corners are
// inclusive-exclusive: (x1, y1) to (x2, y2), in either order.
int DrawRectangle(int x1, int y1, int x2, int y2, uint32_t colour, int fill);
int DrawGraphAt(int x, int y, int graph, int transparent);
// The graph scaled to the rectangle (x1, y1)-(x2, y2); corners in reverse order mirror it.
int DrawGraphStretched(int x1, int y1, int x2, int y2, int graph, int transparent);
// Draws the graph's w x h rectangle at (sx, sy) at (x, y). The source rectangle is clipped
// to the graph; what remains keeps its place.
int DrawGraphPart(int x, int y, int sx, int sy, int w, int h, int graph, int transparent);

// Draws graph g at (x, y) through the mask graph: the mask byte m at the graph's own pixel
// (x, y) scales that texel's alpha by clamp((m - L') x 255 / range, 0, 255), with
// L' = level x (255 + range) / 255 - range. level (clamped to 0..255) 0 shows the whole graph,
// 255 none of it; range (clamped to 1..255) 1 gives a hard edge, 64 a soft one. Only the part
// that both the graph and the mask cover is drawn; then the one pixel rule as for every draw.
int DrawBlendMaskGraph(int x, int y, int graph, int transparent, int mask, int level, int range);
// The graph on any four corners, given as the picture's top-left, top-right, bottom-right
// and bottom-left; drawn as two triangles split along top-left to bottom-right.
int DrawGraphQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, int graph, int transparent);
// The graph's point (pivotX, pivotY) placed at (x, y), scaled by `scale` and turned by
// `angle` radians clockwise on screen about it; mirrored flips the picture left to right
// in the same place.
int DrawGraphRotatedAbout(int x, int y, int pivotX, int pivotY, double scale, double angle, int graph,
                          int transparent, int mirrored);

// Copy the back buffer's rectangle (x1, y1)-(x2, y2), the last composed frame, to (0, 0) of
// a graph or soft image with alpha 255, clipped against both. 0 on success.
int CopyScreenToGraph(int x1, int y1, int x2, int y2, int graph);
int CopyScreenToSoftImage(int x1, int y1, int x2, int y2, int soft);
// An XRGB8 soft image of the back buffer's rectangle (x1, y1)-(x2, y2) as the frame stands
// (the frame's fourth bytes are not alpha). An image of the whole frame shares the back
// buffer's bytes as MakeGraphFromScreen's graph does, so it costs no copy. -1 when the
// rectangle is not wholly inside the back buffer or the memory cannot be had.
int MakeSoftImageFromScreen(int x1, int y1, int x2, int y2);
// The same, made with the bytes of `spare`, an image an earlier call made and that is done with
// (deleted here; -1 for none): a part of the frame is copied into it when it has that size, and
// an image of the whole frame hands its bytes to the frame for the next draw, so that neither
// takes a fresh frame-sized block.
int MakeSoftImageFromScreenReusing(int x1, int y1, int x2, int y2, int spare);

// Read access to the back buffer: B, G, R, A rows of width x 4 bytes.
const uint8_t* GetBackBufferPixels(int* width, int* height);
// A rectangle of the back buffer kept at one point of a frame's compose, so that a later frame
// that changes nothing but what is drawn over it can start from it instead of composing all.
// The bytes of a patch. A kept patch is mostly frame-sized and every byte of it is written by
// the copy that keeps it, so its bytes come from the pixel pool with their values unset
// instead of being zero-filled and faulted in first.
class PatchPixels {
  public:
    PatchPixels() = default;
    PatchPixels(PatchPixels&& other) noexcept;
    PatchPixels& operator=(PatchPixels&& other) noexcept;
    ~PatchPixels();
    const uint8_t* data() const { return bytes_; }
    uint8_t* data() { return bytes_; }
    size_t size() const { return size_; }
    // Bytes whose values are unset, unless the size is the same already; throws
    // std::bad_alloc when they cannot be had.
    void resize(size_t bytes);
    void assign(size_t bytes, uint8_t value);
    // The same size and the same bytes.
    friend bool operator==(const PatchPixels& a, const PatchPixels& b);

  private:
    uint8_t* bytes_ = nullptr;
    size_t size_ = 0;
};
struct BackBufferPatch {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    PatchPixels pixels; // B, G, R, A rows of width x 4 bytes
};
// Keeps the rectangle, clipped to the back buffer; false when nothing of it is inside.
bool KeepBackBufferPatch(int x, int y, int width, int height, BackBufferPatch* patch);
// Puts the patch's pixels back and opens a redraw confined to its rectangle: the draws until
// EndBackBufferPatch change nothing outside it, so the window needs only that much of the frame.
void BeginBackBufferPatch(const BackBufferPatch& patch);
void EndBackBufferPatch();
// A rectangle of the back buffer.
struct PixelArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
// Puts the patch's pixels back inside each of the areas (clipped to the patch), and nowhere
// else: for a frame that starts from the last one, whose draws since the patch was kept or put
// back all lay inside those areas.
void PutBackBufferPatchAreas(const BackBufferPatch& patch, const std::vector<PixelArea>& areas);
// Runs redraw and tells whether it left any pixel of the back buffer different, with the
// rectangle around every differing pixel in *differing. When it left them all as they were,
// the buffer counts as shown (or changed) exactly as before, so the redraw costs the window
// nothing. For a check that a frame left alone would have looked the same composed.
bool RedrawChangesBackBuffer(void (*redraw)(), PixelArea* differing);
// While held, every draw onto the back buffer checks its arguments and returns what it would,
// but writes no pixel and counts as no draw: for code that must run for what it steps and
// marks while a picture drawn after it is known to cover all it would draw.
void HoldBackBufferDraws(bool held);
// Grows with every draw onto the back buffer: equal counts mean nothing was drawn in between.
uint64_t BackBufferDrawCount();
// Saves the back buffer as an RGB PNG, written to a temporary file and renamed. 0 on success.
int SaveBackBufferPng(const char* utf8Path);

// Small movies made from pictures painted in code, so the tools, the tests and the sample
// game have real movies without any downloaded file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct MovieClip {
    // Even sides.
    int width = 0;
    int height = 0;
    // MPEG-1 knows only 24, 25, 30, 50 and 60 among whole rates.
    int framesPerSecond = 0;
    int frameCount = 0;
    // Paints frame n (from 0): B, G, R, A rows of width x 4 bytes.
    std::function<void(int frame, uint8_t* bgra)> paint;
    // A mono sine tone of this pitch as the sound track; 0 for none.
    int toneHz = 0;
};

// The whole movie file; false with the reason in *error.
bool EncodeTheoraMovie(const MovieClip& clip, std::vector<uint8_t>* bytes, std::string* error);
bool EncodeMpegMovie(const MovieClip& clip, std::vector<uint8_t>* bytes, std::string* error);

// What both writers share: the clip's frames as studio-range YUV 4:2:0 planes, luma rows of
// lumaStride bytes and chroma rows of lumaStride / 2 (the padding repeats the last pixels),
// and the tone.
struct MovieYuvFrame {
    int lumaStride = 0;
    int lumaRows = 0;
    std::vector<uint8_t> planes[3];
};
bool CheckMovieClip(const MovieClip& clip, std::string* error);
void PaintMovieYuvFrame(const MovieClip& clip, int frame, MovieYuvFrame* yuv);
// Samples from..to of the tone at the given rate, as floats from -1 to 1.
void MakeMovieTone(const MovieClip& clip, int rate, int64_t from, int64_t to, float* samples);

// Small text for the engine's own screens (a 16 × 16 font rendered once, and a proportional
// variant through the glyph canvas), the debug panes, and the error and sequence logs written
// at exit.
#pragma once

#include <cstdint>
#include <string>

constexpr int kDebugCellSize = 16;
// The pane whose lines make the sequence log; pane 1 makes the error log.
constexpr int kErrorPane = 1;
constexpr int kSequencePane = 4;
constexpr int kDebugPaneCount = 5;

// Renders the debug font (start-up, after the message atlas); it leaves its face and size on
// the glyph canvas.
void BuildDebugFont();
// colour is ANDed with the glyph's coverage replicated into all four bytes of a pixel
// (0xAARRGGBB). Text is cut at width / 8 - 2 bytes; a half-width character advances 8 pixels,
// a full-width one 16. Pixels outside the image are never touched.
void DrawDebugText(const std::string& text, int x, int y, uint32_t colour, int image, int width);
void DrawDebugChar(int code, uint32_t colour, int x, int y, int image);
// Characters of the message font size on the glyph canvas, size × 2 / 3 pixels per half-width
// unit.
void DrawProportionalText(const std::string& text, int x, int y, int size, uint32_t colour, int image);

// Starts collecting the error log and the sequence log that SaveDebugLogs writes at exit.
void StartDebugLogs(int errorLog, int sequenceLog);
// Appends a line to pane 0 to 4; panes other than 1 keep their newest lines only.
void PrintDebugLine(int pane, const std::string& text);
// Writes "_LOG_ERR.TXT" and "_LOG_SEQ.TXT" into the logs folder when their switches are on;
// a file that cannot be written is reported on stderr and shut-down goes on. 0 when every
// wanted log was written.
int SaveDebugLogs();
// The pane lines as they stand (tests).
int DebugPaneLineCount(int pane);
// Forgets the panes, the logs and their switches.
void ResetDebugLogs();

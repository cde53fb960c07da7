#include "scene/Movie.h"

#include <algorithm>
#include <cstdint>

#include "core/Global.h"
#include "core/ScriptReporter.h"
#include "core/ScriptVariables.h"
#include "kit/KitClock.h"
#include "kit/KitDraw.h"
#include "kit/KitMovie.h"
#include "kit/KitPictureLoad.h"
#include "kit/Sjis.h"
#include "scene/FrameChange.h"
#include "scene/GraphBackground.h"
#include "scene/Sound.h"
#include "scene/WindowMenu.h"

int gFullMovieMode = 0;
int gFullMovieGraph = -1;
int gMovieEnded = 0;
int gJpgSequenceFps = 0;
int gJpgSequenceGraph = -1;
std::string gJpgSequenceName;
int gJpgSequenceStart = 0;
int gJpgSequenceFrame = 0;
int gAnimDigits = 0;

namespace {

// MovieType: what ANIM shows.
constexpr int kMoviePictureSequence = 0;
constexpr int kMovieNothing = 1;
constexpr int kMovieFile = 2;

constexpr int kDefaultSequenceFps = 30;
constexpr int kMaxSequenceDigits = 5;

// The classic volumes within ClassicVolume.
constexpr int kClassicMaster = 0;
constexpr int kClassicEffect = 3;
// master x effect / 2048 runs from 1 to 31 for settings of 0 to 255; it maps onto the kit's
// upper movie volumes, 6400 to 10000.
constexpr int64_t kVolumeProductDivisor = 2048;
constexpr int64_t kVolumeStep = 120;
constexpr int64_t kVolumeFloor = 6280;
constexpr int64_t kMaxMovieVolume = 10000;

// " がない" in Shift-JIS.
const char kMissingSuffix[] = "\x20\x82\xaa\x82\xc8\x82\xa2";

int MovieVolume() {
    const int64_t product = int64_t{gVarG[ClassicVolume + kClassicMaster]} *
                            gVarG[ClassicVolume + kClassicEffect] / kVolumeProductDivisor;
    if (product == 0) return 0;
    // Settings outside 0..255 come only from scripts; the kit takes nothing outside its range.
    return static_cast<int>(std::clamp<int64_t>(product * kVolumeStep + kVolumeFloor, 0, kMaxMovieVolume));
}

// The movie `name` (".MPG" when it has no extension), from the data folder or else from
// "qv_anim", with the volume of the master and effect settings; -1 when it does not open.
int OpenAnimMovie(const std::string& name) {
    if (name.empty()) return -1;
    std::string path = SjisUpper(name);
    if (path.find('.') == std::string::npos) path += ".MPG";
    int graph = LoadGraphFile(path);
    if (graph == -1) graph = LoadGraphFile("qv_anim\\" + path);
    SetMovieGraphVolume(MovieVolume(), graph);
    return graph;
}

// Starts the picture sequence `name` ("qv_jpg\" + NAME + frame number + ".JPG") with the
// effect of the same name, or ends the request at once when its first frame is missing.
void StartJpegSequence(const std::string& name) {
    std::string upper = SjisUpper(name);
    const size_t extension = upper.find(".MPG");
    if (extension != std::string::npos) upper.erase(extension, 4);
    if (!name.empty()) gJpgSequenceName = upper;
    // Without a first frame nothing runs; the rate goes at once, so no sequence holds the
    // screen or the input for a frame.
    if (upper.empty() || gJpgSequenceFps == 0) {
        gJpgSequenceFps = 0;
        return;
    }
    int first = -1;
    const int digits = FindSequenceDigits(upper, &first);
    if (digits == 0) {
        ReportScriptMessage(kRunTimeMessage, "ANIM:" + name + kMissingSuffix);
        gJpgSequenceFps = 0;
        return;
    }
    gAnimDigits = digits;
    // The sequence takes the screen from the next frame on.
    MarkFrameChanged();
    DeleteGraphHandle(gJpgSequenceGraph);
    gJpgSequenceGraph = first;
    PlayOneShotSe(upper);
    gTransitionCounter = 1;
    UpdateWindowMenuState(3);
    gJpgSequenceStart = GetMilliseconds(0);
    gJpgSequenceFrame = 0;
}

} // namespace

void ResetMovieState() {
    DeleteGraphHandle(gFullMovieGraph);
    DeleteGraphHandle(gJpgSequenceGraph);
    gFullMovieMode = 0;
    gFullMovieGraph = -1;
    gMovieEnded = 0;
    gJpgSequenceFps = 0;
    gJpgSequenceGraph = -1;
    gJpgSequenceName.clear();
    gJpgSequenceStart = 0;
    gJpgSequenceFrame = 0;
    gAnimDigits = 0;
}

// Frame 1 written with each width in turn: probing frames 1, 10, 100 ... instead would miss
// every sequence shorter than a power of ten of its width (NAME001 to NAME050).
int FindSequenceDigits(const std::string& name, int* firstFrame) {
    for (int digits = 1; digits <= kMaxSequenceDigits; ++digits) {
        *firstFrame = LoadGraphFile(SequenceFramePath(name, digits, 1));
        if (*firstFrame != -1) return digits;
    }
    return 0;
}

void PlayFullScreenAnimation(const std::string& name) {
    StopVoice();
    StopOneShotSe();
    // A rate of 0 or less would never move the sequence on.
    gJpgSequenceFps = gVarS[AnimFps] > 0 ? gVarS[AnimFps] : kDefaultSequenceFps;
    gFullMovieMode = gVarG[MovieType];
    switch (gFullMovieMode) {
    case kMoviePictureSequence:
        StartJpegSequence(name.substr(0, name.find('.')));
        return;
    case kMovieFile: {
        const std::string movie = name.find('.') == std::string::npos ? name + ".ogv" : name;
        gMovieEnded = 0;
        gFullMovieGraph = OpenAnimMovie(movie);
        if (gFullMovieGraph != -1) {
            MarkFrameChanged();
            gTransitionCounter = 1;
            PlayMovieGraph(gFullMovieGraph);
        } else {
            // As a missing picture sequence is: the scene goes on without it, but not unsaid.
            ReportScriptMessage(kRunTimeMessage, "ANIM:" + movie + kMissingSuffix);
        }
        break;
    }
    case kMovieNothing:
    default:
        break;
    }
    // Only the picture sequence runs by the rate; left set, it would hold the wheel and the
    // window menu.
    gJpgSequenceFps = 0;
}

/*
 * Runs the gallery's viewer screens (CG gallery, scene recollection, music room and character
 * viewer), all sharing the state in gViewer. OpenViewer remembers the running script's slot 0 name
 * and position, loads "_VIEW" into slot 1, reads the screen's definition and builds its page.
 * UpdateViewerHover maps the pointer to a hover code, and HandleViewerClick acts on that code
 * through PressLeft. A scene entry closes the viewer and jumps to its script, and ReturnToViewer
 * later restores the remembered script, position and block depth before reopening the last screen.
 */
#include "screens/View.h"

#include <string>

#include "core/AppServices.h"
#include "core/Global.h"
#include "core/InputState.h"
#include "core/MessageState.h"
#include "core/ScriptVariables.h"
#include "kit/KitDraw.h"
#include "kit/KitMenu.h"
#include "kit/KitSoftImage.h"
#include "scene/FrameChange.h"
#include "scene/Graph.h"
#include "scene/GraphTransition.h"
#include "scene/Sound.h"
#include "scene/SoundStream.h"
#include "scene/Text.h"
#include "scene/TextAtlas.h"
#include "scene/WindowMenu.h"
#include "screens/Log.h"
#include "screens/Seltree.h"
#include "screens/ViewCharacter.h"
#include "screens/ViewState.h"
#include "script/Script.h"

ViewerState gViewer;

namespace {

constexpr int kCaptionWidth = 700;
constexpr int kCaptionHeight = 40;
constexpr int kHoverSound = 4;
constexpr int kSaveControlNoSaveOrLoad = 2;

bool Hit(const ViewerRect& r, int x, int y) {
    return r.Contains(x, y);
}

void RenderCaption() {
    ViewerPicture& caption = gViewer.caption;
    // -1 means no caption image has been created, as before the first OpenViewer.
    if (caption.soft == -1) return;
    FillSoftImageColor(caption.soft, 0, 0, kCaptionWidth, kCaptionHeight, 0);
    const int hover = gViewer.hover;
    const ViewerDefinition& d = ViewerRecord();
    // Only entries have captions. Hovering a button or tab, or nothing, leaves the caption
    // cleared.
    if (hover >= kHoverFirstEntry && hover < kHoverFirstButton) {
        const ViewerEntry& e = CurrentEntries()[hover - kHoverFirstEntry];
        // A CG entry shows its counts, e.g. "3 / 5".
        const std::string text = d.type == kCgGallery
                                     ? std::to_string(e.seenCount) + " / " + std::to_string(e.cgCount)
                                     : e.caption;
        if (d.captionSize != 0) {
            DrawSizedTextToImage(text, 0, 4, -1, d.captionSize, d.captionSize, caption.soft);
        } else {
            DrawTextToImageDefault(text, 0, 0, caption.soft, gGameConfig[kCfgCharPitch]);
        }
    }
    // The graph is rebuilt after every redraw, so the caption shown is always the soft image's
    // latest content.
    DeleteGraphHandle(caption.graph);
    caption.graph = MakeGraphFromSoftImage(caption.soft);
}

void StartRecollection(const ViewerEntry& entry) {
    // Read before CloseViewer, so that a failed jump can reopen the same screen.
    const int screen = ViewerRecord().screen;
    ClearBacklog();
    PlayBgm(kMusicFadeOut);
    CloseViewer();
    // The value is split at its first dot. "S010.L2" gives script "S010" and label "L2", while a
    // value with no dot is all script and jumps to its start.
    const size_t dot = entry.value.find('.');
    const std::string script = entry.value.substr(0, dot);
    const std::string label = dot == std::string::npos ? "" : entry.value.substr(dot + 1);
    gVarS[PlayState] = kRecollection;
    // Restored by ReturnToViewer when the scene ends.
    gViewer.savedBlockDepth = gBlockDepth;
    gVarS[WindowVisible] = 0;
    // The scene is called from the top, so that its END at depth 1 comes back here: called from
    // the opener's own depth, an opener that was itself called would put the scene at depth 2,
    // and its END would return into the opener's caller instead.
    gCallDepth = 0;
    if (JumpToScript(script, 1) != 0) {
        gVarS[PlayState] = kOutsideGame;
        OpenViewer(screen);
        return;
    }
    if (!label.empty()) JumpToLabel(label);
    LoadBackground("S000", 3);
    if (gScreenModeSetting == kWindowMode) AddMenuItemByName("", MenuLabelEndRecollection);
    gViewer.origin = kStartedFromGallery;
}

void PlayTrack(int track) {
    gViewer.currentTrack = track;
    PlayBgm(track);
}

void PressMusicButton(int button) {
    switch (button) {
    case kPauseButton:
        if (gWadyState == kWadyPlaying) {
            PauseStreamAndStopSe();
        } else if (gWadyState == kWadyPaused) {
            ResumeBgmAndLoopSe();
        }
        break;
    case kPlayButton:
        if (gWadyState == kWadyStopped) {
            PlayTrack(gViewer.currentTrack == 0 ? 1 : gViewer.currentTrack);
        } else if (gWadyState == kWadyPlaying) {
            // Play while playing stops the music, the same as the stop button.
            PlayBgm(0);
        } else {
            ResumeBgmAndLoopSe();
        }
        break;
    case kStopButton:
        PlayBgm(0);
        break;
    default:
        break;
    }
}

void PressMusicRoomButton(int button) {
    const int count = ViewerRecord().slotCount;
    if (button == kNextButton && count > 0) {
        // Tracks are numbered from 1 and wrap. With 5 tracks, next from 5 (or from 0, nothing
        // played yet) gives 1, and previous from 1 or 0 gives 5.
        PlayTrack(gViewer.currentTrack >= count ? 1 : gViewer.currentTrack + 1);
    } else if (button == kPreviousButton && count > 0) {
        PlayTrack(gViewer.currentTrack <= 1 ? count : gViewer.currentTrack - 1);
    } else if (button == kExitButton) {
        PlayBgm(0);
        CloseViewer();
    } else {
        PressMusicButton(button);
    }
}

// The next unlocked track of the jukebox in `step` direction; nothing plays when every track
// is locked.
void StepJukebox(int step) {
    const ViewerDefinition& d = ViewerRecord();
    int track = gViewer.currentTrack;
    // At most trackCount steps are tried, so a full circle with every track locked ends without
    // playing. Example: 3 tracks at track 3 stepping +1 gives 1, or with track 1 locked, 2.
    for (int tries = 0; tries < d.trackCount; ++tries) {
        track += step;
        if (track > d.trackCount) track = 1;
        if (track < 1) track = d.trackCount;
        if (!d.trackLocked[track - 1]) {
            PlayTrack(track);
            return;
        }
    }
}

void TurnPage(int page) {
    gViewer.page = page;
    BuildViewerPage();
}

void PressButton(int button) {
    const ViewerDefinition& d = ViewerRecord();
    if (d.type == kMusicRoom) {
        PressMusicRoomButton(button);
        return;
    }
    const int sets = d.setCount;
    switch (button) {
    case kNextButton:
        // Pages run from 0 to setCount-1 and wrap both ways. A screen with no sets ignores both
        // buttons.
        if (sets > 0) TurnPage(gViewer.page + 1 >= sets ? 0 : gViewer.page + 1);
        break;
    case kPreviousButton:
        if (sets > 0) TurnPage(gViewer.page - 1 < 0 ? sets - 1 : gViewer.page - 1);
        break;
    case kExitButton:
        PlayBgm(kMusicFadeOut);
        CloseViewer();
        break;
    case kHideButton:
        HideCharacterViewer();
        break;
    case kTrackPreviousButton:
    case kTrackNextButton:
        if (d.trackCount > 0) StepJukebox(button == kTrackNextButton ? 1 : -1);
        break;
    default:
        // Pause, play and stop still work on screens that are not the music room.
        PressMusicButton(button);
        break;
    }
}

void PressEntry(int slot) {
    const ViewerDefinition& d = ViewerRecord();
    CgDisplay& cg = gViewer.cg;
    switch (d.type) {
    case kCgGallery:
        // Zoom 0 tells ShowNextCgVariation to pick a fresh zoom and centre for the entry.
        cg.zoom = cg.cx = cg.cy = 0;
        cg.motion = kCgStill;
        cg.panning = cg.panCarried = false;
        cg.on = true;
        cg.slot = slot;
        // Screens with thumbFirst start at field 1 of the entry's value.
        cg.variation = d.thumbFirst ? 1 : 0;
        ShowNextCgVariation();
        break;
    case kSceneRecollection:
        StartRecollection(CurrentEntries()[slot]);
        break;
    case kMusicRoom:
        PlayTrack(slot + 1);
        break;
    default:
        break;
    }
    // The entry counts as no longer hovered while the CG display or track runs.
    gViewer.hover = 0;
}

void PressLeft() {
    const int hover = gViewer.hover;
    // The hover ranges are checked from the highest down, so each range's first code must lie
    // above the one tested after it.
    if (hover >= kHoverFirstCharacterItem) {
        PressCharacterViewerItem(hover);
    } else if (hover >= kHoverFirstPageTab) {
        // A tab for a page the screen does not have turns to nothing.
        if (hover - kHoverFirstPageTab < ViewerRecord().setCount) TurnPage(hover - kHoverFirstPageTab);
    } else if (hover >= kHoverFirstTab) {
        CloseViewer();
        OpenViewer(hover - kHoverFirstTab);
    } else if (hover >= kHoverFirstButton) {
        PressButton(hover - kHoverFirstButton);
    } else if (hover >= kHoverFirstEntry) {
        PressEntry(hover - kHoverFirstEntry);
    }
}

} // namespace

int HitTestViewer(int x, int y) {
    const ViewerDefinition& d = ViewerRecord();
    const ViewerEntry* entries = CurrentEntries();
    // An entry takes hits only when its state is at least partly seen and its slot's x is not
    // negative.
    for (int slot = 0; slot < d.slotCount; ++slot)
        if (entries[slot].state >= kEntryPartlySeen && d.slots[slot].x >= 0 && Hit(SlotRect(slot), x, y))
            return kHoverFirstEntry + slot;
    // Entries win over buttons, buttons over tabs, tabs over page tabs, and the character viewer's
    // own items come last. 0 means nothing was hit.
    if (!CharacterViewerButtonsHidden()) {
        for (int i = 0; i < kViewerButtonCount; ++i)
            if (Hit(d.buttons[i], x, y)) return kHoverFirstButton + i;
    }
    for (int i = 0; i < kViewerTabCount; ++i)
        if (Hit(d.tabs[i], x, y)) return kHoverFirstTab + i;
    for (int i = 0; i < kViewerSetCount; ++i)
        if (Hit(d.pageTabs[i], x, y)) return kHoverFirstPageTab + i;
    if (d.type == kCharacterViewer) return HitTestCharacterViewer(x, y);
    return 0;
}

void OpenViewer(int screen) {
    // Taken from slot 0 before "_VIEW" loads into slot 1, for ReturnToViewer to come back to.
    gViewer.openerScript = gScriptSlots[0].name;
    gViewer.openerPos = gScriptSlots[0].pos;
    if (LoadScriptIntoSlot("_VIEW", 1) != 0) return;
    ClearAllSprites(-1);
    ViewerRecord().chars.axisMode = false;
    StartTransition(2);
    // Screen 0 reopens the last screen shown, or screen 1 the first time.
    if (screen == 0) screen = gViewer.lastScreen != 0 ? gViewer.lastScreen : 1;
    gViewer.lastScreen = screen;
    if (!ReadViewerDefinition(gScriptSlots[1].strings, screen)) return;
    const ViewerDefinition& d = ViewerRecord();
    // Only screens below kRememberedScreens keep their page. A remembered page past the new set
    // count falls back to 0.
    gViewer.page = screen >= 0 && screen < kRememberedScreens ? gViewer.pageOfScreen[screen] : 0;
    if (gViewer.page >= d.setCount) gViewer.page = 0;
    // A screen with a jukebox or the music room leaves the music to the player.
    if (d.type != kMusicRoom && d.trackCount == 0) PlayBgm(d.music);
    gViewer.open = true;
    gViewer.cg = CgDisplay{};
    LoadTrackPictures();
    if (d.type == kCharacterViewer) PrepareCharacterViewer();
    BuildViewerPage();
    FreeViewerPicture(gViewer.caption);
    gViewer.caption.soft = CreateSoftImageARGB8(kCaptionWidth, kCaptionHeight);
    // With no track chosen, the play button starts track 1.
    gViewer.currentTrack = 0;
    gGameMode = kViewerMode;
    // Every screen of the viewer forbids saving and loading, the first one opened as much as
    // one reached through a tab (which closes and opens the viewer).
    UpdateWindowMenuState(kWindowMenuViewer);
    // The new caption image is drawn whatever the pointer rests on, also when it rests on what
    // it hovered before the viewer closed; that first hover is no move of the player's and plays
    // no sound.
    gViewer.lastHover = -1;
    UpdateViewerHover();
}

void CloseViewer() {
    DeleteMenuItemByName(MenuLabelEndRecollection);
    // A recollection that ends other than through its own return leaves no trace of where it
    // came from.
    if (gVarS[PlayState] == kRecollection) gViewer.origin = kStartedElsewhere;
    // Only a recollection still running reaches this with the viewer already closed.
    if (!gViewer.open) {
        // Leaving a recollection: the scene's modes are the reset's to set.
        gVarS[PlayState] = kOutsideGame;
        return;
    }
    if (ViewerRecord().type == kCharacterViewer) CloseCharacterViewer();
    FreeViewerPictures();
    gViewer.open = false;
    gViewer.cg.on = false;
    // Saving and loading stay forbidden after the viewer closes.
    gVarS[SaveControl] = kSaveControlNoSaveOrLoad;
    UpdateWindowMenuState(kWindowMenuViewer);
    LoadBackground("S000", 1);
    gGameMode = kAdventureMode;
    gVarS[PlayState] = kOutsideGame;
}

bool InGalleryRecollection() {
    return gVarS[PlayState] == kRecollection && gViewer.origin == kStartedFromGallery;
}

void ReturnToViewer() {
    const int origin = gViewer.origin;
    // Over: a later recollection, the flowchart's included, says again where it came from.
    gViewer.origin = kStartedElsewhere;
    gCallDepth = 0;
    ResetScene();
    gVarS[PlayState] = kOutsideGame;
    LoadBackground("S000", -1);
    ClearAllSprites(1);
    gSkipping = 0;
    gSkipRequest = 0;
    gVarS[Skipping] = 0;
    // Any origin other than the gallery hands the return to the flowchart.
    if (origin != kStartedFromGallery) {
        // The flowchart starts its scenes itself and takes them back where it left off.
        OpenFlowchart("CONTINUE");
        return;
    }
    // The opener's script, block depth and position are restored in this order: the jump comes
    // first and would otherwise overwrite the position.
    JumpToScript(gViewer.openerScript, 0);
    gBlockDepth = gViewer.savedBlockDepth;
    gScriptSlots[0].pos = gViewer.openerPos;
    // The scene's record that ends here (END, JMP, EXIT_KAISO, SELTREE) stores the work position
    // as slot 0's when it yields: it must be the opener's too.
    gScriptWorkPos = gViewer.openerPos;
    gScriptWaitState = kWaitNone;
    gVarS[WindowVisible] = 0;
    OpenViewer(gViewer.lastScreen);
}

void HandleViewerClick(int pressed) {
    // A hidden character viewer takes the click to show itself again before anything else sees it.
    if (ShowHiddenCharacterViewer(pressed)) return;
    if (gViewer.cg.on) {
        // In the CG display, the right button leaves the display and the left shows the next
        // variation. The viewer itself stays open.
        if (pressed & kMouseRight) {
            CloseCgDisplay();
            UpdateViewerHover();
        } else if (pressed & kMouseLeft) {
            ShowNextCgVariation();
        }
        return;
    }
    if (pressed & kMouseRight) {
        // Right-clicking outside the CG display leaves the viewer with the music fading.
        PlayBgm(kMusicFadeOut);
        CloseViewer();
        return;
    }
    if (pressed & kMouseLeft) PressLeft();
    MarkFrameChanged();
}

void UpdateViewerHover() {
    if (!gViewer.open) return;
    if (DragCharacterViewer()) return;
    if (gViewer.cg.on) {
        if (gViewer.cg.panning) SteerCgPan(gMousePos[0], gMousePos[1]);
        return;
    }
    gViewer.hover = HitTestViewer(gMousePos[0], gMousePos[1]);
    // Nothing is redrawn or sounded while the pointer stays on the same target.
    if (gViewer.hover == gViewer.lastHover) return;
    const int type = ViewerRecord().type;
    if (type == kCgGallery || type == kSceneRecollection) RenderCaption();
    // lastHover -1, set by OpenViewer, silences the first hover after opening.
    if (gViewer.hover != 0 && gViewer.lastHover != -1) PlaySystemSound(kHoverSound);
    gViewer.lastHover = gViewer.hover;
    MarkFrameChanged();
}

void StepViewerScroll() {
    // A pan or zoomed CG needs a new frame every step, while a still one is drawn only on change.
    if (gViewer.cg.on && (gViewer.cg.panning || gViewer.cg.motion == kCgZoom)) MarkFrameChanged();
}

void ResetViewerState() {
    // The pictures are freed while gViewer still holds their handles, which the reset then clears.
    FreeViewerPictures();
    gViewer = ViewerState{};
    ForgetViewerRecord();
}

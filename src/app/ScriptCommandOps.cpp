/*
 * Builds the table of function pointers through which the script side reaches the engine. The
 * table binds each CommandOperations member to the engine function of the same name in the scene,
 * sound, text, save, screen, battle and window units. gCommandOps takes its value from this table
 * once, during static initialisation. Because gCommandOps is a plain non-const global, any entry
 * can later be reassigned without touching the interpreter.
 */
#include "script/AppCommandOps.h"

#include "app/GameState.h"
#include "core/AppServices.h"
#include "core/ScreenServices.h"
#include "core/TitleServices.h"
#include "kit/KitClock.h"
#include "kit/KitDraw.h"
#include "kit/KitUrl.h"
#include "scene/Graph.h"
#include "scene/GraphTransition.h"
#include "scene/Manpu.h"
#include "scene/Movie.h"
#include "scene/Select.h"
#include "scene/Sound.h"
#include "scene/Text.h"
#include "scene/TextAtlas.h"
#include "scene/TimedEvents.h"
#include "scene/Win.h"
#include "scene/WindowMenu.h"
#include "screens/Config.h"
#include "screens/Roll.h"
#include "screens/Save.h"
#include "screens/Seltree.h"
#include "screens/System.h"
#include "screens/View.h"
#include "title/Battle.h"

// The designated initialisers must appear in the order in which CommandOperations declares its
// members, or the aggregate initialisation does not compile. Any member that is not named here
// gets its default member initialiser, or is value-initialised, which for a function pointer means
// null. The blank lines group the entries into scene and picture work, graph and state resets,
// message text, clock and sound, save and screen work, and window or web actions.
CommandOperations DefaultCommandOperations() {
    return CommandOperations{
        .LoadBackground = LoadBackground,
        .LoadOverlayPicture = LoadOverlayPicture,
        .ScrollPicture = ScrollPicture,
        .SetBackgroundZoom = SetBackgroundZoom,
        .StartBackgroundAnimation = StartBackgroundAnimation,
        .LayoutSprites = LayoutSprites,
        .ClearAllSprites = ClearAllSprites,
        .PlaceSprite = PlaceSprite,
        .SetSpritePosition = SetSpritePosition,
        .ClearSprite = ClearSprite,
        .MoveSprite = MoveSprite,
        .SetObjectSlot = SetObjectSlot,
        .DeleteObjectSlot = DeleteObjectSlot,
        .MoveObjectSlot = MoveObjectSlot,
        .LoadFace = LoadFace,
        .StartTransition = StartTransition,
        .StartRuleTransition = StartRuleTransition,
        .MakeTransitionMask = MakeTransitionMask,
        .LoadRuleMask = LoadRuleMask,
        .StartManpu = StartManpu,
        .BeginChoices = BeginChoices,
        .BeginClickMap = BeginClickMap,

        .DeleteGraphHandle = DeleteGraphHandle,
        .RecreateAllGraphs = RecreateAllGraphs,
        .ResetScene = ResetScene,
        .ReleaseSceneResources = ReleaseSceneResources,
        .ResetGameState = ResetGameState,
        .ResetStandingPositions = ResetStandingPositions,

        .LayoutMessageLine = LayoutMessageLine,
        .SetSpeakerName = SetSpeakerName,
        .UpdateQuickButtonHover = UpdateQuickButtonHover,
        .ComputeAutoWait = ComputeAutoWait,
        .EndMessagePage = EndMessagePage,
        .StartWindowFadeIn = StartWindowFadeIn,
        .StartWindowFadeOut = StartWindowFadeOut,
        .SetMessageWindowType = SetMessageWindowType,
        .SetSkipping = SetSkipping,
        .SubstituteNames = SubstituteNames,
        .HideNamePlate = HideNamePlate,
        .HideNamePlateIfDue = HideNamePlateIfDue,

        .GetMilliseconds = GetMilliseconds,
        .ClearWaveformAndEvents = ClearWaveformAndEvents,
        .IsVoicePlaying = IsVoicePlaying,
        .IsOneShotSePlaying = IsOneShotSePlaying,
        .PlayVoice = PlayVoice,
        .StopVoice = StopVoice,
        .PlayLoopVoices = PlayLoopVoices,
        .PlayBgm = PlayBgm,
        .StartBgmFadeOut = StartBgmFadeOut,
        .PlayOneShotSe = PlayOneShotSe,
        .FadeOutOneShotSe = FadeOutOneShotSe,
        .PlaySeSlot = PlaySeSlot,
        .StopSeSlot = StopSeSlot,
        .FadeOutSeSlot = FadeOutSeSlot,
        .FadeInSeSlot = FadeInSeSlot,
        .CrossFadeSe = CrossFadeSe,
        .PlayMultiSound = PlayMultiSound,

        .SaveGame = SaveGame,
        .LoadGame = LoadGame,
        .SaveSystemData = SaveSystemData,
        .CheckAnySaveExists = CheckAnySaveExists,
        .OpenSaveLoadScreen = OpenSaveLoadScreen,
        .OpenConfigScreen = OpenConfigScreen,
        .CloseSystemMenu = CloseSystemMenu,
        .OpenConfirmPanel = OpenConfirmPanel,
        .OpenViewer = OpenViewer,
        .MarkCgSeen = MarkCgSeen,
        .UnlockAllExtras = UnlockAllExtras,
        .OpenFlowchart = OpenFlowchart,
        .StartRollMode = StartRollMode,
        .EndRollMode = EndRollMode,
        .ChangeRollBackground = ChangeRollBackground,
        .PauseRoll = PauseRoll,
        .AddRollLine = AddRollLine,
        .ReturnToViewer = ReturnToViewer,
        .PlayFullScreenAnimation = PlayFullScreenAnimation,
        .StartBattle = StartBattle,
        .ExecuteSpecialCommand = ExecuteSpecialCommand,
        .ExecuteDictCommand = ExecuteDictCommand,

        .UpdateWindowMenuState = UpdateWindowMenuState,
        .SetScreenMode = SetScreenMode,
        .OpenWebAddress = OpenWebAddress,
    };
}

// This is a dynamic initialisation, because it calls a function. Its value is therefore set before
// main runs, but no order is fixed relative to other translation units' static initialisers.
CommandOperations gCommandOps = DefaultCommandOperations();

// The command tests' fixture: every operation the commands call is replaced by a recorder, so
// that a test sees each call with its arguments; one-line scripts are compiled from source and
// their first record is stepped.
#pragma once

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "CompileTestSupport.h"
#include "InterpreterFixture.h"
#include "core/ConfirmTexts.h"
#include "core/MessageState.h"
#include "core/ScreenRequests.h"
#include "scene/Sound.h"
#include "scene/Text.h"
#include "scene/TextAtlas.h"
#include "screens/Save.h"
#include "screens/System.h"
#include "script/AppCommandOps.h"

// Every call through gCommandOps in order, as Name(arguments) with texts quoted in UTF-8.
inline std::vector<std::string> gRecordedCalls;
// What a recorded operation returns, by its name; 0 when not set.
inline std::map<std::string, int> gRecordedResults;

// This wraps a string literal so it can be a template argument, which gives each operation name
// its own RecordCall function. N counts the terminating null, so value stays a C string.
template <size_t N> struct OperationName {
    constexpr OperationName(const char (&text)[N]) { std::copy_n(text, N, value); }
    char value[N];
};

// These overloads are chosen by the parameter type of the operation being recorded. An int appears
// in decimal.
inline std::string DescribeArgument(int value) {
    return std::to_string(value);
}
// A ScreenMode appears as its underlying number, so SetScreenMode(0) reads as a plain zero.
inline std::string DescribeArgument(ScreenMode mode) {
    return std::to_string(static_cast<int>(mode));
}
// The text goes through SjisToUtf8 before it is quoted, so expected calls can be written as UTF-8
// literals.
inline std::string DescribeArgument(const std::string& text) {
    return "\"" + SjisToUtf8(text) + "\"";
}

// Result and Args are deduced from the function-pointer member the instantiation is assigned to.
// The fold puts no separator before the first argument and ", " before each later one: ("LOOP1",
// 2) records PlaySeSlot("LOOP1", 2).
template <OperationName Name, typename Result, typename... Args> Result RecordCall(Args... args) {
    std::string call = std::string(Name.value) + "(";
    std::string separator;
    ((call += separator + DescribeArgument(args), separator = ", "), ...);
    gRecordedCalls.push_back(call + ")");
    // operator[] inserts 0 for a name that was never set, so an unset operation returns 0 cast to
    // its result type; for a bool result that means false.
    if constexpr (!std::is_void_v<Result>) return static_cast<Result>(gRecordedResults[Name.value]);
}

// The designated initialisers must follow the member order of CommandOperations, or the build
// fails.
inline CommandOperations RecordingOperations() {
    // Adding or removing a member of CommandOperations changes its size and stops the build until
    // this list and the count are updated.
    static_assert(sizeof(CommandOperations) == 82 * sizeof(void (*)()), "every operation is recorded");
    return CommandOperations{
        .LoadBackground = RecordCall<"LoadBackground">,
        .LoadOverlayPicture = RecordCall<"LoadOverlayPicture">,
        .ScrollPicture = RecordCall<"ScrollPicture">,
        .SetBackgroundZoom = RecordCall<"SetBackgroundZoom">,
        .StartBackgroundAnimation = RecordCall<"StartBackgroundAnimation">,
        .LayoutSprites = RecordCall<"LayoutSprites">,
        .ClearAllSprites = RecordCall<"ClearAllSprites">,
        .PlaceSprite = RecordCall<"PlaceSprite">,
        .SetSpritePosition = RecordCall<"SetSpritePosition">,
        .ClearSprite = RecordCall<"ClearSprite">,
        .MoveSprite = RecordCall<"MoveSprite">,
        .SetObjectSlot = RecordCall<"SetObjectSlot">,
        .DeleteObjectSlot = RecordCall<"DeleteObjectSlot">,
        .MoveObjectSlot = RecordCall<"MoveObjectSlot">,
        .LoadFace = RecordCall<"LoadFace">,
        .StartTransition = RecordCall<"StartTransition">,
        .StartRuleTransition = RecordCall<"StartRuleTransition">,
        .MakeTransitionMask = RecordCall<"MakeTransitionMask">,
        .LoadRuleMask = RecordCall<"LoadRuleMask">,
        .StartManpu = RecordCall<"StartManpu">,
        .BeginChoices = RecordCall<"BeginChoices">,
        .BeginClickMap = RecordCall<"BeginClickMap">,
        .DeleteGraphHandle = RecordCall<"DeleteGraphHandle">,
        .RecreateAllGraphs = RecordCall<"RecreateAllGraphs">,
        .ResetScene = RecordCall<"ResetScene">,
        .ReleaseSceneResources = RecordCall<"ReleaseSceneResources">,
        .ResetGameState = RecordCall<"ResetGameState">,
        .ResetStandingPositions = RecordCall<"ResetStandingPositions">,
        .LayoutMessageLine = RecordCall<"LayoutMessageLine">,
        .SetSpeakerName = RecordCall<"SetSpeakerName">,
        .UpdateQuickButtonHover = RecordCall<"UpdateQuickButtonHover">,
        .ComputeAutoWait = RecordCall<"ComputeAutoWait">,
        .EndMessagePage = RecordCall<"EndMessagePage">,
        .StartWindowFadeIn = RecordCall<"StartWindowFadeIn">,
        .StartWindowFadeOut = RecordCall<"StartWindowFadeOut">,
        .SetMessageWindowType = RecordCall<"SetMessageWindowType">,
        // The text state itself, which the tests read back, not calls to record.
        .SetSkipping = SetSkipping,
        .SubstituteNames = SubstituteNames,
        .HideNamePlate = HideNamePlate,
        .HideNamePlateIfDue = HideNamePlateIfDue,
        .GetMilliseconds = RecordCall<"GetMilliseconds">,
        .ClearWaveformAndEvents = RecordCall<"ClearWaveformAndEvents">,
        .IsVoicePlaying = RecordCall<"IsVoicePlaying">,
        .IsOneShotSePlaying = RecordCall<"IsOneShotSePlaying">,
        .PlayVoice = RecordCall<"PlayVoice">,
        .StopVoice = RecordCall<"StopVoice">,
        .PlayLoopVoices = RecordCall<"PlayLoopVoices">,
        .PlayBgm = RecordCall<"PlayBgm">,
        .StartBgmFadeOut = RecordCall<"StartBgmFadeOut">,
        .PlayOneShotSe = RecordCall<"PlayOneShotSe">,
        .FadeOutOneShotSe = RecordCall<"FadeOutOneShotSe">,
        .PlaySeSlot = RecordCall<"PlaySeSlot">,
        .StopSeSlot = RecordCall<"StopSeSlot">,
        .FadeOutSeSlot = RecordCall<"FadeOutSeSlot">,
        .FadeInSeSlot = RecordCall<"FadeInSeSlot">,
        .CrossFadeSe = RecordCall<"CrossFadeSe">,
        .PlayMultiSound = RecordCall<"PlayMultiSound">,
        .SaveGame = RecordCall<"SaveGame">,
        .LoadGame = RecordCall<"LoadGame">,
        .SaveSystemData = RecordCall<"SaveSystemData">,
        .CheckAnySaveExists = RecordCall<"CheckAnySaveExists">,
        .OpenSaveLoadScreen = RecordCall<"OpenSaveLoadScreen">,
        .OpenConfigScreen = RecordCall<"OpenConfigScreen">,
        .CloseSystemMenu = RecordCall<"CloseSystemMenu">,
        .OpenConfirmPanel = RecordCall<"OpenConfirmPanel">,
        .OpenViewer = RecordCall<"OpenViewer">,
        .MarkCgSeen = RecordCall<"MarkCgSeen">,
        .UnlockAllExtras = RecordCall<"UnlockAllExtras">,
        .OpenFlowchart = RecordCall<"OpenFlowchart">,
        .StartRollMode = RecordCall<"StartRollMode">,
        .EndRollMode = RecordCall<"EndRollMode">,
        .ChangeRollBackground = RecordCall<"ChangeRollBackground">,
        .PauseRoll = RecordCall<"PauseRoll">,
        .AddRollLine = RecordCall<"AddRollLine">,
        .ReturnToViewer = RecordCall<"ReturnToViewer">,
        .PlayFullScreenAnimation = RecordCall<"PlayFullScreenAnimation">,
        .StartBattle = RecordCall<"StartBattle">,
        .ExecuteSpecialCommand = RecordCall<"ExecuteSpecialCommand">,
        .ExecuteDictCommand = RecordCall<"ExecuteDictCommand">,
        .UpdateWindowMenuState = RecordCall<"UpdateWindowMenuState">,
        .SetScreenMode = RecordCall<"SetScreenMode">,
        .OpenWebAddress = RecordCall<"OpenWebAddress">,
    };
}

// This is the base for every command test. It swaps the command operations for recorders during
// each test and puts the real ones back afterwards.
class CommandTest : public InterpreterTest {
  protected:
    // The tests call this again at the start of each loop case. It runs InterpreterTest's setup
    // first, then resets everything this fixture adds.
    void SetUp() override {
        InterpreterTest::SetUp();
        gRecordedCalls.clear();
        gRecordedResults.clear();
        // No slot holds a save.
        gRecordedResults["LoadGame"] = 1;
        // From here on, every operation the interpreter calls through gCommandOps is recorded
        // rather than performed.
        gCommandOps = RecordingOperations();
        ResetSceneState();
    }
    // The default operations are restored so that later tests outside this fixture do not run
    // against the recorders.
    void TearDown() override { gCommandOps = DefaultCommandOperations(); }

    // The scene globals are reset to a neutral state: no sprites or names, object and rule graphs
    // at -1, a windowed screen and all screen requests at 0. Tests set only what their case needs.
    static void ResetSceneState() {
        std::fill(std::begin(gSpriteState), std::end(gSpriteState), 0);
        std::fill(std::begin(gSpriteZoom), std::end(gSpriteZoom), 0);
        std::fill(std::begin(gShake), std::end(gShake), 0);
        std::fill(std::begin(gObjectGraphs), std::end(gObjectGraphs), -1);
        for (std::string& name : gSpriteNames)
            name.clear();
        for (std::string& name : gObjectNames)
            name.clear();
        for (std::string& text : gConfirmTexts)
            text.clear();
        gRuleName.clear();
        gRuleMaskSoft = -1;
        gRuleMaskGraph = -1;
        gCgNameList.Clear();
        gNamePlateState = 0;
        gSpeakerName.clear();
        gLastVoiceName.clear();
        gLoopVoiceName.clear();
        gPageVoices.clear();
        gThumbnailName.clear();
        gScreenModeSetting = kWindowMode;
        gTimedWaitMs = 0;
        gTitleMode = 0;
        gSaveControlUsed = 0;
        gSystemMenuType = 0;
        gNameEntrySlot = 0;
    }

    // Compiles the one-line script `utf8Line`, puts it in slot 0 and runs its first record;
    // StepScript's result. *recordLength receives the length byte of that record.
    int StepLine(const std::string& utf8Line, int* recordLength = nullptr) {
        // Compile failures are EXPECTs, not ASSERTs, so a bad line is reported and the step still
        // runs.
        CompileOutcome out = folder_.Compile({utf8Line});
        EXPECT_EQ(out.result, 0) << utf8Line;
        EXPECT_TRUE(out.errors.empty()) << utf8Line << ": " << (out.errors.empty() ? "" : out.errors[0].text);
        Install(GetCompiledScript());
        // The length byte sits at code[2]. It is -1 when the compiled code is too short to hold
        // it.
        if (recordLength != nullptr) *recordLength = out.code.size() > 2 ? out.code[2] : -1;
        return StepInstalled();
    }

    // Runs the first record of the script in slot 0, recording from here on.
    int StepInstalled() {
        // A fresh log for each step means RunTimeMessages counts only this step's messages.
        // Clearing the calls here drops anything recorded before the step.
        runLog_.emplace();
        gRecordedCalls.clear();
        return StepScript(0);
    }

    // This returns 0 when nothing has been stepped since the fixture was built.
    int RunTimeMessages() const { return runLog_ ? runLog_->Count() : 0; }

    CompileSourceFolder folder_;
    // Run-time messages of the last step.
    std::optional<ScriptMessageLog> runLog_;
};

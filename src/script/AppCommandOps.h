// Every call that the script commands make into other units goes through this table, so that
// a test can put its own functions in and see each call with its arguments. gCommandOps holds
// the owning units' functions unless a test replaced them.
#pragma once

#include <string>

// Declaring the enum without its enumerators, but with its fixed underlying type, lets
// SetScreenMode take a ScreenMode by value while this header stays free of the enum's definition.
enum class ScreenMode : int;

// Each member is a bare function pointer with no initializer and no captured state. A table
// declared at block scope without an initializer therefore holds indeterminate pointers, so a test
// should start from DefaultCommandOperations() and overwrite only the members it watches. Calling
// through a null or unset member is undefined behaviour, so every member that the commands under
// test reach must hold a function.
struct CommandOperations {
    // Picture layers and transitions.
    void (*LoadBackground)(const std::string& name, int transition);
    void (*LoadOverlayPicture)(const std::string& name, int transition);
    void (*ScrollPicture)(const std::string& name, int direction, int speed);
    void (*SetBackgroundZoom)(int zoom, int time, int x, int y);
    void (*StartBackgroundAnimation)(const std::string& name);
    void (*LayoutSprites)(int transition);
    void (*ClearAllSprites)(int transition);
    void (*PlaceSprite)(int slot, const std::string& name, int x, int y);
    void (*SetSpritePosition)(int slot, int centreX, int baseY);
    void (*ClearSprite)(int slot);
    void (*MoveSprite)(int mode, int slot, int time, int x, int y);
    void (*SetObjectSlot)(int slot, const std::string& name, int x, int y);
    void (*DeleteObjectSlot)(int slot);
    void (*MoveObjectSlot)(int mode, int slot, int time, int x, int y);
    void (*LoadFace)(const std::string& name, int transition);
    void (*StartTransition)(int transition);
    void (*StartRuleTransition)(int speed, const std::string& name);
    void (*MakeTransitionMask)(int kind);
    void (*LoadRuleMask)(const std::string& name);
    void (*StartManpu)(const std::string& name, int slot, int mode);
    void (*BeginChoices)();
    void (*BeginClickMap)(const std::string& name);

    // Pictures, graphs and scene resets.
    int (*DeleteGraphHandle)(int graph);
    void (*RecreateAllGraphs)(int rebuildScreens);
    void (*ResetScene)();
    void (*ReleaseSceneResources)(int mode);
    void (*ResetGameState)();
    void (*ResetStandingPositions)();

    // Message text and window.
    void (*LayoutMessageLine)();
    void (*SetSpeakerName)(const std::string& name, int colour);
    void (*UpdateQuickButtonHover)();
    void (*ComputeAutoWait)(int characters);
    void (*EndMessagePage)();
    void (*StartWindowFadeIn)(int milliseconds);
    void (*StartWindowFadeOut)(int milliseconds);
    void (*SetMessageWindowType)(int type);
    void (*SetSkipping)(int on);
    // The substituted text comes back by value, so a test's function can return any string it
    // likes for the command to use.
    std::string (*SubstituteNames)(const std::string& text);
    void (*HideNamePlate)();
    void (*HideNamePlateIfDue)();

    // Sound.
    int (*GetMilliseconds)(int unused);
    // The parameter is taken as it stands; a replacement must still accept it to match the pointer
    // type.
    void (*ClearWaveformAndEvents)();
    bool (*IsVoicePlaying)();
    bool (*IsOneShotSePlaying)();
    void (*PlayVoice)(const std::string& name);
    void (*StopVoice)();
    void (*PlayLoopVoices)(const std::string& names);
    void (*PlayBgm)(int track);
    void (*StartBgmFadeOut)(int time);
    void (*PlayOneShotSe)(const std::string& name);
    void (*FadeOutOneShotSe)();
    void (*PlaySeSlot)(const std::string& name, int slot);
    void (*StopSeSlot)(int slot);
    void (*FadeOutSeSlot)(int slot, int time);
    void (*FadeInSeSlot)(const std::string& name, int slot, int time);
    void (*CrossFadeSe)(const std::string& name, int time);
    void (*PlayMultiSound)(const std::string& name);

    // Screens, saves and special modes.
    int (*SaveGame)(int slot);
    // Save and load report through their int results, which a replacement must supply just as the
    // owning unit's functions do.
    int (*LoadGame)(int slot);
    void (*SaveSystemData)();
    void (*CheckAnySaveExists)();
    void (*OpenSaveLoadScreen)(int mode, int noTransition);
    void (*OpenConfigScreen)(int noTransition);
    void (*CloseSystemMenu)();
    void (*OpenConfirmPanel)(const std::string& text, int type);
    void (*OpenViewer)(int screen);
    void (*MarkCgSeen)(const std::string& name);
    void (*UnlockAllExtras)();
    void (*OpenFlowchart)(const std::string& argument);
    void (*StartRollMode)(int x, int speed, int lineHeight);
    void (*EndRollMode)();
    void (*ChangeRollBackground)(const std::string& name);
    void (*PauseRoll)();
    void (*AddRollLine)(const std::string& text);
    void (*ReturnToViewer)();
    void (*PlayFullScreenAnimation)(const std::string& name);
    void (*StartBattle)(const std::string& name);
    void (*ExecuteSpecialCommand)(int n);
    void (*ExecuteDictCommand)(int n);

    // Process and window.
    int (*UpdateWindowMenuState)(int kind);
    // The mode travels as the opaque ScreenMode declared above, so a test that replaces this
    // member needs the full enum from its own header to compare values.
    int (*SetScreenMode)(ScreenMode mode);
    int (*OpenWebAddress)(const std::string& url);
};

// The owning units' functions.
CommandOperations DefaultCommandOperations();

// Replacing a member here affects every later command in the process. Assigning
// DefaultCommandOperations() back restores all members at once.
extern CommandOperations gCommandOps;

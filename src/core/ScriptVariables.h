// The script variable space: one 16-bit address reaches every variable, flag bit, engine-state
// slot and user setting, and above them the random numbers (in expressions) and the literals
// (in command operands). The arrays behind it are in core/Global.h.
#pragma once

// First address of each range; a range ends where the next begins.
constexpr int kVarBaseV = 0;
constexpr int kVarBaseB = 10000;
constexpr int kVarBaseF = 40000;
constexpr int kVarBaseE = 50000;
constexpr int kVarBaseD = 51000;
constexpr int kVarBaseR = 52000;
constexpr int kVarBaseS = 53000;
constexpr int kVarBaseL = 54000;
constexpr int kVarBaseG = 55000;
// Q n in an expression, the literal n in a command operand.
constexpr int kVarBaseQ = 55100;
constexpr int kRandomAddressLast = 56999;
constexpr int kLiteralAddressLast = 65099;
constexpr int kNoVariable = 0xFFFF;

// The engine's meaning of the slots S[n]. Scripts may read and write every slot.
enum EngineStateSlot : int {
    SaveControl = 0,
    PlayState = 1,
    VoiceDucking = 2,
    NoSkipEffects = 3,
    MouseButtons = 5,
    NamesChanged = 6,
    Skipping = 8,
    StepMode = 10,
    TransitionSpeed = 11,
    EffectWaitMode = 12,
    WindowVisible = 14,
    ColourTone = 15,
    RefreshRate = 16,
    BgmPlayOnce = 17,
    OverlayLayer = 18,
    TransitionSkipped = 19,
    ForcedAutoSpeed = 20,
    ChoiceBlinkStyle = 22,
    DefaultCharEffect = 23,
    NoSaveExists = 24,
    Negative = 26,
    MovieNoSkip = 28,
    ForceSteps = 29,
    TextColours = 30, // 8 slots, in this order:
    UnreadTextColour = 30,
    ReadTextColour = 31,
    ChoiceTextColour = 32,
    HoveredChoiceColour = 33,
    BacklogTextColour = 34,
    ReviewTextColour = 35,
    LoadSlotColour = 36,
    SaveSlotColour = 37,
    AnimFps = 39,
    PatchFlags = 40, // 10 slots
    HideNamePlateAtPageEnd = 40,
    CharacterDrawOrder = 50,
    BringCount = 52,
    SpriteLayoutY = 55, // 15 slots
    SpriteLayoutX = 70, // 15 slots
    SpriteMoveAlpha = 95,
    SpriteMoveX = 100,
    SpriteMoveY = 105,
    BgZoom = 150, // 12 slots, the BgZoomState:
    BgZoomMode = 150,
    BgZoomScale = 151,
    BgZoomFramesLeft = 152,
    BgZoomCentreX = 153,
    BgZoomCentreY = 154,
    BgZoomWidth = 155,
    BgZoomHeight = 156,
    BgZoomTargetX = 157,
    BgZoomTargetY = 158,
    BgZoomStepX = 159,
    BgZoomStepY = 160,
    BgZoomStepScale = 161,
    SpriteAlpha = 170,
    WindowLayoutSlots = 182, // 16 slots, the WindowLayout:
    ClickIconX = 182,
    ClickIconY = 183,
    WindowX = 184,
    WindowY = 185,
    TextOffsetX = 186,
    TextOffsetY = 187,
    TextAreaWidth = 188,
    TextAreaHeight = 189,
    CharsPerLine = 190,
    LinesPerPage = 191,
    CharPitch = 192,
    LinePitch = 193,
    NamePlateX = 194,
    NamePlateY = 195,
    SavedTextColumn = 196,
    SavedTextLine = 197,
    ObjectMode = 199,
    ObjectSlots = 200,   // 32 records of 8 slots
    StateRecords = 400,  // records of 20 slots that opcode 64 fills
    VariantChoice = 700, // 100 slots
    SaveState = 800,     // 53 slots written into a save:
    CallDepthState = 800,
    BlockDepthState = 801,
    ResumePosition = 802,
    SavedWindowType = 803,
    SavedNamePlateState = 804,
    SavedGameMode = 805,
    SavedWaitState = 806,
    SavedSpriteCount = 807,
    SavedBgmNumber = 808,
    LineAlreadyRead = 809,
    SavedCallStackPos = 820,        // 10 slots
    SavedCallStackBlockDepth = 830, // 10 slots
    SavedCaseEndPos = 840,          // 10 slots
    SavedScriptLine = 850,
    BgmRequested = 851, // the track number last asked for, even when refused
    SubScriptRunning = 852,
};

// The values of PlayState.
enum PlayStateValue : int { kOutsideGame = 0, kPlaying = 1, kRecollection = 2 };

// The user settings G[n]; G[0..9] are free for scripts.
enum UserSetting : int {
    CharacterVoiceVolume = 10, // 32 settings, one per FLTnn entry
    VoiceSpeed = 43,
    VoiceSpeedH = 44,
    VoiceFilterMuteBits = 45,
    WindowTintBlue = 46,
    WindowTintGreen = 47,
    WindowTintRed = 48,
    WindowTint = 49,
    MovieType = 52,
    AllSoundOff = 53,
    ColourReadText = 54,
    KeepSkipAfterChoice = 55,
    WheelOpensBacklog = 56,
    SoundWhenInactive = 57,
    TextSpeed = 58,
    MuteSecondVoiceArchive = 59,
    MoveMouseToDefault = 60,
    InstantText = 61,
    FastEffects = 62,
    KeepVoiceOnClick = 63,
    LowMemory = 64,
    SkipMode = 65,
    RightClickAction = 66,
    WindowOpacity = 67,
    ConfigToggle68 = 68,
    AutoSpeed = 69,
    VoicePrefixMuteBits = 70,
    ChannelVolume = 71, // 10 settings
    ChannelMuteBits = 81,
    ConfigOption82 = 82,
    OptionGroup = 86,     // 4 settings
    ClassicVolume = 90,   // 5 settings: master, BGM, voice, sound effect, loop voice
    ClassicSoundOff = 95, // 4 settings: BGM, voice, sound effect, system sound
};

// Every variable, flag bit, engine-state slot and user setting back to 0.
void ResetScriptVariables();
// A new play-through: V, B0 to B19999, F, S, D, R and L back to 0. The system bytes, E, G
// and the flag arrays of the system save stay, and so does RefreshRate, a fact about the
// machine.
void ResetPlayThroughVariables();
// E, G and the read, seen and reserved flag arrays, the player's part of the system save,
// back to 0.
void ClearPlayerAreas();

// The value as an expression reads it; Q n gives a fresh random number 0 to n - 1.
// Out-of-range addresses are reported and read as 0.
int GetVariableValue(int address);
// The value of a command operand: kNoVariable gives -1, 55100 to 65099 the literal
// address - 55100, anything else as GetVariableValue.
int GetOperandValue(int address);
// 0 when stored (writes to B are ignored without a report), 1 when the address is out of range.
int SetVariableValue(int address, int value);

// Bit operations by index; an index outside its array is ignored and tests as 0.
void SetEFlag(int index);
void ClearEFlag(int index);
int TestEFlag(int index);
void SetFFlag(int index);
void ClearFFlag(int index);
void SetSeenFlag(int index);
void ClearSeenFlag(int index);
int TestSeenFlag(int index);
void SetReadFlag(int index);
void ClearReadFlag(int index);
int TestReadFlag(int index);

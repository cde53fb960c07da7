// Every command keyword, compiled from source and stepped: the operations it calls with their
// arguments, how its step ends, and that the interpreter read exactly the operands the compiler
// wrote (the next record starts right after it).
#include "CommandTestSupport.h"
#include "core/AppServices.h"

namespace {

// How a step ends: C returns 0; Y returns 1; +step sets gStepsToRunOn; stop sets gStopStepping.
enum Ending { C = 0, Y = 1, StepOn = 2, Stop = 4 };

// A case is one source line, the calls it must record in order, and a mask of Ending bits. For
// example, Y | Stop (5) expects result 1, gStopStepping 1 and gStepsToRunOn 0.
struct KeywordCase {
    const char* line;
    // This is compared with gRecordedCalls as a whole, so both order and count matter. An empty
    // list means the keyword must call no operation at all.
    std::vector<std::string> calls;
    // C is 0, so C | StepOn is the same as StepOn alone. The zero is written out only to show that
    // the step returns 0.
    int ending;
};

// Names reach the operations uppercased, so "pic" becomes "PIC" and "Pic_01" becomes "PIC_01". The
// web address keeps its case. A name operand of 0, as in "@SELOOP 0,3", arrives as an empty text.
// "@SEOFF" with no operand records StopSeSlot(255) and also fades out the one-shot effect.
const std::vector<KeywordCase> kKeywordCases = {
    {"@BG Pic_01, 2000", {R"(LoadBackground("PIC_01", 147))"}, Y | Stop},
    {"@GRA pic,0", {R"(LoadBackground("PIC", 0))"}, C},
    {"@BGKEEP pic", {R"(LoadBackground("PIC", 1))"}, Y | Stop},
    {"@SPR a,-,,3", {"LayoutSprites(3)"}, C},
    {"@CLRS 2", {"ClearAllSprites(2)"}, C},
    {"@CLRB", {"ClearAllSprites(1)"}, C},
    {"@CV v001", {"ClearWaveformAndEvents()", "GetMilliseconds(0)", R"(PlayVoice("V001"))"}, C},
    {"@SE se01", {R"(PlayOneShotSe("SE01"))"}, C},
    {"@SELOOP loop1,2", {R"(PlaySeSlot("LOOP1", 2))"}, C},
    {"@SELOOP 0,3", {R"(PlaySeSlot("", 3))"}, C},
    {"@SEOFF 4", {"StopSeSlot(4)"}, C},
    {"@SEOFF", {"StopSeSlot(255)", "FadeOutOneShotSe()"}, C},
    {"@XFADE 1", {}, C},
    {"@MUSIC 3", {"PlayBgm(3)"}, C},
    {"@MUSIC -30", {"StartBgmFadeOut(30)"}, C},
    // JMP lets the scene's pictures go and makes its graphs again before it jumps; CHAIN
    // keeps them. Both stand the characters back in their places, even for a missing script.
    {"@JMP NOWHERE", {"ReleaseSceneResources(0)", "RecreateAllGraphs(1)", "ResetStandingPositions()"}, C},
    {"@CHAIN NOWHERE:THERE", {"ResetStandingPositions()"}, C},
    {"@CALL NOWHERE", {"ResetStandingPositions()"}, C},
    {"@GO NOLABEL", {}, C},
    {"@IF V1=1", {}, C},
    {"@ELSE", {}, C},
    {"@END", {}, C},
    {"@RETURN", {}, C},
    {"@STOP", {}, Y},
    {"@SHAKE 1,5,40", {}, C},
    {"@WIN_OPEN 300", {"StartWindowFadeIn(300)"}, Y},
    {"@WIN_CLOSE 200", {"StartWindowFadeOut(200)"}, Y},
    {"@SLEEP 500", {}, Y},
    {"@UNTIL CV", {"IsVoicePlaying()"}, Y},
    {"@UNTIL SE", {"IsOneShotSePlaying()"}, Y},
    {"@UNTIL BGZ", {}, Y},
    {"@UNTIL", {"IsVoicePlaying()", "IsOneShotSePlaying()"}, Y},
    {"@GAMEINIT", {"ResetGameState()", "CheckAnySaveExists()"}, C},
    {"@LOOP", {}, C},
    {"@BRING FAST,1,2", {}, C},
    {"@TITLE Chapter 1", {"ReleaseSceneResources(0)"}, C},
    {"@SAVECTRL 2", {"UpdateWindowMenuState(0)"}, C},
    {"@MASK rule1", {"LoadRuleMask(\"RULE1\")"}, C},
    {"@MAP battle1", {R"(StartBattle("BATTLE1"))"}, Y},
    {"@DBG_MODE 1", {}, C},
    {"@GAMECLR", {"SaveGame(0)", "ResetScene()", "ReleaseSceneResources(0)", "RecreateAllGraphs(1)"}, Y},
    {"@EXITGAME", {"SaveGame(0)", R"(OpenConfirmPanel("", 2))"}, Y},
    {"@LOAD 3", {"LoadGame(3)"}, Y},
    {"@LOAD 0", {"OpenSaveLoadScreen(0, 0)"}, Y},
    {"@SETNAME Who?,2", {R"(OpenConfirmPanel("WHO?", 1))"}, Y},
    {"@CONFIG", {"OpenConfigScreen(0)"}, Y},
    {"@VIEWER 2", {"OpenViewer(2)"}, Y},
    {"@OVR over,0", {R"(LoadOverlayPicture("OVER", 0))"}, C},
    {"@WATCH ON", {}, C},
    {"@WATCH 3,V5", {}, C},
    {"@OBJ_SET 2,obj,10,20,1", {R"(SetObjectSlot(2, "OBJ", 10, 20))"}, C | StepOn},
    {"@OBJ_DEL -1", {"DeleteObjectSlot(255)"}, C | StepOn},
    {"@OBJ_IN 1,500,3,4", {"MoveObjectSlot(0, 1, 500, 3, 4)"}, C},
    {"@OBJ_OUT 1,500,3,4,9", {"MoveObjectSlot(1, 1, 500, 3, 4)"}, C},
    {"@OBJ_MOV 1,500,-3,4", {"MoveObjectSlot(2, 1, 500, -3, 4)"}, C},
    {"@ANIM op.mpg", {R"(PlayFullScreenAnimation("OP.MPG"))"}, Y | Stop},
    {"@MAINTENANCE 1", {}, Y},
    {"@MAKE_MASK 3", {"MakeTransitionMask(3)"}, C},
    {"@TW_SET 1", {}, C},
    {"@WEB https://Example.com/Page?a=1", {R"(OpenWebAddress("https://Example.com/Page?a=1"))"}, Y},
    {"@FACE face1,0", {R"(LoadFace("FACE1", 0))"}, C | StepOn},
    {"@FACE face1", {R"(LoadFace("FACE1", 1))"}, C},
    {"@VSYNC", {}, Y | Stop},
    {"@OBJ 1,10,20", {}, C},
    {"@SPECIAL 5", {"ExecuteSpecialCommand(5)"}, Y},
    {"@SCROLL pic,1,3", {R"(ScrollPicture("PIC", 1, 3))"}, C},
    {"@ROLLMODE 1,100,2", {"StopVoice()", "StartRollMode(100, 2, 40)"}, C},
    {"@ROLLMODE 0", {"StopVoice()", "EndRollMode()"}, C},
    {"@GRA_ENTRY cg01", {R"(MarkCgSeen("CG01"))"}, C},
    {"@GAME", {}, Y},
    {"@UPDATE 5", {"StartTransition(5)"}, Y},
    {"@IN_SPR 1,300,10,20", {"MoveSprite(0, 1, 300, 10, 20)"}, Y},
    {"@OUT_SPR 1,300,10", {"MoveSprite(1, 1, 300, 10, 0)"}, Y},
    {"@MOV_SPR 1,300,-10,20", {"MoveSprite(2, 1, 300, -10, 20)"}, Y},
    {"@CLICK", {"ComputeAutoWait(20)"}, Y},
    {"@CLS", {"EndMessagePage()"}, Y},
    {"@POS_SPR 1,320,10,0", {"SetSpritePosition(1, 320, 10)"}, C | StepOn},
    {"@MFADE 255,rule", {R"(StartRuleTransition(255, "RULE"))"}, Y},
    {"@CHAR 3,chr,100,200", {R"(PlaceSprite(3, "CHR", 100, 200))"}, C | StepOn},
    {"@DEL_CHAR 3", {"ClearSprite(3)"}, C | StepOn},
    {"@MEMCLR", {"ReleaseSceneResources(0)", "RecreateAllGraphs(1)"}, C},
    {"@MULTI snd", {R"(PlayMultiSound("SND"))"}, C},
    {"@CHG_TW win,1,2,3,4,5,6,7,8,9,10", {"SetMessageWindowType(2)"}, C},
    {"@TW_MODE 1", {"SetMessageWindowType(1)"}, C},
    {"@TRANS_SPR 2,128", {}, C | StepOn},
    {"@ZOOM_SPR 2,150,0", {}, C | StepOn},
    {"@DICT 7", {"ExecuteDictCommand(7)"}, C},
    {"@SAVE_THMB thm", {}, C},
    {"@LPSEFO 1000,2", {"FadeOutSeSlot(2, 1000)"}, C},
    {"@BGZOOM 1500,0,320,240", {"SetBackgroundZoom(1500, 0, 320, 240)"}, C | StepOn},
    {"@BGZOOM 1500,2000,320,240", {"SetBackgroundZoom(1500, 2000, 320, 240)"}, C},
    {"@LPSEFI lp,1000,2", {R"(FadeInSeSlot("LP", 2, 1000))"}, C},
    {"@LPSEXF lp,500", {R"(CrossFadeSe("LP", 500))"}, C},
    {"@READFLAG 1,100,99", {"SaveSystemData()"}, C},
    {"@SEENFLAG 1,a,b", {}, C},
    {"@SET_SPR X,100,,300", {}, C},
    {"@SET_SPR R", {"ResetStandingPositions()"}, C},
    {"@BG_ANIM !anim,2", {R"(StartBackgroundAnimation("ANIM"))", "StartTransition(2)"}, C},
    {"@BGCV v1,v2", {R"(PlayLoopVoices("V1,V2"))"}, C},
    {"@BGCV off", {R"(PlayLoopVoices(""))"}, C},
    {"@EXIT_KAISO", {}, C},
    {"@CALL2 NOWHERE", {}, C},
    {"@MANPU sweat,1", {R"(StartManpu("SWEAT", 1, 0))"}, C},
    {"@OBJECT drop,2", {R"(StartManpu("DROP", 2, 0))"}, C},
    {"@SELTREE FULL", {R"(OpenFlowchart("FULL"))"}, Y},
    {"@FLAGSET V,10,20,5", {}, C},
    {"@FLAGSET E,1,2,0", {"SaveSystemData()"}, C},
    {"@FLAGSET2 S,100,1,2,3", {}, C},
    {"@FULLOPEN", {"UnlockAllExtras()", "SaveSystemData()"}, C},
    {"@TITLEMODE 2", {}, C},
    {"@SYNC 100,T,pic,1,2", {}, C},
    {"@SYNC 100,W", {}, C},
};

// All cases share one TEST_F, so each case must reset the fixture itself. A failing case is named
// by its source line through SCOPED_TRACE.
TEST_F(CommandTest, EveryKeywordCallsItsOperationAndEndsAfterItsRecord) {
    for (const KeywordCase& c : kKeywordCases) {
        SCOPED_TRACE(c.line);
        // SetUp is called by hand for each case. It clears the recorded calls and results,
        // reinstalls the recorders and resets the scene state, so no case sees the previous one's
        // calls or globals.
        SetUp();
        // This receives the length byte of the compiled record, code[2].
        int length = 0;
        int result = StepLine(c.line, &length);
        EXPECT_EQ(gRecordedCalls, c.calls);
        // The step returns 1 only when the Y bit is in the mask.
        EXPECT_EQ(result, (c.ending & Y) != 0 ? 1 : 0);
        EXPECT_EQ(gStepsToRunOn, (c.ending & StepOn) != 0 ? 1 : 0);
        EXPECT_EQ(gStopStepping, (c.ending & Stop) != 0 ? 1 : 0);
        // The operands start after the first three bytes of the record, and the third byte gives
        // their count in bytes. Slot 0 must therefore stand at 3 plus that length: a length byte
        // of 5 must leave pos at 8. A shorter or longer read by the interpreter moves it
        // elsewhere.
        EXPECT_EQ(gScriptSlots[0].pos, 3 + length);
        EXPECT_FALSE(ScriptCodeFaulted());
    }
}

// An opcode the interpreter has no command for is stepped over by its length byte alone. It reads
// nothing, calls nothing and returns 0.
TEST_F(CommandTest, OpcodesWithoutACommandArePassedOverWhole) {
    for (int opcode : {0, 11, 15, 62, 63, 98, 114, 117, 255}) {
        SCOPED_TRACE(opcode);
        SetUp();
        // The record is assembled by hand, because source text cannot produce these opcodes. Its
        // three operand bytes are arbitrary; only their total length is checked.
        ScriptAssembler a;
        a.Record(opcode);
        a.U16(0xFFFF);
        a.Byte(7);
        a.End();
        Install(a.Finish());
        EXPECT_EQ(StepInstalled(), 0);
        EXPECT_TRUE(gRecordedCalls.empty());
        // The expected position comes from the length byte the assembler actually wrote, so the
        // test does not depend on how Finish lays out the record.
        EXPECT_EQ(gScriptSlots[0].pos, 3 + gScriptSlots[0].code[2]);
    }
}

} // namespace

// Stepping the interpreter through a loop of assignments and conditions, the records that
// fill most of a frame's 12 ms step budget. Run: build with -DTOLV_BENCH=ON in Release, then
// build/bench_script_step.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/Global.h"
#include "core/ScriptImage.h"
#include "script/Expression.h"
#include "script/Script.h"

namespace {

void AddRecord(std::vector<uint8_t>& code, int opcode, const std::vector<uint8_t>& operands) {
    code.insert(code.end(), {0, 0, static_cast<uint8_t>(operands.size() + 1), static_cast<uint8_t>(opcode)});
    code.insert(code.end(), operands.begin(), operands.end());
}

std::vector<uint8_t> Expression(const char* text) {
    std::vector<uint8_t> out;
    CompileExpression(text, out);
    return out;
}

// LOOP V1<V2 { !V1=V1+1  IF V1%7=0 !V3=V3+D5*2 } END
std::vector<uint8_t> LoopCode() {
    std::vector<uint8_t> code;
    AddRecord(code, 41, Expression("V1<V2"));
    size_t open = code.size();
    AddRecord(code, 8, {2, 0, 0});
    AddRecord(code, 6, Expression("V1=V1+1"));
    AddRecord(code, 29, Expression("V1%7=0"));
    AddRecord(code, 6, Expression("V3=V3+D5*2"));
    AddRecord(code, 9, {2, 0, 0});
    size_t end = code.size();
    code[open + 5] = static_cast<uint8_t>(end & 0xFF);
    code[open + 6] = static_cast<uint8_t>(end >> 8);
    AddRecord(code, 31, {});
    code.push_back(0);
    return code;
}

void BM_StepLoop(benchmark::State& state) {
    CompiledScript image;
    image.code = LoopCode();
    StoreScriptImageInSlot(image, 0);
    int64_t steps = 0;
    for (auto _ : state) {
        gScriptSlots[0].pos = 0;
        gVarV[1] = 0;
        gVarV[2] = 1000;
        gGameMode = kAdventureMode;
        gBlockDepth = 0;
        while (gGameMode != kScriptEndedMode) {
            StepScript(0);
            ++steps;
        }
    }
    state.SetItemsProcessed(steps);
}
BENCHMARK(BM_StepLoop);

} // namespace

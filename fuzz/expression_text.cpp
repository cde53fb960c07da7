// Expression texts from outside (click-map conditions in definition files): compiling and
// evaluating them never reads outside the token stream or traps on arithmetic.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "core/Global.h"
#include "core/ScriptImage.h"
#include "script/Expression.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SilenceScriptReporter();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    EvaluateConditionText(text);
    CompiledScript image;
    CompileExpression(text, image.code);
    StoreScriptImageInSlot(image, 0);
    gScriptWorkPos = 0;
    EvaluateExpression(kAssignment, 0);
    return 0;
}

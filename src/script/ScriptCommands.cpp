// The command set: the handler of every opcode that the interpreter core leaves to a command.
#include <array>

#include "script/ScriptOpcodes.h"

namespace {

// Indexed by opcode; the commands fill in their entries.
constexpr std::array<OpcodeHandler, 256> kCommandHandlers = {};

} // namespace

OpcodeHandler FindCommandHandler(int opcode) {
    if (opcode < 0 || opcode >= static_cast<int>(kCommandHandlers.size())) return nullptr;
    return kCommandHandlers[static_cast<size_t>(opcode)];
}

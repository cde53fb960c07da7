// The flowchart's definition from outside lines: it never holds more nodes than its limit, and
// no chapter or scene counts more open items than items.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "screens/SeltreeState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool silenced = (SilenceScriptReporter(), true);
    (void)silenced;
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n')
            lines.emplace_back();
        else
            lines.back().push_back(static_cast<char>(data[i]));
    }
    const FlowchartDefinition definition = ReadFlowchartDefinition(lines, size > 0 && data[0] == '!');
    if (definition.nodes.size() > kFlowNodeCapacity) __builtin_trap();
    for (const FlowNode& node : definition.nodes)
        if (node.openItems > node.items || node.items < 0) __builtin_trap();
    return 0;
}

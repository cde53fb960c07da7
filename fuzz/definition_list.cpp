// Definition-list sources from outside bytes: every stored line is clean, and the list's image
// reads back as the same lines.
#include "script/DefinitionList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DefinitionListBuilder builder;
    std::string line;
    for (size_t i = 0; i <= size; ++i) {
        if (i < size && data[i] != '\n') {
            if (data[i] != '\r') line.push_back(static_cast<char>(data[i]));
            continue;
        }
        builder.AddLine(line);
        line.clear();
    }
    for (const std::string& s : builder.Strings())
        if (s.find('\t') != std::string::npos || s.find(";;") != std::string::npos ||
            s.find("//") != std::string::npos)
            __builtin_trap();

    // A NUL inside a line is the one thing the image cannot carry, and the writer says so.
    std::vector<uint8_t> bytes;
    std::string problem;
    if (!WriteScriptImage(MakeDefinitionListImage(builder.Strings()), &bytes, &problem)) return 0;
    CompiledScript read;
    if (!ReadScriptImage(bytes.data(), bytes.size(), &read, &problem) || read.strings != builder.Strings())
        __builtin_trap();
    return 0;
}

// Script sources from outside bytes: the compiler either refuses them or produces an image
// that the loader reads back unchanged.
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "script/Compile.h"

namespace {

// Runs once per process: writes a one-line _DEF source, then registers _DEF and FUZZ with their
// paths; FUZZ.S is written by each input.
std::string MakeSourceFolder() {
    // Static, so the folder outlives every input and is removed when the process exits.
    static const FuzzScratchFolder scratch("compile_source");
    const std::string& folder = scratch.Path();
    SilenceScriptReporter();
    std::ofstream(folder + "/_DEF.S", std::ios::binary) << "_DEF\n#HERO\tTaro\n";
    gScriptSourceNames.Add("_DEF");
    gScriptSourcePaths.Add(folder + "/_DEF.S");
    gScriptSourceNames.Add("FUZZ");
    gScriptSourcePaths.Add(folder + "/FUZZ.S");
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = MakeSourceFolder();
    std::ofstream(folder + "/FUZZ.S", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // A refused source is an expected answer, not a finding.
    if (CompileScriptSource("FUZZ") != 0) return 0;

    std::vector<uint8_t> bytes;
    std::string problem;
    CompiledScript compiled = GetCompiledScript();
    if (!WriteScriptImage(compiled, &bytes, &problem)) return 0;
    CompiledScript read;
    // An image the writer produced must read back with the same code and strings.
    if (!ReadScriptImage(bytes.data(), bytes.size(), &read, &problem) || read.code != compiled.code ||
        read.strings != compiled.strings)
        __builtin_trap();
    return 0;
}

// The compiled file: the image of the compile state, written beside its source.
#include <filesystem>

#include "core/ScriptReporter.h"
#include "kit/KitFiles.h"
#include "kit/Sjis.h"
#include "script/CompileInternal.h"

namespace {

// Whether the output exists and is later than the source, so that a compile is not due.
bool IsOutputCurrent(const std::string& source, const std::string& output) {
    std::error_code error;
    auto sourceTime = std::filesystem::last_write_time(source, error);
    // A source whose write time cannot be read counts as changed, so a compile stays due.
    if (error) return false;
    auto outputTime = std::filesystem::last_write_time(output, error);
    // A missing output also fails here, and equal times count as not current, so only a strictly
    // later output skips the compile.
    return !error && outputTime > sourceTime;
}

} // namespace

CompiledScript GetCompiledScript() {
    const auto& state = gCompilerState;
    CompiledScript image;
    image.code = state.code;
    image.strings = state.strings.Lines();
    image.labelNames = state.labels.Lines();
    for (int i = 0; i < state.labels.Count(); ++i)
        image.labelOffsets.push_back(static_cast<uint16_t>(state.labelOffsets[i]));
    image.sourceLineCount = static_cast<uint16_t>(state.sourceLineCount);
    return image;
}

bool WriteCompiledScript(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::string problem;
    if (!WriteScriptImage(GetCompiledScript(), &bytes, &problem)) {
        ReportCompileError(Utf8ToSjis(problem));
        return false;
    }
    return bool(WriteFileAtomically(path, bytes.data(), bytes.size()));
}

std::string CompiledScriptPathFor(const std::string& sourcePath) {
    // Drops the last character and appends CMP: "MAIN.S" gives "MAIN.CMP", and an empty path gives
    // "CMP".
    return sourcePath.substr(0, sourcePath.empty() ? 0 : sourcePath.size() - 1) + "CMP";
}

int CompileScriptToFile(const std::string& name, int mode) {
    int index = gScriptSourceNames.IndexOf(SjisUpper(name));
    if (index < 0 || index >= gScriptSourcePaths.Count()) return 1;
    const std::string& source = gScriptSourcePaths[index];
    std::string output = CompiledScriptPathFor(source);
    // Modes 0 and 1 skip a current output, and modes 1 and 2 compile first. Mode 0 writes the
    // compile state as it stands, and any other mode writes without checking or compiling. Every
    // skip or failure gives 1, and a written file gives 0.
    if ((mode == 0 || mode == 1) && IsOutputCurrent(source, output)) return 1;
    if ((mode == 1 || mode == 2) && CompileScriptSource(name) != 0) return 1;
    return WriteCompiledScript(output) ? 0 : 1;
}

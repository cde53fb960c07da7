// qvtool compile: compiles script sources (".S", Shift-JIS, or UTF-8 with --utf8) into
// compiled scripts (".CMP"). Every ".S" file of a source's folder is listed, so that "_DEF.S"
// there gives the global defines (it is not compiled itself). The paging and name-line modes
// come from a game definition (--config; both 0 without one). Messages are printed as
// FILE:LINE: message and make the status 1. A source is still written when its messages
// leave the compiled script sound (syntax, a duplicate label, a parameter, a variable range),
// as the game's own compiler writes it; a passed limit that would corrupt it writes nothing.
#include <filesystem>
#include <iostream>
#include <set>

#include "QvTool.h"
#include "core/Global.h"
#include "core/Init.h"
#include "core/ScriptReporter.h"
#include "kit/Sjis.h"
#include "script/Compile.h"

namespace {

namespace fs = std::filesystem;

const char kName[] = "compile";
const char kDefinesName[] = "_DEF";

struct Options {
    bool utf8 = false;
    std::string config;
    std::string outputFolder;
    std::vector<std::string> sources;
};

bool IsSourceFile(const fs::path& path) {
    std::string extension = path.extension().string();
    return extension == ".S" || extension == ".s";
}

std::string SourceName(const fs::path& path) {
    return SjisUpper(Utf8ToSjis(path.stem().string()));
}

// Lists every source of the folders the given sources lie in; the first of a name wins.
void ListSourceFolders(const std::vector<std::string>& sources) {
    std::set<fs::path> folders;
    for (const std::string& source : sources)
        folders.insert(fs::absolute(source).parent_path());
    for (const fs::path& folder : folders) {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error)) {
            if (!entry.is_regular_file() || !IsSourceFile(entry.path())) continue;
            std::string name = SourceName(entry.path());
            if (gScriptSourceNames.IndexOf(name) >= 0) continue;
            gScriptSourceNames.Add(name);
            gScriptSourcePaths.Add(entry.path().string());
        }
    }
}

// Errors go to stderr as FILE:LINE: message, counted for the file being worked on.
class ErrorPrinter {
  public:
    ErrorPrinter() {
        SetScriptMessageSink([this](int, const std::string& text) {
            std::cerr << file_;
            if (gCompilerState.currentLine >= 0) std::cerr << ':' << gCompilerState.currentLine + 1;
            std::cerr << ": " << SjisToUtf8(text) << '\n';
            ++count_;
        });
    }
    ~ErrorPrinter() { SetScriptMessageSink(nullptr); }
    ErrorPrinter(const ErrorPrinter&) = delete;
    ErrorPrinter& operator=(const ErrorPrinter&) = delete;

    void StartFile(const std::string& file) {
        file_ = file;
        count_ = 0;
    }
    int Count() const { return count_; }

  private:
    std::string file_;
    int count_ = 0;
};

// Only a file that looks like a game definition: the paging and name-line modes of any other
// would compile every script wrongly without a word. A short one is read as the game reads
// it, the rest as 0; an empty one is no definition at all.
bool LoadCompilerConfig(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!ReadToolInput(kName, path, &bytes)) return false;
    if (bytes.empty()) {
        QvToolFail(kName, path + ": is empty, not a game definition");
        return false;
    }
    std::vector<uint8_t> whole = bytes;
    if (whole.size() < size_t(kGameConfigFileSize)) whole.resize(kGameConfigFileSize, 0);
    const std::string doubt = GameConfigDoubt(whole);
    if (!doubt.empty()) {
        QvToolFail(kName, path + ": " + doubt);
        return false;
    }
    ReadGameConfigImage(bytes.data(), bytes.size());
    return true;
}

std::string OutputPath(const Options& options, const std::string& source) {
    if (options.outputFolder.empty()) return CompiledScriptPathFor(source);
    return (fs::path(options.outputFolder) / (fs::path(source).stem().string() + ".CMP")).string();
}

// 0 when the source compiled without a message and its output was written.
int CompileOneSource(const Options& options, const std::string& source, ErrorPrinter& printer) {
    printer.StartFile(source);
    if (!IsToolInput(kName, source)) return 1;
    if (CompileScriptSource(SourceName(source)) != 0) {
        if (printer.Count() == 0) return QvToolFail(kName, "cannot read " + source);
        return 1;
    }
    std::string output = OutputPath(options, source);
    if (!WriteCompiledScript(output)) return QvToolFail(kName, "cannot write " + output);
    return printer.Count() > 0 ? 1 : 0;
}

int RunCompile(const QvToolArgs& args) {
    Options options;
    options.utf8 = args.Has("--utf8");
    options.config = args.Value("--config");
    options.outputFolder = args.Value("--out");
    options.sources = args.operands;
    ErrorPrinter printer;
    if (!options.config.empty() && !LoadCompilerConfig(options.config)) return 1;
    gCompileSourcesInUtf8 = options.utf8;
    ListSourceFolders(options.sources);
    if (gScriptSourceNames.IndexOf(kDefinesName) < 0)
        return QvToolFail(kName, "no _DEF.S (the global defines) beside the sources");
    if (!options.outputFolder.empty()) {
        std::error_code error;
        fs::create_directories(options.outputFolder, error);
    }
    int status = 0;
    for (const std::string& source : options.sources) {
        if (SourceName(source) == kDefinesName) continue;
        if (CompileOneSource(options, source, printer) != 0) status = 1;
    }
    return status;
}

const QvToolCommand
    kCommand(kName, "SOURCE.S...", "compile script sources into compiled scripts (.CMP)",
             {{"--utf8", nullptr, "the sources are UTF-8 (else Shift-JIS)"},
              {"--config", "_CONFIG.QVX", "take the paging and name-line modes from this definition"},
              {"--out", "DIR", "write the .CMP files here (else beside each source)"}},
             1, -1, RunCompile);

} // namespace

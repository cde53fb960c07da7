/*
 * Runs the qvtool command line. Each QvToolCommand object built during static initialization adds
 * an Entry to a map, and main picks the entry named by the first argument. ParseCommandLine then
 * splits the remaining arguments into options and operands against that entry and checks the
 * operand count before the entry's run function receives them. Exit statuses follow kStatusHelp:
 * QvToolFail gives 1 and QvToolUsageError gives 2. The map is reached only through Commands(), so
 * registrations from other files' static objects find it built whatever order those files
 * initialize in.
 */
#include "QvTool.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "kit/KitFiles.h"

namespace {

// A negative maxOperands means no upper limit. The two strings are held as pointers, not copies.
struct Entry {
    const char* operands;
    const char* summary;
    std::vector<QvToolOption> options;
    int minOperands;
    int maxOperands;
    int (*run)(const QvToolArgs& args);
};

// A function-local static is built on first use, so the first registering constructor creates it.
std::map<std::string, Entry>& Commands() {
    static std::map<std::string, Entry> commands;
    return commands;
}

const char kStatusHelp[] = "Exit status: 0 done, 1 the work failed, 2 a command line it cannot use.\n";

bool IsHelp(std::string_view arg) {
    return arg == "--help" || arg == "-h";
}

// std::map keeps names sorted, so commands are listed alphabetically.
void PrintOverview(FILE* out) {
    std::fputs("usage: qvtool COMMAND [OPTIONS] [ARGS...]\n"
               "Makes a game's data from its sources: script archives, pictures, the game definition.\n\n"
               "commands:\n",
               out);
    for (const auto& [name, entry] : Commands())
        std::fprintf(out, "  %-12s %s\n", name.c_str(), entry.summary);
    std::fputs("\n\"qvtool COMMAND --help\" describes a command.\n", out);
    std::fputs(kStatusHelp, out);
}

// This is printed to stdout because it answers a request. The "options:" heading always appears
// because -h is listed under it for every command.
void PrintCommandUsage(const std::string& name, const Entry& entry) {
    std::printf("usage: qvtool %s%s %s\n%s\n", name.c_str(), entry.options.empty() ? "" : " [OPTIONS]",
                entry.operands, entry.summary);
    std::puts("\noptions:");
    for (const QvToolOption& option : entry.options) {
        // A null value marks a flag; otherwise the option is shown with its value name, as in
        // "--scale N".
        const std::string spelled =
            std::string(option.name) + (option.value ? std::string(" ") + option.value : "");
        std::printf("  %-22s %s\n", spelled.c_str(), option.help);
    }
    std::printf("  %-22s %s\n\n%s", "-h, --help", "print this and do nothing else", kStatusHelp);
}

const QvToolOption* FindOption(const Entry& entry, std::string_view name) {
    for (const QvToolOption& option : entry.options)
        if (name == option.name) return &option;
    return nullptr;
}

// 0 with *args filled, -1 after --help (usage printed), or 2 for a command line it cannot use.
int ParseCommandLine(const std::string& name, const Entry& entry, int argc, char** argv, QvToolArgs* args) {
    bool optionsEnded = false;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        // "-", an empty argument, anything not starting with '-', and everything after "--" count
        // as operands.
        if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
            args->operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Help returns at once, but an unknown option seen earlier has already ended parsing with
        // status 2.
        if (IsHelp(arg)) {
            PrintCommandUsage(name, entry);
            return -1;
        }
        // "--scale=3" splits into the name "--scale" and the value "3", while "--scale 3" takes
        // the next argument. A repeated option keeps its last value.
        const size_t equals = arg.find('=');
        const std::string optionName = arg.substr(0, equals);
        const QvToolOption* option = FindOption(entry, optionName);
        if (!option) return QvToolUsageError(name, "unknown option \"" + arg + "\"");
        if (!option->value) {
            if (equals != std::string::npos)
                return QvToolUsageError(name, "the option " + optionName + " takes no value");
            // A flag is recorded with an empty value.
            args->options[optionName] = "";
        } else if (equals != std::string::npos) {
            args->options[optionName] = arg.substr(equals + 1);
        } else if (i + 1 < argc) {
            // The next argument is taken even if it starts with '-', so "--scale -1" gives the
            // value "-1".
            args->options[optionName] = argv[++i];
        } else {
            return QvToolUsageError(name,
                                    "the option " + optionName + " needs a value (" + option->value + ")");
        }
    }
    const int count = static_cast<int>(args->operands.size());
    // The count is checked only after every argument is read, so misplaced operands are still
    // counted.
    if (count < entry.minOperands || (entry.maxOperands >= 0 && count > entry.maxOperands))
        return QvToolUsageError(name, std::string("usage: qvtool ") + name + " " + entry.operands);
    return 0;
}

// An unknown command gives 2, and the parser's -1 for help becomes 0.
int RunCommand(const std::string& name, int argc, char** argv) {
    auto found = Commands().find(name);
    if (found == Commands().end()) {
        std::fprintf(stderr, "qvtool: unknown command \"%s\"\n\n", name.c_str());
        PrintOverview(stderr);
        return 2;
    }
    QvToolArgs args;
    const int status = ParseCommandLine(name, found->second, argc, argv, &args);
    if (status == -1) return 0;
    if (status != 0) return status;
    return found->second.run(args);
}

} // namespace

QvToolCommand::QvToolCommand(const char* name, const char* operands, const char* summary,
                             std::vector<QvToolOption> options, int minOperands, int maxOperands,
                             int (*run)(const QvToolArgs& args)) {
    // operator[] makes a second registration of the same name replace the first.
    Commands()[name] = Entry{operands, summary, std::move(options), minOperands, maxOperands, run};
}

void QvToolSay(const std::string& command, const std::string& message) {
    std::fprintf(stderr, "qvtool %s: %s\n", command.c_str(), message.c_str());
}

int QvToolFail(const std::string& command, const std::string& message) {
    QvToolSay(command, message);
    return 1;
}

bool IsToolInput(const std::string& command, const std::string& path) {
    struct stat st {};
    std::string problem;
    // errno comes from whichever of stat or access failed, since access runs only after stat
    // succeeds.
    if (stat(path.c_str(), &st) != 0 || access(path.c_str(), R_OK) != 0)
        problem = std::strerror(errno);
    else if (!S_ISREG(st.st_mode))
        problem = S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file";
    if (problem.empty()) return true;
    QvToolFail(command, path + ": " + problem);
    return false;
}

bool ReadToolInput(const std::string& command, const std::string& path, std::vector<uint8_t>* bytes) {
    // This text is reported if the read fails without ReadRegularFile replacing it. Input is
    // limited to kMaxToolInputBytes.
    std::string problem = "no such file";
    if (ReadRegularFile(path, SIZE_MAX, SizeAtMost(kMaxToolInputBytes), bytes, &problem) == FileRead::kRead)
        return true;
    QvToolFail(command, path + ": " + problem);
    return false;
}

int QvToolUsageError(const std::string& command, const std::string& message) {
    std::fprintf(stderr, "qvtool %s: %s\n(\"qvtool %s --help\" says how to use it)\n", command.c_str(),
                 message.c_str(), command.c_str());
    return 2;
}

// With no command, the overview goes to stderr with status 2, while "help" or -h alone sends it to
// stdout with status 0.
int main(int argc, char** argv) {
    if (argc < 2) {
        PrintOverview(stderr);
        return 2;
    }
    const std::string first = argv[1];
    if (IsHelp(first) || first == "help") {
        if (first == "help" && argc > 2) {
            // "help CMD" runs CMD with a single writable "--help" argument, because argv is
            // char**, so CMD's usage prints and 0 is returned. Any arguments after CMD are
            // ignored.
            char help[] = "--help";
            char* helpArgs[] = {help};
            return RunCommand(argv[2], 1, helpArgs);
        }
        PrintOverview(stdout);
        return 0;
    }
    // An empty first argument reads '\0' here and goes on to be reported as an unknown command.
    if (first[0] == '-') {
        std::fprintf(stderr, "qvtool: unknown option \"%s\"\n\n", first.c_str());
        PrintOverview(stderr);
        return 2;
    }
    // Skips the program name and the command name, passing only the command's own arguments.
    return RunCommand(first, argc - 2, argv + 2);
}

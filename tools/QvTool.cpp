#include "QvTool.h"

#include <cstdio>
#include <map>

namespace {

struct Entry {
    const char* usage;
    int (*run)(const QvToolArgs& args);
};

std::map<std::string, Entry>& Commands() {
    static std::map<std::string, Entry> commands;
    return commands;
}

int PrintUsage() {
    std::fputs("usage: qvtool COMMAND [ARGS...]\n", stderr);
    for (const auto& [name, entry] : Commands()) std::fprintf(stderr, "  %s %s\n", name.c_str(), entry.usage);
    return 2;
}

} // namespace

QvToolCommand::QvToolCommand(const char* name, const char* usage, int (*run)(const QvToolArgs& args)) {
    Commands()[name] = Entry{usage, run};
}

int QvToolFail(const std::string& command, const std::string& message) {
    std::fprintf(stderr, "qvtool %s: %s\n", command.c_str(), message.c_str());
    return 1;
}

int main(int argc, char** argv) {
    if (argc < 2) return PrintUsage();
    auto it = Commands().find(argv[1]);
    if (it == Commands().end()) return PrintUsage();
    return it->second.run(QvToolArgs(argv + 2, argv + argc));
}

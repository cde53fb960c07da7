// qvtool: the data tools, one subcommand per file. A file registers its subcommand with a
// static QvToolCommand so that adding a tool touches no other file.
#pragma once

#include <string>
#include <vector>

using QvToolArgs = std::vector<std::string>;

struct QvToolCommand {
    QvToolCommand(const char* name, const char* usage, int (*run)(const QvToolArgs& args));
};

// Prints a message to stderr as "qvtool NAME: message" and returns 1, the failure status.
int QvToolFail(const std::string& command, const std::string& message);

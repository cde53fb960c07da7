// qvtool: the data tools, one subcommand per file. A file registers its subcommand with a
// static QvToolCommand so that adding a tool touches no other file. The command line is read
// here, the same way for every subcommand: options (--name VALUE or --name=VALUE) anywhere
// before a "--", --help or -h for the subcommand's usage, everything else an operand; an
// option a subcommand does not know is an error, never taken for a file name.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct QvToolOption {
    const char* name;  // "--out"
    const char* value; // what its value is ("DIR"), or nullptr for a switch
    const char* help;
};

// What a subcommand was given.
struct QvToolArgs {
    std::map<std::string, std::string> options; // a switch maps to ""; the last value given wins
    std::vector<std::string> operands;

    bool Has(const std::string& option) const { return options.count(option) != 0; }
    std::string Value(const std::string& option, const std::string& fallback = {}) const {
        auto found = options.find(option);
        return found == options.end() ? fallback : found->second;
    }
};

struct QvToolCommand {
    // operands: how they are written in the usage ("SOURCE.S..."); minOperands and maxOperands
    // (-1: any number) are checked before run is called.
    QvToolCommand(const char* name, const char* operands, const char* summary,
                  std::vector<QvToolOption> options, int minOperands, int maxOperands,
                  int (*run)(const QvToolArgs& args));
};

// Prints a message to stderr as "qvtool NAME: message".
void QvToolSay(const std::string& command, const std::string& message);
// The same, and returns 1, the failure status.
int QvToolFail(const std::string& command, const std::string& message);
// A command line the subcommand cannot use: the message and where to find the usage go to
// stderr; returns 2.
int QvToolUsageError(const std::string& command, const std::string& message);
// Whether an input is a regular file this process may read; false after "qvtool NAME: FILE:
// why" on stderr. For inputs read in parts rather than whole.
bool IsToolInput(const std::string& command, const std::string& path);
// No input of a game's data comes near this; a larger file is refused before it is read.
constexpr int64_t kMaxToolInputBytes = int64_t{1} << 30;
// The whole of an input file. False, after "qvtool NAME: FILE: why" on stderr, when it is not a
// regular file that can be read or is larger than kMaxToolInputBytes: a folder or a FIFO is
// refused, never read or waited on.
bool ReadToolInput(const std::string& command, const std::string& path, std::vector<uint8_t>* bytes);

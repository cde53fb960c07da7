// What an operation on the player's files came to: done, or the name it failed at and why.
#pragma once

#include <string>

class FileResult {
  public:
    // Done.
    FileResult() = default;
    // Failed at `name`, asked for by the engine, where `reached` is what the step acted on: the
    // name itself, or where a player's link at it leads, which the reason then says, since the
    // player's line names only `name`.
    static FileResult Failed(const std::string& name, const std::string& reached, const std::string& why);
    // The same with the reason of an errno.
    static FileResult FailedWith(const std::string& name, const std::string& reached, int error);

    // The same for a change of several files that is on disk in its journal, half carried out:
    // the next start finishes it.
    static FileResult Unfinished(const std::string& name, const std::string& reached, const std::string& why);

    explicit operator bool() const { return done_; }
    bool IsUnfinished() const { return unfinished_; }
    const std::string& Name() const { return name_; }
    const std::string& Reason() const { return reason_; }

  private:
    bool done_ = true;
    bool unfinished_ = false;
    std::string name_;
    std::string reason_;
};

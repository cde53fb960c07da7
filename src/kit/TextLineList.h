// A list of Shift-JIS text lines, in place of the string list of the original platform.
#pragma once

#include <string>
#include <vector>

#include "kit/KitFileResult.h"

class TextLineList {
  public:
    int Count() const { return static_cast<int>(lines_.size()); }
    const std::string& operator[](int i) const { return lines_[static_cast<size_t>(i)]; }
    std::string& operator[](int i) { return lines_[static_cast<size_t>(i)]; }
    void Add(const std::string& line) { lines_.push_back(line); }
    void Insert(int i, const std::string& line);
    void Delete(int i);
    void Clear() { lines_.clear(); }
    // Ignores the case of ASCII letters only; -1 when absent.
    int IndexOf(const std::string& line) const;
    // Saving writes CR LF after every line, atomically; the path is a file-system path (UTF-8).
    // Files are read through the kit's regular-file reader and split here.
    FileResult SaveToFile(const std::string& utf8Path) const;
    // CR LF, LF or CR end a line.
    void SetText(const std::string& text);
    const std::vector<std::string>& Lines() const { return lines_; }

  private:
    std::vector<std::string> lines_;
};

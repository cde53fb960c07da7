/*
 * Keeps a text as a list of byte-string lines. SetText splits text at CR LF, LF or CR, and
 * SaveToFile joins the lines back with CR LF and hands the bytes to WriteFileAtomically. IndexOf
 * compares through SjisEqualNoCase, so case folding never touches a double-byte character.
 */
#include "kit/TextLineList.h"

#include "kit/KitFiles.h"
#include "kit/Sjis.h"

void TextLineList::Insert(int i, const std::string& line) {
    // Index Count() appends; any other index outside the list is ignored without a sign.
    if (i < 0 || i > Count()) return;
    lines_.insert(lines_.begin() + i, line);
}

void TextLineList::Delete(int i) {
    if (i < 0 || i >= Count()) return;
    lines_.erase(lines_.begin() + i);
}

int TextLineList::IndexOf(const std::string& line) const {
    for (int i = 0; i < Count(); ++i)
        if (SjisEqualNoCase(lines_[static_cast<size_t>(i)], line)) return i;
    return -1;
}

void TextLineList::SetText(const std::string& text) {
    lines_.clear();
    std::string current;
    bool pending = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines_.push_back(current);
            current.clear();
            pending = false;
            // CR LF counts as one break, so "a\r\nb" gives two lines rather than three with an
            // empty one between.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            current.push_back(c);
            pending = true;
        }
    }
    // A last line with no terminator is kept, but a trailing terminator adds no empty line: "a\n"
    // gives one line, "a\n\n" gives "a" and "", and empty text gives none.
    if (pending) lines_.push_back(current);
}

FileResult TextLineList::SaveToFile(const std::string& utf8Path) const {
    std::string text;
    for (const std::string& line : lines_) {
        text += line;
        text += "\r\n";
    }
    return WriteFileAtomically(utf8Path, text.data(), text.size());
}

// The sprite and background set definitions: a compact block syntax of prefixes, bodies,
// faces and parts, expanded at start-up into one composite per combination, and the lists
// of variant bodies that the player may choose between.
#include <algorithm>
#include <string>
#include <vector>

#include "core/ScriptReporter.h"
#include "core/ScriptVariables.h"
#include "core/SetDefinitions.h"
#include "core/Sub.h"
#include "kit/Sjis.h"
#include "scene/Graph.h"
#include "scene/GraphSprite.h"

// These keys are cleared only by a sprite-set expansion. A background-set PREFIX appends to them
// as well.
std::vector<VariationKey> gVariationKeys;

namespace {

constexpr int kBodyLimit = 300;
constexpr int kElementLimit = 500;
// The expanded list is cut at this many lines, and the cut is reported once.
constexpr int kOutputLineLimit = 50000;

struct SetElement {
    std::string name;
    std::string picture;
    int x = 0;
    int y = 0;
};

// Line tests the keywords in this order, as substrings anywhere in the line. "PARTS:" does not
// occur inside "PARTS2:", so the two stay apart.
enum ElementKind { kBody, kFace, kPart, kSecondPart, kElementKindCount };
constexpr const char* kElementKeywords[kElementKindCount] = {"BODY:", "FACE:", "PARTS:", "PARTS2:"};
constexpr int kElementLimits[kElementKindCount] = {kBodyLimit, kElementLimit, kElementLimit, kElementLimit};

// Only the latest PREFIX is current, and every later block expands under it.
struct Prefix {
    std::string name;
    std::string picture;
    int key = -1; // its entry in gVariationKeys
};

class SetExpander {
  public:
    explicit SetExpander(const char* file) : file_(file) {}

    // The passage markers are tested first so that PASS_END still closes a passage. Inside a
    // passage every other line is dropped. Anywhere, a line containing "//" or starting with ';'
    // is dropped.
    void Line(const std::string& line) {
        if (line.empty()) return;
        if (line == "PASS_START") {
            inPassage_ = true;
            return;
        }
        if (line == "PASS_END") {
            inPassage_ = false;
            return;
        }
        if (inPassage_ || line.find("//") != std::string::npos || line[0] == ';') return;
        // Elements read outside a block are kept until the next '{' clears them. A '}' expands
        // whatever has been collected.
        if (line[0] == '{') {
            for (auto& list : elements_)
                list.clear();
            blockOpen_ = true;
            return;
        }
        if (line[0] == '}') {
            ExpandBlock();
            blockOpen_ = false;
            return;
        }
        if (line.find("PREFIX:") != std::string::npos) {
            AddPrefix(line);
            return;
        }
        for (int kind = 0; kind < kElementKindCount; ++kind) {
            if (line.find(kElementKeywords[kind]) != std::string::npos) {
                AddElement(static_cast<ElementKind>(kind), line);
                return;
            }
        }
        // Unrecognised lines pass through unchanged outside a block and are dropped inside one.
        if (!blockOpen_) Emit(line);
    }

    const std::vector<std::string>& Output() const { return output_; }

  private:
    void Report(const std::string& what) {
        ReportScriptMessage(kRunTimeMessage, std::string(file_) + ":" + what);
    }

    // Every PREFIX makes a new key, even when its name repeats. Once the limit is reached, prefix_
    // stays at the previous one, so the following blocks expand under it.
    void AddPrefix(const std::string& line) {
        if (static_cast<int>(gVariationKeys.size()) >= kVariationKeyLimit) {
            Report("PREFIX over " + std::to_string(kVariationKeyLimit) + ": " + line);
            return;
        }
        prefix_.name = GetArgField(line, 1);
        prefix_.picture = GetArgField(line, 2);
        prefix_.key = static_cast<int>(gVariationKeys.size());
        gVariationKeys.push_back(VariationKey{prefix_.name, {}});
    }

    void AddElement(ElementKind kind, const std::string& line) {
        std::vector<SetElement>& list = elements_[kind];
        if (static_cast<int>(list.size()) >= kElementLimits[kind]) {
            Report(std::string(kElementKeywords[kind]) + " over " + std::to_string(kElementLimits[kind]) +
                   ": " + line);
            return;
        }
        list.push_back(
            SetElement{GetArgField(line, 1), GetArgField(line, 2), GetArgInt(line, 3), GetArgInt(line, 4)});
    }

    void Emit(const std::string& line) {
        if (static_cast<int>(output_.size()) < kOutputLineLimit) {
            output_.push_back(line);
            return;
        }
        if (!overflowReported_)
            Report("over " + std::to_string(kOutputLineLimit) + " lines; the rest is left out");
        overflowReported_ = true;
    }

    // The prefix picture "A_", element picture "B01" and offset (10, 0) give "A_B01,10,0". An
    // offset of (0, 0) adds nothing.
    std::string ElementLine(const SetElement& element) const {
        std::string line = prefix_.picture + element.picture;
        if (element.x != 0 || element.y != 0)
            line += "," + std::to_string(element.x) + "," + std::to_string(element.y);
        return line;
    }

    // Each composite is its name line, then the base line, then one line per element. With
    // skipEmptyPictures set, an element with an empty picture adds no line, so it can stand for
    // "none" among several elements.
    void Composite(const std::string& name, const std::string& base,
                   std::initializer_list<const SetElement*> rest, bool skipEmptyPictures) {
        Emit(name);
        Emit(base);
        for (const SetElement* element : rest)
            if (!skipEmptyPictures || !element->picture.empty()) Emit(ElementLine(*element));
    }

    // The bodies are registered under the current key before expansion and in block order, so
    // variant choice c picks bodies[c - 1]. Expansion is body × face × part × second part. For
    // example, 2 bodies, 3 faces and 2 parts with no second parts give 12 composites named "#" +
    // prefix + body + face + part.
    void ExpandBlock() {
        const std::vector<SetElement>& bodies = elements_[kBody];
        const std::vector<SetElement>& faces = elements_[kFace];
        const std::vector<SetElement>& parts = elements_[kPart];
        const std::vector<SetElement>& seconds = elements_[kSecondPart];
        // A block before any PREFIX expands nothing, and it is reported only when it has bodies.
        if (prefix_.key < 0) {
            if (!bodies.empty()) Report("a block before any PREFIX is left out");
            return;
        }
        for (const SetElement& body : bodies)
            gVariationKeys[static_cast<size_t>(prefix_.key)].bodies.push_back(body.name);
        for (const SetElement& body : bodies) {
            const std::string stem = "#" + prefix_.name + body.name;
            const std::string base = ElementLine(body);
            // Without faces, each part makes one composite. With no parts either, the bodies are
            // registered but nothing is emitted.
            if (faces.empty()) {
                for (const SetElement& part : parts)
                    Composite(stem + part.name, base, {&part}, false);
                continue;
            }
            for (const SetElement& face : faces) {
                if (parts.empty()) {
                    Composite(stem + face.name, base, {&face}, false);
                } else if (seconds.empty()) {
                    for (const SetElement& part : parts)
                        Composite(stem + face.name + part.name, base, {&face, &part}, true);
                } else {
                    for (const SetElement& part : parts)
                        for (const SetElement& second : seconds)
                            Composite(stem + face.name + part.name + second.name, base,
                                      {&face, &part, &second}, true);
                }
            }
        }
    }

    const char* file_;
    Prefix prefix_;
    std::vector<SetElement> elements_[kElementKindCount];
    std::vector<std::string> output_;
    bool blockOpen_ = false;
    bool inPassage_ = false;
    bool overflowReported_ = false;
};

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

} // namespace

// Mode 0 expands the sprite sets into gSpriteDefs and resets the keys. Any other mode expands the
// background sets into gBgDefs. Every line goes through SjisUpper before matching, and all
// keywords are upper case.
void ExpandSetDefinitions(const TextLineList& lines, int mode) {
    if (mode == 0) gVariationKeys.clear();
    SetExpander expander(mode == 0 ? "_sprset" : "_bgset");
    // The definition list keeps some rule lines and drops others: only a rule line is skipped.
    const int first = lines.Count() > 0 && StartsWith(SjisUpper(lines[0]), "#RULE") ? 1 : 0;
    for (int i = first; i < lines.Count(); ++i)
        expander.Line(SjisUpper(lines[i]));
    TextLineList& out = mode == 0 ? gSpriteDefs : gBgDefs;
    // The target list is replaced whole.
    out.Clear();
    for (const std::string& line : expander.Output())
        out.Add(line);
}

// The first key that has a nonzero choice and occurs in the name decides the result, and later
// keys are not tried. For example, key "K1" with bodies {"ST", "SI"} and choice 2 turns "#K1STF01"
// into "#K1SIF01": "ST" is found at index 3 and replaced by "SI".
std::string ApplyNameVariation(const std::string& name) {
    const int keys = std::min(static_cast<int>(gVariationKeys.size()), kVariationKeyLimit);
    for (int i = 0; i < keys; ++i) {
        const int choice = gVarS[VariantChoice + i];
        const VariationKey& key = gVariationKeys[static_cast<size_t>(i)];
        if (choice == 0 || key.key.empty() || name.find(key.key) == std::string::npos) continue;
        // A negative choice, or one beyond the key's body count, leaves the name unchanged.
        if (choice < 0 || choice > static_cast<int>(key.bodies.size())) return name;
        for (const std::string& body : key.bodies) {
            // An empty body is skipped, since it would match at index 0 of any name.
            const size_t at = body.empty() ? std::string::npos : name.find(body);
            if (at == std::string::npos) continue;
            std::string varied = name;
            varied.replace(at, body.size(), key.bodies[static_cast<size_t>(choice - 1)]);
            return varied;
        }
        return name;
    }
    return name;
}

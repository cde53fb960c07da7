// Definition lists: source files whose marker line "#RULE..." turns every following line into
// a cleaned string of a compiled script without records. Readers load them into script slot 1
// and walk gScriptSlots[1].strings.
#pragma once

#include <string>
#include <vector>

#include "core/ScriptImage.h"

// The mode that a marker line sets (3 to 8), or 0 when the line is no marker.
int DefinitionMarkerMode(const std::string& line);

// Feeds a source file line by line, the way the compiler meets its lines.
class DefinitionListBuilder {
  public:
    // Takes one source line. False while no marker has been met and this line is none either:
    // the compiler then compiles it as a record line.
    bool AddLine(const std::string& line);
    int Mode() const { return mode_; }
    const std::vector<std::string>& Strings() const { return strings_; }

  private:
    int mode_ = 0;
    std::vector<std::string> strings_;
};

// The image of a definition list: the single code byte 0, no labels, the lines as strings.
CompiledScript MakeDefinitionListImage(const std::vector<std::string>& strings);

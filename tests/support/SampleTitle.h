// The sample starts on its title. A run that looks at the story begins it as a player does:
// the title's first choice, then Enter on the empty name field, which keeps the heroine's
// default name. From kStoryStartFrame on the story runs as it once did from the program's own
// start, so a replay of the story alone is moved that many frames later.
#pragma once

#include <sstream>
#include <string>

constexpr int kStoryStartFrame = 50;

// The title's first choice, which opens the name field.
inline std::string TitleFirstChoiceReplay() {
    return "30 press left 640 290\n31 release left 640 290\n";
}

inline std::string TitleStartReplay() {
    return TitleFirstChoiceReplay() + std::to_string(kStoryStartFrame) + " keydown enter\n" +
           std::to_string(kStoryStartFrame + 1) + " keyup enter\n";
}

// The title's inputs, then every action of `storyReplay` kStoryStartFrame frames later.
inline std::string ThroughTheTitle(const std::string& storyReplay) {
    std::istringstream lines(storyReplay);
    std::string shifted = TitleStartReplay();
    for (std::string line; std::getline(lines, line);) {
        size_t digits = 0;
        while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9')
            ++digits;
        if (digits > 0)
            line = std::to_string(std::stoi(line.substr(0, digits)) + kStoryStartFrame) + line.substr(digits);
        shifted += line + "\n";
    }
    return shifted;
}

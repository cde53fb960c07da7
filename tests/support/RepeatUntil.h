// Repeats a step until it reports done, up to a time limit: a loaded machine may take long
// to show a change, so the limit is far above what an idle one needs.
#pragma once

#include <chrono>

template <typename Step>
bool RepeatUntil(Step step, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!step())
        if (std::chrono::steady_clock::now() >= deadline) return false;
    return true;
}

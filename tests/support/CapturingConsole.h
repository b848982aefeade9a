// Test helper: a console that keeps what is written to it, each write whole
// as one entry of `lines` and all of them run together in `text`.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "runner/Console.h"

class CapturingConsole : public tagIConsole {
public:
    void OutputV(const char* format, va_list args) override
    {
        va_list measure;
        va_copy(measure, args);
        const int size = std::vsnprintf(nullptr, 0, format, measure);
        va_end(measure);
        std::string line(static_cast<size_t>(size > 0 ? size : 0), '\0');
        if (size > 0) std::vsnprintf(line.data(), line.size() + 1, format, args);
        text += line;
        lines.push_back(std::move(line));
    }
    void Clear()
    {
        lines.clear();
        text.clear();
    }

    std::vector<std::string> lines;
    std::string text;
};

// Test helpers: a console that keeps what is written to it, each write whole
// as one entry of `lines` and all of them run together in `text`.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "core/Console.h"

class CapturingConsole : public tagIConsole
{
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

// A capturing console that takes a console slot (g_RunnerLog, g_GameOutput)
// while it lives and gives the slot its old console back afterwards.
class ConsoleCapture : public CapturingConsole
{
  public:
    explicit ConsoleCapture(tagIConsole*& slot) : slot_(slot), saved_(slot) { slot = this; }
    ~ConsoleCapture() override { slot_ = saved_; }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

  private:
    tagIConsole*& slot_;
    tagIConsole* saved_;
};

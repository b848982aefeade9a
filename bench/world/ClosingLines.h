#pragma once
// The summary lines the benchmarks of this folder print after the run, each
// registered by its own file; main prints them in registration order.

#include <vector>

namespace worldbench
{

inline std::vector<void (*)()>& ClosingLines()
{
    static std::vector<void (*)()> lines;
    return lines;
}

struct ClosingLine
{
    explicit ClosingLine(void (*print)()) { ClosingLines().push_back(print); }
};

} // namespace worldbench

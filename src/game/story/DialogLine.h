#pragma once
// How the pilot's dialog scripts put a line on screen. A script first needs a
// lander; then its kind decides what an open text box means for the new line:
// a quiet line is dropped, an interrupting one removes every open box, an
// unconditional one opens a second box beside it. There is no queue.

#include <array>
#include <cmath>
#include <cstddef>

#include "core/MathEpsilon.h"
#include "game/GameUnit.h"

enum class LineKind
{
    Quiet,           // dropped while a text box is open
    QuietNoSequence, // dropped while a text box is open or an intro sequence runs
    Interrupting,    // every open text box goes first
    Unconditional,   // shown whatever is open
};

// True when at least one lander exists: without one no in-flight line shows.
bool LanderExists(CInstance* self, CInstance* other);
// True when a text box is open.
bool TextboxOpen(CInstance* self, CInstance* other);

// Whether a line of the kind may show now; an interrupting kind removes the
// open boxes on its way.
bool ClearTheWay(CInstance* self, CInstance* other, LineKind kind);

// Opens a box of `boxObject` at view 0's top-left corner, keeps its id in the
// caller's `a` and makes `text` the current line (the box reads it from its
// first step on).
void ShowLine(CInstance* self, CInstance* other, int boxObject, const char* text);

// The whole of an in-flight script of one line: answers whether it showed.
bool Say(CInstance* self, CInstance* other, LineKind kind, const char* text);

// The alien-kill lines: four regretful ones, then four defiant ones that a
// Reaver kill shares.
inline constexpr size_t kRegretfulKillLines = 0, kDefiantKillLines = 4, kKillLinesEach = 4;

// irandom(count - 1): the variant a random-choice script says.
int PickVariant(CInstance* self, CInstance* other, int count);

// An in-flight script that says one of its lines at random; the draw is made
// only when the line shows.
template <size_t N>
bool SayAny(CInstance* self, CInstance* other, LineKind kind, const std::array<const char*, N>& lines,
            size_t first = 0, size_t count = N)
{
    if (!LanderExists(self, other) || !ClearTheWay(self, other, kind)) return false;
    const size_t pick = size_t(PickVariant(self, other, int(count)));
    ShowLine(self, other, res::oTextbox, lines.at(first + (pick < count ? pick : 0)));
    return true;
}

// The line of a script that chooses by a count kept in a global: the line
// whose number equals the count, null when none does.
template <size_t N> const char* LineByCount(const std::array<const char*, N>& lines, double count)
{
    const double nearest = std::round(count);
    if (!(std::abs(count - nearest) <= g_MathEpsilon) || nearest < 0 || nearest > double(N - 1))
        return nullptr;
    return lines[size_t(nearest)];
}

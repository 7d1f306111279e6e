#pragma once

#include <cstdint>

namespace zm {

// Entries past a row's runs that rowRunEnds may write (and leave meaningless).
inline constexpr int kRowRunSlack = 8;

// Pixels [from, to) of a binary image's row (any non-zero byte dark) as runs of one colour, read 64 pixels
// a word as bits: on busy and blurred frames most runs are a few pixels long, and a loop over pixels that
// tested each one's colour mispredicted the end of nearly every run. Fills `ends` (room for to - from +
// kRowRunSlack entries) with where each run ends, in order, the last at `to`, and returns how many runs
// there are; the first run has the colour of line[from]. Nothing when to <= from.
int rowRunEnds(const uint8_t* line, int from, int to, int* ends);

} // namespace zm

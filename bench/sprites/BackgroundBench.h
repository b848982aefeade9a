#pragma once
// The room's backgrounds and tiles against raw GL (BackgroundBench.cpp).

// Prints the medians and the median ratio of the paired runs.
void PrintBackgroundRatios();

#include "runner/FrameStats.h"

FrameStatistics g_FrameStats;

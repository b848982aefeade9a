// The achievement_* built-ins of the platform block. They speak to a platform
// games service, which this platform has none of: the service is never ready,
// so they check their arguments, answer 0 and change nothing.
#pragma once

void InitFunctions_PlatformAchievements();

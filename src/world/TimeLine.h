// The game's timelines as the rest of the runner names them.
#pragma once

// The name of timeline index, "<undefined>" when it does not exist.
const char* TimeLine_Name(int index);

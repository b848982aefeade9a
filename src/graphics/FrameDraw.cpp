#include "graphics/FrameDraw.h"

void Start_Frame() {}
void End_Frame(bool) {}
void DrawRoom() {}
void Window_ApplyPendingSize() {}
void GR_Display_Reset() {}

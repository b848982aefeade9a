// The store client as the step sees it.
#pragma once

// Runs the store client's callbacks, then stores changed statistics.
void Steam_Update();

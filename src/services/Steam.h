// The store client as the step sees it.
#pragma once

// Runs the store client's callbacks; no client is bound yet.
void Steam_Update();

// The particle systems as the step sees them.
#pragma once

// Advances every automatically updated particle system; none exist yet.
void ParticleSystem_UpdateAll();

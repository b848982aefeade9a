#include "assets/Particles.h"

void ParticleSystem_UpdateAll() {}

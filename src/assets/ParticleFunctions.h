// The part_* and effect_* built-ins: the script interface of the particle
// system, registered as the "Particle.." family.
#pragma once

// Registers the 61 particle and effect built-ins in their fixed order.
void InitFunctions_Particle();

#pragma once
// Constants of the platform services: operating systems, devices, browsers,
// achievements, assets, data-structure types and login modes.

// Adds the 92 platform constants to the constants table.
void Vesk_RegisterConstants();

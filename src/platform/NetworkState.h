// Whether the machine has a network connection: some interface other than
// the loopback is up and running.
#pragma once

bool Platform_IsNetworkConnected();

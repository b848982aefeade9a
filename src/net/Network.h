// Networking as the step sees it.
#pragma once

// Services the sockets and performs their networking events at once; no
// sockets exist yet.
void Network_Poll();

#include "net/Network.h"

void Network_Poll() {}

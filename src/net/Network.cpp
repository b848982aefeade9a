#include "net/Network.h"

void Network_Poll() {}
void Http_PollThreads() {}

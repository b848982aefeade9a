/*
 * Walks the system's interface list until one is up, running and not the loopback; a failed query
 * counts as not connected.
 */
#include "platform/NetworkState.h"

#include <ifaddrs.h>
#include <net/if.h>

bool Platform_IsNetworkConnected()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool connected = false;
    for (ifaddrs* entry = list; entry != nullptr && !connected; entry = entry->ifa_next)
    {
        unsigned flags = entry->ifa_flags;
        connected = (flags & IFF_UP) != 0 && (flags & IFF_RUNNING) != 0 && (flags & IFF_LOOPBACK) == 0;
    }
    freeifaddrs(list);
    return connected;
}

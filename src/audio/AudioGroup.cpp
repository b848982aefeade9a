#include "audio/AudioGroup.h"

int AudioGroup_Count()
{
    return 0;
}

bool AudioGroup_IsLoaded(int)
{
    return true;
}

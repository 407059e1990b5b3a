#include "decode/Priority.h"

#ifdef __linux__
#include <sys/resource.h>
#endif

namespace tessaloop::decode {

void standBack(Precedence precedence)
{
#ifdef __linux__
    // On Linux, the calling thread alone.
    ::setpriority(PRIO_PROCESS, 0, static_cast<int>(precedence));
#else
    (void)precedence;
#endif
}

} // namespace tessaloop::decode

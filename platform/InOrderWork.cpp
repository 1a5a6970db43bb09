/*
 * Counts the cores in the process's affinity mask, else the hardware count, which may be 0 and is
 * raised to 1.
 */
#include "platform/InOrderWork.h"

#include <sched.h>

namespace Ombrelic
{

unsigned UsableCores()
{
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof(mask), &mask) == 0) {
        const int count = CPU_COUNT(&mask);
        if (count > 0)
            return static_cast<unsigned>(count);
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace Ombrelic

/*
 * Calls glibc's malloc_trim with no padding, releasing free heap memory to the system.
 */
#include "system/free_memory.h"

#include <malloc.h>

namespace qv {

void ReturnFreeMemory() {
    malloc_trim(0);
}

} // namespace qv

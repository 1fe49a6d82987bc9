/*
 * Zeroes the counters one by one; each store is atomic, the three together are not.
 */
#include "QMXMobileBank/Share/Model/VYKTestNetStat.h"

void VYKTestNetStat::reset()
{
    count_.store(0);
    failureCount_.store(0);
    len_.store(0);
}

/*
 * Holds the one set of limits, created with its defaults on the first call.
 */
#include "foundation/preferences/mat_size_limits.h"

CZM_MatSizeLimits& TheMatSizeLimits()
{
    static CZM_MatSizeLimits limits;
    return limits;
}

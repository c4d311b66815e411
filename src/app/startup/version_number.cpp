/*
 * Pads the minor number with zeros: 4 and 7 give "4.007".
 */
#include "app/startup/version_number.h"

#include <cstdio>

std::string VersionNumber(int major, int minor)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d.%03d", major, minor);
    return text;
}

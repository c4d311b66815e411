#include "foundation/color/color.h"

#include <algorithm>

void CZM_Color::SetRGB(double r, double g, double b)
{
    red = std::clamp(r, 0.0, 1.0);
    green = std::clamp(g, 0.0, 1.0);
    blue = std::clamp(b, 0.0, 1.0);
}

#pragma once

#include "view/DenseLine.h"

namespace TestSupport {

// Columns one data unit wide: x in [k, k + 1) is column k.
inline DenseLine::Columns unitColumns()
{
    DenseLine::Columns c;
    c.x.bound = true;
    c.x.origin = 0;
    c.x.extent = 1;
    c.x.min = 0;
    c.x.max = 1;
    c.scale = 1;
    return c;
}

} // namespace TestSupport

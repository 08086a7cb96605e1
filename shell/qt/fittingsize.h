#pragma once

#include <functional>

// The largest size from `desired` down to `smallest` at which `fits` holds, tried from the largest
// down, so that no rule about how fitting changes with size is assumed (a hinted font may need more
// room at one size than at the next larger one). When no size fits, `smallest`: the least that is
// still worth showing. A `desired` below `smallest` is taken as it is.
int largestFittingSize(int desired, int smallest, const std::function<bool(int)>& fits);

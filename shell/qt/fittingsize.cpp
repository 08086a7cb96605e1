#include "shell/qt/fittingsize.h"

int largestFittingSize(int desired, int smallest, const std::function<bool(int)>& fits)
{
    if (desired <= smallest)
        return desired;
    for (int size = desired; size > smallest; --size) {
        if (fits(size))
            return size;
    }
    return smallest;
}

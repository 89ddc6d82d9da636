#include "app/WindowPlace.h"

#include <algorithm>

namespace {

// The start of a span of `length` at `wanted`, moved inside [first, first + room); the start
// wins when the span is longer than the room.
int inside(int wanted, int length, int first, int room)
{
    return std::max(std::min(wanted, first + room - length), first);
}

} // namespace

QPoint windowPlace(const QRect& area, const QSize& frame, int top)
{
    const int x = area.x() + (area.width() - frame.width()) / 2;
    const int y = area.y() + top;
    return QPoint(inside(x, frame.width(), area.x(), area.width()),
                  inside(y, frame.height(), area.y(), area.height()));
}

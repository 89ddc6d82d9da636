#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the main window's frame goes in a screen's available area (the screen without its
// panels): centred horizontally with its top `top` pixels below the area's top, then moved
// back inside the area; a frame larger than the area keeps its top-left corner in it, so the
// title and the menu stay reachable.
QPoint windowPlace(const QRect& area, const QSize& frame, int top);

// The tool cursors of the plot windows, drawn in code: their pictures are this program's own.
#pragma once

#include <QCursor>

namespace plat {

// The cursor for an id of Display.h (kCursorArrow, kCursorValue, ...); the arrow for unknown ids. The
// hot spot of a tool cursor is its centre.
QCursor CursorFor(int id);

}  // namespace plat

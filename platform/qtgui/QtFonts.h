// The one font factory of the windows and the drawing code. The faces the windows name are Windows
// faces; they are mapped to installed ones, and text is drawn without antialiasing so that a drawing
// has only the colours it paints (an exact GIF, stable pixels).
#pragma once

#include <QFont>
#include <QString>
#include <string>

namespace plat {

// The installed family standing for a face: "MS Shell Dlg" and "Microsoft Sans Serif" give DejaVu Sans,
// "Consolas" DejaVu Sans Mono; any other face is kept as it is.
QString InstalledFace(const std::wstring& face);

// A font of `points` points (a size below 1 counts as 1).
QFont FontByPointSize(const std::wstring& face, int points, int weight = QFont::Normal);

// A font by its height in pixels, as a logical font gives it: above 0 the cell height (ascent plus
// descent), below 0 the character height (the em size); 0 takes a default of 13 pixels.
QFont FontByPixelHeight(const std::wstring& face, int height, int weight = QFont::Normal);

}  // namespace plat

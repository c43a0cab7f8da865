// Image files of the windows' "Save Image" commands: the four types the save dialogs offer, the rule
// that adds the chosen type's extension, and the writer that picks the format from the extension.
#pragma once

#include <QImage>
#include <string>
#include <utility>
#include <vector>

// The save dialogs' filters, in the order the commands number them: 1 BMP, 2 JPEG, 3 GIF, 4 PNG.
const std::vector<std::pair<std::wstring, std::wstring>>& ImageFileFilters();

// The name with the chosen filter's extension (".bmp", ".jpg", ".gif", ".png" for 1 to 4) appended when
// the name does not contain it anywhere, case-sensitively; any other filter number appends nothing.
std::wstring AppendImageExtension(const std::wstring& name, int filterIndex);

// The save dialog of the image commands (the four filters, overwrite prompt, existing folder, 260
// characters) proposing fileName and a filter: true with the chosen path, its type's extension appended.
bool AskImageSavePath(const wchar_t* fileName, int filterIndex, std::wstring* path);

// Writes the image in the format its path's extension names, in any case: ".bmp", ".jpg" or ".jpeg",
// ".gif", ".png". GIF is GIF89a, one frame, with the image's exact colours when it has at most 256,
// else each colour's nearest in a 6 x 7 x 6 colour cube (252 colours, no dithering). False for another
// extension, an empty image or a failed write, which leaves no partial file behind.
bool SaveImage(const QImage& image, const std::wstring& path);

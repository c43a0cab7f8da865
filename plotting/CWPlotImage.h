// What the plot windows share to hand images and modal requests to the display server.
#pragma once

#include <QImage>

#include <cstdint>
#include <string>

#include "platform/Messages.h"
#include "platform/PixelBuffer.h"

// A copy of an image as the display server's shared pixel buffer (32-bit, 0xFFRRGGBB).
plat::SharedImage ToSharedImage(const QImage& image);
// Saves an image in the format of the file's extension (".bmp", ".jpg", ".png"); false on failure.
bool SavePlotImage(const QImage& image, const std::wstring& path);
// The modal wait for a request whose whole answer matters (a path in its text, a payload): the calling
// thread's window messages are handled meanwhile. Returns the answer; IDCANCEL when the loop ends first.
int WaitForModalAnswer(uint64_t requestId, plat::Msg* reply);

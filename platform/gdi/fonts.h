#pragma once
#include <QFont>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/canvas.h"

namespace gdi {

// The Qt font for a device font (height in device pixels, as a DeviceState carries it): the cell
// height (ascent + descent) comes as close to the height as the face allows. Faces resolve through
// fontconfig, so "ARIAL" finds a metric-compatible face. Glyphs are drawn without antialiasing and
// without kerning, so that extents and pixels do not depend on the neighbours of a character.
QFont QtFont(const Font& deviceFont);

// Width and height of the unturned text in device pixels; the height is the cell height asked for
// (ascent + descent of the face for a height of 0 or below).
Size MeasureText(std::string_view text, const Font& deviceFont);

// Faces the program may offer, as Windows-1252 bytes, sorted: only faces whose name fits the
// 20 characters that drawings store and that the code page can spell.
std::vector<std::string> OfferedFontFaces();

}  // namespace gdi

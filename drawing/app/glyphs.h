#pragma once
#include <QImage>
#include <QPixmap>
#include <string>
#include <vector>

namespace tarvo {

// The tool-bar and menu glyphs of the drawing program, drawn here: 20 x 20 pixels on light grey
// (192, 192, 192), which LoadGlyph makes transparent.
inline constexpr int kGlyphSize = 20;

// The names of the command glyphs in image-list order (index = position).
const std::vector<std::string>& ToolGlyphNames();
// The names of the mode glyphs in image-list order.
const std::vector<std::string>& ModeGlyphNames();

// The glyph of that name on its grey ground; a null image for an unknown name.
QImage DrawGlyph(const std::string& name);
// The glyph with its grey ground transparent, as the image lists hold it.
QPixmap LoadGlyph(const std::string& name);

}  // namespace tarvo

#pragma once
#include <QImage>
#include <QPixmap>
#include <string>
#include <vector>

#include "platform/gdi/types.h"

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

namespace tarvo {
struct TLineDefault;
struct TFillDefault;

// The previews of the presets on their status-line buttons. The line preview is a strip of two
// pixel rows, 38 wide: colour 2 under a two-coloured preset (else the button face), the pen in
// colour 1 with the preset's dash style. The fill preview is a rectangle 21 x 16 in the preset's
// line colour (none without a line) filled with its colour and brush style (none without fill).
QImage PaintLinePresetGlyph(const TLineDefault& preset, gdi::Color buttonFace);
QImage PaintFillPresetGlyph(const TFillDefault& preset, gdi::Color buttonFace);

}  // namespace tarvo

#pragma once
// Playing an enhanced metafile onto a canvas.
#include <cstdint>
#include <span>

#include "platform/gdi/canvas.h"

namespace gdi {

// Plays the metafile into target (device units of the canvas, right and bottom exclusive): the
// header's frame is scaled onto the target, through the header's reference device. The records
// of the writer in emf.h are played, and the common state records of other writers (mapping
// mode, window and viewport origins and extents, saving and restoring the context, clip
// rectangles, stock objects, 16-bit point lists); other records are skipped.
//
// The file is untrusted. Its record sizes are checked before anything is drawn, and every count,
// offset and object index against its record and the object table while playing; a fault stops
// the play at that record and returns false. The canvas's state (pen, brush, font, mapping, clip,
// modes) is what it was before, whatever the result.
bool PlayEnhMetaFile(Canvas& canvas, std::span<const std::uint8_t> file, Rect target);

}  // namespace gdi

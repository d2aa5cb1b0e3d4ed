#pragma once
// Pens and brushes of the devices as Qt draws them, for the devices that paint with QPainter.

#include <QBrush>
#include <QColor>
#include <QPen>

#include "platform/gdi/canvas.h"

namespace gdi {

QColor ToQColor(Color c);

// A pen of at most one pixel is thin: it draws its dash pattern at thinWidth (0 for Qt's
// cosmetic pen); a wider pen is solid whatever its style, with round ends and joins.
QPen ToQPen(const Pen& p, int thinWidth);

// A brush's colour and hatch; no brush for the clear style.
QBrush ToQBrush(const Brush& b);

}  // namespace gdi

#include "drawing/model/dash.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tarvo {

namespace {

// Integer pixel coordinates relative to the device position of the logical origin. 64 bits, so
// that differences of far-apart points cannot overflow.
struct Px {
  std::int64_t x = 0;
  std::int64_t y = 0;
  friend bool operator==(const Px&, const Px&) = default;
};

// Piece lengths in pixels; even indexes are dashes, odd ones gaps.
struct DashTable {
  float len[6] = {};
  int last = 0;
  double period = 0;
};

bool FillDashTable(std::uint8_t pattern, float w, bool twoColour, DashTable& t) {
  // With empty gaps every dash is one w shorter (the round caps of a wide pen fill it up).
  const float d = twoColour ? 0.0f : w;
  switch (pattern) {
    case 1:
      t = {{2 * w - d, 2 * w, 2 * w - d, 2 * w, 2 * w - d, 2 * w}, 5};
      break;
    case 2:
      t = {{6 * w - d, 2 * w, 6 * w - d, 2 * w, 6 * w - d, 2 * w}, 5};
      break;
    case 3:
      t = {{2 * w - d, 2 * w, 6 * w - d, 2 * w, 0, 0}, 3};
      break;
    case 4:
      t = {{2 * w - d, 2 * w, 2 * w - d, 2 * w, 6 * w - d, 2 * w}, 5};
      break;
    default:
      return false;
  }
  for (int i = 0; i <= t.last; ++i) t.period += t.len[i];
  return true;
}

// The four direction cases in their order; a later matching case replaces an earlier one.
bool Passed(Px p, Px q, Px c) {
  bool passed = false;
  if (p.x <= q.x && p.y <= q.y) passed = c.x > q.x || c.y > q.y;
  if (p.x >= q.x && p.y <= q.y) passed = c.x < q.x || c.y > q.y;
  if (p.x >= q.x && p.y >= q.y) passed = c.x < q.x || c.y < q.y;
  if (p.x <= q.x && p.y >= q.y) passed = c.x > q.x || c.y < q.y;
  return passed;
}

Px ClampToEnd(Px p, Px q, Px c) {
  Px e = c;
  auto clamp = [&](bool upX, bool upY) {
    e = c;
    if (upX ? c.x > q.x : c.x < q.x) e.x = q.x;
    if (upY ? c.y > q.y : c.y < q.y) e.y = q.y;
  };
  if (p.x <= q.x && p.y <= q.y) clamp(true, true);
  if (p.x >= q.x && p.y <= q.y) clamp(false, true);
  if (p.x >= q.x && p.y >= q.y) clamp(false, false);
  if (p.x <= q.x && p.y >= q.y) clamp(true, false);
  return e;
}

double Distance(Px a, Px b) {
  const double dx = double(b.x - a.x);
  const double dy = double(b.y - a.y);
  return std::sqrt(dx * dx + dy * dy);
}

// Segments longer than this are first clipped to the device: the pieces outside it only advance
// the pattern, which keeps the accumulated length small enough for single precision and bounds
// the work for coordinates from a corrupt file.
constexpr double kLongSegment = 32768;

class DashRun {
 public:
  DashRun(gdi::Canvas& canvas, const DashTable& table, bool twoColour, gdi::Color c1, gdi::Color c2,
          std::int32_t penWidth, Px boxLo, Px boxHi)
      : canvas_(canvas),
        t_(table),
        twoColour_(twoColour),
        c1_(c1),
        c2_(c2),
        penWidth_(penWidth),
        boxLo_(boxLo),
        boxHi_(boxHi) {}

  void Segment(Px p, Px q) {
    if (p == q) return;  // a repeated point leaves the pattern where it was
    canvas_.pen.width = penWidth_;
    const double length = Distance(p, q);
    if (length <= kLongSegment) {
      Run(p, q);
      return;
    }
    double t0, t1;
    if (!Clip(p, q, t0, t1)) {
      Advance(length);
      return;
    }
    const Px a = Along(p, q, t0);
    const Px b = Along(p, q, t1);
    Advance(Distance(p, a));
    if (a != b) Run(a, b);
    Advance(Distance(b, q));
  }

 private:
  // One segment as the pattern runs along it, carrying the unfinished piece to the next one.
  void Run(Px p, Px q) {
    const std::int64_t dx = q.x - p.x;
    const std::int64_t dy = q.y - p.y;
    const float fdx = float(dx);
    const float fdy = float(dy);
    const float length = std::sqrt(fdx * fdx + fdy * fdy);
    MoveTo(p);
    Px c = p;
    Px e = p;
    for (;;) {
      a_ += t_.len[i_];
      const float f = a_ / length;
      c = {p.x + gdi::RoundEven(f * fdx), p.y + gdi::RoundEven(f * fdy)};
      e = ClampToEnd(p, q, c);
      const bool dash = (i_ % 2) == 0;
      if (twoColour_) {
        canvas_.pen.color = dash ? c1_ : c2_;
        LineTo(e);
      } else if (dash) {
        LineTo(e);
      } else {
        MoveTo(e);
      }
      if (Passed(p, q, c)) break;
      Next();
    }
    a_ = float(Distance(e, c)) - t_.len[i_];
  }

  // Moves the start of the pattern s pixels on without drawing.
  void Advance(double s) {
    double end = double(a_) + t_.len[i_];  // where the current piece ends
    if (end <= s) {
      // Whole periods keep the piece index and with it the dash or gap state.
      end += std::floor((s - end) / t_.period) * t_.period;
      while (end <= s) {
        Next();
        end += t_.len[i_];
      }
    }
    a_ = float(end - s - t_.len[i_]);
  }

  void Next() { i_ = i_ == t_.last ? 0 : i_ + 1; }

  void MoveTo(Px p) {
    pos_ = p;
    canvas_.MoveTo(AddSat(0, p.x), AddSat(0, p.y));
  }

  // Zero-length pieces draw nothing (a wide pen would otherwise leave a dot).
  void LineTo(Px p) {
    if (p == pos_) return;
    pos_ = p;
    canvas_.LineTo(AddSat(0, p.x), AddSat(0, p.y));
  }

  // Liang-Barsky against the device box; false when the segment misses it.
  bool Clip(Px p, Px q, double& t0, double& t1) const {
    t0 = 0;
    t1 = 1;
    const double d[2] = {double(q.x - p.x), double(q.y - p.y)};
    const double s[2] = {double(p.x), double(p.y)};
    const double lo[2] = {double(boxLo_.x), double(boxLo_.y)};
    const double hi[2] = {double(boxHi_.x), double(boxHi_.y)};
    for (int k = 0; k < 2; ++k) {
      if (d[k] == 0) {
        if (s[k] < lo[k] || s[k] > hi[k]) return false;
        continue;
      }
      double ta = (lo[k] - s[k]) / d[k];
      double tb = (hi[k] - s[k]) / d[k];
      if (ta > tb) std::swap(ta, tb);
      t0 = std::max(t0, ta);
      t1 = std::min(t1, tb);
      if (t0 > t1) return false;
    }
    return true;
  }

  // The clipped point lies in the device box, so it fits the saturating conversion.
  static Px Along(Px p, Px q, double t) {
    return {gdi::RoundEven(double(p.x) + t * double(q.x - p.x)),
            gdi::RoundEven(double(p.y) + t * double(q.y - p.y))};
  }

  gdi::Canvas& canvas_;
  const DashTable& t_;
  const bool twoColour_;
  const gdi::Color c1_;
  const gdi::Color c2_;
  const std::int32_t penWidth_;
  const Px boxLo_;
  const Px boxHi_;
  int i_ = 0;
  float a_ = 0;
  Px pos_;
};

void DrawPattern(gdi::Canvas& canvas, std::span<const TFloatPoint> points, std::int32_t penWidth,
                 bool twoColour, gdi::Color secondColor, std::uint8_t pattern) {
  // Pixel positions relative to the logical origin, taken in the caller's mapping.
  const gdi::Point o = canvas.LPtoDP({0, 0});
  std::vector<Px> px;
  px.reserve(points.size());
  for (const TFloatPoint& p : points) {
    const gdi::Point d = canvas.LPtoDP(FloatPointToPoint(p));
    px.push_back({std::int64_t(d.x) - o.x, std::int64_t(d.y) - o.y});
  }
  // At least one pixel per step, so that no stored width can stall the pattern, and at most 65536:
  // a pen that wide covers any device many times over, and the pieces, 9 w at the longest, stay
  // far inside the coordinate range whatever width a file stores.
  const std::int32_t w = std::clamp(AddSat(LogicalToDeviceSize(canvas, penWidth), 1), 1, 1 << 16);
  DashTable table;
  const bool dashed = FillDashTable(pattern, float(w), twoColour, table);
  const gdi::Color c1 = canvas.pen.color;

  canvas.SetMapMode(gdi::MM_TEXT);
  if (!dashed) {
    canvas.pen.width = w - 1;
    for (std::size_t j = 0; j < px.size(); ++j) {
      const std::int32_t x = AddSat(0, px[j].x);
      const std::int32_t y = AddSat(0, px[j].y);
      if (j == 0)
        canvas.MoveTo(x, y);
      else
        canvas.LineTo(x, y);
    }
    return;
  }
  const gdi::Size size = canvas.device().SizePixels();
  const std::int64_t margin = std::int64_t(w) + 2;
  const Px boxLo{-std::int64_t(o.x) - margin, -std::int64_t(o.y) - margin};
  const Px boxHi{std::int64_t(size.cx) - o.x + margin, std::int64_t(size.cy) - o.y + margin};
  DashRun run(canvas, table, twoColour, c1, secondColor, w - 1, boxLo, boxHi);
  for (std::size_t j = 0; j + 1 < px.size(); ++j) run.Segment(px[j], px[j + 1]);
}

}  // namespace

void DrawPatternGaps(gdi::Canvas& canvas, std::span<const TFloatPoint> points,
                     std::int32_t penWidth, std::uint8_t pattern) {
  DrawPattern(canvas, points, penWidth, false, 0, pattern);
}

void DrawPatternTwoColour(gdi::Canvas& canvas, std::span<const TFloatPoint> points,
                          std::int32_t penWidth, gdi::Color secondColor, std::uint8_t pattern) {
  DrawPattern(canvas, points, penWidth, true, secondColor, pattern);
}

}  // namespace tarvo

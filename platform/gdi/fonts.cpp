#include "platform/gdi/fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/gdi/cp1252.h"

namespace gdi {
namespace {

constexpr int kDefaultCellHeight = 16;  // a height of 0 asks for the device's default
// Heights from stored drawings may be anything; beyond this no face is drawn larger.
constexpr int kMaxPixels = 1 << 15;

QFont BaseFont(const Font& f) {
  QFont q(Cp1252ToQString(f.name));
  q.setBold(f.bold);
  q.setItalic(f.italic);
  q.setUnderline(f.underline);
  q.setStrikeOut(f.strikeOut);
  q.setKerning(false);
  q.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferMatch));
  return q;
}

int CellHeight(const QFont& q) {
  const QFontMetrics m(q);
  return m.ascent() + m.descent();
}

// The pixel size whose cell height comes closest to cell (the smaller size on a tie).
int PixelSizeForCell(const Font& f, int cell) {
  using Key = std::tuple<std::string, bool, bool, int>;
  static std::mutex mutex;
  static std::map<Key, int> cache;
  const Key key{f.name, f.bold, f.italic, cell};
  {
    std::lock_guard lock(mutex);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
  }
  QFont q = BaseFont(f);
  q.setUnderline(false);
  q.setStrikeOut(false);
  q.setPixelSize(1000);
  const QFontMetricsF big(q);
  const double ratio = (big.ascent() + big.descent()) / 1000.0;
  int guess = std::max(1, int(std::lround(cell / (ratio > 0 ? ratio : 1.0))));
  int best = guess, bestDiff = -1;
  for (int px = std::max(1, guess - 2); px <= guess + 2; ++px) {
    q.setPixelSize(px);
    const int diff = std::abs(CellHeight(q) - cell);
    if (bestDiff < 0 || diff < bestDiff) best = px, bestDiff = diff;
  }
  std::lock_guard lock(mutex);
  cache.emplace(key, best);
  return best;
}

}  // namespace

QFont QtFont(const Font& deviceFont) {
  QFont q = BaseFont(deviceFont);
  const int h = std::clamp(deviceFont.height, -kMaxPixels, kMaxPixels);
  if (h < 0)
    q.setPixelSize(-h);  // character height: the em size
  else
    q.setPixelSize(PixelSizeForCell(deviceFont, h == 0 ? kDefaultCellHeight : h));
  return q;
}

Size MeasureText(std::string_view text, const Font& deviceFont) {
  const QFontMetrics m(QtFont(deviceFont));
  // A cell height that whole pixel sizes miss by one is still reported as asked, as the
  // platform's scalable fonts have exactly the cell height they were asked for.
  const int cell = deviceFont.height > 0 ? deviceFont.height : m.ascent() + m.descent();
  return {m.horizontalAdvance(Cp1252ToQString(text)), cell};
}

std::vector<std::string> OfferedFontFaces() {
  std::vector<std::string> faces;
  for (QString family : QFontDatabase::families()) {
    if (QFontDatabase::isPrivateFamily(family)) continue;
    // A face offered by several foundries is listed once per foundry, as "Face [foundry]".
    if (const qsizetype bracket = family.indexOf(QLatin1String(" [")); bracket > 0)
      family.truncate(bracket);
    if (!FitsCp1252(family)) continue;
    std::string bytes = QStringToCp1252(family);
    if (bytes.empty() || bytes.size() > 20) continue;
    faces.push_back(std::move(bytes));
  }
  std::sort(faces.begin(), faces.end());
  faces.erase(std::unique(faces.begin(), faces.end()), faces.end());
  return faces;
}

}  // namespace gdi

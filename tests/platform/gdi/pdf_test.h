#pragma once
// Reading back what a printer wrote into a PDF file.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <utility>
#include <vector>

namespace gdi::test {

// The page sizes of a PDF in points, from its /MediaBox entries.
inline std::vector<std::pair<double, double>> MediaBoxes(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromLatin1(f.readAll());
  std::vector<std::pair<double, double>> boxes;
  static const QRegularExpression re(
      R"(/MediaBox\s*\[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s*\])");
  for (auto it = re.globalMatch(text); it.hasNext();) {
    const auto m = it.next();
    boxes.push_back({m.captured(3).toDouble() - m.captured(1).toDouble(),
                     m.captured(4).toDouble() - m.captured(2).toDouble()});
  }
  return boxes;
}

}  // namespace gdi::test

// Turning a large colour bitmap and writing and reading it as BMP, beside Qt's own turn and BMP
// codec on the same picture.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QTransform>

#include <cstdlib>
#include <vector>

#include "platform/gdi/dib.h"

namespace {

// Compares gdi::Dib with QImage on one noise picture: a quarter turn, writing BMP and reading BMP.
// Both start from the same pixels, held in function-local statics that are built on first use.
// Each benchmark reports throughput over the raw pixel bytes, so the figures of a pair can be set
// side by side.
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

QImage Picture(QImage::Format format) {
  QImage img(kWidth, kHeight, format);
  std::uint32_t seed = 12345;
  for (int y = 0; y < kHeight; ++y) {
    uchar* row = img.scanLine(y);
    for (qsizetype i = 0; i < img.bytesPerLine(); ++i) {
      // A linear congruential generator with a fixed seed gives the same noise in each run; the
      // top byte is taken because the low bits of such a generator repeat quickly.
      seed = seed * 1664525u + 1013904223u;
      row[i] = uchar(seed >> 24);
    }
  }
  return img;
}

const QImage& QtPicture() {
  static const QImage img = Picture(QImage::Format_RGB888);
  return img;
}

const gdi::Dib& DibPicture() {
  static const gdi::Dib dib = gdi::Dib::FromQImage(QtPicture(), 24);
  return dib;
}

void SetBytes(benchmark::State& state) {
  // One round counts as 4000 * 3000 * 3 = 36,000,000 bytes; BMP headers are left out.
  state.SetBytesProcessed(std::int64_t(state.iterations()) * kWidth * kHeight * 3);
}

void DibRotate90(benchmark::State& state) {
  gdi::Dib dib = DibPicture();
  for (auto _ : state) {
    // Turns the copy in place, so the rounds alternate between 4000 x 3000 and 3000 x 4000.
    dib.Rotate90();
    benchmark::DoNotOptimize(dib.Bits().data());
  }
  SetBytes(state);
}
BENCHMARK(DibRotate90)->Unit(benchmark::kMillisecond);

void QImageRotate90(benchmark::State& state) {
  QImage img = QtPicture();
  const QTransform turn = QTransform().rotate(90);
  for (auto _ : state) {
    // The result feeds the next round, which keeps the sizes alternating as in DibRotate90.
    img = img.transformed(turn);
    benchmark::DoNotOptimize(img.constBits());
  }
  SetBytes(state);
}
BENCHMARK(QImageRotate90)->Unit(benchmark::kMillisecond);

void DibWriteBmp(benchmark::State& state) {
  const gdi::Dib& dib = DibPicture();
  for (auto _ : state) {
    std::vector<std::uint8_t> out = dib.WriteBmp();
    benchmark::DoNotOptimize(out.data());
  }
  SetBytes(state);
}
BENCHMARK(DibWriteBmp)->Unit(benchmark::kMillisecond);

void QImageWriteBmp(benchmark::State& state) {
  const QImage& img = QtPicture();
  for (auto _ : state) {
    // A new array each round, so growing the output is part of the time.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "BMP");
    benchmark::DoNotOptimize(bytes.data());
  }
  SetBytes(state);
}
BENCHMARK(QImageWriteBmp)->Unit(benchmark::kMillisecond);

void DibReadBmp(benchmark::State& state) {
  const std::vector<std::uint8_t> bmp = DibPicture().WriteBmp();
  for (auto _ : state) {
    std::size_t pos = 0;
    gdi::Dib dib = gdi::Dib::ReadBmp(bmp, pos);
    benchmark::DoNotOptimize(dib.Bits().data());
  }
  SetBytes(state);
}
BENCHMARK(DibReadBmp)->Unit(benchmark::kMillisecond);

void QImageReadBmp(benchmark::State& state) {
  QByteArray bytes;
  {
    // The scope ends the writing buffer before the timed loop opens its own on the same bytes.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QtPicture().save(&buffer, "BMP");
  }
  for (auto _ : state) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImage img;
    img.load(&buffer, "BMP");
    benchmark::DoNotOptimize(img.constBits());
  }
  SetBytes(state);
}
BENCHMARK(QImageReadBmp)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The last argument 0 keeps a platform already set in the environment. This has to come before
  // QGuiApplication, which picks its platform plugin when constructed.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

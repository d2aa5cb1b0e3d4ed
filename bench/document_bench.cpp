// Saving and opening a drawing of 10 pages of 10,000 mixed elements each (every kind but bitmaps),
// beside the raw block I/O of the same elements: each page's element-list block made in memory and
// the bytes written to (or read from) the file in one call. Both write through a temporary file
// that is flushed to the disk and renamed, so the difference is what the container and the
// buffered stream cost. A stream making one system call per field, as an unbuffered file stream
// does, is measured for comparison.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "drawing/app/document.h"
#include "fuzz/samples.h"

namespace {

using namespace tarvo;

// Times saving and opening a whole drawing container against plain element-list blocks of the same
// pages. One generated drawing is shared by the benchmarks, and their files go into one temporary
// folder made on first use. The save benchmarks write the container through an atomic file stream,
// through a stream without a buffer, or as raw blocks in one call. The open benchmarks first write
// their own file outside the timed loop, so they don't depend on a save having run.
constexpr int kPages = 10;
constexpr int kElements = 10000;

TElementList Mixed(int page) {
  static const int kinds[] = {ekLinie,  ekKreis,   ekRechteck, ekText,     ekPolyline, ekPolygon,
                              ekGruppe, ekBauteil, ekLPunkt,   ekTextRect, ekKontakt};
  TElementList list;
  for (int i = 0; i < kElements; ++i) {
    const float x = float(i % 100) * 25, y = float(i / 100) * 25;
    // Adding the page number shifts the sequence of kinds, so the pages differ: page 0 starts with
    // ekLinie, page 1 with ekKreis.
    list.push_back(samples::OfKind(kinds[(i + page) % std::size(kinds)], x, y));
  }
  return list;
}

const TDrawingContainer& Drawing() {
  static const TDrawingContainer c = [] {
    TDrawingContainer d;
    for (int p = 0; p < kPages; ++p) {
      TPageRecord r;
      r.Fields.PageName = "Page " + std::to_string(p + 1);
      r.Elements = Mixed(p);
      r.HGuides = {100, 200};
      r.VGuides = {300};
      d.Pages.push_back(std::move(r));
    }
    return d;
  }();
  return c;
}

const TElementEvents kEvents{[](TElement* sender) {
                               // The cast is unchecked and relies on the event being raised by a
                               // TText or a class derived from it.
                               auto* t = static_cast<TText*>(sender);
                               t->DisplayText = t->Text;
                             },
                             nullptr};

std::string Folder() {
  static const std::string dir = [] {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/document_bench_XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    return std::string(tmpl);
  }();
  return dir;
}

// One system call per field.
class UnbufferedFile : public vcl::TStream {
 public:
  explicit UnbufferedFile(const std::string& name)
      : fd_(::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)) {}
  ~UnbufferedFile() override { ::close(fd_); }
  // The result of read(2) goes straight to the caller, including a short count or -1.
  std::int64_t Read(void* b, std::int64_t n) override { return ::read(fd_, b, std::size_t(n)); }
  std::int64_t Write(const void* b, std::int64_t n) override {
    return ::write(fd_, b, std::size_t(n));
  }
  std::int64_t Seek(std::int64_t o, vcl::TSeekOrigin origin) override {
    return ::lseek(fd_, o,
                   origin == vcl::soFromBeginning ? SEEK_SET
                   : origin == vcl::soFromCurrent ? SEEK_CUR
                                                  : SEEK_END);
  }
  void SetSize(std::int64_t size) override {
    // ftruncate leaves the file offset where it was, so a change of size doesn't move the stream's
    // position.
    if (::ftruncate(fd_, size) != 0) std::abort();
  }

 private:
  int fd_;
};

std::int64_t FileBytes(const std::string& name) {
  return std::int64_t(std::filesystem::file_size(name));
}

void BM_SaveDrawing(benchmark::State& state) {
  const std::string name = Folder() + "/drawing.tvx";
  for (auto _ : state) {
    // Made inside the loop, so creating the temporary file and committing it are both timed.
    vcl::TAtomicFileStream f(name);
    WriteContainer(f, Drawing(), TContainerKind::Drawing);
    f.Commit();
  }
  state.counters["file_bytes"] = double(FileBytes(name));
}
BENCHMARK(BM_SaveDrawing)->Unit(benchmark::kMillisecond);

void BM_SaveRawBlocks(benchmark::State& state) {
  const std::string name = Folder() + "/raw.bin";
  vcl::TMemoryStream m;
  for (auto _ : state) {
    // The memory is reused from round to round; after the ten blocks are written, Position() marks
    // the end of this round's data and is the length to write.
    m.SetPosition(0);
    for (const TPageRecord& p : Drawing().Pages) SaveElementList(m, p.Elements, false);
    vcl::TAtomicFileStream f(name);
    f.WriteBuffer(m.Memory(), m.Position());
    f.Commit();
  }
  state.counters["file_bytes"] = double(FileBytes(name));
}
BENCHMARK(BM_SaveRawBlocks)->Unit(benchmark::kMillisecond);

void BM_SaveDrawingUnbuffered(benchmark::State& state) {
  const std::string name = Folder() + "/unbuffered.tvx";
  for (auto _ : state) {
    UnbufferedFile f(name);
    WriteContainer(f, Drawing(), TContainerKind::Drawing);
  }
}
// The count is fixed at two rounds; otherwise the library would choose it from the measured time.
BENCHMARK(BM_SaveDrawingUnbuffered)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_OpenDrawing(benchmark::State& state) {
  const std::string name = Folder() + "/open.tvx";
  {
    vcl::TAtomicFileStream f(name);
    WriteContainer(f, Drawing(), TContainerKind::Drawing);
    f.Commit();
  }
  for (auto _ : state) {
    vcl::TFileStream f(name, vcl::fmOpenRead);
    // The container lives for one round, so destroying its pages is timed along with reading them.
    TDrawingContainer c = ReadContainer(f, TContainerKind::Drawing, kEvents);
    benchmark::DoNotOptimize(c.Pages.data());
  }
}
BENCHMARK(BM_OpenDrawing)->Unit(benchmark::kMillisecond);

void BM_OpenRawBlocks(benchmark::State& state) {
  const std::string name = Folder() + "/raw-open.bin";
  {
    vcl::TMemoryStream m;
    for (const TPageRecord& p : Drawing().Pages) SaveElementList(m, p.Elements, false);
    vcl::TAtomicFileStream f(name);
    f.WriteBuffer(m.Memory(), m.Position());
    f.Commit();
  }
  vcl::TMemoryStream m;
  for (auto _ : state) {
    vcl::TFileStream f(name, vcl::fmOpenRead);
    // The memory must have its full size before the file is read into it. ReadBuffer fills it
    // through the raw pointer, which leaves the position of m at 0 for the first LoadElementList.
    m.SetSize(f.Size());
    m.SetPosition(0);
    f.ReadBuffer(m.Memory(), f.Size());
    std::vector<TElementList> pages(kPages);
    // The blocks lie back to back without a directory: each load starts where the one before
    // stopped, so the number of lists must match the number of blocks written.
    for (auto& list : pages) LoadElementList(m, list, kEvents);
    benchmark::DoNotOptimize(pages.data());
  }
}
BENCHMARK(BM_OpenRawBlocks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

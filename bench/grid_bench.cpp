// Benchmark of the editor's thumbnail grid: painting a full viewport of
// thumbnails and scrolling the grid from the first row to the last, on the
// 16-bit benchmark library, each measured against decoding the same images
// with Get alone in the same run.
//
//   grid_bench [FOLDER] [--images N] [--megabytes M] [--reps R] [--keep]
//
// FOLDER receives bench.wil and bench.WIX (the library of wil_bench, reused
// when it is there: by default at least 20000 images and 400 MiB; for the
// 100 000-image figure run it with --images 100000 --megabytes 1, whose
// sprites are made smaller to fit the 2 GB a WIL can hold). The grid
// runs offscreen at the size it has in the editor's window at its design
// size: ten columns of 80 pixels, five rows in view (50 cells).
//
// Figures:
//   viewport/Get   painting the 50 cells of a viewport with nothing cached
//                  (as when the library was just opened or edited), at 20
//                  places spread over the library, against Get of the same
//                  50 images.
//   scroll/Get     scrolling from the top row to the bottom one a row at a
//                  time (as the wheel and the arrow keys do), the viewport
//                  painted at each position, against Get of every image once.
//                  Also printed: milliseconds per painted viewport and how
//                  many thumbnails were decoded per image (1.00: no image
//                  decoded twice).
// Each time is the median of --reps runs (default 3).
//
// It is a benchmark, not a test: it prints the figures and the target (a
// full viewport in at most 16 ms) and exits 0 whatever they are.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "BenchLibrary.h"
#include "BenchSupport.h"
#include "app/EditorState.h"
#include "app/ThumbnailGrid.h"
#include "formats/Wil.h"

namespace fs = std::filesystem;
using namespace ombrelia;
using namespace ombrelia::bench;
using ombrelia::app::EditorState;
using ombrelia::app::TThumbnailGrid;

namespace {

constexpr int kRowsInView = 5;
constexpr int kCellsInView = kRowsInView * TThumbnailGrid::kColumns;
constexpr int kPlaces = 20;

// Paints what the grid shows now into an image, as the screen would.
void PaintViewport(TThumbnailGrid& grid, QImage& target) {
  target.fill(Qt::white);
  QPainter painter(&target);
  grid.viewport()->render(&painter);
}

// A WIL data file cannot pass 2 GB (its index holds 32-bit positions): a
// plan of more images than that holds at the usual sizes keeps its images'
// number and proportions at half the width and height, as often as needed.
TPlan FitIntoWil(TPlan plan) {
  constexpr int64_t kLimit = (int64_t(1) << 31) - (int64_t(64) << 20);
  int halvings = 0;
  while (plan.wilBytes > kLimit) {
    ++halvings;
    plan.wilBytes = kFirstImage;
    for (TShape& s : plan.shapes) {
      s.width = std::max(4, s.width / 2);
      s.height = std::max(4, s.height / 2);
      s.x /= 2;
      s.y /= 2;
      plan.wilBytes += StoredBytes(s);
    }
  }
  if (halvings > 0) {
    std::printf("sprites halved %d time(s) on each side to stay below the 2 GB a WIL can hold\n", halvings);
  }
  return plan;
}

// Decodes images first .. first + count - 1 with Get and drops them.
void DecodeWithGet(TGameImages& library, int first, int count) {
  for (int i = first; i < first + count && i < library.ImageCount(); ++i) {
    int32_t x = 0, y = 0;
    auto image = library.Get(i, x, y);
    if (!image) Die("image " + std::to_string(i) + " cannot be read");
  }
}

}  // namespace

int main(int argc, char** argv) {
  gProgramName = "grid_bench";
  const TOptions o = ParseOptions(argc, argv, "grid_bench", 3);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  QApplication app(qtArgc, argv);

  const fs::path wil = o.folder / "bench.wil", wix = o.folder / "bench.WIX";
  const TPlan plan = FitIntoWil(MakePlan(o.minImages, o.minBytes));
  ProvideLibrary(wil, wix, plan);

  EditorState state(QString::fromStdString(o.folder.string()) + "/");
  state.Documents().Open(std::make_unique<TWil>(wil.string()), QString::fromStdString(wil.string()));
  state.Library()->Initialize();
  TGameImages& library = *state.Library();
  if (!library.Initialized()) Die("cannot open " + wil.string());
  const int count = library.ImageCount();
  std::printf("library: %d images of 16 bits, %.1f MB\n", count, double(FileSize(wil)) / 1e6);

  TThumbnailGrid grid(state);
  grid.setFrameShape(QFrame::NoFrame);
  grid.resize(TThumbnailGrid::kColumns * TThumbnailGrid::kPitch + grid.verticalScrollBar()->sizeHint().width(),
              kRowsInView * TThumbnailGrid::kPitch);
  grid.SetRowCount(TThumbnailGrid::RowsFor(count));
  grid.show();
  QApplication::processEvents();
  if (grid.VisibleRows() != kRowsInView) Die("the grid shows " + std::to_string(grid.VisibleRows()) + " rows");
  QImage target(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  const int lastTop = grid.verticalScrollBar()->maximum();

  // A full viewport with nothing cached, at places spread over the library.
  TSeries viewport, viewportGet;
  for (int rep = 0; rep < o.reps; ++rep) {
    TStopwatch watch;
    for (int place = 0; place < kPlaces; ++place) {
      grid.verticalScrollBar()->setValue(lastTop * place / (kPlaces - 1));
      grid.Refresh();
      PaintViewport(grid, target);
    }
    viewport.Add(watch.Stop());
    TStopwatch getWatch;
    for (int place = 0; place < kPlaces; ++place) {
      DecodeWithGet(library, lastTop * place / (kPlaces - 1) * TThumbnailGrid::kColumns, kCellsInView);
    }
    viewportGet.Add(getWatch.Stop());
  }

  // Top to bottom, a row at a time, the cache kept as the window keeps it.
  TSeries scroll, scrollGet;
  double decodesPerImage = 0;
  for (int rep = 0; rep < o.reps; ++rep) {
    grid.verticalScrollBar()->setValue(0);
    grid.Refresh();
    const int64_t decodesBefore = grid.DecodeCount();
    TStopwatch watch;
    for (int top = 0; top <= lastTop; ++top) {
      grid.verticalScrollBar()->setValue(top);
      PaintViewport(grid, target);
    }
    scroll.Add(watch.Stop());
    decodesPerImage = double(grid.DecodeCount() - decodesBefore) / count;
    TStopwatch getWatch;
    DecodeWithGet(library, 0, count);
    scrollGet.Add(getWatch.Stop());
  }

  const double viewportMs = viewport.Wall() * 1000 / kPlaces;
  const double viewportGetMs = viewportGet.Wall() * 1000 / kPlaces;
  const double scrollMs = scroll.Wall() * 1000 / (lastTop + 1);
  std::printf("viewport/Get   %6.2f  (%.2f ms per full viewport of %d cells, Get alone %.2f ms; target <= 16 ms)\n",
              viewportMs / viewportGetMs, viewportMs, kCellsInView, viewportGetMs);
  std::printf("scroll/Get     %6.2f  (%.2f s for %d positions, %.3f ms per viewport; Get of every image %.2f s)\n",
              scroll.Wall() / scrollGet.Wall(), scroll.Wall(), lastTop + 1, scrollMs, scrollGet.Wall());
  std::printf("decodes/image  %6.2f  (thumbnails decoded while scrolling, per image)\n", decodesPerImage);
  std::printf("cpu: viewport %.2f ms, scroll %.3f ms per viewport\n", viewport.Cpu() * 1000 / kPlaces,
              scroll.Cpu() * 1000 / (lastTop + 1));

  state.Documents().CloseAll();
  if (!o.folderGiven && !o.keep) {
    std::error_code ec;
    fs::remove_all(o.folder, ec);
  }
  return 0;
}

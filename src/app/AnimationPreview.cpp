/*
 * A modal dialog that plays a range of the open library's images as frames on a preview stage. A
 * precise QTimer calls Advance at the chosen rate; ShowFrame takes each frame from Frame, which
 * uses a cost-bounded QCache or reads at once. While playing, StartPrefetch reads the next frame
 * on a std::async worker and FinishPrefetch moves it into the cache. That frame must be collected
 * before the cache is cleared, and awaited before the dialog hides or is destroyed, since the
 * worker reads the library.
 */
#include "app/AnimationPreview.h"

#include <QCoreApplication>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "app/EditorState.h"
#include "app/ImageConvert.h"
#include "app/PreviewStage.h"
#include "app/Questions.h"
#include "app/ThumbnailGrid.h"
#include "app/commands/CommandSupport.h"
#include "core/Dib.h"
#include "transfers/AnimationExport.h"

namespace ombrelia::app {

namespace {
// Enough for a loop of dozens of 1024 × 1024 frames; older frames are read
// again when the range is larger.
constexpr int kCacheBytes = 256 * 1024 * 1024;
}  // namespace

// A selection of more than one cell runs from its top-left to its bottom-right cell in image
// order, row × kColumns + column, computed in 64 bits; otherwise 8 images from current. With
// imageCount 100, current 95 gives (95, 5) and current 100 gives (0, 0).
std::pair<int32_t, int32_t> TAnimationPreview::DefaultRange(const QRect& selection, int32_t current,
                                                            int32_t imageCount) {
  int64_t first = current;
  int64_t count = kDefaultFrames;
  if (selection.width() * selection.height() > 1) {
    first = int64_t(selection.top()) * TThumbnailGrid::kColumns + selection.left();
    const int64_t last = int64_t(selection.bottom()) * TThumbnailGrid::kColumns + selection.right();
    count = last - first + 1;
  }
  if (first < 0 || first >= imageCount) return {0, 0};
  count = std::min<int64_t>(count, imageCount - first);
  return {int32_t(first), int32_t(count)};
}

TAnimationPreview::TAnimationPreview(EditorState& state, int32_t first, int32_t count, QWidget* parent)
    : QDialog(parent), m_State(state), m_nFirst(first), m_nCount(std::max(0, count)) {
  setObjectName(QStringLiteral("frmAnimationPreview"));
  // Five-digit image numbers: first 12 and count 8 give 00012 - 00019; count 0 shows first twice.
  setWindowTitle(QCoreApplication::translate("ombrelia", "动画预览 %1 - %2").arg(first, 5, 10, QLatin1Char('0'))
                     .arg(first + std::max(0, count - 1), 5, 10, QLatin1Char('0')));
  setModal(true);
  m_Cache.setMaxCost(kCacheBytes);
  m_Timer.setTimerType(Qt::PreciseTimer);
  connect(&m_Timer, &QTimer::timeout, this, &TAnimationPreview::Advance);
  // The layout comes first: SetRate and ShowFrame use the rate box, the stage and the labels.
  // SetRate(10) gives a 100 ms interval.
  BuildLayout();
  SetRate(kDefaultRate);
  ShowFrame(0);
}

void TAnimationPreview::BuildLayout() {
  resize(640, 520);
  auto* layout = new QVBoxLayout(this);
  m_Stage = new TPreviewStage(this);
  m_Stage->setObjectName(QStringLiteral("PreviewStage"));
  // The stage holds the focus, so that Space, the arrows and the zoom keys
  // reach the window instead of the rate field.
  m_Stage->setFocusPolicy(Qt::StrongFocus);
  layout->addWidget(m_Stage, 1);

  auto* controls = new QHBoxLayout;
  // Each button skips auto-default, so Enter in the dialog does not click it.
  auto button = [this, controls](const char* name, const QString& caption, auto slot) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);  // the keys stay with the window
    connect(b, &QPushButton::clicked, this, slot);
    controls->addWidget(b);
    return b;
  };
  button("PreviewBack", QCoreApplication::translate("ombrelia", "上一帧"), [this] { StepBack(); });
  m_PlayButton = button("PreviewPlay", QCoreApplication::translate("ombrelia", "播放"), [this] { Playing() ? Pause() : Play(); });
  button("PreviewForward", QCoreApplication::translate("ombrelia", "下一帧"), [this] { StepForward(); });

  m_LoopBox = new QCheckBox(QCoreApplication::translate("ombrelia", "循环"), this);
  m_LoopBox->setObjectName(QStringLiteral("PreviewLoop"));
  m_LoopBox->setChecked(true);
  m_LoopBox->setFocusPolicy(Qt::NoFocus);
  controls->addWidget(m_LoopBox);
  m_TransparentBox = new QCheckBox(QCoreApplication::translate("ombrelia", "透明显示"), this);
  m_TransparentBox->setObjectName(QStringLiteral("PreviewTransparent"));
  m_TransparentBox->setFocusPolicy(Qt::NoFocus);
  connect(m_TransparentBox, &QCheckBox::toggled, this, [this](bool on) { SetTransparent(on); });
  controls->addWidget(m_TransparentBox);

  m_RateBox = new QSpinBox(this);
  m_RateBox->setObjectName(QStringLiteral("PreviewRate"));
  m_RateBox->setRange(kMinRate, kMaxRate);
  m_RateBox->setSuffix(QCoreApplication::translate("ombrelia", " 帧/秒"));
  // The rate box takes focus only when clicked, so the keys otherwise stay with the stage.
  m_RateBox->setFocusPolicy(Qt::ClickFocus);
  // SetRate sets the value back only when it differs, so this connection does not recurse.
  connect(m_RateBox, &QSpinBox::valueChanged, this, [this](int rate) { SetRate(rate); });
  controls->addWidget(m_RateBox);

  button("PreviewExport", QCoreApplication::translate("ombrelia", "导出动画…"), [this] { ExportAnimationFile(); });

  button("PreviewZoomOut", QCoreApplication::translate("ombrelia", "缩小"), [this] { ZoomOut(); })->setFixedWidth(48);
  m_ZoomLabel = new QLabel(this);
  m_ZoomLabel->setObjectName(QStringLiteral("PreviewZoom"));
  m_ZoomLabel->setMinimumWidth(44);
  m_ZoomLabel->setAlignment(Qt::AlignCenter);
  controls->addWidget(m_ZoomLabel);
  button("PreviewZoomIn", QCoreApplication::translate("ombrelia", "放大"), [this] { ZoomIn(); })->setFixedWidth(48);
  controls->addStretch(1);
  layout->addLayout(controls);

  m_FrameLabel = new QLabel(this);
  m_FrameLabel->setObjectName(QStringLiteral("PreviewFrame"));
  layout->addWidget(m_FrameLabel);
  m_Stage->setFocus();
}

TAnimationPreview::~TAnimationPreview() {
  // The worker reads the library: it must be done before the window goes.
  if (m_Prefetch.valid()) m_Prefetch.wait();
}

// Static and touching no member, so it can run on the worker. An index with no graphic leaves a
// null image at offset (0, 0), shown as an empty frame.
std::unique_ptr<TAnimationPreview::TFrame> TAnimationPreview::ReadFrame(const TGameImages& library, int32_t index,
                                                                         bool transparent) {
  auto entry = std::make_unique<TFrame>();
  try {
    int32_t x = 0, y = 0;
    if (auto graphic = library.Get(index, x, y)) {
      // Premultiplied once, as the screen wants it, not at every showing.
      entry->image = GraphicToImage(*graphic, transparent).convertToFormat(QImage::Format_ARGB32_Premultiplied);
      entry->offset = QPoint(x, y);
    }
  } catch (const std::exception&) {
    // A damaged image plays as an empty frame.
  }
  return entry;
}

void TAnimationPreview::FinishPrefetch() {
  if (!m_Prefetch.valid()) return;
  // get blocks until the worker is done and leaves the future invalid, so each read is collected
  // once.
  std::unique_ptr<TFrame> entry = m_Prefetch.get();
  const int frame = m_nPrefetchFrame;
  m_nPrefetchFrame = -1;
  ++m_nReads;
  // The cost is the image's bytes, at least 64 so an empty frame still counts, and at most the
  // whole budget, so one huge frame fits alone instead of being refused.
  const int cost = std::max<int>(64, int(std::min<qsizetype>(entry->image.sizeInBytes(), kCacheBytes)));
  m_Cache.insert(frame, entry.release(), cost);
}

void TAnimationPreview::StartPrefetch(int frame) {
  // One frame at a time: the same frame again leaves the worker running; another frame waits for
  // it first.
  if (m_Prefetch.valid()) {
    if (frame == m_nPrefetchFrame) return;
    FinishPrefetch();  // a frame stepped past: kept all the same
  }
  if (frame < 0 || frame >= m_nCount || m_Cache.contains(frame)) return;
  if (!m_State.IsOpen() || m_State.Busy()) return;
  const int32_t index = m_nFirst + frame;
  if (index >= m_State.Library()->ImageCount()) return;
  const TGameImages* library = m_State.Library();
  const bool transparent = Transparent();
  m_nPrefetchFrame = frame;
  // The lambda captures the library pointer, index and transparency by value and touches nothing
  // of the dialog; the transparency is read here, on the window's thread.
  m_Prefetch = std::async(std::launch::async, [library, index, transparent] {
    return ReadFrame(*library, index, transparent);
  });
}

const TAnimationPreview::TFrame* TAnimationPreview::Frame(int frame) {
  // A frame the worker is reading is waited for, not read a second time.
  if (frame == m_nPrefetchFrame) FinishPrefetch();
  if (const TFrame* cached = m_Cache.object(frame)) return cached;
  // Nothing is read while no library is open or a command may be changing it.
  if (!m_State.IsOpen() || m_State.Busy()) return nullptr;
  const int32_t index = m_nFirst + frame;
  if (index < 0 || index >= m_State.Library()->ImageCount()) return nullptr;
  std::unique_ptr<TFrame> entry = ReadFrame(*m_State.Library(), index, Transparent());
  ++m_nReads;
  const int cost = std::max<int>(64, int(std::min<qsizetype>(entry->image.sizeInBytes(), kCacheBytes)));
  if (!m_Cache.insert(frame, entry.release(), cost)) return nullptr;
  return m_Cache.object(frame);
}

void TAnimationPreview::ShowFrame(int frame) {
  if (m_nCount <= 0) {
    m_nFrame = 0;
    m_Stage->SetFrame(QImage(), QPoint());
    UpdateTexts();
    return;
  }
  // Clamped into range: frame 9 of a count of 8 shows frame 7.
  m_nFrame = std::clamp(frame, 0, m_nCount - 1);
  const TFrame* entry = Frame(m_nFrame);
  m_Offset = entry ? entry->offset : QPoint();
  m_Stage->SetFrame(entry ? entry->image : QImage(), m_Offset);
  UpdateTexts();
  // The next frame wraps to 0 after the last, looping or not: with 8 frames, showing 7 prefetches
  // 0.
  if (Playing()) StartPrefetch(m_nFrame + 1 < m_nCount ? m_nFrame + 1 : 0);
}

void TAnimationPreview::Advance() {
  // At the last frame with looping off the timer stops and the last frame stays shown.
  if (m_nFrame + 1 < m_nCount) {
    ShowFrame(m_nFrame + 1);
  } else if (Loop()) {
    ShowFrame(0);
  } else {
    Pause();
  }
}

void TAnimationPreview::Play() {
  if (m_nCount <= 0) return;
  if (m_nFrame + 1 >= m_nCount && !Loop()) ShowFrame(0);  // played to the end: from the start again
  // The timer starts before UpdateTexts, so the button then reads "暂停".
  m_Timer.start();
  UpdateTexts();
  // ShowFrame(0) above ran before the timer started and so prefetched nothing; this call does.
  StartPrefetch(m_nFrame + 1 < m_nCount ? m_nFrame + 1 : 0);
}

void TAnimationPreview::hideEvent(QHideEvent* event) {
  // The timer stops first, so no tick starts another read while the worker is awaited.
  m_Timer.stop();
  if (m_Prefetch.valid()) m_Prefetch.wait();
  QDialog::hideEvent(event);
}

void TAnimationPreview::Pause() {
  m_Timer.stop();
  UpdateTexts();
}

void TAnimationPreview::StepForward() {
  Pause();
  if (m_nCount > 0) ShowFrame((m_nFrame + 1) % m_nCount);
}

void TAnimationPreview::StepBack() {
  Pause();
  // Both steps pause and wrap: with 8 frames, back from 0 is (0 + 8 - 1) % 8 = 7, and forward from
  // 7 is 0.
  if (m_nCount > 0) ShowFrame((m_nFrame + m_nCount - 1) % m_nCount);
}

void TAnimationPreview::SetRate(int framesPerSecond) {
  const int rate = std::clamp(framesPerSecond, kMinRate, kMaxRate);
  // Rounded to whole milliseconds: 60 per second gives 17 ms, 7 gives 143 ms.
  m_Timer.setInterval(int(std::lround(1000.0 / rate)));
  if (m_RateBox->value() != rate) m_RateBox->setValue(rate);
}

int TAnimationPreview::Rate() const { return m_RateBox->value(); }

void TAnimationPreview::SetLoop(bool loop) { m_LoopBox->setChecked(loop); }

bool TAnimationPreview::Loop() const { return m_LoopBox->isChecked(); }

void TAnimationPreview::SetTransparent(bool on) {
  if (m_TransparentBox->isChecked() != on) {
    m_TransparentBox->setChecked(on);  // comes back here through toggled
    return;
  }
  // The worker's frame, converted with the old setting, is collected first so the clear removes
  // it; collected later it would enter the fresh cache.
  FinishPrefetch();
  m_Cache.clear();  // the frames are converted anew
  m_Stage->SetCheckerboard(on);
  ShowFrame(m_nFrame);
}

bool TAnimationPreview::Transparent() const { return m_TransparentBox->isChecked(); }

void TAnimationPreview::ZoomIn() {
  // The stage and label both take the zoom state's percent after the step.
  m_Zoom.ZoomIn(QSize(), QSize());
  m_Stage->SetPercent(m_Zoom.Percent());
  UpdateTexts();
}

void TAnimationPreview::ZoomOut() {
  m_Zoom.ZoomOut(QSize(), QSize());
  m_Stage->SetPercent(m_Zoom.Percent());
  UpdateTexts();
}

void TAnimationPreview::ZoomActualSize() {
  m_Zoom.SetPercent(100);
  m_Stage->SetPercent(100);
  UpdateTexts();
}

void TAnimationPreview::UpdateTexts() {
  m_PlayButton->setText(Playing() ? QCoreApplication::translate("ombrelia", "暂停") : QCoreApplication::translate("ombrelia", "播放"));
  m_ZoomLabel->setText(QStringLiteral("%1%").arg(m_Zoom.Percent()));
  if (m_nCount <= 0) {
    m_FrameLabel->setText(QCoreApplication::translate("ombrelia", "没有可播放的图片"));
    return;
  }
  // The frame number counts from 1; the image number is padded to five digits.
  m_FrameLabel->setText(QCoreApplication::translate("ombrelia", "第 %1/%2 帧    图片 %3    偏移坐标:%4,%5")
                            .arg(m_nFrame + 1)
                            .arg(m_nCount)
                            .arg(CurrentImage(), 5, 10, QLatin1Char('0'))
                            .arg(m_Offset.x())
                            .arg(m_Offset.y()));
}

void TAnimationPreview::ExportAnimationFile() {
  // Without questions there is no file to ask for; an empty range, no library or a running command
  // also return at once.
  if (!m_Questions || m_nCount <= 0 || !m_State.IsOpen() || m_State.Busy()) return;
  Pause();
  // The three arrays share one index, the order of the filter list: 0 WebP, 1 GIF, 2 APNG.
  static constexpr TAnimationFormat kFormats[] = {TAnimationFormat::WebP, TAnimationFormat::Gif,
                                                  TAnimationFormat::Apng};
  static const char* const kSuffixes[] = {"webp", "gif", "png"};
  const int32_t last = m_nFirst + m_nCount - 1;
  TFileDialogOptions options;
  options.title = QCoreApplication::translate("ombrelia", "导出动画");
  options.filter = QCoreApplication::translate("ombrelia", "WebP 动画 (*.webp);;GIF 动画 (*.gif);;APNG 动画 (*.png)");
  options.filterIndex = m_nExportType;
  options.defaultSuffix = QLatin1String(kSuffixes[m_nExportType]);
  options.proposedName = QStringLiteral("%1-%2.%3")
                             .arg(m_nFirst, 5, 10, QLatin1Char('0'))
                             .arg(last, 5, 10, QLatin1Char('0'))
                             .arg(QLatin1String(kSuffixes[m_nExportType]));
  const auto answer = m_Questions->SaveFile(options);
  if (!answer) return;
  // Clamped so that any filter index the dialog returns indexes the arrays within bounds.
  m_nExportType = std::clamp(answer->filterIndex, 0, 2);
  // A name ending in one of the three formats keeps it; any other takes the
  // file type chosen, as its extension too.
  QString path = answer->path;
  std::optional<TAnimationFormat> format = AnimationFormatOf(path.toStdString());
  if (!format) {
    format = kFormats[m_nExportType];
    // With the APNG type chosen, index 2 appends ".png".
    path += QLatin1Char('.') + QLatin1String(kSuffixes[m_nExportType]);
  }
  TAnimationOptions animation;
  animation.format = *format;
  animation.framesPerSecond = Rate();
  animation.loop = Loop();
  TTransferResult result;
  {
    // The guard and the wait cursor span only the export, so both end before any message box
    // shows.
    TBusyGuard busy(m_State);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    result = ExportAnimation(*m_State.Library(), m_nFirst, last, ToPath(path), animation);
    QApplication::restoreOverrideCursor();
  }
  // A failure with a message shows that message and its error; any other result, success included,
  // goes to ShowResultMessage.
  if (!result.ok && !result.message.empty())
    ShowFailure(*m_Questions, CoreText(result.message), result.error);
  else
    ShowResultMessage(*m_Questions, result);
}

void TAnimationPreview::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Space: Playing() ? Pause() : Play(); return;
    case Qt::Key_Left: StepBack(); return;
    case Qt::Key_Right: StepForward(); return;
    // Key_Equal lets the unshifted = key zoom in too.
    case Qt::Key_Plus: case Qt::Key_Equal: ZoomIn(); return;
    case Qt::Key_Minus: ZoomOut(); return;
    case Qt::Key_0: ZoomActualSize(); return;
    // Any other key, Escape among them, goes to QDialog.
    default: QDialog::keyPressEvent(event);
  }
}

}  // namespace ombrelia::app

// The animation preview, "动画预览": plays a run of the open library's images
// as the frames of an animation (a walk cycle, a spell), each drawn at its
// offset relative to the standing point. Play/pause (Space), step back and
// forth (Left/Right), loop, 1 to 60 frames per second (10 at first), the
// transparent display and the zoom (+, -, 0). Frames are read through the
// library's const reads, as the picture view reads its image, and kept in a
// bounded cache so that a loop plays from memory. While playing, the next
// frame is read on a worker thread as the current one shows (the library's
// reads are const and may run on several threads), so that the first round
// of large frames keeps the rate too.
//
// "导出动画…" writes the range as an animated picture (WebP, GIF or APNG, by
// the file type chosen) at the window's rate and loop, every frame placed as
// the stage places it.
//
// The window is modal: no command can change or close the library while it
// plays.
#pragma once

#include <QCache>
#include <QDialog>
#include <QImage>
#include <QRect>
#include <QTimer>
#include <future>
#include <memory>
#include <utility>

#include "app/ZoomState.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace ombrelia {
class TGameImages;
}

namespace ombrelia::app {

struct EditorState;
class IQuestions;
class TPreviewStage;

class TAnimationPreview : public QDialog {
  Q_OBJECT
public:
  static constexpr int kDefaultFrames = 8;
  static constexpr int kMinRate = 1, kMaxRate = 60, kDefaultRate = 10;

  // The images to play, as (first, count), within a library of imageCount
  // images: the grid's selected range when it holds more than one cell (from
  // its first cell to its last in image order), else the 8 images from the
  // current one; cut at the last image, count 0 when nothing is left.
  static std::pair<int32_t, int32_t> DefaultRange(const QRect& selection, int32_t current, int32_t imageCount);

  TAnimationPreview(EditorState& state, int32_t first, int32_t count, QWidget* parent = nullptr);
  ~TAnimationPreview() override;

  int FrameCount() const { return m_nCount; }
  int CurrentFrame() const { return m_nFrame; }
  int32_t CurrentImage() const { return m_nFirst + m_nFrame; }
  // The current frame's offset as read from the library.
  QPoint CurrentOffset() const { return m_Offset; }

  void Play();
  void Pause();
  bool Playing() const { return m_Timer.isActive(); }
  void StepForward();
  void StepBack();
  void ShowFrame(int frame);

  void SetRate(int framesPerSecond);
  int Rate() const;
  // The time between two frames at the rate, in milliseconds.
  int IntervalMs() const { return m_Timer.interval(); }
  void SetLoop(bool loop);
  bool Loop() const;
  void SetTransparent(bool on);
  bool Transparent() const;
  void ZoomIn();
  void ZoomOut();
  void ZoomActualSize();
  int ZoomPercent() const { return m_Zoom.Percent(); }

  // The questions "导出动画…" asks (the file) and answers (the result);
  // without them the button does nothing.
  void SetQuestions(IQuestions* questions) { m_Questions = questions; }
  // "导出动画…": asks for the file and writes the animation.
  void ExportAnimationFile();

  TPreviewStage& Stage() { return *m_Stage; }
  // Frames read from the library so far (a loop reads each frame once).
  int64_t ReadCount() const { return m_nReads; }

protected:
  void keyPressEvent(QKeyEvent* event) override;
  // Closed or hidden, the preview stops playing and its read of the library
  // ends now, not when the window is deleted later: a command may follow at once.
  void hideEvent(QHideEvent* event) override;

private:
  struct TFrame {
    QImage image;
    QPoint offset;
  };
  // Reads a frame; runs on the window's thread or a worker.
  static std::unique_ptr<TFrame> ReadFrame(const TGameImages& library, int32_t index, bool transparent);
  void StartPrefetch(int frame);
  // Waits for the worker's frame, if any, and keeps it in the cache.
  void FinishPrefetch();
  void BuildLayout();
  void Advance();
  const TFrame* Frame(int frame);
  void UpdateTexts();

  EditorState& m_State;
  IQuestions* m_Questions = nullptr;
  int m_nExportType = 0;  // the file type last chosen: WebP, GIF, APNG
  int32_t m_nFirst = 0;
  int m_nCount = 0;
  int m_nFrame = 0;
  QPoint m_Offset;
  QTimer m_Timer;
  TZoomState m_Zoom;
  QCache<int, TFrame> m_Cache;
  int64_t m_nReads = 0;
  std::future<std::unique_ptr<TFrame>> m_Prefetch;
  int m_nPrefetchFrame = -1;

  TPreviewStage* m_Stage = nullptr;
  QPushButton* m_PlayButton = nullptr;
  QCheckBox* m_LoopBox = nullptr;
  QCheckBox* m_TransparentBox = nullptr;
  QSpinBox* m_RateBox = nullptr;
  QLabel* m_FrameLabel = nullptr;
  QLabel* m_ZoomLabel = nullptr;
};

}  // namespace ombrelia::app

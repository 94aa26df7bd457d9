// "比较": two open libraries compared image number by image number. The
// comparison runs as a job (its bar and "取消" at the foot); the numbers
// that differ fill the list as they are found, each with what differs and
// the size and offset on either side, and a click on one shows both images
// side by side. While the window is open the libraries are not edited (the
// busy flag is held until it closes).
#pragma once

#include <QDialog>
#include <QPointer>
#include <memory>
#include <mutex>
#include <vector>

#include "app/Document.h"
#include "app/EditorState.h"
#include "transfers/LibraryDiff.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace ombrelia::app {

class TCompareWindow : public QDialog {
  Q_OBJECT
public:
  TCompareWindow(EditorState& state, TDocument& a, TDocument& b, QWidget* parent = nullptr);
  ~TCompareWindow() override;

  // Starts the comparison.
  void Start();
  bool Running() const { return m_Job != nullptr; }
  QTableWidget& List() { return *m_List; }
  QLabel& Picture(int side) { return *m_Pictures[side]; }
  QLabel& Summary() { return *m_Summary; }

protected:
  void reject() override;

private:
  // The differences found since the last call, into the list.
  void TakeFound();
  void ShowImages(int32_t index);

  std::unique_ptr<TBusyGuard> m_Busy;
  QPointer<TDocument> m_A, m_B;
  QTableWidget* m_List;
  QLabel* m_Pictures[2];
  QLabel* m_Summary;
  QProgressBar* m_Bar;
  QPushButton* m_Button;  // "取消" while it runs, then "关闭"
  QPointer<TJob> m_Job;
  // Found on the job's thread, taken on the window's.
  std::mutex m_FoundLock;
  std::vector<TImageDiff> m_Found;
  int32_t m_nDiffering = 0;
};

}  // namespace ombrelia::app

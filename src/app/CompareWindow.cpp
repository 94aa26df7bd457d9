/*
 * Shows the differences between two open documents' libraries while a background job finds them.
 * The job's thread appends each difference to m_Found under m_FoundLock. Each progress report, and
 * the final one, moves them into the table on the window's thread through TakeFound. While the job
 * runs the pictures stay empty and closing only cancels; once it ends, selecting a row reads that
 * image number from both libraries. The busy guard is held from construction until the window
 * really closes.
 */
#include "app/CompareWindow.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/ImageConvert.h"
#include "app/StatusTexts.h"

namespace ombrelia::app {

namespace {

// The side, in pixels, of the square each picture is scaled down into.
constexpr int kPictureBox = 240;

QString DifferenceText(TDifference difference) {
  switch (difference) {
    case dfOnlyInA: return QCoreApplication::translate("ombrelia", "仅在 A 中");
    case dfOnlyInB: return QCoreApplication::translate("ombrelia", "仅在 B 中");
    case dfUnreadableInA: return QCoreApplication::translate("ombrelia", "A 中无法读取");
    case dfUnreadableInB: return QCoreApplication::translate("ombrelia", "B 中无法读取");
    case dfSize: return QCoreApplication::translate("ombrelia", "大小");
    case dfOffset: return QCoreApplication::translate("ombrelia", "坐标");
    case dfPixels: return QCoreApplication::translate("ombrelia", "像素");
  }
  return {};
}

// "宽x高 (x,y)" of one side, or "-" where the number is missing.
QString SideText(const std::optional<TImageRow>& row) {
  if (!row) return QStringLiteral("-");
  // For example, a 32×48 image at offset (-5, 10) reads "32x48 (-5,10)".
  return QStringLiteral("%1x%2 (%3,%4)").arg(row->width).arg(row->height).arg(row->offset.X).arg(row->offset.Y);
}

}  // namespace

TCompareWindow::TCompareWindow(EditorState& state, TDocument& a, TDocument& b, QWidget* parent)
    : QDialog(parent), m_Busy(std::make_unique<TBusyGuard>(state)), m_A(&a), m_B(&b) {
  setObjectName(QStringLiteral("CompareWindow"));
  const QString nameA = QFileInfo(a.FileName()).fileName(), nameB = QFileInfo(b.FileName()).fileName();
  setWindowTitle(QCoreApplication::translate("ombrelia", "比较 A: %1  B: %2").arg(nameA, nameB));
  m_List = new QTableWidget(0, 4, this);
  m_List->setObjectName(QStringLiteral("CompareList"));
  m_List->setHorizontalHeaderLabels({QCoreApplication::translate("ombrelia", "编号"), QCoreApplication::translate("ombrelia", "差异"),
                                     QStringLiteral("A: ") + nameA, QStringLiteral("B: ") + nameB});
  m_List->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_List->setSelectionMode(QAbstractItemView::SingleSelection);
  m_List->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_List->verticalHeader()->hide();
  m_List->horizontalHeader()->setStretchLastSection(true);
  auto* pictures = new QHBoxLayout;
  for (int side = 0; side < 2; ++side) {
    m_Pictures[side] = new QLabel(this);
    m_Pictures[side]->setObjectName(side == 0 ? QStringLiteral("ComparePictureA") : QStringLiteral("ComparePictureB"));
    m_Pictures[side]->setMinimumSize(kPictureBox, kPictureBox);
    m_Pictures[side]->setAlignment(Qt::AlignCenter);
    m_Pictures[side]->setFrameShape(QFrame::StyledPanel);
    pictures->addWidget(m_Pictures[side]);
  }
  m_Summary = new QLabel(this);
  m_Summary->setObjectName(QStringLiteral("CompareSummary"));
  m_Bar = new QProgressBar(this);
  m_Button = new QPushButton(QCoreApplication::translate("ombrelia", "取消"), this);
  m_Button->setObjectName(QStringLiteral("CompareButton"));
  auto* foot = new QHBoxLayout;
  foot->addWidget(m_Summary, 1);
  foot->addWidget(m_Bar, 1);
  foot->addWidget(m_Button);
  auto* column = new QVBoxLayout(this);
  column->addWidget(m_List, 1);
  column->addLayout(pictures);
  column->addLayout(foot);
  connect(m_Button, &QPushButton::clicked, this, &TCompareWindow::reject);
  // The image number comes from column 0's UserRole data, set in TakeFound. Row -1 (no current
  // cell) shows nothing.
  connect(m_List, &QTableWidget::currentCellChanged, this, [this](int row) {
    if (QTableWidgetItem* item = row >= 0 ? m_List->item(row, 0) : nullptr) ShowImages(item->data(Qt::UserRole).toInt());
  });
  resize(720, 620);
}

TCompareWindow::~TCompareWindow() {
  // Deleting through the QPointer does nothing when the job has already ended and the pointer is
  // null.
  delete m_Job.data();  // a comparison still running stops (and is waited for) while the libraries are there
}

void TCompareWindow::Start() {
  // A second Start while the job runs, or after either document is gone, does nothing.
  if (m_Job || !m_A || !m_B) return;
  TGameImages* a = &m_A->Library();
  TGameImages* b = &m_B->Library();
  auto* job = new TJob(
      [this, a, b](IProgress& progress) {
        const TDiffSummary summary = DiffLibraries(
            *a, *b,
            [this](const TImageDiff& found) {
              // This callback runs on the job's thread, so found items only go into the locked
              // buffer; the widgets are touched in TakeFound.
              const std::lock_guard hold(m_FoundLock);
              m_Found.push_back(found);
            },
            &progress);
        TTransferResult r;
        r.ok = !summary.cancelled;
        r.cancelled = summary.cancelled;
        r.done = summary.compared;
        return r;
      },
      this);
  m_Job = job;
  job->Start(
      [this](int64_t done, int64_t total) {
        // The bar takes an int, so totals and counts above INT32_MAX are clamped.
        m_Bar->setRange(0, int(std::min<int64_t>(total, INT32_MAX)));
        m_Bar->setValue(int(std::min<int64_t>(done, INT32_MAX)));
        TakeFound();
      },
      [this, job](const TTransferResult& result) {
        // m_Job is cleared here, so from now on reject closes the window and ShowImages reads
        // images.
        job->deleteLater();
        m_Job = nullptr;
        // Takes any differences reported after the last progress call.
        TakeFound();
        m_Bar->hide();
        m_Button->setText(QCoreApplication::translate("ombrelia", "关闭"));
        m_Summary->setText(result.cancelled
                               ? QCoreApplication::translate("ombrelia", "已停止：%1 个编号不同").arg(m_nDiffering)
                               : QCoreApplication::translate("ombrelia", "比较了 %1 个编号，%2 个不同").arg(result.done).arg(m_nDiffering));
        // Selects the first row when none is chosen yet, which shows its images now that the job
        // is done. With no rows it does nothing.
        if (m_List->rowCount() > 0 && m_List->currentRow() < 0) m_List->setCurrentCell(0, 0);
      });
}

void TCompareWindow::TakeFound() {
  // Swapping under the lock keeps the hold short; the table is filled outside it.
  std::vector<TImageDiff> found;
  {
    const std::lock_guard hold(m_FoundLock);
    found.swap(m_Found);
  }
  for (const TImageDiff& diff : found) {
    const int row = m_List->rowCount();
    m_List->insertRow(row);
    QStringList what;
    for (TDifference difference : diff.differences) what << DifferenceText(difference);
    auto* number = new QTableWidgetItem(ThumbnailLabel(diff.index));
    number->setData(Qt::UserRole, diff.index);
    m_List->setItem(row, 0, number);
    // The kinds of difference are joined with the translated separator, for example "大小、坐标".
    m_List->setItem(row, 1, new QTableWidgetItem(what.join(QCoreApplication::translate("ombrelia", "、"))));
    m_List->setItem(row, 2, new QTableWidgetItem(SideText(diff.a)));
    m_List->setItem(row, 3, new QTableWidgetItem(SideText(diff.b)));
    ++m_nDiffering;
  }
}

void TCompareWindow::ShowImages(int32_t index) {
  // Not while the job reads the libraries.
  if (m_Job) return;
  const QPointer<TDocument> sides[2] = {m_A, m_B};
  for (int side = 0; side < 2; ++side) {
    QLabel& label = *m_Pictures[side];
    label.clear();
    // A side whose document has closed, or whose library is released, shows nothing.
    if (!sides[side] || !sides[side]->HasLibrary()) continue;
    const TGameImages& library = sides[side]->Library();
    // An index beyond this library's count shows a placeholder text.
    if (index < 0 || index >= library.ImageCount()) {
      label.setText(QCoreApplication::translate("ombrelia", "（无此图片）"));
      continue;
    }
    try {
      int32_t x = 0, y = 0;
      const auto graphic = library.Get(index, x, y);
      if (!graphic) continue;
      QImage image = GraphicToImage(*graphic, true);
      // Only larger images are scaled down, keeping their proportions: a 480×120 image becomes
      // 240×60. Smaller images stay at their own size.
      if (image.width() > kPictureBox || image.height() > kPictureBox)
        image = image.scaled(kPictureBox, kPictureBox, Qt::KeepAspectRatio, Qt::FastTransformation);
      label.setPixmap(QPixmap::fromImage(image));
    } catch (const std::exception&) {
      // A read error shows a note in that picture instead of ending the dialog.
      label.setText(QCoreApplication::translate("ombrelia", "（无法读取）"));
    }
  }
}

void TCompareWindow::reject() {
  if (m_Job) {
    m_Job->Cancel();  // the window stays until the job has ended
    return;
  }
  // The busy guard is released before the dialog closes, so the documents can be edited again.
  m_Busy.reset();
  QDialog::reject();
}

}  // namespace ombrelia::app

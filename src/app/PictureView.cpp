#include "app/PictureView.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "app/ImageConvert.h"
#include "app/Responsive.h"
#include "core/Dib.h"

namespace ombrelia::app {

TPictureView::TPictureView(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  m_Box = new QScrollArea(this);
  m_Box->setObjectName(QStringLiteral("ScrollBox"));
  m_Box->setWidgetResizable(false);
  m_Box->setFrameShape(QFrame::NoFrame);
  m_Canvas = new QWidget;
  m_Image = new QLabel(m_Canvas);
  m_Image->setObjectName(QStringLiteral("Image"));
  m_Image->setAttribute(Qt::WA_TranslucentBackground);
  m_Box->setWidget(m_Canvas);
  m_Box->viewport()->installEventFilter(this);
  layout->addWidget(m_Box, 1);

  // The bar lies over the bottom of the box rather than beside it, so that
  // showing and hiding it never changes the box's size (which would centre
  // the picture anew).
  m_Progress = new QProgressBar(m_Box);
  m_Progress->setObjectName(QStringLiteral("ProgressBar"));
  m_Progress->setFixedHeight(17);
  m_Progress->setTextVisible(false);
  m_Progress->hide();
  m_Box->installEventFilter(this);

  m_Menu = new QMenu(this);
  m_Transparent = m_Menu->addAction(QStringLiteral("透明显示"));
  m_Transparent->setObjectName(QStringLiteral("PopupMenu_Transparent"));
  m_Transparent->setCheckable(true);
  m_Transparent->setChecked(false);
  connect(m_Transparent, &QAction::toggled, this, [this] { emit transparencyToggled(); });
  m_Image->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(m_Image, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { m_Menu->popup(m_Image->mapToGlobal(pos)); });
  Place();
}

QPoint TPictureView::CentredOrigin(const QSize& box, const QSize& picture) {
  const int left = picture.width() <= box.width() ? (box.width() - picture.width()) / 2 : 0;
  const int top = picture.height() <= box.height() ? (box.height() - picture.height()) / 2 : 0;
  return QPoint(left, top);
}

bool TPictureView::Transparent() const { return m_Transparent->isChecked(); }

QSize TPictureView::BoxSize() const { return m_Box->viewport()->size(); }

QRect TPictureView::PictureGeometry() const { return m_Image->geometry(); }

bool TPictureView::HasPicture() const { return !m_Picture.isNull(); }

void TPictureView::ShowPicture(const TDIB& graphic) {
  m_Picture = GraphicToImage(graphic, Transparent());
  m_Image->setPixmap(QPixmap::fromImage(m_Picture));
  m_Box->horizontalScrollBar()->setValue(0);
  m_Box->verticalScrollBar()->setValue(0);
  Place();
}

void TPictureView::Clear() {
  m_Picture = QImage();
  m_Image->clear();
  Place();
}

void TPictureView::Place() {
  const QSize box = BoxSize();
  const QSize picture = m_Picture.isNull() ? QSize(0, 0) : m_Picture.size();
  m_Image->setGeometry(QRect(CentredOrigin(box, picture), picture));
  m_Canvas->resize(std::max(box.width(), picture.width()), std::max(box.height(), picture.height()));
  // A context menu is offered on the whole box, also where no picture is.
  m_Image->setVisible(!m_Picture.isNull());
}

bool TPictureView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_Box && event->type() == QEvent::Resize) {
    m_Progress->setGeometry(0, m_Box->height() - m_Progress->height(), m_Box->width(), m_Progress->height());
  }
  if (watched == m_Box->viewport()) {
    if (event->type() == QEvent::Resize) {
      emit boxResized();
    } else if (event->type() == QEvent::ContextMenu) {
      m_Menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TPictureView::BeginProgress(int64_t total) {
  m_Progress->setRange(0, int(std::clamp<int64_t>(total, 0, INT32_MAX)));
  m_Progress->setValue(0);
  m_Progress->show();
  m_Progress->raise();
  KeepResponsive(true);
}

void TPictureView::StepProgress(int64_t done) {
  m_Progress->setValue(int(std::clamp<int64_t>(done, 0, m_Progress->maximum())));
  KeepResponsive();
}

void TPictureView::EndProgress() { m_Progress->hide(); }

int64_t TPictureView::ProgressValue() const { return m_Progress->value(); }

}  // namespace ombrelia::app

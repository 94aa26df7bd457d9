#include "app/FolderPane.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QListWidget>
#include <QScrollBar>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "app/AppHome.h"

namespace ombrelia::app {

TFolderPane::TFolderPane(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_Splitter = new QSplitter(Qt::Vertical, this);
  m_Splitter->setObjectName(QStringLiteral("FolderSplitter"));
  layout->addWidget(m_Splitter);

  m_Tree = new QTreeView(m_Splitter);
  m_Tree->setObjectName(QStringLiteral("RzShellTree1"));
  m_Tree->setHeaderHidden(true);
  m_Tree->setUniformRowHeights(true);
  // Folders deep in the tree keep their whole names: the column is as wide
  // as the names in view need and the tree scrolls sideways, rather than the
  // column fitting the pane and deep names shrinking to nothing.
  m_Tree->header()->setStretchLastSection(false);
  m_Tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  m_Tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_Tree->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  m_Tree->setTextElideMode(Qt::ElideNone);
  m_Model = new QFileSystemModel(this);
  m_Model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  m_Model->setReadOnly(true);

  m_List = new QListWidget(m_Splitter);
  m_List->setObjectName(QStringLiteral("ListBoxFileName"));
  m_List->setToolTip(QCoreApplication::translate("ombrelia", "Ctrl + F 查找文件"));
  m_List->setSortingEnabled(false);
  m_List->setUniformItemSizes(true);
  // The model reads and sorts folders in the background, which moves the
  // rows: until the user takes over the tree, the folder selected last is
  // shown again where it now is.
  auto showAgain = [this] {
    if (m_sPendingFolder.isEmpty()) return;
    QTimer::singleShot(0, this, [this] {
      const QModelIndex index = m_sPendingFolder.isEmpty() ? QModelIndex() : m_Model->index(m_sPendingFolder);
      if (index.isValid() && m_Tree->currentIndex() == index) ScrollToFolder(index);
    });
  };
  connect(m_Model, &QFileSystemModel::directoryLoaded, this, showAgain);
  connect(m_Model, &QAbstractItemModel::layoutChanged, this, showAgain);
  connect(m_Model, &QAbstractItemModel::rowsInserted, this, showAgain);
  m_Tree->installEventFilter(this);
  m_Tree->viewport()->installEventFilter(this);
  m_Tree->horizontalScrollBar()->installEventFilter(this);
  m_Tree->verticalScrollBar()->installEventFilter(this);
  m_Splitter->addWidget(m_Tree);
  m_Splitter->addWidget(m_List);

  auto clicked = [this](const QModelIndex&) { emit folderClicked(SelectedFolder()); };
  connect(m_Tree, &QTreeView::clicked, this, clicked);
  connect(m_Tree, &QTreeView::activated, this, clicked);
  connect(m_List, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { emit fileActivated(m_List->row(item)); });
  connect(m_List, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    // Enter on an item opens it like a double click (itemActivated fires for
    // both; a double click is handled above).
    if (!m_List->underMouse()) emit fileActivated(m_List->row(item));
  });
}

void TFolderPane::Fill() {
  if (Filled()) return;
  m_Model->setRootPath(QDir::rootPath());
  m_Tree->setModel(m_Model);
  for (int column = 1; column < m_Model->columnCount(); ++column) m_Tree->hideColumn(column);
  m_Tree->setRootIndex(m_Model->index(QString()));
}

bool TFolderPane::eventFilter(QObject* watched, QEvent* event) {
  // A press, a wheel or a key in the tree: the user takes over.
  const QEvent::Type type = event->type();
  if (type == QEvent::MouseButtonPress || type == QEvent::Wheel || type == QEvent::KeyPress) m_sPendingFolder.clear();
  return QWidget::eventFilter(watched, event);
}

bool TFolderPane::Filled() const { return m_Tree->model() == m_Model; }

bool TFolderPane::SelectFolder(const QString& dir) {
  if (!Filled()) return false;
  const QModelIndex index = m_Model->index(QDir(dir).absolutePath());
  if (!index.isValid()) return false;
  m_Tree->setCurrentIndex(index);
  ScrollToFolder(index);
  m_sPendingFolder = m_Model->filePath(index);
  return true;
}

void TFolderPane::ScrollToFolder(const QModelIndex& index) {
  m_Tree->scrollTo(index, QAbstractItemView::PositionAtCenter);
  // Sideways the tree would centre the whole column; it scrolls only as far
  // as the folder's whole name needs, never past the folder's arrow.
  QScrollBar* sideways = m_Tree->horizontalScrollBar();
  const int start = sideways->value() + m_Tree->visualRect(index).left() - m_Tree->indentation();
  const int end = start + m_Tree->indentation() + m_Tree->sizeHintForIndex(index).width();
  const int wanted = std::min(start, end - m_Tree->viewport()->width());
  sideways->setValue(std::clamp(wanted, sideways->minimum(), sideways->maximum()));
}

QString TFolderPane::SelectedFolder() const {
  if (!Filled()) return QString();
  const QModelIndex index = m_Tree->currentIndex();
  return index.isValid() ? m_Model->filePath(index) : QString();
}

bool TFolderPane::IsLibraryName(const QString& name) {
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return false;
  const QString ext = name.mid(dot).toUpper();
  return ext == QLatin1String(".WIL") || ext == QLatin1String(".WIS") || ext == QLatin1String(".WZL") ||
         ext == QLatin1String(".PAK");
}

void TFolderPane::ListLibraryFiles(const QString& dir) {
  const int listing = ++m_nListing;
  m_List->clear();
  m_sFileToSelect.clear();
  std::error_code ec;
  m_Rest = std::make_shared<std::filesystem::directory_iterator>(ToNativePath(dir), ec);
  if (ec) {
    m_Rest.reset();
    return;
  }
  ListMore(listing);
}

void TFolderPane::ListMore(int listing) {
  // A folder chosen meanwhile has its own listing.
  if (listing != m_nListing || !m_Rest) return;
  // Entries per part: a folder of the usual size is listed at once; one of
  // a hundred thousand files (or on a slow drive) leaves the window its
  // events between parts.
  constexpr int kEntriesPerPart = 2048;
  std::filesystem::directory_iterator& it = *m_Rest;
  std::error_code ec;
  for (int n = 0; n < kEntriesPerPart && it != std::filesystem::directory_iterator(); ++n, it.increment(ec)) {
    if (ec) break;
    std::error_code typeError;
    if (it->is_directory(typeError)) continue;
    const QString name = FromNativePath(it->path().filename().string());
    if (!IsLibraryName(name)) continue;
    m_List->addItem(name);
    if (!m_sFileToSelect.isEmpty() && name.compare(m_sFileToSelect, Qt::CaseInsensitive) == 0) {
      m_List->setCurrentRow(m_List->count() - 1);
      m_sFileToSelect.clear();
    }
  }
  if (ec || it == std::filesystem::directory_iterator()) {
    m_Rest.reset();
    m_sFileToSelect.clear();
    return;
  }
  QTimer::singleShot(0, this, [this, listing] { ListMore(listing); });
}

QStringList TFolderPane::FileNames() const {
  QStringList names;
  for (int i = 0; i < m_List->count(); ++i) names << m_List->item(i)->text();
  return names;
}

int TFolderPane::CurrentFile() const { return m_List->currentItem() ? m_List->currentRow() : -1; }

void TFolderPane::SetCurrentFile(int row) { m_List->setCurrentRow(row); }

bool TFolderPane::SelectFileNamed(const QString& name) {
  for (int i = 0; i < m_List->count(); ++i) {
    if (m_List->item(i)->text().compare(name, Qt::CaseInsensitive) == 0) {
      m_List->setCurrentRow(i);
      return true;
    }
  }
  if (Listing()) m_sFileToSelect = name;
  return false;
}

}  // namespace ombrelia::app

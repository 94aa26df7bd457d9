#include "app/MainWindow.h"

#include <QCoreApplication>
#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSignalBlocker>
#include <QShortcut>
#include <QSplitter>
#include <QTabBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include "app/AnimationPreview.h"
#include "app/AppHome.h"
#include "app/CompareWindow.h"
#include "app/DragExport.h"
#include "app/FileFind.h"
#include "app/FolderPane.h"
#include "app/HistoryMenu.h"
#include "app/ImageClipboard.h"
#include "app/Language.h"
#include "app/LibraryGuard.h"
#include "app/LogFile.h"
#include "app/NoticeBar.h"
#include "app/SideGrid.h"
#include "app/NumberSearch.h"
#include "app/PictureView.h"
#include "app/QtQuestions.h"
#include "app/RecentFiles.h"
#include "app/StatusPanes.h"
#include "app/StatusTexts.h"
#include "app/ThumbnailGrid.h"
#include "app/WindowLayout.h"
#include "core/KeptFiles.h"
#include "formats/LibraryFactory.h"

namespace ombrelia::app {

namespace {

constexpr int kPaneWidths[] = {257, 80, 288, 224};
// The toolbar's spacer and number field after the sixteen buttons.
constexpr int kNumberFieldSpace = 11 + 84;

// The package password prompt of the window, asked through the questions
// interface. Every password typed is masked in the log from then on.
class TPromptPasswordSource : public IPasswordSource {
public:
  explicit TPromptPasswordSource(IQuestions& questions) : m_Questions(questions) {}
  std::optional<std::string> AskPassword(const std::string& fileName, const std::string&, bool retry) override {
    auto answer = m_Questions.Password(FromNativePath(fileName), retry);
    if (!answer) return std::nullopt;
    AddLogSecret(*answer);
    return answer->toStdString();
  }

private:
  IQuestions& m_Questions;
};

}  // namespace

QString MainCaption() {
  return QStringLiteral("[") + QLatin1String(kHomePageAddress) + QStringLiteral(" 2022-06-22]") +
         QCoreApplication::translate("ombrelia", "资源编辑器(Wil, Wis, Wzl, Pak) ");
}

TfrmMain::TfrmMain(EditorState& state, IQuestions* questions, QWidget* parent)
    : QMainWindow(parent), m_State(state), m_Questions(questions) {
  setObjectName(QStringLiteral("frmMain"));
  if (!m_Questions) {
    m_OwnQuestions = std::make_unique<TQtQuestions>(this);
    m_Questions = m_OwnQuestions.get();
  }
  m_OpenUrl = [](const QString& address) { return QDesktopServices::openUrl(QUrl(address)); };
  setWindowTitle(MainCaption());
  BuildLayout();
  m_Guard = std::make_unique<TLibraryGuard>(m_State, *this, m_Questions, *m_Notice);

  // The tabs follow the documents; a click on a tab (never while a command
  // runs: it works on the current document) makes its document current.
  TDocumentManager& documents = m_State.Documents();
  connect(&m_State, &EditorState::changed, this, &TfrmMain::SyncTabs);
  connect(&documents, &TDocumentManager::currentChanged, this, &TfrmMain::ShowCurrentDocument);
  connect(m_Tabs, &QTabBar::currentChanged, this, [this](int index) {
    const auto& open = m_State.Documents().Documents();
    if (m_State.Busy() || index < 0 || index >= int(open.size())) return SyncTabs();
    m_State.Documents().SetCurrent(open[size_t(index)].get());
  });
  connect(m_Tabs, &QTabBar::tabCloseRequested, this, [this](int index) {
    const auto& open = m_State.Documents().Documents();
    if (m_State.Busy() || index < 0 || index >= int(open.size())) return;
    m_State.Documents().Close(*open[size_t(index)]);
  });
  auto* closeTab = new QShortcut(QKeySequence::Close, this);  // Ctrl+W
  connect(closeTab, &QShortcut::activated, this, [this] { m_Actions->Trigger(TToolId::CloseFile); });

  // FormCreate: the program's folder is known (g_sAppDir); the error handler
  // is the application's; the list starts empty; then the deferred start-up.
  SetLogFolder(m_State.g_sAppDir);
  m_Recent = std::make_unique<TRecentFiles>(m_State.g_RecentFiles, *m_RecentMenu, m_State.g_sAppDir,
                                            [this](const QString& path) { OpenLibraryFile(path); });
  // The shape of the last run, over the design sizes.
  m_Layout = std::make_unique<TWindowLayout>(
      *this, QList<QSplitter*>{m_MainSplitter, m_RightSplitter, m_Folders->Splitter()}, m_State.g_sAppDir);
  m_Layout->Restore();
  m_Options = LoadEditorOptions(m_State.g_sAppDir);
  m_State.Documents().SetHistoryLimits(m_Options.history);
  m_TimerStart.setSingleShot(true);
  m_TimerStart.setInterval(1000);
  connect(&m_TimerStart, &QTimer::timeout, this, &TfrmMain::TimerStartTimer);
  m_TimerStart.start();
  setWindowTitle(windowTitle() + QCoreApplication::translate("ombrelia", " 64位"));
}

TfrmMain::~TfrmMain() {
  // A job of the window stops (and is waited for) while the library is there.
  delete m_WindowJob.data();
  // An animation preview may still be reading a frame on its thread: it ends
  // (and waits for the read) while the library is there.
  qDeleteAll(findChildren<TAnimationPreview*>());
  qDeleteAll(findChildren<TCompareWindow*>());  // the same for a comparison
  // FormDestroy: the dialogs first (they may refer to the window), then the library.
  m_Dialogs.reset();
  const QSignalBlocker quiet(m_State.Documents());  // nothing is shown any more
  m_State.Documents().CloseAll();
}

void TfrmMain::BuildLayout() {
  resize(1173, 711);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }

  m_MainSplitter = new QSplitter(Qt::Horizontal, this);
  m_MainSplitter->setObjectName(QStringLiteral("MainSplitter"));
  m_Folders = new TFolderPane(m_MainSplitter);
  m_RightSplitter = new QSplitter(Qt::Vertical, m_MainSplitter);
  m_RightSplitter->setObjectName(QStringLiteral("RzSplitter1"));

  auto* top = new QWidget(m_RightSplitter);
  top->setObjectName(QStringLiteral("RzPanel"));
  auto* topLayout = new QVBoxLayout(top);
  topLayout->setContentsMargins(0, 0, 0, 0);
  topLayout->setSpacing(0);
  topLayout->addWidget(BuildToolbar());
  m_Tabs = new QTabBar(top);
  m_Tabs->setObjectName(QStringLiteral("LibraryTabs"));
  m_Tabs->setDocumentMode(true);
  m_Tabs->setTabsClosable(true);
  m_Tabs->setExpanding(false);
  m_Tabs->setElideMode(Qt::ElideMiddle);
  m_Tabs->setUsesScrollButtons(true);
  // The tabs, and at their right the split view's switch.
  m_TabRow = new QWidget(top);
  m_TabRow->setObjectName(QStringLiteral("TabRow"));
  auto* tabRow = new QHBoxLayout(m_TabRow);
  tabRow->setContentsMargins(0, 0, 4, 0);
  tabRow->setSpacing(0);
  tabRow->addWidget(m_Tabs, 1);
  m_SplitButton = new QToolButton(m_TabRow);
  m_SplitButton->setObjectName(QStringLiteral("SplitViewButton"));
  m_SplitButton->setIcon(QIcon(QStringLiteral(":/icons/split-view.svg")));
  m_SplitButton->setText(QCoreApplication::translate("ombrelia", "并排"));
  m_SplitButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  m_SplitButton->setToolTip(QCoreApplication::translate("ombrelia", "并排显示两个文件的图片（可在两者之间拖动图片）"));
  m_SplitButton->setCheckable(true);
  m_SplitButton->setAutoRaise(true);
  tabRow->addWidget(m_SplitButton);
  m_TabRow->hide();  // until a library is open
  topLayout->addWidget(m_TabRow);
  m_Notice = new TNoticeBar(top);
  topLayout->addWidget(m_Notice);
  m_Picture = new TPictureView(top);
  topLayout->addWidget(m_Picture, 1);

  // The grid, and beside it in the split view another library's.
  m_GridSplitter = new QSplitter(Qt::Horizontal, m_RightSplitter);
  m_GridSplitter->setObjectName(QStringLiteral("GridSplitter"));
  m_GridSplitter->setChildrenCollapsible(false);
  m_Grid = new TThumbnailGrid(m_State, m_GridSplitter);
  m_Grid->setObjectName(QStringLiteral("DrawGrid"));
  m_Side = new TSideGrid(m_State, m_GridSplitter);
  m_Side->hide();
  m_GridSplitter->addWidget(m_Grid);
  m_GridSplitter->addWidget(m_Side);
  connect(m_SplitButton, &QToolButton::toggled, this, [this](bool split) {
    m_Side->setVisible(split);
    if (split) m_GridSplitter->setSizes({m_GridSplitter->width() / 2, m_GridSplitter->width() / 2});
  });
  m_RightSplitter->addWidget(top);
  m_RightSplitter->addWidget(m_GridSplitter);
  m_RightSplitter->setSizes({350, 361 - 19});
  m_MainSplitter->addWidget(m_Folders);
  m_MainSplitter->addWidget(m_RightSplitter);
  // The folder pane gives the toolbar the room it needs at the window's first
  // size: the sixteen buttons at their widths and the ones after them as icons.
  // Where the captions are longer (English), the window starts wider rather
  // than squeezing the folder names.
  constexpr int kLeastFolderWidth = 140;
  int folderWidth = std::min(198, 1173 - m_MainSplitter->handleWidth() - m_Actions->WidthNeeded(true) - kNumberFieldSpace);
  if (folderWidth < kLeastFolderWidth) {
    resize(width() + kLeastFolderWidth - folderWidth, height());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
      move(screen->availableGeometry().center() - rect().center());
    folderWidth = kLeastFolderWidth;
  }
  m_MainSplitter->setSizes({folderWidth, width() - folderWidth});
  m_MainSplitter->setStretchFactor(1, 1);
  m_Folders->Splitter()->setSizes({289, 711 - 19 - 289});
  setCentralWidget(m_MainSplitter);

  QStatusBar* bar = statusBar();
  bar->setSizeGripEnabled(false);
  bar->setFixedHeight(19);
  for (size_t i = 0; i < m_Panes.size(); ++i) {
    m_Panes[i] = new QLabel(bar);
    m_Panes[i]->setObjectName(QStringLiteral("StatusPane%1").arg(i + 1));
    m_Panes[i]->setFrameShape(QFrame::Panel);
    m_Panes[i]->setFrameShadow(QFrame::Sunken);
  }
  new TStatusPanes(*bar, QList<QLabel*>(m_Panes.begin(), m_Panes.end()),
                   QList<int>(std::begin(kPaneWidths), std::end(kPaneWidths)));

  connect(m_Folders, &TFolderPane::folderClicked, this, &TfrmMain::FolderClicked);
  connect(m_Folders, &TFolderPane::fileActivated, this, &TfrmMain::FileListDblClick);
  connect(m_Grid, &TThumbnailGrid::cellSelected, this, [this](int col, int row) {
    if (!m_State.Busy()) ShowImage(col, row);  // a running command may be in the middle of an edit
  });
  // Both show the image again (centred anew, with or without transparency);
  // never while a command runs, which may be in the middle of an edit.
  auto showAgain = [this] {
    if (!m_State.Busy()) ShowImage(m_Grid->CurrentColumn(), m_Grid->CurrentRow());
  };
  connect(m_Picture, &TPictureView::transparencyToggled, this, showAgain);
  // Esc stops the window's job, as its "取消" button does.
  m_CancelKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  m_CancelKey->setEnabled(false);
  connect(m_CancelKey, &QShortcut::activated, this, &TfrmMain::CancelJob);
  connect(m_Picture, &TPictureView::cancelRequested, this, &TfrmMain::CancelJob);
  connect(m_Picture, &TPictureView::boxResized, this, showAgain);

  // The zoom of the picture: its keys also while the grid has the focus, and
  // the zoom in use in the last status pane.
  m_Picture->TakeZoomKeysFrom(m_Grid);
  connect(m_Picture, &TPictureView::zoomChanged, this, [this] { SetStatusText(4, m_Picture->ZoomText()); });
  SetStatusText(4, m_Picture->ZoomText());

  // Drag and drop: files onto the window or the grid, images out of the grid.
  setAcceptDrops(true);
  m_DragExport = std::make_unique<TDragExport>();
  for (TThumbnailGrid* grid : {m_Grid, &m_Side->Grid()}) {
    grid->SetDragData([this, grid](int32_t first, int32_t last) -> QMimeData* {
      TDocument* shown = grid->ShownDocument();
      if (m_State.Busy() || !shown || !shown->HasLibrary()) return nullptr;
      return m_DragExport->Export(shown->Library(), first, last);
    });
    // Another grid's images dropped on this one: pasted into its library.
    connect(grid, &TThumbnailGrid::imagesDropped, this,
            [this, grid](TDocument* source, int32_t first, int32_t last, int32_t before) {
              ImagesDropped(grid->ShownDocument(), source, first, last, before);
            }, Qt::QueuedConnection);
  }
  // Queued: the drop is finished with its source before the import asks anything.
  connect(m_Grid, &TThumbnailGrid::filesDropped, this, &TfrmMain::FilesDropped, Qt::QueuedConnection);
  connect(m_Grid, &TThumbnailGrid::imagesMoved, this, &TfrmMain::ImagesMoved, Qt::QueuedConnection);

  // The grid's menu: copy and paste of images, the selected images as a
  // sprite sheet. The keys work while the grid has the focus.
  m_Clipboard = std::make_unique<TImageClipboard>();
  struct TGridKey {
    const char* objectName;
    QString caption;
    QKeySequence key;
    std::function<void()> run;
  };
  const TGridKey gridKeys[] = {
      {"GridCopy", QCoreApplication::translate("ombrelia", "复制图片"), QKeySequence::Copy, [this] { CopySelectedImages(); }},
      {"GridPaste", QCoreApplication::translate("ombrelia", "粘贴图片（插入）"), QKeySequence::Paste,
       [this] { PasteImages(false); }},
      {"GridPasteOver", QCoreApplication::translate("ombrelia", "粘贴图片（覆盖）"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V),
       [this] { PasteImages(true); }},
  };
  for (const TGridKey& key : gridKeys) {
    auto* action = new QAction(key.caption, m_Grid);
    action->setObjectName(QLatin1String(key.objectName));
    action->setShortcut(key.key);
    action->setShortcutContext(Qt::WidgetShortcut);
    connect(action, &QAction::triggered, this, key.run);
    m_Grid->addAction(action);
  }
  auto* exportSheet = new QAction(QCoreApplication::translate("ombrelia", "导出精灵表…"), m_Grid);
  exportSheet->setObjectName(QStringLiteral("GridExportSheet"));
  connect(exportSheet, &QAction::triggered, this, [this] {
    if (m_State.Busy()) return;  // a job may be changing the library
    const auto [first, last] = m_Grid->SelectedImages();
    auto c = Context();
    CommandExportSheet(c, first, last);
  });
  m_Grid->addAction(exportSheet);
  // "比较": the current library with one of the other tabs, listed when the
  // menu opens.
  auto* compare = new QMenu(QCoreApplication::translate("ombrelia", "比较"), m_Grid);
  compare->menuAction()->setObjectName(QStringLiteral("GridCompare"));
  connect(compare, &QMenu::aboutToShow, this, [this, compare] {
    compare->clear();
    for (const auto& document : m_State.Documents().Documents()) {
      if (document.get() == m_State.Document()) continue;
      TDocument* other = document.get();
      compare->addAction(QFileInfo(other->FileName()).fileName(), this, [this, other] { CompareWith(*other); });
    }
  });
  m_CompareMenu = compare;
  m_Grid->addAction(compare->menuAction());
  auto* reopenTabs = new QAction(QCoreApplication::translate("ombrelia", "启动时重新打开上次的文件"), m_Grid);
  reopenTabs->setObjectName(QStringLiteral("ReopenTabsOption"));
  reopenTabs->setCheckable(true);
  reopenTabs->setChecked(m_Options.reopenTabs);
  connect(reopenTabs, &QAction::toggled, this, [this](bool reopen) {
    m_Options.reopenTabs = reopen;
    if (!SaveReopenTabs(m_State.g_sAppDir, reopen))
      m_Questions->Error(QCoreApplication::translate("ombrelia", "无法保存设置"));
  });
  m_Grid->addAction(reopenTabs);
  m_Grid->addAction(CreateLanguageMenu(m_Grid, m_State.g_sAppDir, *m_Questions));
  m_Grid->setContextMenuPolicy(Qt::ActionsContextMenu);

  auto* find = new TFindKeyFilter([this] { FindFile(); }, this);
  m_Folders->Tree()->installEventFilter(find);
  m_Folders->FileList()->installEventFilter(find);
  m_Grid->installEventFilter(find);
}

QWidget* TfrmMain::BuildToolbar() {
  auto* toolbar = new QToolBar(this);
  toolbar->setObjectName(QStringLiteral("RzToolbar1"));
  toolbar->setFixedHeight(50);
  toolbar->setMovable(false);
  toolbar->setFloatable(false);
  toolbar->setContentsMargins(0, 0, 0, 0);
  toolbar->layout()->setSpacing(0);
  toolbar->layout()->setContentsMargins(0, 0, 0, 0);
  m_RecentMenu = new QMenu(this);
  m_RecentMenu->setObjectName(QStringLiteral("PopupMenuDown"));
  m_RecentMenu->setToolTipsVisible(true);
  m_Actions = std::make_unique<TActions>(*toolbar, m_State, m_RecentMenu, [this](const TToolDef& def) { RunTool(def); });

  auto* spacer = new QWidget(toolbar);
  spacer->setObjectName(QStringLiteral("RzSpacer1"));
  spacer->setFixedWidth(11);
  toolbar->addWidget(spacer);
  m_NumberField = new QLineEdit(toolbar);
  m_NumberField->setObjectName(QStringLiteral("RzButtonEdit1"));
  m_NumberField->setFixedSize(84, 20);
  QAction* search = m_NumberField->addAction(QIcon(QStringLiteral(":/icons/search.svg")), QLineEdit::TrailingPosition);
  search->setObjectName(QStringLiteral("RzButtonEdit1Button"));
  connect(search, &QAction::triggered, this, &TfrmMain::SearchImageNumber);
  connect(m_NumberField, &QLineEdit::returnPressed, this, &TfrmMain::SearchImageNumber);
  toolbar->addWidget(m_NumberField);

  // The buttons after the sixteen and their keys; every button stays in view
  // however narrow the window (Actions: FitToWidth).
  m_Actions->AddExtraButtons(*toolbar);
  BuildHistoryButtons();
  m_Actions->WatchWidth(*toolbar, kNumberFieldSpace);
  toolbar->setMinimumWidth(m_Actions->LeastWidth() + kNumberFieldSpace);
  auto* preview = new QShortcut(QKeySequence(Qt::Key_F5), this);
  connect(preview, &QShortcut::activated, this, [this] { m_Actions->Trigger(TToolId::Preview); });
  m_Actions->Button(TToolId::Preview)->setToolTip(QCoreApplication::translate("ombrelia", "动画预览 (F5)"));
  return toolbar;
}

void TfrmMain::BuildHistoryButtons() {
  const struct {
    bool back;
    QList<QKeySequence> keys;
  } walks[] = {
      {true, {QKeySequence(Qt::CTRL | Qt::Key_Z)}},
      {false, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}},
  };
  for (const auto& walk : walks) {
    for (const QKeySequence& key : walk.keys) {
      auto* shortcut = new QShortcut(key, this);
      connect(shortcut, &QShortcut::activated, this, [this, back = walk.back] { WalkHistory(back, 1); });
    }
  }
  QToolButton* undo = m_Actions->Button(TToolId::Undo);
  undo->setToolTip(QCoreApplication::translate("ombrelia", "撤销 (Ctrl+Z)，重做 (Ctrl+Shift+Z 或 Ctrl+Y)；箭头列出各步"));
  AttachHistoryMenu(*undo, m_State, [this](bool back, int count) { WalkHistory(back, count); });
}

void TfrmMain::ShowHistoryMenu() {
  QTimer::singleShot(0, this, [this] { m_Actions->Button(TToolId::Undo)->showMenu(); });
}

void TfrmMain::WalkHistory(bool back, int count) {
  if (m_State.Busy() || !m_State.IsOpen() || !m_Dialogs) return;
  // A key with no step its way does nothing (the button opens its menu then).
  const TEditHistory& history = m_State.Document()->History();
  if (!(back ? history.CanUndo() : history.CanRedo())) return;
  if (!(back ? ToolEnabled(ToolDef(TToolId::Undo), m_State) : RedoEnabled(m_State)) || !m_Guard->BeforeEdit()) return;
  auto c = Context();
  CommandWalkHistory(c, back, count);
  FinishCommand();
}

TCommandContext TfrmMain::Context() { return TCommandContext{m_State, *m_Questions, *this, *m_Dialogs}; }

void TfrmMain::RunTool(const TToolDef& def) {
  if (!m_Dialogs) return;  // the dialogs are made right after the window
  if (def.changesLibrary && !m_Guard->BeforeEdit()) return;
  auto c = Context();
  def.run(c);
  // A command that runs as a job of the window ends with the job.
  if (!m_WindowJob) FinishCommand();
}

void TfrmMain::FinishCommand() {
  m_Guard->AfterCommand();
  UpdateLogSecrets();  // the password list may have changed
  EndCommand();
}

void TfrmMain::RunJob(TJob::TWork work, TJob::TOnFinished onFinished) {
  if (m_WindowJob) return;  // the busy flag keeps a second command out
  auto* job = new TJob(std::move(work), this);
  m_WindowJob = job;
  m_Folders->FileList()->setEnabled(false);
  m_Picture->BeginProgress(0, true);
  m_CancelKey->setEnabled(true);
  job->Start([this](int64_t done, int64_t total) { m_Picture->ShowProgress(done, total); },
             [this, job, finished = std::move(onFinished)](const TTransferResult& result) {
               job->deleteLater();
               m_WindowJob = nullptr;
               m_CancelKey->setEnabled(false);
               m_Picture->EndProgress();
               if (finished) finished(result);
               FinishCommand();
               if (m_boCloseAfterJob) close();
             });
}

void TfrmMain::CancelJob() {
  if (!m_WindowJob || m_WindowJob->CancelRequested()) return;
  // Asked once; the work ends after the image it is at.
  m_WindowJob->Cancel();
  m_Picture->CancelButton()->setEnabled(false);
}

// However a command ended (done, refused, cancelled, failed), the window is
// as it was before: no progress bar left over the picture, the file list and
// the buttons usable, the cells painted while the command ran drawn again.
void TfrmMain::EndCommand() {
  m_Picture->EndProgress();
  m_Folders->FileList()->setEnabled(true);
  m_Grid->viewport()->update();
}

void TfrmMain::OpenHomePage() {
  const QString address = QLatin1String(kHomePageAddress);
  // Without a browser to start the click would do nothing at all.
  if (m_OpenUrl && !m_OpenUrl(address))
    m_Questions->Error(QCoreApplication::translate("ombrelia", "无法启动网页浏览器，请手动打开网址：\n%1").arg(address));
}

void TfrmMain::ChooseAndOpenLibrary() {
  if (m_State.Busy()) return;
  TFileDialogOptions options;
  options.filter = QCoreApplication::translate("ombrelia", "游戏资源(*.Wil,*.Wis,*.Wzl,*.Pak,*.Data) (*.Wil *.Wis *.Wzl *.Pak *.Data *.wil *.wis *.wzl *.pak *.data "
      "*.WIL *.WIS *.WZL *.PAK *.DATA)");
  options.directory = m_State.g_sCurrentDir;
  const auto answer = m_Questions->OpenFile(options);
  if (answer && !answer->path.isEmpty()) OpenLibraryFile(answer->path);
}

void TfrmMain::UpdateActions() { m_Actions->UpdateActions(); }

void TfrmMain::SetStatusText(int pane, const QString& text) {
  if (pane < 0 || pane >= int(m_Panes.size())) return;
  m_Panes[size_t(pane)]->setText(text);
  m_Panes[size_t(pane)]->setToolTip(text);  // the whole text where the pane cuts it
}

QString TfrmMain::StatusText(int pane) const {
  return pane >= 0 && pane < int(m_Panes.size()) ? m_Panes[size_t(pane)]->text() : QString();
}

void TfrmMain::UpdateLogSecrets() {
  QStringList secrets;
  for (const TPakPassword& entry : m_State.g_PakPasswordList.Entries()) {
    secrets << QString::fromStdString(entry.sPassWord);
  }
  SetLogSecrets(secrets);
}

std::unique_ptr<TGameImages> TfrmMain::ReadLibrary(const QString& fileName, TLibraryDamage& damage) {
  const QScopedValueRollback opening(m_boOpening, true);
  m_Picture->BeginProgress(0);
  TPromptPasswordSource prompt(*m_Questions);
  TOpenOptions options;
  options.settings = m_State.Settings;
  options.passwords = &m_State.g_PakPasswordList;
  options.prompt = &prompt;
  options.onBeginRead = [this](TGameImages& library) { LibraryBeginRead(library); };
  options.onRead = [this](TGameImages& library) { LibraryRead(library); };
  options.onEndRead = [this](TGameImages& library) { LibraryEndRead(library); };

  std::unique_ptr<TGameImages> library;
  QString failure;
  try {
    library = OpenLibrary(ToNativePath(fileName), options);
    if (library) damage = library->Diagnose();
    if (library && !library->Initialized()) failure = QCoreApplication::translate("ombrelia", "文件已损坏或不是可读的资源文件");
    else if (damage.kind == TLibraryDamage::dkUnreadable)
      failure = QCoreApplication::translate("ombrelia", "文件已损坏或不是此类资源文件（%1）").arg(QString::fromStdString(damage.cause));
  } catch (const ECancelled&) {
    library.reset();  // stopped by the user: nothing to say
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
    if (failure.isEmpty()) failure = QCoreApplication::translate("ombrelia", "未知错误");
  }
  // However the opening ended, the bar goes and the list and the open button
  // come back (a format without read events, a read stopped by an error).
  m_Picture->EndProgress();
  m_Folders->FileList()->setEnabled(true);
  if (!failure.isEmpty()) {
    library.reset();
    ReportOpenFailure(fileName, failure);
  }
  return library;
}

void TfrmMain::OpenLibraryFile(const QString& fileName) {
  if (m_State.Busy()) return;
  const QFileInfo info(fileName);
  if (!info.exists() || info.isDir()) return;
  m_Recent->AddRecentFile(fileName);
  if (TDocument* open = m_State.Documents().Find(fileName)) {
    m_State.Documents().SetCurrent(open);
    return;
  }
  TLibraryDamage damage;
  std::unique_ptr<TGameImages> library;
  {
    TBusyGuard busy(m_State);
    try {
      RemoveKeptFiles(ToNativePath(fileName));  // left by an editor that was killed
    } catch (const std::exception& e) {
      WriteLogMsg(QString::fromUtf8(e.what()));
    }
    library = ReadLibrary(fileName, damage);
  }
  if (!library) return;  // reported, or the password prompt was cancelled
  // A note of the library before (changed on disk, an edit without undo)
  // gives way to the zoom again.
  SetStatusText(4, m_Picture->ZoomText());
  m_State.Documents().Open(std::move(library), fileName, damage);  // shown as the current document
  m_Guard->Opened();
}

void TfrmMain::ReopenLibrary() {
  TDocument* document = m_State.Document();
  if (!document) return;
  const QString fileName = document->FileName();
  TLibraryDamage damage;
  std::unique_ptr<TGameImages> library;
  {
    TBusyGuard busy(m_State);
    document->ReleaseLibrary();  // its files are free while they are read again
    library = ReadLibrary(fileName, damage);
  }
  if (!library) {
    m_State.Documents().Close(*document);
    return;
  }
  SetStatusText(4, m_Picture->ZoomText());
  document->ReplaceLibrary(std::move(library), damage);
  ShowCurrentDocument();
  m_Guard->Opened();
}

void TfrmMain::SyncTabs() {
  const auto& open = m_State.Documents().Documents();
  const QSignalBlocker quiet(m_Tabs);
  while (m_Tabs->count() > int(open.size())) m_Tabs->removeTab(m_Tabs->count() - 1);
  while (m_Tabs->count() < int(open.size())) m_Tabs->addTab(QString());
  for (size_t i = 0; i < open.size(); ++i) {
    const TDocument& document = *open[i];
    const QString name = QFileInfo(document.FileName()).fileName();
    // A command working on the library: an hourglass before its name.
    m_Tabs->setTabText(int(i), document.Busy() ? QStringLiteral("⌛ ") + name : name);
    m_Tabs->setTabToolTip(int(i), QDir::toNativeSeparators(QFileInfo(document.FileName()).absoluteFilePath()));
  }
  m_Tabs->setCurrentIndex(m_State.Documents().IndexOf(m_State.Document()));
  m_TabRow->setVisible(!open.empty());
  if (m_CompareMenu) m_CompareMenu->menuAction()->setEnabled(open.size() >= 2 && !m_State.Busy());
  // While a command runs it works on the current document: no other is chosen.
  m_Tabs->setEnabled(!m_State.Busy());
}

void TfrmMain::ShowCurrentDocument() {
  SyncTabs();
  TDocument* document = m_State.Document();
  if (!document || !document->HasLibrary()) {
    for (int pane = 0; pane < 4; ++pane) SetStatusText(pane, QString());
    m_Grid->SetRowCount(1);
    m_Grid->Refresh();
    m_Picture->Clear();
    if (!document) m_Guard->Shown();
    return;
  }
  const TGameImages& library = document->Library();
  SetStatusText(0, QDir::toNativeSeparators(document->FileName()));  // backslashes on Windows
  SetStatusText(1, PositionText(0, library.ImageCount()));
  SetStatusText(2, QString());
  SetStatusText(3, LibraryFormatText(library));
  m_Grid->SetRowCount(TThumbnailGrid::RowsFor(library.ImageCount()));
  m_Grid->Refresh();
  m_Picture->Clear();
  m_Guard->Shown();
  // The document's current cell, scrolled into view, and its image shown:
  // the highlighted cell and the picture view agree from the start.
  const TGridSelection selection = document->Selection();
  if (library.ImageCount() > 0) {
    const QSignalBlocker quiet(m_Grid);
    m_Grid->SelectCell(selection.col, selection.row);
    document->Selection().range = selection.range;  // a range the user had chosen stays
    document->Selection().anchor = selection.anchor;
    ShowImage(selection.col, selection.row);
  }
}

void TfrmMain::ReportOpenFailure(const QString& fileName, const QString& cause) {
  WriteLogMsg(QCoreApplication::translate("ombrelia", "打开文件失败 %1: %2").arg(fileName, cause), true);
  m_Questions->Error(QCoreApplication::translate("ombrelia", "打开文件失败：%1\n%2").arg(fileName, cause));
}

// The window's progress bar follows the read events of opening only: an
// edit that sends them (a password change goes through every image) has the
// progress bar of its own dialog.
void TfrmMain::LibraryBeginRead(TGameImages& library) {
  if (!m_boOpening) return;
  m_Folders->FileList()->setEnabled(false);
  m_Picture->BeginProgress(library.ImageCount());
}

void TfrmMain::LibraryRead(TGameImages&) {
  if (!m_boOpening) return;
  m_Picture->StepProgress(m_Picture->ProgressValue() + 1);
}

void TfrmMain::LibraryEndRead(TGameImages&) {
  if (!m_boOpening) return;
  m_Picture->EndProgress();
  m_Folders->FileList()->setEnabled(true);
}

void TfrmMain::ShowImage(int32_t col, int32_t row) {
  TDocument* document = m_State.Document();
  if (!document) return;
  TGameImages& library = document->Library();
  if (m_Grid->CurrentColumn() != col || m_Grid->CurrentRow() != row) {
    // The grid's highlight follows what is shown (a reopened library, an
    // edit), without a second showing through its signal.
    const QSignalBlocker quiet(m_Grid);
    m_Grid->SelectCell(col, row);
  }
  const int32_t n = document->Selection().Index();
  TShownImage& shown = document->Shown();
  shown.x = 0;
  shown.y = 0;
  if (n < 0 || n >= library.ImageCount()) return;
  try {
    auto g = library.Get(n, shown.x, shown.y);
    if (!g) return;
    shown.width = g->Width();
    shown.height = g->Height();
    m_Picture->ShowPicture(*g);
    SetStatusText(1, PositionText(n + 1, library.ImageCount()));
    SetStatusText(2, ImageDetailsText(n, shown.width, shown.height, shown.x, shown.y));
    if (const auto text = ImageFormatText(library, n)) SetStatusText(3, *text);
  } catch (const std::exception&) {
    // An image that cannot be shown leaves the view as it was.
  }
}

// An edit may have replaced, moved or removed the image the view shows: the
// window shows the image now at the selected position with its new size and
// offset, the grid's current cell on it. A selection the edit removed moves
// to the image that took its place (or the last one); with no image left
// the view is empty. A selection past the last image keeps the view, as
// selecting there does, with shown as the image number of the details.
void TfrmMain::RefreshView(int32_t shown) {
  const TDocument* document = m_State.Document();
  const int32_t count = document ? document->Library().ImageCount() : 0;
  m_Grid->SetRowCount(TThumbnailGrid::RowsFor(count));
  m_Grid->Refresh();
  if (!document) return;
  const int32_t n = document->Selection().Index();
  if (n >= 0 && n < count) {
    ShowSelectedImage(n);
    return;
  }
  if (n < 0 || count == 0) {
    m_Picture->Clear();
    SetStatusText(1, PositionText(0, count));
    SetStatusText(2, QString());
    return;
  }
  SetStatusText(1, PositionText(n + 1, count));
  const TShownImage& last = document->Shown();
  SetStatusText(2, ImageDetailsText(shown, last.width, last.height, last.x, last.y));
}

void TfrmMain::ShowSelectedImage(int32_t index) {
  ShowImage(index % TThumbnailGrid::kColumns, index / TThumbnailGrid::kColumns);
}

void TfrmMain::CloseLibrary() {
  if (m_State.Busy() || !m_State.Document()) return;
  // Its last edit's kept files go with the library; the next tab shows.
  m_State.Documents().Close(*m_State.Document());
}

void TfrmMain::TimerStartTimer() {
  m_TimerStart.stop();
  if (m_boStarted) return;
  m_boStarted = true;
  m_Recent->LoadRecentFiles();
  try {
    m_State.g_PakPasswordList.LoadPakPasswords("");
  } catch (const std::exception& e) {
    WriteLogMsg(QString::fromUtf8(e.what()), true);
  }
  UpdateLogSecrets();
  m_Folders->Fill();
  if (m_sStartFile.isEmpty()) {
    SelectRecentFolder();
    ReopenLastTabs();
  } else {
    OpenStartFile();
  }
}

void TfrmMain::SelectRecentFolder() {
  const QFileInfo recent(m_State.g_RecentFiles.isEmpty() ? QString() : m_State.g_RecentFiles.first());
  const QString dir = recent.absolutePath();
  if (m_State.g_RecentFiles.isEmpty() || !QFileInfo(dir).isDir()) {
    // No library opened before (or its folder is gone): the tree opens at
    // the user's home folder rather than at the root, folded.
    if (m_Folders->SelectFolder(QDir::homePath())) {
      m_Folders->Tree()->expand(m_Folders->Tree()->currentIndex());
      FolderClicked(m_Folders->SelectedFolder());
    }
    return;
  }
  m_Folders->SelectFolder(dir);
  FolderClicked(m_Folders->SelectedFolder());
  m_Folders->SelectFileNamed(recent.fileName());
}

void TfrmMain::ReopenLastTabs() {
  if (!m_Options.reopenTabs) return;
  TDocument* current = nullptr;
  for (int i = 0; i < m_Options.openTabs.size(); ++i) {
    const QString& file = m_Options.openTabs[i];
    if (!QFileInfo(file).isFile()) continue;  // gone since: left out without a word
    OpenLibraryFile(file);
    if (i == m_Options.currentTab) current = m_State.Documents().Find(file);
  }
  if (current) m_State.Documents().SetCurrent(current);
}

void TfrmMain::OpenStartFile() {
  const QFileInfo file(m_sStartFile);
  m_sStartFile.clear();
  if (!file.isFile()) {
    ReportOpenFailure(file.filePath(), QCoreApplication::translate("ombrelia", "文件不存在"));
    return;
  }
  // The file's folder and the file itself selected as a double click would
  // have left them.
  if (m_Folders->SelectFolder(file.absolutePath())) {
    FolderClicked(m_Folders->SelectedFolder());
    m_Folders->SelectFileNamed(file.fileName());
  }
  OpenLibraryFile(file.filePath());
}

void TfrmMain::FolderClicked(const QString& dir) {
  m_State.g_sCurrentDir = dir;
  if (!dir.isEmpty()) m_Folders->ListLibraryFiles(dir);
}

void TfrmMain::FileListDblClick(int row) {
  const QStringList names = m_Folders->FileNames();
  if (m_State.g_sCurrentDir.isEmpty() || row < 0 || row >= names.size()) return;
  QString path = m_State.g_sCurrentDir;
  if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  path += names[row];
  if (QFileInfo(path).isFile()) OpenLibraryFile(path);
}

void TfrmMain::SearchImageNumber() {
  if (!m_State.IsOpen()) return;
  try {
    const TNumberSearch found = ReadImageNumber(m_NumberField->text(), m_State.Library()->ImageCount());
    if (found.clamped) m_NumberField->setText(QString::number(found.index));
    if (found.index < 0 || found.index >= m_State.Library()->ImageCount()) return;
    m_Grid->SelectCell(found.index % TThumbnailGrid::kColumns, found.index / TThumbnailGrid::kColumns);
  } catch (const std::exception&) {
  }
}

void TfrmMain::FindFile() {
  const auto entered = m_Questions->InputText(QCoreApplication::translate("ombrelia", "文件查找"), QCoreApplication::translate("ombrelia", "输入文件名称:"), QString());
  if (!entered || entered->isEmpty()) return;
  const int row = FindFileItem(m_Folders->FileNames(), *entered);
  if (row < 0) return;
  m_Folders->SetCurrentFile(row);
  FileListDblClick(row);
}

TAnimationPreview* TfrmMain::ShowAnimationPreview() {
  if (!m_State.IsOpen() || m_State.Busy()) return nullptr;
  const auto [first, count] =
      TAnimationPreview::DefaultRange(m_Grid->Selection(), m_State.Document()->Selection().Index(),
                                      m_State.Library()->ImageCount());
  if (count <= 0) {
    m_Questions->Message(QCoreApplication::translate("ombrelia", "没有可预览的图片"));
    return nullptr;
  }
  auto* preview = new TAnimationPreview(m_State, first, count, this);
  preview->setAttribute(Qt::WA_DeleteOnClose);
  preview->SetTransparent(m_Picture->Transparent());
  preview->SetQuestions(m_Questions);
  preview->show();
  preview->Play();
  return preview;
}

TCompareWindow* TfrmMain::CompareWith(TDocument& other) {
  TDocument* current = m_State.Document();
  if (m_State.Busy() || !current || current == &other || !current->HasLibrary() || !other.HasLibrary()) return nullptr;
  auto* window = new TCompareWindow(m_State, *current, other, this);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowModality(Qt::WindowModal);
  window->show();
  window->Start();
  return window;
}

void TfrmMain::CopySelectedImages() {
  if (m_State.Busy() || !m_State.IsOpen()) return;
  const auto [first, last] = m_Grid->SelectedImages();
  if (first < 0) return;
  m_Clipboard->Copy(*m_State.Document(), first, last);
  SetStatusText(4, QCoreApplication::translate("ombrelia", "已复制 %1 张图片").arg(last - first + 1));
}

void TfrmMain::PasteImages(bool replace) {
  if (m_State.Busy() || !m_State.IsOpen() || !m_Dialogs) return;
  // Where 批量导入 may run, a paste may.
  if (!ToolEnabled(ToolDef(TToolId::AddMany), m_State)) return;
  const auto clip = m_Clipboard->Clip();
  if (!clip) {
    const QStringList files = TImageClipboard::Files();
    if (!files.isEmpty()) FilesDropped(files, m_State.Document()->Selection().Index());
    return;
  }
  if (!m_Guard->BeforeEdit()) return;
  auto c = Context();
  CommandPasteImages(c, *clip, replace);
  if (!m_WindowJob) FinishCommand();
}

void TfrmMain::ImagesMoved(int32_t first, int32_t last, int32_t before) {
  if (m_State.Busy() || !m_State.IsOpen() || !m_Dialogs) return;
  // Where a delete may run (the library is rewritten), a move may.
  if (!ToolEnabled(ToolDef(TToolId::Del), m_State) || !m_Guard->BeforeEdit()) return;
  auto c = Context();
  CommandMoveImages(c, first, last, before);
  if (!m_WindowJob) FinishCommand();
}

void TfrmMain::ImagesDropped(TDocument* target, TDocument* source, int32_t first, int32_t last, int32_t before) {
  if (m_State.Busy() || !m_Dialogs || !target || !source || !source->HasLibrary()) return;
  // Pasted where the drop went: the target library becomes the current one
  // (in the split view the two grids swap), its cell before the drop selected.
  QPointer<TDocument> from = source;
  m_State.Documents().SetCurrent(target);
  if (!from || !m_State.IsOpen()) return;
  m_Grid->SelectCell(before % TThumbnailGrid::kColumns, before / TThumbnailGrid::kColumns);
  if (!ToolEnabled(ToolDef(TToolId::AddMany), m_State) || !m_Guard->BeforeEdit()) return;
  auto c = Context();
  CommandPasteImages(c, TImageClip{from, first, last}, false);
  if (!m_WindowJob) FinishCommand();
}

void TfrmMain::FilesDropped(const QStringList& paths, int32_t index) {
  if (m_State.Busy() || paths.isEmpty()) return;
  if (paths.size() == 1 && TFolderPane::IsLibraryName(QFileInfo(paths[0]).fileName()) && QFileInfo(paths[0]).isFile()) {
    OpenLibraryFile(paths[0]);
    return;
  }
  if (index < 0 || !m_Dialogs) return;
  if (m_State.Document() && m_State.Document()->EditsHeld()) return;
  if (!m_Guard->BeforeEdit()) return;
  auto c = Context();
  CommandDropImport(c, paths, index);
  if (!m_WindowJob) FinishCommand();
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
  const QMimeData* data = event->mimeData();
  if (data && data->hasUrls() && data->urls().size() == 1 && data->urls()[0].isLocalFile() &&
      TFolderPane::IsLibraryName(QFileInfo(data->urls()[0].toLocalFile()).fileName())) {
    event->acceptProposedAction();
  }
}

void TfrmMain::dropEvent(QDropEvent* event) {
  const QMimeData* data = event->mimeData();
  if (!data || !data->hasUrls() || data->urls().size() != 1) return;
  event->acceptProposedAction();
  const QString path = data->urls()[0].toLocalFile();
  QTimer::singleShot(0, this, [this, path] { FilesDropped({path}, -1); });
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  // FormCloseQuery: never while a command runs. A job of the window may be
  // stopped first: the window closes once it has ended.
  if (m_State.Busy()) {
    event->ignore();
    if (!m_WindowJob || m_boCloseAfterJob) return;
    if (!m_Questions->Confirm(QCoreApplication::translate("ombrelia", "操作尚未完成。停止它并退出吗？"))) return;
    m_boCloseAfterJob = true;
    if (m_WindowJob)
      CancelJob();
    else
      QTimer::singleShot(0, this, &QWidget::close);  // it ended while the question was open
    return;
  }
  m_Layout->Save();
  QStringList tabs;
  for (const auto& document : m_State.Documents().Documents()) tabs << document->FileName();
  SaveOpenTabs(m_State.g_sAppDir, tabs, std::max(m_State.Documents().IndexOf(m_State.Document()), 0));
  QMainWindow::closeEvent(event);
}

}  // namespace ombrelia::app

// The editor's main window, TfrmMain: layout and wiring of its parts (folder
// pane, toolbar, picture view, thumbnail grid, status bar), the routines other
// parts call through IEditorView (opening, showing an image, refreshing,
// closing) and the deferred start-up. Format details come from StatusTexts,
// the toolbar from Actions, the recent files from RecentFiles.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>

#include "app/Actions.h"
#include "app/EditorOptions.h"
#include "app/EditorState.h"
#include "app/Questions.h"
#include "app/commands/Commands.h"

class QLabel;
class QLineEdit;
class QMenu;
class QShortcut;
class QSplitter;
class QTabBar;
class QToolButton;

namespace ombrelia::app {

class TAnimationPreview;
class TCompareWindow;
class TDragExport;
class TImageClipboard;
class TSideGrid;
class TFolderPane;
class TLibraryGuard;
class TNoticeBar;
class TPictureView;
class TRecentFiles;
class TThumbnailGrid;
class TWindowLayout;

// The caption before FormCreate appends " 64位".
QString MainCaption();
inline constexpr const char* kHomePageAddress = "http://www.torvelink.games";

class TfrmMain : public QMainWindow, public IEditorView {
  Q_OBJECT
public:
  // questions: the questions interface of the window's commands; Qt's dialogs
  // over this window when none is given.
  explicit TfrmMain(EditorState& state, IQuestions* questions = nullptr, QWidget* parent = nullptr);
  ~TfrmMain() override;

  // The command dialogs, made once after the window (the program's order).
  void SetDialogSet(TDialogSetPtr dialogs) { m_Dialogs = std::move(dialogs); }
  void SetQuestions(IQuestions& questions) { m_Questions = &questions; }
  // What the home-page button does with the address: false when no browser
  // could be started (tests replace it).
  void SetUrlOpener(std::function<bool(const QString&)> open) { m_OpenUrl = std::move(open); }

  // IEditorView.
  void RefreshView(int32_t shown) override;
  // Makes image index the grid's current cell and shows it (ShowImage).
  void ShowSelectedImage(int32_t index);
  void ShowImage(int32_t col, int32_t row) override;
  void OpenLibraryFile(const QString& fileName) override;
  void ReopenLibrary() override;
  void ShowHistoryMenu() override;
  void SetStatusText(int pane, const QString& text) override;
  QString StatusText(int pane) const override;
  // Every toolbar button's enabled state from the state (the toolbar does
  // it by itself whenever the state changes).
  void UpdateActions();
  QWidget* DialogParent() override { return this; }
  void RunJob(TJob::TWork work, TJob::TOnFinished onFinished) override;
  // Whether a job of the window runs (RunJob), and asking it to stop (its
  // "取消" button and Esc do).
  bool JobRunning() const { return m_WindowJob != nullptr; }
  void CancelJob();

  void CloseLibrary() override;
  void ChooseAndOpenLibrary() override;
  void OpenHomePage() override;
  void PreviewAnimation() override { ShowAnimationPreview(); }
  void CloseWindow() override { close(); }
  // The deferred start-up (TimerStartTimer); runs once.
  void TimerStartTimer();
  bool StartedUp() const { return m_boStarted; }
  // A library to open at the end of the deferred start-up instead of only
  // selecting the last one (the editor's command line).
  void SetStartFile(const QString& fileName) { m_sStartFile = fileName; }
  // The number search (RzButtonEdit1ButtonClick) and Ctrl+F (file find).
  void SearchImageNumber();
  void FindFile();
  // The animation preview of the grid's selected range, else of the 8 images
  // from the current one (the toolbar's "动画预览" and F5). Returns the
  // window shown (modal, deleted when closed), or null when there is nothing
  // to play.
  TAnimationPreview* ShowAnimationPreview();
  // Ctrl+C on the grid: its selected images onto the clipboard. Ctrl+V and
  // Ctrl+Shift+V: images copied in the editor pasted before the selected
  // image (or over the images from it on); picture files another program
  // copied imported before it, as a drop does.
  void CopySelectedImages();
  // "比较": the current library with other's, in a window of its own (modal,
  // deleted when closed); null when a command runs.
  TCompareWindow* CompareWith(TDocument& other);
  void PasteImages(bool replace);
  // Folder tree click and file list double click.
  void FolderClicked(const QString& dir);
  void FileListDblClick(int row);

  // The read events of the open library.
  void LibraryBeginRead(TGameImages& library);
  void LibraryRead(TGameImages& library);
  void LibraryEndRead(TGameImages& library);

  // Parts, for tests, benchmarks and the screenshot script.
  TActions& Actions() { return *m_Actions; }
  TThumbnailGrid& Grid() { return *m_Grid; }
  // The split view: its switch and the second grid.
  QToolButton& SplitButton() { return *m_SplitButton; }
  TSideGrid& Side() { return *m_Side; }
  TPictureView& Picture() { return *m_Picture; }
  TFolderPane& Folders() { return *m_Folders; }
  TRecentFiles& RecentFiles() { return *m_Recent; }
  TWindowLayout& Layout() { return *m_Layout; }
  QSplitter& MainSplitter() { return *m_MainSplitter; }
  // One tab per open library, the current document's selected.
  QTabBar& Tabs() { return *m_Tabs; }
  QLineEdit& NumberField() { return *m_NumberField; }
  QSplitter& RightSplitter() { return *m_RightSplitter; }
  QLabel& StatusPane(int pane) { return *m_Panes[size_t(pane)]; }
  QTimer& StartTimer() { return m_TimerStart; }
  TNoticeBar& Notice() { return *m_Notice; }
  TLibraryGuard& Guard() { return *m_Guard; }

protected:
  void closeEvent(QCloseEvent* event) override;
  // A library file dropped on the window opens it.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  void BuildLayout();
  QWidget* BuildToolbar();
  // The keys of "撤销" and "重做" and the undo button's history menu.
  void BuildHistoryButtons();
  // Takes back (back) or does again count steps of the current library's history.
  void WalkHistory(bool back, int count);
  // The dispatcher of the toolbar's commands: the check before an edit, the
  // command, then (at once, or when its job has ended) FinishCommand.
  void RunTool(const TToolDef& def);
  // After a command, or after its job: the changed-on-disk check, the
  // password list's secrets for the log, and EndCommand.
  void FinishCommand();
  void EndCommand();
  // Reads a library file (the password asked for a package), with the
  // window's progress bar; null when it cannot be read (said to the user)
  // or the password prompt was cancelled.
  std::unique_ptr<TGameImages> ReadLibrary(const QString& fileName, TLibraryDamage& damage);
  // The tabs as the documents are: a title per document (its file name, a
  // mark while a command works on it), the current one selected; no tabs
  // while nothing is open.
  void SyncTabs();
  // Everything the window shows of a library, for the current document (or
  // for none): the status panes, the grid at the document's selection, the
  // picture, the notice bar.
  void ShowCurrentDocument();
  // Tells the user (and the log) that fileName could not be opened.
  void ReportOpenFailure(const QString& fileName, const QString& cause);
  void UpdateLogSecrets();
  void SelectRecentFolder();
  // Opens the libraries of the last run's tabs, when the option asks for it.
  void ReopenLastTabs();
  void OpenStartFile();
  // Files dropped on the window (index -1) or on the grid's cell index: a
  // library file opens, pictures or a folder go into the library there.
  void FilesDropped(const QStringList& paths, int32_t index);
  // The grid's selected images dragged before image `before`: moved there.
  void ImagesMoved(int32_t first, int32_t last, int32_t before);
  // Images first to last of source dragged from one grid before image
  // `before` of target (shown in the other grid).
  void ImagesDropped(TDocument* target, TDocument* source, int32_t first, int32_t last, int32_t before);
  TCommandContext Context();

  TNoticeBar* m_Notice = nullptr;
  std::unique_ptr<TLibraryGuard> m_Guard;  // damage and changes on disk of the open library
  EditorState& m_State;
  IQuestions* m_Questions = nullptr;
  std::unique_ptr<IQuestions> m_OwnQuestions;
  TDialogSetPtr m_Dialogs;
  std::function<bool(const QString&)> m_OpenUrl;

  TFolderPane* m_Folders = nullptr;
  TPictureView* m_Picture = nullptr;
  TThumbnailGrid* m_Grid = nullptr;
  QSplitter* m_MainSplitter = nullptr;
  QTabBar* m_Tabs = nullptr;
  QWidget* m_TabRow = nullptr;         // the tabs and the split view's switch
  QToolButton* m_SplitButton = nullptr;
  QSplitter* m_GridSplitter = nullptr;  // the grid and, in the split view, the side grid
  TSideGrid* m_Side = nullptr;
  QMenu* m_CompareMenu = nullptr;  // in the grid's menu
  QSplitter* m_RightSplitter = nullptr;
  QLineEdit* m_NumberField = nullptr;
  QMenu* m_RecentMenu = nullptr;
  std::array<QLabel*, 5> m_Panes{};
  std::unique_ptr<TActions> m_Actions;
  std::unique_ptr<TRecentFiles> m_Recent;
  std::unique_ptr<TDragExport> m_DragExport;
  std::unique_ptr<TImageClipboard> m_Clipboard;
  std::unique_ptr<TWindowLayout> m_Layout;
  TEditorOptions m_Options;
  QTimer m_TimerStart;
  bool m_boStarted = false;
  bool m_boOpening = false;  // OpenLibraryFile runs: the read events drive the progress bar
  QPointer<TJob> m_WindowJob;     // the job RunJob started, until it has ended
  QShortcut* m_CancelKey = nullptr;  // Esc while the window's job runs
  bool m_boCloseAfterJob = false;  // the user closed the window during the job and chose to stop it
  QString m_sStartFile;
};

}  // namespace ombrelia::app

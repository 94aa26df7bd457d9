/*
 * Builds the toolbar from two static tables of button rows and keeps each button's enabled state
 * and width in step with the editor state and the toolbar's size. TActions creates one QToolButton
 * per row: the sixteen of ToolDefs in the constructor, then those of ExtraToolDefs through
 * AddExtraButtons. So m_Buttons[i] belongs to AllToolDefs()[i], the shared index that FullWidth,
 * WidthNeeded, UpdateActions and Button rely on. Enabled states come from ToolEnabled, run on each
 * EditorState::changed and again before a click reaches the run callback; TWidthWatch calls
 * FitToWidth on each resize.
 */
#include "app/Actions.h"

#include <QCoreApplication>
#include <QIcon>
#include <QMenu>
#include <QToolBar>
#include <QEvent>
#include <QToolButton>
#include <algorithm>
#include <stdexcept>

#include "app/EditorState.h"
#include "app/commands/Commands.h"

namespace ombrelia::app {

// MenuButtonPopup keeps a click on the button itself emitting clicked, so the button's command
// still runs, while its arrow opens the menu.
void GiveDropDown(QToolButton& button, QMenu& menu) {
  button.setMenu(&menu);
  button.setPopupMode(QToolButton::MenuButtonPopup);
  // The arrow of the drop-down from the same icon set as the buttons.
  button.setStyleSheet(QStringLiteral("QToolButton::menu-arrow { image: url(:/icons/drop-down.svg); "
                                      "width: 12px; height: 12px; }"));
}

// Built once on first call and returned by reference; the row order is the buttons' order left to
// right and the index every width and enable lookup uses.
const std::vector<TToolDef>& ToolDefs() {
  // id, name, caption, icon, width, then: needs an open library, needs no command
  // running, writes images, changes the library, command
  static const std::vector<TToolDef> defs = {
      {TToolId::OpenFile, "ToolButtonOpenFile", QT_TRANSLATE_NOOP("ombrelia", "打开"), ":/icons/open.svg", 64, false, true, false, false, &CommandOpenFile},
      {TToolId::CreateFile, "ToolButtonCreateFile", QT_TRANSLATE_NOOP("ombrelia", "新建"), ":/icons/new.svg", 50, false, true, false, false, &CommandCreateFile},
      {TToolId::PassWord, "ToolButtonPassWord", QT_TRANSLATE_NOOP("ombrelia", "密码管理"), ":/icons/passwords.svg", 56, false, true, false, false, &CommandPasswordList},
      {TToolId::ChangePassWord, "ToolButtonChangePassWord", QT_TRANSLATE_NOOP("ombrelia", "密码更改"), ":/icons/change-password.svg", 56, true, true, false, true, &CommandChangePassword},
      {TToolId::Add, "ToolButtonAdd", QT_TRANSLATE_NOOP("ombrelia", "导入"), ":/icons/import.svg", 50, true, true, true, true, &CommandImport},
      {TToolId::SaveBMP, "ToolButtonSaveBMP", QT_TRANSLATE_NOOP("ombrelia", "导出"), ":/icons/export.svg", 50, true, true, false, false, &CommandExport},
      {TToolId::AddMany, "ToolButtonAddMany", QT_TRANSLATE_NOOP("ombrelia", "批量导入"), ":/icons/import-many.svg", 56, true, true, true, true, &CommandImportMany},
      {TToolId::SaveManyBMP, "ToolButtonSaveManyBMP", QT_TRANSLATE_NOOP("ombrelia", "批量导出"), ":/icons/export-many.svg", 56, true, true, false, false, &CommandExportMany},
      {TToolId::XY, "ToolButtonXY", QT_TRANSLATE_NOOP("ombrelia", "坐标"), ":/icons/offset.svg", 50, true, true, false, true, &CommandOffset},
      {TToolId::Del, "ToolButtonDel", QT_TRANSLATE_NOOP("ombrelia", "删除"), ":/icons/delete.svg", 50, true, true, true, true, &CommandDelete},
      {TToolId::ConvertData, "ToolButtonConvertData", QT_TRANSLATE_NOOP("ombrelia", "数据转换"), ":/icons/convert.svg", 56, false, true, false, false, &CommandConvert},
      {TToolId::CloseFile, "RzToolButtonCloseFile", QT_TRANSLATE_NOOP("ombrelia", "关闭文件"), ":/icons/close-file.svg", 56, true, true, false, false, &CommandCloseFile},
      {TToolId::HomePage, "ToolButtonHomePage", QT_TRANSLATE_NOOP("ombrelia", "官方网站"), ":/icons/home-page.svg", 56, false, false, false, false, &CommandHomePage},
      {TToolId::ChangeImageSize, "RzToolButtonChangeImageSize", QT_TRANSLATE_NOOP("ombrelia", "优化"), ":/icons/trim.svg", 50, true, true, false, true, &CommandTrim},
      {TToolId::ChangeImageSizeAll, "RzToolButtonChangeImageSizeAll", QT_TRANSLATE_NOOP("ombrelia", "优化所有"), ":/icons/trim-all.svg", 56, true, true, false, true, &CommandTrimAll},
      {TToolId::Close, "ToolButtonClose", QT_TRANSLATE_NOOP("ombrelia", "退出"), ":/icons/exit.svg", 50, false, false, false, false, &CommandQuit},
  };
  return defs;
}

const std::vector<TToolDef>& ExtraToolDefs() {
  static const std::vector<TToolDef> defs = {
      {TToolId::Preview, "ToolButtonPreview", QT_TRANSLATE_NOOP("ombrelia", "动画预览"), ":/icons/preview.svg", 56, true, true, false, false, &CommandPreview},
      {TToolId::Undo, "ToolButtonUndo", QT_TRANSLATE_NOOP("ombrelia", "撤销"), ":/icons/undo.svg", 50, true, true, false, true, &CommandUndo},
  };
  return defs;
}

// A fresh copy on each call, in the order the buttons are created, so its index matches m_Buttons.
std::vector<TToolDef> AllToolDefs() {
  std::vector<TToolDef> defs = ToolDefs();
  defs.insert(defs.end(), ExtraToolDefs().begin(), ExtraToolDefs().end());
  return defs;
}

// Searches both tables in turn; Redo has no row in either, so ToolDef(TToolId::Redo) throws
// invalid_argument.
const TToolDef& ToolDef(TToolId id) {
  for (const auto* defs : {&ToolDefs(), &ExtraToolDefs()})
    for (const TToolDef& def : *defs)
      if (def.id == id) return def;
  throw std::invalid_argument("no such toolbar button");
}

// Redo borrows Undo's preconditions under its own id, so ToolEnabled skips the undo test and
// applies only the redo test.
bool RedoEnabled(const EditorState& state) {
  TToolDef redo = ToolDef(TToolId::Undo);
  redo.id = TToolId::Redo;
  return ToolEnabled(redo, state);
}

// The first failing test disables the button: a running command disables idle-only buttons, held
// edits disable any button that changes the library, a needsOpen button needs a document, and an
// image-writing button is off for a WIS library.
bool ToolEnabled(const TToolDef& def, const EditorState& state) {
  if (def.needsIdle && state.Busy()) return false;
  const TDocument* document = state.Document();
  if (document && document->EditsHeld() && def.changesLibrary) return false;
  if (def.needsOpen && !document) return false;
  if (def.writesImages && state.IsOpen() && state.Library()->ImageType() == t_Wis) return false;
  // "撤销" stays enabled while there is only something to do again: its
  // drop-down lists that too.
  if (def.id == TToolId::Undo && !(document && (document->History().CanUndo() || document->History().CanRedo())))
    return false;
  if (def.id == TToolId::Redo && !(document && document->History().CanRedo())) return false;
  return true;
}

// A click goes through Trigger, not straight to run, so the preconditions are tested again at the
// moment of the click.
TActions::TActions(QToolBar& toolbar, EditorState& state, QMenu* recentMenu, std::function<void(const TToolDef&)> run)
    : m_State(state), m_Run(std::move(run)) {
  for (const TToolDef& def : ToolDefs()) AddButton(toolbar, def, recentMenu);
  // The buttons follow every change of what decides them.
  QObject::connect(&state, &EditorState::changed, &toolbar, [this] { UpdateActions(); });
  // Sets every button from the state as it is now, before any change is signalled.
  UpdateActions();
}

void TActions::AddExtraButtons(QToolBar& toolbar) {
  // True only before the extras exist, since the constructor made exactly the sixteen; a second
  // call adds no duplicates, which would break the shared index.
  if (m_Buttons.size() != ToolDefs().size()) return;  // added already
  for (const TToolDef& def : ExtraToolDefs()) AddButton(toolbar, def, nullptr);
  UpdateActions();
}

void TActions::AddButton(QToolBar& toolbar, const TToolDef& def, QMenu* recentMenu) {
  auto* button = new QToolButton(&toolbar);
  button->setObjectName(QLatin1String(def.objectName));
  button->setText(def.Caption());
  button->setIcon(QIcon(QLatin1String(def.icon)));
  button->setIconSize(QSize(24, 24));
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  button->setAutoRaise(true);
  // The caption stays at hand when the button shows its icon alone.
  button->setToolTip(def.Caption());
  // Only the open button takes the recent-files menu, and only when one is given; extra buttons
  // are passed nullptr.
  if (def.id == TToolId::OpenFile && recentMenu) GiveDropDown(*button, *recentMenu);
  const TToolId id = def.id;
  QObject::connect(button, &QToolButton::clicked, button, [this, id] { Trigger(id); });
  toolbar.addWidget(button);
  // Pushed before sizing: FullWidth reads m_Buttons at the new, last index and AllToolDefs at the
  // same index.
  m_Buttons.push_back(button);
  button->setFixedSize(FullWidth(m_Buttons.size() - 1), 50);
}

namespace {

// A button shown as its icon alone: the icon and a small margin.
constexpr int kCompactWidth = 30;
constexpr int kCompactMenuWidth = 42;  // with the drop-down arrow of the recent files

// Fits the buttons whenever the toolbar's width changes.
class TWidthWatch : public QObject {
public:
  // others is subtracted from the toolbar's width on every resize. Parented to the toolbar, the
  // watcher is deleted with it.
  TWidthWatch(QToolBar& toolbar, TActions& actions, int others)
      : QObject(&toolbar), m_Toolbar(toolbar), m_Actions(actions), m_nOthers(others) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &m_Toolbar && event->type() == QEvent::Resize) m_Actions.FitToWidth(m_Toolbar.width() - m_nOthers);
    // Returning false lets the resize still reach the toolbar.
    return false;
  }

private:
  QToolBar& m_Toolbar;
  TActions& m_Actions;
  int m_nOthers;
};

}  // namespace

// At design widths (no caption wider), the sixteen take 862 pixels and the two extras 106 more:
// WidthNeeded(false) is 968, WidthNeeded(true) is 862 + 2 × 30 = 922, the extras having no
// drop-down. Only existing buttons count.
int TActions::WidthNeeded(bool compactExtras) const {
  const auto defs = AllToolDefs();
  int width = 0;
  for (size_t i = 0; i < std::min(defs.size(), m_Buttons.size()); ++i)
    width += compactExtras && i >= ToolDefs().size() ? (m_Buttons[i]->menu() ? kCompactMenuWidth : kCompactWidth)
                                                     : FullWidth(i);
  return width;
}

// A caption whose text advance is 70 pixels gives 78, wider than a 56-pixel design width.
int TActions::FullWidth(size_t button) const {
  // The design width, wider where a translated caption needs more room.
  const QToolButton* b = m_Buttons[button];
  return std::max(AllToolDefs()[button].width, b->fontMetrics().horizontalAdvance(b->text()) + 8);
}

int TActions::LeastWidth() const {
  int width = 0;
  for (const QToolButton* button : m_Buttons) width += button->menu() ? kCompactMenuWidth : kCompactWidth;
  return width;
}

// The height stays 50 either way; a compact button with a drop-down keeps room for its arrow.
void TActions::SetCompact(size_t button, bool compact) {
  QToolButton* b = m_Buttons[button];
  const bool menu = b->menu() != nullptr;
  b->setToolButtonStyle(compact ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
  b->setFixedSize(compact ? (menu ? kCompactMenuWidth : kCompactWidth) : FullWidth(button), 50);
}

// With the design widths above, 1000 available pixels show every caption, 940 turn only the two
// extras into icons, and 900 turn every button into an icon.
void TActions::FitToWidth(int available) {
  const bool full = available >= WidthNeeded(false);
  const bool sixteenFull = full || available >= WidthNeeded(true);
  for (size_t i = 0; i < m_Buttons.size(); ++i) {
    const bool extra = i >= ToolDefs().size();
    SetCompact(i, extra ? !full : !sixteenFull);
  }
}

void TActions::WatchWidth(QToolBar& toolbar, int others) {
  toolbar.installEventFilter(new TWidthWatch(toolbar, *this, others));
  FitToWidth(toolbar.width() - others);
}

// The min covers the time before AddExtraButtons, when only the sixteen exist.
void TActions::UpdateActions() {
  const auto defs = AllToolDefs();
  for (size_t i = 0; i < std::min(defs.size(), m_Buttons.size()); ++i) m_Buttons[i]->setEnabled(ToolEnabled(defs[i], m_State));
}

// Returns nullptr for Redo, or for an extra before AddExtraButtons.
QToolButton* TActions::Button(TToolId id) const {
  const auto defs = AllToolDefs();
  for (size_t i = 0; i < std::min(defs.size(), m_Buttons.size()); ++i) {
    if (defs[i].id == id) return m_Buttons[i];
  }
  return nullptr;
}

// ToolDef throws for Redo, which has no button. An empty run callback makes the click do nothing.
void TActions::Trigger(TToolId id) {
  const TToolDef& def = ToolDef(id);
  if (!ToolEnabled(def, m_State)) return;
  if (m_Run) m_Run(def);
}

}  // namespace ombrelia::app

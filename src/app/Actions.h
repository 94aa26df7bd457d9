// The toolbar as a table: each button's name, caption, icon, width, the
// preconditions tested before its command runs, and the command. One
// function, UpdateActions, recomputes every button's enabled state from the
// editor state; commands never enable or disable buttons themselves. A new
// toolbar command is its function in commands/ and its row here.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <functional>
#include <vector>

class QToolBar;
class QToolButton;
class QMenu;

namespace ombrelia::app {

struct EditorState;
struct TCommandContext;
using TCommand = void (*)(TCommandContext& context);

enum class TToolId {
  OpenFile, CreateFile, PassWord, ChangePassWord, Add, SaveBMP, AddMany, SaveManyBMP, XY, Del,
  ConvertData, CloseFile, HomePage, ChangeImageSize, ChangeImageSizeAll, Close,
  // Buttons after the sixteen.
  Preview, Undo,
  // No button: the keys and the undo button's menu.
  Redo
};

struct TToolDef {
  TToolId id;
  const char* objectName;  // the control's name: tests and the screenshot script find it by this
  const char* caption;     // the Chinese source text; Caption() gives it in the chosen language
  const char* icon;        // resource path of the icon
  int width;
  bool needsOpen;          // a library must be open
  bool needsIdle;          // no command may be running
  bool writesImages;       // disabled for a library that cannot take new images (WIS)
  bool changesLibrary;     // an import, a delete, an offset, a trim, a password change, the undo
  TCommand run;            // what the button does, once the preconditions hold

  QString Caption() const { return QCoreApplication::translate("ombrelia", caption); }
};

// The row of a button.
const TToolDef& ToolDef(TToolId id);

// The sixteen buttons in their order, left to right.
const std::vector<TToolDef>& ToolDefs();
// The buttons added at the end of the toolbar, after the sixteen and the
// number field (so that the sixteen and the field keep their places at the
// window's design size), left to right.
const std::vector<TToolDef>& ExtraToolDefs();
// Every button: ToolDefs then ExtraToolDefs.
std::vector<TToolDef> AllToolDefs();

// Makes menu the drop-down of button (its arrow beside the button).
void GiveDropDown(QToolButton& button, QMenu& menu);

// Whether a button may run now: the preconditions and the WIS rule.
bool ToolEnabled(const TToolDef& def, const EditorState& state);
// Whether "重做" may run now: as "撤销", with a step to do again.
bool RedoEnabled(const EditorState& state);

class TActions {
public:
  // Builds the buttons into the toolbar, each calling run with its row when
  // clicked and its preconditions hold (the dispatcher runs the row's
  // command). recentMenu becomes the open button's drop-down.
  TActions(QToolBar& toolbar, EditorState& state, QMenu* recentMenu, std::function<void(const TToolDef&)> run);
  // Builds the buttons of ExtraToolDefs at the toolbar's end.
  void AddExtraButtons(QToolBar& toolbar);

  // Every button's enabled state from the state.
  void UpdateActions();

  // Fits the buttons into a toolbar whose width leaves available pixels for
  // them: the design widths (wider for a longer translated caption) with
  // captions under the icons where they fit;
  // else the buttons after the sixteen as icons alone (their captions in
  // their tooltips); else every button so. Called on every resize of the
  // toolbar (WatchWidth), so that no button hides behind its overflow.
  void FitToWidth(int available);
  // Calls FitToWidth with the toolbar's width less `others` (the pixels of
  // its other controls) whenever the toolbar is resized.
  void WatchWidth(QToolBar& toolbar, int others);
  // The pixels the buttons need with captions (compactExtras: the buttons
  // after the sixteen as icons alone).
  int WidthNeeded(bool compactExtras) const;
  // The pixels the buttons need as icons alone, the least they take.
  int LeastWidth() const;
  QToolButton* Button(TToolId id) const;
  // Clicks a button as the user does: nothing when its preconditions fail.
  void Trigger(TToolId id);

private:
  void AddButton(QToolBar& toolbar, const TToolDef& def, QMenu* recentMenu);
  void SetCompact(size_t button, bool compact);
  // A button's width with its caption under the icon.
  int FullWidth(size_t button) const;

  EditorState& m_State;
  std::function<void(const TToolDef&)> m_Run;
  std::vector<QToolButton*> m_Buttons;
};

}  // namespace ombrelia::app

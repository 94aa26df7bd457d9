// One open library and everything that belongs to it rather than to the
// window: its file name, the grid's selection (held here only; the grid
// reads and moves it), the image last shown, its edit history for "撤销"
// and "重做", and its flags: a command works on it, a job is writing it, its edits are held
// because it is damaged.
//
// Whatever decides which commands may run changes only through the setters,
// which emit changed(); the document manager passes the current document's
// changes on, and the toolbar listens there.
#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <cstdint>
#include <memory>

#include "core/EditHistory.h"
#include "core/GameImages.h"

namespace ombrelia::app {

// The thumbnail grid's selection: the current cell, the cell a range was
// started from, and the selected range of cells (columns x, rows y). Cell
// (col, row) shows image row × 10 + col.
struct TGridSelection {
  static constexpr int kColumns = 10;
  int col = 0, row = 0;
  QPoint anchor;
  QRect range{0, 0, 1, 1};

  int32_t Index() const { return row * kColumns + col; }
  // The images of the range that exist in a library of count images: first
  // and last, or -1, -1.
  std::pair<int32_t, int32_t> Images(int32_t count) const;
};

// The size and offset of the image last shown (the offset is 0 from the
// selection until the image is read).
struct TShownImage {
  int32_t width = 0, height = 0;
  int32_t x = 0, y = 0;
};

class TDocument : public QObject {
  Q_OBJECT
public:
  // fileName: the library's file name as the user opened it; damage: what
  // opening found wrong with it (a damaged library holds its edits);
  // limits: the bounds of its edit history.
  TDocument(std::unique_ptr<TGameImages> library, const QString& fileName, const TLibraryDamage& damage = {},
            THistoryLimits limits = {});
  // The history's kept files go with it.
  ~TDocument() override;

  // The library; only while HasLibrary (always but between ReleaseLibrary
  // and ReplaceLibrary, within one command).
  TGameImages& Library() const { return *m_Library; }
  bool HasLibrary() const { return m_Library != nullptr; }
  const QString& FileName() const { return m_sFileName; }
  const TLibraryDamage& Damage() const { return m_Damage; }
  // The library lets go of its files (so that they can be replaced, as "撤销"
  // does); ReplaceLibrary gives the document a library again.
  void ReleaseLibrary();
  // The library read again from its files: the damage and the held edits
  // are the new reading's; the selection and the history stay (a step taken
  // back reads the library again; a change by another program voids the
  // history by itself).
  void ReplaceLibrary(std::unique_ptr<TGameImages> library, const TLibraryDamage& damage);

  TGridSelection& Selection() { return m_Selection; }
  const TGridSelection& Selection() const { return m_Selection; }
  TShownImage& Shown() { return m_Shown; }
  const TShownImage& Shown() const { return m_Shown; }

  // The edits "撤销" takes back and "重做" does again. Whoever changes it
  // calls HistoryChanged, for the buttons to follow.
  TEditHistory& History() { return *m_History; }
  const TEditHistory& History() const { return *m_History; }
  void HistoryChanged() { emit changed(); }
  // A command works on the library: nothing on the window's thread reads it
  // (it may be in the middle of an edit).
  bool Busy() const { return m_boBusy; }
  void SetBusy(bool busy);
  // A job writes the library.
  bool Changing() const { return m_boChanging; }
  void SetChanging(bool changing);
  // The library is damaged: no edit until the user allows it.
  bool EditsHeld() const { return m_boEditsHeld; }
  void SetEditsHeld(bool held);

signals:
  // The library, the history or one of the flags changed.
  void changed();

private:
  std::unique_ptr<TGameImages> m_Library;
  QString m_sFileName;
  TLibraryDamage m_Damage;
  TGridSelection m_Selection;
  TShownImage m_Shown;
  std::unique_ptr<TEditHistory> m_History;
  bool m_boBusy = false;
  bool m_boChanging = false;
  bool m_boEditsHeld = false;
};

}  // namespace ombrelia::app

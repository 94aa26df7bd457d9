/*
 * Maps the grid's selected cell range to image indices. It also keeps a document's library, damage
 * and flags, and its setters emit changed() only when a value really changes.
 */
#include "app/Document.h"

#include <algorithm>

namespace ombrelia::app {

std::pair<int32_t, int32_t> TGridSelection::Images(int32_t count) const {
  // Cells are numbered row by row. For example, a range from (left 2, top 1) to (right 4, bottom
  // 3) gives images 12 to 34, and with 30 images the last is clamped to 29.
  const int64_t first = int64_t(range.top()) * kColumns + range.left();
  const int64_t last = std::min<int64_t>(int64_t(range.bottom()) * kColumns + range.right(), int64_t(count) - 1);
  // An empty library, or a range that starts past the end, gives -1, -1.
  if (first >= count || first > last) return {-1, -1};
  return {int32_t(first), int32_t(last)};
}

TDocument::TDocument(std::unique_ptr<TGameImages> library, const QString& fileName, const TLibraryDamage& damage,
                     THistoryLimits limits)
    : m_Library(std::move(library)),
      m_sFileName(fileName),
      m_Damage(damage),
      m_History(std::make_unique<TEditHistory>(m_Library->FileName(), limits)),
      m_boEditsHeld(damage.kind != TLibraryDamage::dkSound) {}

TDocument::~TDocument() { m_History.reset(); }

void TDocument::ReleaseLibrary() {
  m_Library.reset();
  emit changed();
}

void TDocument::ReplaceLibrary(std::unique_ptr<TGameImages> library, const TLibraryDamage& damage) {
  m_Library = std::move(library);
  m_Damage = damage;
  m_boEditsHeld = damage.kind != TLibraryDamage::dkSound;
  emit changed();
}

void TDocument::SetBusy(bool busy) {
  if (m_boBusy == busy) return;
  m_boBusy = busy;
  emit changed();
}

void TDocument::SetChanging(bool changing) {
  if (m_boChanging == changing) return;
  m_boChanging = changing;
  emit changed();
}

void TDocument::SetEditsHeld(bool held) {
  if (m_boEditsHeld == held) return;
  m_boEditsHeld = held;
  emit changed();
}

}  // namespace ombrelia::app

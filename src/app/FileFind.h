// Ctrl+F in the folder tree, the file list or the thumbnail grid: the user
// types a file name and the first file of the list with the same name stem
// (letter case counts) is selected and opened.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace ombrelia::app {

// The name stem: the name without folder, cut at the first occurrence of its
// extension (ignoring case): "C:/d/Hum.wil" and "Hum.wzl" give "Hum",
// "a.wil.wil" gives "a", a name without extension is its own stem.
QString NameStemOf(const QString& name);

// The index of the first item whose name stem equals that of entered, with
// letter case significant; -1 when none does.
int FindFileItem(const QStringList& items, const QString& entered);

// Catches Ctrl+F (other modifiers may be held too) on the widgets it is
// installed on, consumes the key and calls find. Every other key goes on to
// the widget.
class TFindKeyFilter : public QObject {
public:
  TFindKeyFilter(std::function<void()> find, QObject* parent) : QObject(parent), m_Find(std::move(find)) {}

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  std::function<void()> m_Find;
};

}  // namespace ombrelia::app

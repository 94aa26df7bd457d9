// File names and file-dialog filters the command dialogs share.
#pragma once

#include <QString>

namespace ombrelia::app {

// The maker's web address, shown in the package filters of the save dialogs.
inline const QString kMakerWebAddress = QStringLiteral("http://www.torvelink.games");

// The folder part of text (up to and with its last separator), its name stem
// and extension: "/d/a.wil" with ".Pak" gives "/d/a.Pak"; "" gives ".Pak".
QString WithExtension(const QString& text, const QString& extension);

}  // namespace ombrelia::app

// The error log "OmbreliaLog.txt" in the program's folder: one line per error,
// "yyyy-mm-dd hh:mm:ss message" in local time, only ever appended. Writers on
// any thread are serialised by one lock, so lines never interleave.
//
// The log must never stop the program: a folder or file that cannot be
// written loses the line and nothing else. It must never hold a password
// either: every text registered as secret (the passwords of the password
// list, the password last typed) is masked before the line is written.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace ombrelia::app {

inline constexpr const char* kLogFileName = "OmbreliaLog.txt";
inline const QString kMaskedSecret = QStringLiteral("******");

// Sets the folder of the log (with a trailing separator).
void SetLogFolder(const QString& appDir);
// The texts to mask from now on (the passwords of the list); replaces the
// texts given before, except those added one by one.
void SetLogSecrets(const QStringList& secrets);
// One more text to mask (a password the user typed).
void AddLogSecret(const QString& secret);

// Appends msg as one line, after the time stamp when withTime. now: the
// time to stamp (the current local time when invalid). False when the line
// could not be written.
bool WriteLogMsg(const QString& msg, bool withTime = true, const QDateTime& now = {});

// msg with every secret replaced by kMaskedSecret.
QString MaskSecrets(QString msg, const QStringList& secrets);

}  // namespace ombrelia::app

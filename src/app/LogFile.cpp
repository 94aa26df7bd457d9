/*
 * Appends masked, optionally time-stamped lines to the log file through one process-wide TLog,
 * whose mutex guards the folder, the listed secrets and the typed secrets. SetLogSecrets replaces
 * only the listed set, while typed secrets accumulate without duplicates for the life of the
 * program.
 */
#include "app/LogFile.h"

#include <QFile>
#include <algorithm>
#include <mutex>

namespace ombrelia::app {

namespace {

struct TLog {
  std::mutex lock;
  QString folder;
  QStringList listed;  // from the password list
  QStringList typed;   // typed by the user
};

TLog& Log() {
  // A function-local static is built on first use, and C++ makes that first construction
  // thread-safe.
  static TLog log;
  return log;
}

}  // namespace

void SetLogFolder(const QString& appDir) {
  std::lock_guard guard(Log().lock);
  Log().folder = appDir;
}

void SetLogSecrets(const QStringList& secrets) {
  std::lock_guard guard(Log().lock);
  Log().listed = secrets;
}

void AddLogSecret(const QString& secret) {
  std::lock_guard guard(Log().lock);
  if (!secret.isEmpty() && !Log().typed.contains(secret)) Log().typed << secret;
}

QString MaskSecrets(QString msg, const QStringList& secrets) {
  // Longest first, so that a secret containing another is masked whole.
  QStringList sorted = secrets;
  // With secrets "ab" and "abc", "xabcx" becomes "x******x"; masking "ab" first would leave
  // "x******cx" and let part of the longer secret through.
  std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
  for (const QString& secret : sorted) {
    if (!secret.isEmpty()) msg.replace(secret, kMaskedSecret);
  }
  return msg;
}

bool WriteLogMsg(const QString& msg, bool withTime, const QDateTime& now) {
  TLog& log = Log();
  std::lock_guard guard(log.lock);
  QString line = MaskSecrets(msg, log.listed + log.typed);
  if (withTime) {
    const QDateTime stamp = now.isValid() ? now : QDateTime::currentDateTime();
    line = stamp.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char(' ') + line;
  }
  QFile file(log.folder + QLatin1String(kLogFileName));
  // A file that cannot be opened just loses this line; the lock is released on return.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
  const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
  const bool written = file.write(bytes) == bytes.size();
  file.close();
  return written && file.error() == QFileDevice::NoError;
}

}  // namespace ombrelia::app

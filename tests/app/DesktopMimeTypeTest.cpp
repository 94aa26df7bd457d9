// The library types the desktop learns from the installed MIME file: a
// ".pak" file is a package by its signature, so that the other programs'
// archives of that extension keep their own type; the other kinds go by
// their extension in any case.
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QtTest>
#include <cstdio>

#include "support/TempDir.h"

namespace {

// The MIME file of the source tree, installed into a data folder of the test.
const QString kMimeSource = QStringLiteral(OMBRELIA_SOURCE_DIR "/src/app/desktop/ombrelia-mime.xml");
// The desktop's own types (shared-mime-info, which Qt depends on).
const QString kDesktopTypes = QStringLiteral("/usr/share/mime/packages/freedesktop.org.xml");

}  // namespace

class DesktopMimeTypeTest : public QObject {
  Q_OBJECT
public:
  explicit DesktopMimeTypeTest(const QString& dataDir) : m_sDataDir(dataDir) {}

private slots:
  void typesByExtensionAndPackageBySignature_data();
  void typesByExtensionAndPackageBySignature();

private:
  QString m_sDataDir;
};

void DesktopMimeTypeTest::typesByExtensionAndPackageBySignature_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("start");
  QTest::addColumn<QString>("type");
  const QByteArray header(300, '\x5a');
  QTest::newRow("WIL") << "Hum.wil" << header << "application/x-ombrelia-wil";
  QTest::newRow("WZL in capitals") << "HUM.WZL" << header << "application/x-ombrelia-wzl";
  QTest::newRow("package D3DM2") << "Prguse.Pak" << QByteArray("D3DM2") + header << "application/x-ombrelia-pak";
  QTest::newRow("package version 1") << "Prguse.pak" << QByteArray("\x09QUILBRENT") + header
                                     << "application/x-ombrelia-pak";
  QTest::newRow("package version 2") << "a.PAK" << QByteArray("\x0aQUILBRENT2") + header
                                     << "application/x-ombrelia-pak";
  QTest::newRow("package Quilbrent") << "b.pak" << QByteArray("Quilbrent") + header << "application/x-ombrelia-pak";
  QTest::newRow("another program's archive") << "game.pak" << QByteArray("PACK") + header << "application/x-pak";
  QTest::newRow(".pak without a signature") << "sound.pak" << QByteArray("\x01\x02\x03") + header
                                            << "application/x-pak";
}

void DesktopMimeTypeTest::typesByExtensionAndPackageBySignature() {
  QFETCH(QString, name);
  QFETCH(QByteArray, start);
  QFETCH(QString, type);
  const QString path = m_sDataDir + QStringLiteral("/") + name;
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(start);
  file.close();
  const QString found = QMimeDatabase().mimeTypeForFile(path).name();
  QCOMPARE(found, type);
}

int main(int argc, char** argv) {
  // The MIME database as a desktop has it once the file is installed: the
  // desktop's own types and ours in one database (update-mime-database
  // merges the files of a data folder), read from XDG_DATA_DIRS at its first
  // use.
  const ombrelia::test::TempDir data;
  const QString dir = QString::fromStdString(data.Path().string());
  const QString packages = dir + QStringLiteral("/mime/packages/");
  QDir().mkpath(packages);
  if (!QFile::copy(kMimeSource, packages + QStringLiteral("ombrelia.xml")) ||
      !QFile::copy(kDesktopTypes, packages + QStringLiteral("freedesktop.org.xml"))) {
    std::fprintf(stderr, "cannot copy %s and %s\n", qPrintable(kMimeSource), qPrintable(kDesktopTypes));
    return 1;
  }
  qputenv("XDG_DATA_HOME", dir.toLocal8Bit());
  qputenv("XDG_DATA_DIRS", dir.toLocal8Bit());
  QCoreApplication app(argc, argv);
  DesktopMimeTypeTest test(dir);
  return QTest::qExec(&test, argc, argv);
}

#include "DesktopMimeTypeTest.moc"

// The editor's program entry.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLabel placeholder(QStringLiteral("Ombrelia"));
  placeholder.show();
  return app.exec();
}

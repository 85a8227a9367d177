// The floor for start-up and memory: a QApplication with one empty window of
// the editor's fixed size, shown and closed at once. With a file argument it
// also reads that file, as the editor reads the quest it opens.

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  window.setFixedSize(601, 480);
  window.show();
  QByteArray quest;
  if (argc > 1) {
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (file.open(QIODevice::ReadOnly)) quest = file.read(26640);
  }
  QTimer::singleShot(0, &app, &QApplication::quit);
  return app.exec();
}

#pragma once
// What the start-up and memory floors do once their window is shown: read the
// file named on the command line, if any, as the editor reads the quest it
// opens, and leave as soon as the event loop runs.

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QTimer>

inline int ReadQuestArgumentAndQuit(QApplication& app, int argc, char* argv[]) {
  QByteArray quest;
  if (argc > 1) {
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (file.open(QIODevice::ReadOnly)) quest = file.read(26640);
  }
  QTimer::singleShot(0, &app, &QApplication::quit);
  return app.exec();
}

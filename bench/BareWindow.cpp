// The floor for start-up and memory: a QApplication with one empty window of
// the editor's fixed size, shown and closed at once. With a file argument it
// also reads that file, as the editor reads the quest it opens.

#include <QApplication>
#include <QWidget>

#include "FloorWindow.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  window.setFixedSize(601, 480);
  window.show();
  return ReadQuestArgumentAndQuit(app, argc, argv);
}

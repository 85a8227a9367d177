// Beside the floors, what Qt's own controls of the editor's first page cost:
// the frame and the basic-data page as their forms build them (editor/Unit1.ui,
// editor/BasicDataPage.ui), in the editor's font, shown and closed at once,
// with none of the editor's code. Against the text window it tells how much
// of the editor's start-up and memory is the controls it has to show, and how
// much is the program. With a file argument it also reads that file, as the
// editor reads the quest it opens.

#include <QApplication>
#include <QFont>
#include <QWidget>

#include "FloorWindow.h"
#include "editor/AppFont.h"
#include "ui_BasicDataPage.h"
#include "ui_Unit1.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  InstallJapaneseFontFallback();
  QWidget window;
  QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
  font.setPixelSize(12);
  window.setFont(font);
  Ui::TForm1 frame;
  frame.setupUi(&window);
  Ui::BasicDataPage page;
  page.setupUi(frame.TabSheet1);
  window.setFixedSize(601, 480);
  window.show();
  return ReadQuestArgumentAndQuit(app, argc, argv);
}

// The floor for start-up and memory that draws text: a window of the editor's
// fixed size holding one label, in the editor's font, with the captions the
// editor's window shows on its first page. Like the editor it loads the font
// database and a Japanese face and shapes Japanese text while it is shown;
// it is closed at once. With a file argument it also reads that file, as the
// editor reads the quest it opens.

#include <QApplication>
#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>

#include "FloorWindow.h"
#include "editor/AppFont.h"

namespace {

// The main window's captions at start-up: its file group, buttons, tab
// titles and the labels of the first page.
QString FirstPageCaptions() {
  const QStringList captions = {
      QStringLiteral("クエストファイル選択"),
      QStringLiteral("QUEファイル"),
      QStringLiteral("XKQR03318.bin-1"),
      QStringLiteral("XKQR03318.bin-2"),
      QStringLiteral("XKQR03318.bin-3"),
      QStringLiteral("読込"),
      QStringLiteral("保存"),
      QStringLiteral("基本データ"),
      QStringLiteral("支給品・報酬品"),
      QStringLiteral("モンスター"),
      QStringLiteral("クエスト名"),
      QStringLiteral("イベント種別"),
      QStringLiteral("特殊条件"),
      QStringLiteral("クエスト番号"),
      QStringLiteral("クエストLv"),
      QStringLiteral("契約金"),
      QStringLiteral("報酬金"),
      QStringLiteral("罰則金"),
      QStringLiteral("GP"),
      QStringLiteral("時間(分)"),
      QStringLiteral("指定地（表示用）"),
      QStringLiteral("主なモンスター"),
      QStringLiteral("依頼主"),
      QStringLiteral("成功条件"),
      QStringLiteral("依頼内容"),
      QStringLiteral("失敗条件"),
      QStringLiteral("ORBA2_QUESTについて"),
  };
  return captions.join(QLatin1Char('\n'));
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  InstallJapaneseFontFallback();
  QWidget window;
  window.setFixedSize(601, 480);
  QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
  font.setPixelSize(12);
  window.setFont(font);
  // In a layout the label is measured, so its text is shaped, when it is shown.
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(new QLabel(FirstPageCaptions(), &window));
  window.show();
  return ReadQuestArgumentAndQuit(app, argc, argv);
}

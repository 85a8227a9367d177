// Shows the real unsaved-changes question and the real file-open dialog on
// an X server and saves what the server shows to PNG files:
// orba_dialog_screenshot OUTPUT_DIR QUEST.que. Run under Xvfb by
// scripts/screenshot; it checks the dialogs speak Japanese on a real display.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "EditorTestHelpers.h"
#include "editor/AppFont.h"
#include "editor/Translation.h"
#include "editor/Unit1.h"

using editortest::Controls;

namespace {

// A shown dialog of class T, or nullptr.
template <typename T>
QWidget* ShownDialog() {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (qobject_cast<T*>(window) && window->isVisible()) return window;
  return nullptr;
}

// Waits for a dialog of class T, lets the server draw it, saves the whole
// screen, then hands the dialog to `answer`.
template <typename T>
void WhenShown(const QString& file, std::function<void(QWidget*)> answer) {
  auto* poll = new QTimer(qApp);
  poll->setInterval(100);
  QObject::connect(poll, &QTimer::timeout, [poll, file, answer] {
    QWidget* modal = ShownDialog<T>();
    if (!modal) return;
    poll->stop();
    poll->deleteLater();
    QTimer::singleShot(700, [modal, file, answer] {
      const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
      if (!shot.save(file)) std::fprintf(stderr, "orba_dialog_screenshot: cannot write %s\n", qPrintable(file));
      std::printf("%s\n", qPrintable(file));
      answer(modal);
    });
  });
  poll->start();
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: orba_dialog_screenshot OUTPUT_DIR QUEST.que\n");
    return 2;
  }
  if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
    std::fprintf(stderr, "orba_dialog_screenshot: needs an X server (run it under xvfb-run)\n");
    return 2;
  }
  InstallTranslations(app, UiLanguage::Japanese);
  InstallJapaneseFontFallback();
  const QDir out(QString::fromLocal8Bit(argv[1]));

  // The quest is opened from a folder of its own, which the file dialog shows.
  QTemporaryDir work;
  const QString folder = work.filePath(QStringLiteral("クエスト"));
  const QString quest = folder + QStringLiteral("/sample.que");
  if (!QDir().mkpath(folder) || !QFile::copy(QString::fromLocal8Bit(argv[2]), quest)) return 1;

  TForm1 form;
  form.show();
  form.OpenQuestFromOutside(quest, 0);
  // An edit left unsaved.
  Controls(form).KeiyakuEdit->setText(QStringLiteral("9999"));
  form.KeiyakuEditExit();

  // "読込": first the question about the unsaved change (answered 破棄),
  // then the file dialog (cancelled).
  WhenShown<QMessageBox>(out.filePath(QStringLiteral("unsaved-question-ja.png")), [&out, &work](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box && box->button(QMessageBox::Discard))
      box->button(QMessageBox::Discard)->click();
    else
      modal->close();
    WhenShown<QFileDialog>(out.filePath(QStringLiteral("file-dialog-ja.png")), [&work](QWidget* dialog) {
      if (auto* fileDialog = qobject_cast<QFileDialog*>(dialog)) fileDialog->reject();
      // Both pictures are saved: nothing is left to tear down (the file
      // dialog's directory watcher can hold up a full shutdown).
      work.remove();
      std::fflush(nullptr);
      std::_Exit(0);
    });
  });
  QTimer::singleShot(300, Controls(form).OpenQuestButton, &QPushButton::click);
  return app.exec();
}

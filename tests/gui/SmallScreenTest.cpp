// The main window on a screen smaller than the window: QT_SCALE_FACTOR=2 on
// the offscreen screen (800x600 pixels, 400x300 at that scale). The window
// stays on the screen and its contents scroll, so every button can be
// reached and pressed.

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "EditorTestHelpers.h"
#include "FakeDialogs.h"
#include "editor/AppFont.h"
#include "editor/Unit1.h"

using editortest::Controls;

class SmallScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void windowFitsAndScrolls() {
    FakeDialogs dialogs;
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QRect available = form.screen()->availableGeometry();
    QVERIFY(available.width() < 601);
    QVERIFY(available.contains(form.frameGeometry()));

    auto* area = form.findChild<QScrollArea*>("ContentsScrollArea");
    QVERIFY(area);
    QCOMPARE(area->widget()->size(), QSize(601, 480));
    QVERIFY(area->horizontalScrollBar()->maximum() > 0);
    QVERIFY(area->verticalScrollBar()->maximum() > 0);

    // Scrolled to it, "読込" lies inside the window and takes a click.
    QPushButton* open = Controls(form).OpenQuestButton;
    area->ensureWidgetVisible(open);
    const QRect shown(open->mapTo(&form, QPoint(0, 0)), open->size());
    QVERIFY(form.rect().contains(shown));
    QTest::mouseClick(open, Qt::LeftButton);
    QCOMPARE(dialogs.fileDialogs.size(), std::size_t(1));
    QPushButton* about = Controls(form).AboutButton;
    area->ensureWidgetVisible(about);
    QVERIFY(form.rect().contains(QRect(about->mapTo(&form, QPoint(0, 0)), about->size())));
  }

  // 「配置図」 opens inside the screen too, its tool bar and map within it.
  void theMapFitsTheScreen() {
    FakeDialogs dialogs;
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.ShowPlacementMap();
    QWidget* map = form.placementMap();
    QVERIFY(QTest::qWaitForWindowExposed(map));
    const QRect available = map->screen()->availableGeometry();
    QVERIFY2(available.contains(map->frameGeometry()),
             qPrintable(QStringLiteral("%1x%2").arg(map->frameGeometry().width()).arg(map->frameGeometry().height())));
    auto* view = map->findChild<QWidget*>("MapView");
    QVERIFY(view && view->height() > 100);
    QVERIFY(map->rect().contains(QRect(view->mapTo(map, QPoint(0, 0)), view->size())));
  }
};

int main(int argc, char* argv[]) {
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication app(argc, argv);
  InstallJapaneseFontFallback();
  SmallScreenTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "SmallScreenTest.moc"

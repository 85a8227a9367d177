#include "editor/AppIdentity.h"

#include <QApplication>
#include <QEvent>
#include <QIconEngine>
#include <QPainter>
#include <QString>
#include <array>

namespace {

constexpr std::array kIconSizes = {16, 24, 32, 48, 64, 128, 256};

// The file a request for `wanted` is drawn from, as an index into
// kIconSizes: the smallest size at least as large, else the largest.
std::size_t IconFileFor(const QSize& wanted) {
  for (std::size_t i = 0; i < kIconSizes.size(); ++i)
    if (kIconSizes[i] >= wanted.width() && kIconSizes[i] >= wanted.height()) return i;
  return kIconSizes.size() - 1;
}

// Every size of the icon, each PNG read the first time a size it serves is
// asked for. At start-up nothing asks (the platform takes the pixels when it
// shows the window, and most take one or two sizes), so the window is up
// before any file is decoded. What is read is drawn as a QIcon of those
// files draws it.
class ApplicationIconEngine : public QIconEngine {
 public:
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Loaded(size).pixmap(size, mode, state);
  }
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Loaded(rect.size()).paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Loaded(size).actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    QList<QSize> sizes;
    for (const int size : kIconSizes) sizes << QSize(size, size);
    return sizes;
  }
  QIconEngine* clone() const override { return new ApplicationIconEngine(*this); }
  QString key() const override { return QStringLiteral("ApplicationIconEngine"); }

 private:
  const QIcon& Loaded(const QSize& wanted) {
    const std::size_t file = IconFileFor(wanted);
    if (!read_[file]) {
      read_[file] = true;
      const int size = kIconSizes[file];
      loaded_.addFile(QStringLiteral(":/icons/%1x%1/org.orba2quest.editor.png").arg(size), QSize(size, size));
    }
    return loaded_;
  }

  QIcon loaded_;
  std::array<bool, kIconSizes.size()> read_{};
};

}  // namespace

QIcon ApplicationIcon() {
  // One engine for every window, so that each file is read at most once.
  static const QIcon icon(new ApplicationIconEngine);
  return icon;
}

namespace {

// Gives the application its icon once the window it watches has been
// painted, after that paint.
class IconAfterFirstPaint : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    watched->removeEventFilter(this);
    QMetaObject::invokeMethod(
        this,
        [this] {
          QApplication::setWindowIcon(ApplicationIcon());
          deleteLater();
        },
        Qt::QueuedConnection);
    return false;
  }
};

}  // namespace

void SetUpApplicationIdentity() {
  QApplication::setApplicationName(QString::fromLatin1(kApplicationName));
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
}

void SetWindowIconAfterFirstPaint(QWidget& window) { window.installEventFilter(new IconAfterFirstPaint(&window)); }

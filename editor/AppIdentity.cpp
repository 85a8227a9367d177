/*
 * Gathers one embedded PNG per size into a single icon, so Qt can pick a fitting one, and gives
 * the application its names and that icon.
 */
#include "editor/AppIdentity.h"

#include <QApplication>
#include <QString>

QIcon ApplicationIcon() {
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/icons/%1x%1/org.orba2quest.editor.png").arg(size), QSize(size, size));
  return icon;
}

void SetUpApplicationIdentity() {
  QApplication::setApplicationName(QString::fromLatin1(kApplicationName));
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
  QApplication::setWindowIcon(ApplicationIcon());
}

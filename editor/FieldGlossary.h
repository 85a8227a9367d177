#pragma once
// 「項目の説明」 (ヘルプ > 項目の説明, F1): a window beside the main window
// listing every field's help (FieldHelp.h), page by page, as the controls'
// What's This texts give it.

#include <QWidget>

class QTextBrowser;

class FieldGlossaryWindow : public QWidget {
  Q_OBJECT

 public:
  explicit FieldGlossaryWindow(QWidget* parent = nullptr);

  // The glossary as shown, plain text (for tests).
  QString Text() const;

 private:
  QTextBrowser* browser;
};

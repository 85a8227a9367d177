#pragma once
// 「追加フィールド」: the fields the user named over unknown bytes
// (codec/UserFields.h, the field files of --fields or the user's folder),
// one edit each, by its caption in the window's language. A value typed is
// set when the edit is left (or Enter is pressed) through the document, with
// its checks, as one undo step; a value the field cannot hold is told and the
// edit shows the field again. Under the group the fields this quest leaves
// out (their bytes are read by a structure of the quest) and the refused
// field files, each with why. The window follows the document as every view.

#include <QString>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "codec/UserFields.h"

class EditorDocument;
class QLineEdit;

namespace Ui {
class ExtraFieldsWindow;
}

// The caption of a named field in the window's language; its name where the
// file gives none.
QString UserFieldCaption(const orba::UserField& field);

class ExtraFieldsWindow : public QWidget {
  Q_OBJECT

 public:
  explicit ExtraFieldsWindow(EditorDocument& document, QWidget* parent = nullptr);
  ~ExtraFieldsWindow() override;

  // The edit of the named field `name`; nullptr for a field not shown.
  QLineEdit* EditOf(const QString& name) const;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void ShowFields();  // the rows again: another quest, other fields
  void ShowValues();
  void Store(const orba::UserField& field, QLineEdit* edit);

  Ui::ExtraFieldsWindow* ui;
  EditorDocument& document_;
  std::vector<std::pair<orba::UserField, QLineEdit*>> rows_;
  QMetaObject::Connection focusHook_;
};

// What an edit shows of a value, and back: a number in decimal, a text as it
// is, bytes as hex digits ("0a 0b 0c"); nothing for a text that is no value
// of the field's type.
QString UserValueText(const orba::UserValue& value);
std::optional<orba::UserValue> UserValueOfText(const orba::UserField& field, const QString& text);

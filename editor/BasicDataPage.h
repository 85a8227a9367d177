#pragma once
// The basic-data page of the main window (its first tab): the quest's
// numbers and selectors, and its six texts with the bytes left beside each.
// Its controls are its form's (BasicDataPage.ui), set up into the main
// window's first tab sheet. It shows the document and changes it by field
// path; the main window's handlers of these controls hand their events here,
// and the window keeps the undo steps of what is typed into the texts.
//
// A text left as read shows as the block stores it, also with characters
// cp932 lacks (marked red; a save keeps them while the text is not edited);
// an edited text as the document holds it.

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "quest/QuestModel.h"

class EditorDocument;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace Ui {
class BasicDataPage;
}

class BasicDataPage {
 public:
  // Sets up the page's form into `sheet`, its tab sheet. `typingEdit`: the
  // window's edit the user is changing, which a refresh leaves alone.
  BasicDataPage(QWidget* sheet, EditorDocument& document, const QLineEdit*& typingEdit);
  ~BasicDataPage();

  // The page's controls, by the names of its form.
  const Ui::BasicDataPage& form() const { return *form_; }

  // The whole page; the page without its texts; the event type.
  void ShowAll();
  void ShowValues();
  void ShowEventType();
  // A field of the page the document changed ("contractFee").
  void ShowHeaderField(const std::string& path);
  // The texts that now show otherwise than the document has them, as after
  // an undo step; after a save, also their rooms.
  void ShowChangedTexts();
  void ShowSavedTexts();
  void ShowTextRooms();
  void ShowTextRoom(int slot);

  // What the user committed or picked.
  void StoreNumber(QLineEdit* edit, const char* path);
  void StoreStarLevel();
  void StorePlace();
  void StoreSpecialCondition();
  void StoreEventType();

  // The texts: their controls, what they show, and what the user typed
  // (taken as the document's text; the characters cp932 lacks, which the
  // document holds as "?", are warned about before a save).
  QWidget* TextControl(int slot) const;
  QString ControlText(int slot) const;
  const QString& TakeTypedText(int slot);
  const QString& TypedText(int slot) const { return typedTexts_[static_cast<std::size_t>(slot)]; }
  // Set while the page fills a text control, so that its change is not the user's.
  bool filling() const { return filling_; }

 private:
  struct Controls {
    QLineEdit* questNumber;
    QLineEdit* contractFee;
    QLineEdit* rewardMoney;
    QLineEdit* penaltyFee;
    QLineEdit* gPoint;
    QLineEdit* timeLimit;
    QComboBox* starLevel;
    QComboBox* specialCondition;
    QComboBox* place;
    QComboBox* eventType;
    // By text slot: a QLineEdit or a QPlainTextEdit, and the label of its room.
    std::array<QWidget*, orba::kTextCount> texts;
    std::array<QLabel*, orba::kTextCount> rooms;
  };
  static Controls ControlsOf(const Ui::BasicDataPage& form);
  // The number edits by the field each shows, in the order ShowValues fills them.
  struct NumberField {
    const char* path;
    QLineEdit* Controls::*edit;
    std::int32_t orba::QuestModel::*value;
  };
  static const std::array<NumberField, 6> kNumberFields;

  // What the control of a text shows for the document's text.
  // `unstorable`: it shows characters cp932 lacks, as the block stores them.
  QString ShownText(int slot, bool* unstorable = nullptr) const;
  void ShowText(int slot);
  void SetControlText(int slot, const QString& text);
  void MarkCharactersCp932Lacks(QWidget* control);

  std::unique_ptr<Ui::BasicDataPage> form_;
  Controls controls_;
  EditorDocument& document_;
  const QLineEdit*& typingEdit_;
  std::array<QString, orba::kTextCount> typedTexts_;
  bool filling_ = false;
};

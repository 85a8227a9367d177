#pragma once
// The item search dialog: the user narrows a list of names by typing part of
// a name, picks one, and the dialog reports its index in the list it was
// given. A caller builds a fresh dialog for every search, shows it with
// exec(), reads the result and its own index variable, and frees it.

#include <QDialog>
#include <QString>
#include <memory>

namespace Ui {
class TForm2;
}

class TForm2 : public QDialog {
  Q_OBJECT

 public:
  // Modal results: "OK", "連続検索" (search again for the next row), and
  // "CANCEL" or any other way of closing.
  static constexpr int kResultOk = 1;
  static constexpr int kResultContinue = 6;
  static constexpr int kResultCancel = 2;

  // nameList holds nameCount zero-terminated cp932 names, owned by the caller
  // and not copied. *chosenIndex receives initialIndex at once and the index
  // of the chosen name when "OK" or "連続検索" is pressed.
  TForm2(QWidget* owner, int initialIndex, int nameCount, const char* const* nameList, int* chosenIndex,
         bool allowContinuous);
  ~TForm2() override;

  // Closing by the window system, or by anything but the three buttons.
  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private slots:
  void SearchEditChange();
  void SearchComboChange(int index);
  void Button1Click();
  void Button2Click();

 private:
  void FindChosenIndex();

  std::unique_ptr<Ui::TForm2> ui;
  int nameCount;
  const char* const* nameList;
  int* chosenIndex;
};

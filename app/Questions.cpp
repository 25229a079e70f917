/*
 * Puts the program's questions through one replaceable object. ShowMessageBox and AskForText ask
 * CurrentQuestions(), which is the object last given to SetQuestions or, with none set, a built-in
 * one that answers without a window. The object may open modal windows or take its answers from a
 * script. LastButton and HasButton describe the button sets for these objects, so that a box
 * closed without a choice, or a scripted answer that does not fit, still yields an answer the
 * caller can expect.
 */
#include "app/Questions.h"

#include "app/ConfirmForm.h"
#include "app/SplashForm.h"
#include "model/Language.h"
#include "model/qt/AnsiQString.h"

#include <QMessageBox>
#include <QPushButton>

#include <cstdio>

namespace {

// The declining answer of a button set, used where no button was chosen: No for YesNo, Cancel
// where there is a Cancel, and Ok for a box with nothing else to press.
TMessageAnswer LastButton(TMessageButtons buttons) {
  switch (buttons) {
    case TMessageButtons::Ok: return TMessageAnswer::Ok;
    case TMessageButtons::YesNo: return TMessageAnswer::No;
    case TMessageButtons::OkCancel:
    case TMessageButtons::YesNoCancel:
    case TMessageButtons::SaveSaveAsCancel:
    case TMessageButtons::SaveAsOverwriteCancel: return TMessageAnswer::Cancel;
  }
  // Reached only by a value outside the enumeration. The switch has no default, so a compiler can
  // warn when a new button set is not handled.
  return TMessageAnswer::Cancel;
}

// Must agree with the buttons TQtQuestions::MessageBox puts up. A new button set needs a case
// here, in LastButton and in that method.
bool HasButton(TMessageButtons buttons, TMessageAnswer answer) {
  switch (buttons) {
    case TMessageButtons::Ok: return answer == TMessageAnswer::Ok;
    case TMessageButtons::OkCancel: return answer == TMessageAnswer::Ok || answer == TMessageAnswer::Cancel;
    case TMessageButtons::YesNo: return answer == TMessageAnswer::Yes || answer == TMessageAnswer::No;
    case TMessageButtons::YesNoCancel:
      return answer == TMessageAnswer::Yes || answer == TMessageAnswer::No || answer == TMessageAnswer::Cancel;
    case TMessageButtons::SaveSaveAsCancel:
      return answer == TMessageAnswer::Save || answer == TMessageAnswer::SaveAs || answer == TMessageAnswer::Cancel;
    case TMessageButtons::SaveAsOverwriteCancel:
      return answer == TMessageAnswer::SaveAs || answer == TMessageAnswer::Overwrite || answer == TMessageAnswer::Cancel;
  }
  return false;
}

// Before the program installs its windows: No, and the text on standard error.
class TNoQuestions final : public IShellQuestions {
 public:
  bool Confirm(int, bool, bool& stopAsking) override {
    stopAsking = false;
    return false;
  }
  TMessageAnswer MessageBox(const QString& text, const QString& caption, TMessageButtons buttons, TMessageIcon) override {
    // Both texts are converted to the local 8-bit encoding, which is what a terminal expects; a
    // character it lacks is replaced.
    std::fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(), text.toLocal8Bit().constData());
    return LastButton(buttons);
  }
  bool AskText(int, QString&) override { return false; }
};

TNoQuestions noQuestions;
// Not owned: the object must stay alive until SetQuestions puts another one, or nullptr, in its
// place.
IShellQuestions* currentQuestions = nullptr;

}  // namespace

bool TQtQuestions::Confirm(int textNumber, bool offerStopAsking, bool& stopAsking) {
  // Lives until the method returns, so it covers the whole modal exec below.
  TSplashHider hider;
  TConfirmForm form;
  form.SetQuestion(textNumber, offerStopAsking);
  const bool yes = form.exec() == QDialog::Accepted;
  // The tick is passed on with a No as well as with a Yes; it is dropped when the box was not
  // offered.
  stopAsking = offerStopAsking && form.StopAsking();
  return yes;
}

TMessageAnswer TQtQuestions::MessageBox(const QString& text, const QString& caption, TMessageButtons buttons,
                                        TMessageIcon icon) {
  TSplashHider hider;
  QMessageBox box;
  box.setWindowTitle(caption);
  box.setText(text);
  switch (icon) {
    case TMessageIcon::None: break;
    case TMessageIcon::Information: box.setIcon(QMessageBox::Information); break;
    case TMessageIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case TMessageIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case TMessageIcon::Question: box.setIcon(QMessageBox::Question); break;
  }
  // The file questions' own three buttons: the first answer, the second, and Cancel.
  auto askOwnButtons = [&box](int first, TMessageAnswer firstAnswer, QMessageBox::ButtonRole firstRole, int second,
                              TMessageAnswer secondAnswer, QMessageBox::ButtonRole secondRole, bool firstIsDefault) {
    // Buttons with their own texts have no standard code that exec could return, so the answer is
    // found by comparing clickedButton with these pointers.
    QPushButton* one = box.addButton(AnsiToQString(LangText(first)), firstRole);
    QPushButton* two = box.addButton(AnsiToQString(LangText(second)), secondRole);
    QPushButton* cancel = box.addButton(AnsiToQString(LangText(3001)), QMessageBox::RejectRole);
    box.setDefaultButton(firstIsDefault ? one : cancel);
    // Makes Escape and the close box count as Cancel, which the last return below then reports.
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == one) return firstAnswer;
    if (box.clickedButton() == two) return secondAnswer;
    return TMessageAnswer::Cancel;
  };
  // The two file questions return from here, so the standard buttons below serve only the other
  // four sets.
  if (buttons == TMessageButtons::SaveSaveAsCancel)
    return askOwnButtons(31001, TMessageAnswer::Save, QMessageBox::AcceptRole, 31002, TMessageAnswer::SaveAs,
                         QMessageBox::ActionRole, false);
  // Another name is the default: nothing is lost by it.
  if (buttons == TMessageButtons::SaveAsOverwriteCancel)
    return askOwnButtons(31002, TMessageAnswer::SaveAs, QMessageBox::AcceptRole, 31205, TMessageAnswer::Overwrite,
                         QMessageBox::DestructiveRole, true);
  QMessageBox::StandardButtons standard;
  switch (buttons) {
    case TMessageButtons::Ok: standard = QMessageBox::Ok; break;
    case TMessageButtons::OkCancel: standard = QMessageBox::Ok | QMessageBox::Cancel; break;
    case TMessageButtons::YesNo: standard = QMessageBox::Yes | QMessageBox::No; break;
    case TMessageButtons::YesNoCancel: standard = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case TMessageButtons::SaveSaveAsCancel:
    case TMessageButtons::SaveAsOverwriteCancel: break;
  }
  box.setStandardButtons(standard);
  // Named outright so that Escape and the close box lead to the same answer as LastButton: No for
  // YesNo, Ok for a lone OK, Cancel for the two sets that have it.
  box.setEscapeButton(buttons == TMessageButtons::YesNo ? QMessageBox::No
                      : buttons == TMessageButtons::Ok  ? QMessageBox::Ok
                                                        : QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Ok: return TMessageAnswer::Ok;
    case QMessageBox::Yes: return TMessageAnswer::Yes;
    case QMessageBox::No: return TMessageAnswer::No;
    // Cancel comes through here too: for OkCancel and YesNoCancel, LastButton gives just that
    // answer.
    default: return LastButton(buttons);
  }
}

bool TQtQuestions::AskText(int textNumber, QString& text) {
  TSplashHider hider;
  TConfirmForm form;
  form.SetTextInput(textNumber, text);
  // text is written only after OK, so a cancelled input leaves the caller's string as it was.
  if (form.exec() != QDialog::Accepted) return false;
  text = form.Text();
  return true;
}

bool TScriptedQuestions::Confirm(int textNumber, bool offerStopAsking, bool& stopAsking) {
  TAsked entry;
  entry.kind = TAsked::Confirm;
  entry.textNumber = textNumber;
  entry.offeredStopAsking = offerStopAsking;
  // Recorded whether or not the script still holds an answer, so asked lists the questions in the
  // order they came.
  asked.push_back(entry);
  bool answer = defaultConfirm;
  bool stop = false;
  if (!confirmAnswers.empty()) {
    std::tie(answer, stop) = confirmAnswers.front();
    confirmAnswers.pop_front();
  }
  // As in the real window, a scripted tick has no effect when the box was not offered.
  stopAsking = offerStopAsking && stop;
  return answer;
}

TMessageAnswer TScriptedQuestions::MessageBox(const QString& text, const QString& caption, TMessageButtons buttons,
                                              TMessageIcon) {
  TAsked entry;
  entry.kind = TAsked::Message;
  entry.text = text;
  entry.caption = caption;
  entry.buttons = buttons;
  asked.push_back(entry);
  TMessageAnswer answer = defaultAnswer;
  if (!messageAnswers.empty()) {
    answer = messageAnswers.front();
    messageAnswers.pop_front();
  }
  // Keeps a script from giving an answer the box has no button for: a scripted Yes to an OkCancel
  // box comes back as Cancel. The script entry is used up all the same.
  return HasButton(buttons, answer) ? answer : LastButton(buttons);
}

bool TScriptedQuestions::AskText(int textNumber, QString& text) {
  TAsked entry;
  entry.kind = TAsked::Text;
  entry.textNumber = textNumber;
  entry.text = text;
  asked.push_back(entry);
  // An empty script and a nullopt entry both cancel, but the nullopt also uses up its place, so
  // the next question gets the answer after it.
  if (textAnswers.empty()) return false;
  std::optional<QString> answer = textAnswers.front();
  textAnswers.pop_front();
  if (!answer) return false;
  text = *answer;
  return true;
}

std::vector<QString> TScriptedQuestions::MessageTexts() const {
  std::vector<QString> texts;
  for (const TAsked& entry : asked) {
    if (entry.kind == TAsked::Message) texts.push_back(entry.text);
  }
  return texts;
}

IShellQuestions& CurrentQuestions() { return currentQuestions ? *currentQuestions : noQuestions; }

// Sets both pointers together, so that confirmations asked through the question service and boxes
// asked through CurrentQuestions reach the same object.
void SetQuestions(IShellQuestions* questions) {
  currentQuestions = questions;
  SetQuestionService(questions);
}

// The old pointer is saved before the new one is set. Scopes must end in reverse order: with B
// opened inside A, the end of B brings back A, and the end of A brings back what was there before.
ScopedQuestions::ScopedQuestions(IShellQuestions& questions) : previous_(currentQuestions) { SetQuestions(&questions); }
ScopedQuestions::~ScopedQuestions() { SetQuestions(previous_); }

TMessageAnswer ShowMessageBox(const QString& text, const QString& caption, TMessageButtons buttons, TMessageIcon icon) {
  return CurrentQuestions().MessageBox(text, caption, buttons, icon);
}

void ShowWarning(const QString& text) {
  ShowMessageBox(text, QStringLiteral("Zelm!"), TMessageButtons::Ok, TMessageIcon::Warning);
}

bool AskForText(int textNumber, QString& text) { return CurrentQuestions().AskText(textNumber, text); }

#pragma once
// The questions the program asks: the confirmation question (the landed IQuestionService,
// which ConfirmAction uses), message boxes with their title, text and buttons, and the one-line
// text input. Every question of the program goes through the current IShellQuestions, so that
// tests answer them from a script without a modal window.
#include "model/ShellServices.h"

#include <QString>

#include <deque>
#include <optional>
#include <vector>

// SaveSaveAsCancel: "Save", "Save As..." and "Cancel" (texts 31001, 31002 and 3001).
// SaveAsOverwriteCancel: "Save As...", "Overwrite" and "Cancel" (texts 31002, 31205 and 3001).
enum class TMessageButtons { Ok, OkCancel, YesNo, YesNoCancel, SaveSaveAsCancel, SaveAsOverwriteCancel };
enum class TMessageIcon { None, Information, Warning, Error, Question };
enum class TMessageAnswer { Ok, Cancel, Yes, No, Save, SaveAs, Overwrite };

class IShellQuestions : public IQuestionService {
 public:
  // The application's message box.
  virtual TMessageAnswer MessageBox(const QString& text, const QString& caption, TMessageButtons buttons,
                                    TMessageIcon icon) = 0;
  // The text input (the prompt is text `textNumber`); true for OK, and then `text` is the
  // edited text; otherwise `text` stays.
  virtual bool AskText(int textNumber, QString& text) = 0;
};

// The windows: TConfirmForm for the confirmation and the text input, QMessageBox for the
// message boxes. The splash window is hidden while a question is shown.
class TQtQuestions final : public IShellQuestions {
 public:
  bool Confirm(int textNumber, bool offerStopAsking, bool& stopAsking) override;
  TMessageAnswer MessageBox(const QString& text, const QString& caption, TMessageButtons buttons,
                            TMessageIcon icon) override;
  bool AskText(int textNumber, QString& text) override;
};

// Answers from a script (first in, first out) and records every question. With the script
// used up, a confirmation answers `defaultConfirm`, a message box `defaultAnswer` (or its
// last button when that is not among its buttons) and a text input is cancelled.
class TScriptedQuestions final : public IShellQuestions {
 public:
  struct TAsked {
    enum Kind { Confirm, Message, Text } kind = Confirm;
    int textNumber = 0;  // Confirm and Text
    QString text;        // Message: its text; Text: the text offered
    QString caption;     // Message
    TMessageButtons buttons = TMessageButtons::Ok;
    bool offeredStopAsking = false;
  };

  bool Confirm(int textNumber, bool offerStopAsking, bool& stopAsking) override;
  TMessageAnswer MessageBox(const QString& text, const QString& caption, TMessageButtons buttons,
                            TMessageIcon icon) override;
  bool AskText(int textNumber, QString& text) override;

  // Confirmations: the answer, and whether the stop box is ticked.
  std::deque<std::pair<bool, bool>> confirmAnswers;
  std::deque<TMessageAnswer> messageAnswers;
  std::deque<std::optional<QString>> textAnswers;  // nullopt: cancelled
  bool defaultConfirm = false;
  TMessageAnswer defaultAnswer = TMessageAnswer::Cancel;
  std::vector<TAsked> asked;

  // The recorded message boxes' texts.
  std::vector<QString> MessageTexts() const;
};

// The questions in use: until the program sets its own, questions are answered No (Cancel, OK
// for a box with only OK) and their texts written on standard error.
IShellQuestions& CurrentQuestions();
// Also installs `questions` as the landed question service (nullptr: the built-in ones).
void SetQuestions(IShellQuestions* questions);
class ScopedQuestions {
 public:
  explicit ScopedQuestions(IShellQuestions& questions);
  ~ScopedQuestions();
  ScopedQuestions(const ScopedQuestions&) = delete;
  ScopedQuestions& operator=(const ScopedQuestions&) = delete;

 private:
  IShellQuestions* previous_;
};

// The application's message box.
TMessageAnswer ShowMessageBox(const QString& text, const QString& caption, TMessageButtons buttons,
                              TMessageIcon icon = TMessageIcon::None);
// A warning box titled "Zelm!" with an OK button.
void ShowWarning(const QString& text);
// The text input of text `textNumber` (caption text 8570).
bool AskForText(int textNumber, QString& text);

/*
 * Builds the preferences window object, moves its settings between memory and the settings store,
 * asks the named questions and carries a language switch to the program's windows. The constructor
 * fills Settings with the screen's defaults, so the window can be used before LoadSettings runs.
 * ConfirmOptions is a working copy of Settings.Confirm: loading copies it out and saving copies it
 * back. For a language switch, SendPreLanguageChange has to run before ApplyLanguage, because
 * windows store their edits in the first step and get new texts in the second. SetupForm() gives
 * other code, such as ApplyFrameColor, the current instance or null.
 */
#include "app/SetupForm.h"

#include "app/Questions.h"
#include "model/Language.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QPointer>
#include <QStyle>

namespace {
// A QPointer turns null by itself when the window is destroyed, so SetupForm() cannot return a
// dangling pointer.
QPointer<TSetupForm> currentSetupForm;

// Every window of the program: the top-level widgets that are program windows.
QList<QPointer<QWidget>> ProgramWindows() {
  // Guarded pointers, because a handler run for one window may destroy another that is still in
  // the list; callers must test each entry before use.
  QList<QPointer<QWidget>> windows;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (dynamic_cast<ILanguageChangeAware*>(widget)) windows.append(widget);
  }
  return windows;
}
}  // namespace

TSetupForm::TSetupForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SetupForm"));
  SetTextTag(this, 1199);
  Settings = TShellSettings::Defaults(CurrentScreenFacts().colorDepth);
  currentSetupForm = this;
  BuildPages();
}

TSetupForm::~TSetupForm() = default;

void TSetupForm::LoadSettings() {
  ::LoadSettings(Settings, CurrentScreenFacts());
  ShowConfirmSettings();
}

void TSetupForm::ShowConfirmSettings() { ConfirmOptions = Settings.Confirm; }

void TSetupForm::SaveSettings(const std::function<void()>& saveToolbar) {
  // The boxes' values must be copied back before the write, since the save list is written from
  // Settings.
  Settings.Confirm = ConfirmOptions;
  ::SaveSettings(Settings, saveToolbar);
}

bool TSetupForm::QueryRemoveFromAllPeople() { return ConfirmAction(8517); }
bool TSetupForm::QueryDeleteManual() { return ConfirmAction(8541); }
bool TSetupForm::QueryRemoveFather() { return ConfirmAction(8501, &ConfirmOptions.ConfirmParentChildDelete); }
bool TSetupForm::QueryRemoveMother() { return ConfirmAction(8502, &ConfirmOptions.ConfirmParentChildDelete); }
bool TSetupForm::QueryRemoveParents() { return ConfirmAction(8503, &ConfirmOptions.ConfirmParentChildDelete); }
bool TSetupForm::QueryRemoveChild() { return ConfirmAction(8504, &ConfirmOptions.ConfirmParentChildDelete); }
bool TSetupForm::QueryRemovePartner() { return ConfirmAction(8505, &ConfirmOptions.ConfirmPartnerDelete); }
bool TSetupForm::QueryDeleteNote() { return ConfirmAction(8506); }
bool TSetupForm::QueryDeleteMedia() { return ConfirmAction(8525); }
bool TSetupForm::QueryDeleteSource() { return ConfirmAction(8513, &ConfirmOptions.ConfirmSourceDelete); }
bool TSetupForm::QueryDeleteSourceCit() { return ConfirmAction(8514, &ConfirmOptions.ConfirmSourceCitDelete); }
bool TSetupForm::QueryDeleteRepository() { return ConfirmAction(8515, &ConfirmOptions.ConfirmRepositoryDelete); }
bool TSetupForm::QueryDeleteTask() { return ConfirmAction(8516, &ConfirmOptions.ConfirmTaskDelete); }
bool TSetupForm::QueryDeleteLayout() { return ConfirmAction(8518); }
bool TSetupForm::QueryMerge() { return ConfirmAction(8508); }
bool TSetupForm::QueryMergeAll() { return ConfirmAction(8509); }
bool TSetupForm::QueryDeleteIndividual() { return ConfirmAction(8507, &ConfirmOptions.ConfirmIndividualDelete); }
bool TSetupForm::QueryDeleteMarkedIndividuals() {
  return ConfirmAction(8511, &ConfirmOptions.ConfirmMultipleIndiDelete);
}
bool TSetupForm::QueryUnknownSex() { return ConfirmAction(8512, &ConfirmOptions.ConfirmUnknownSexBox); }
bool TSetupForm::QueryDownloadManual() { return ConfirmAction(8540); }

bool TSetupForm::ShowOperationDone() {
  ShowMessageBox(AnsiToQString(LangText(8521)), AnsiToQString(LangText(8522)), TMessageButtons::Ok,
                 TMessageIcon::Information);
  return true;
}

void TSetupForm::SendPreLanguageChange() {
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  for (const QPointer<QWidget>& window : ProgramWindows()) {
    if (auto* aware = dynamic_cast<ILanguageChangeAware*>(window.data())) aware->PreLanguageChange();
  }
  QGuiApplication::restoreOverrideCursor();
}

// Works in two passes: the windows are all translated first, and only then does each get
// PostLanguageChange, so a handler that reads another window's texts finds them in the new
// language. If the file cannot be loaded, no window is touched and the caller gets false.
bool TSetupForm::ApplyLanguage(std::uint8_t language, const std::filesystem::path& fileName) {
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const bool loaded = LoadLanguageFile(language, fileName);
  if (loaded) {
    const QList<QPointer<QWidget>> windows = ProgramWindows();
    for (const QPointer<QWidget>& window : windows) {
      if (window) TranslateOwnedComponents(window);
    }
    for (const QPointer<QWidget>& window : windows) {
      if (auto* aware = dynamic_cast<ILanguageChangeAware*>(window.data())) aware->PostLanguageChange();
    }
  }
  QGuiApplication::restoreOverrideCursor();
  return loaded;
}

TSetupForm* SetupForm() { return currentSetupForm.data(); }

void ApplyFrameColor(QWidget* form, std::uint32_t windowsColour) {
  TSetupForm* setup = SetupForm();
  if (setup && setup->UseWinColorFrames()) {
    form->setPalette(QApplication::palette());
    form->setAutoFillBackground(false);
    return;
  }
  // The lowest byte is red: 0xC0D8E0 gives red 0xE0 (224), green 0xD8 (216) and blue 0xC0 (192).
  const QColor background(static_cast<int>(windowsColour & 0xFF), static_cast<int>((windowsColour >> 8) & 0xFF),
                          static_cast<int>((windowsColour >> 16) & 0xFF));
  QPalette palette = QApplication::style()->standardPalette();
  palette.setColor(QPalette::Window, background);
  palette.setColor(QPalette::Button, background);
  form->setPalette(palette);
  form->setAutoFillBackground(true);
}

#pragma once
// The preferences window. One instance lives for the whole run (made hidden at start): it holds
// the shell's settings (TShellSettings), the nine confirmation options that its confirmation
// page binds to, the layouts folder, the named questions and the language switch. Its pages
// are added by the preferences window itself.
#include "app/Setup.h"
#include "app/WindowBase.h"

#include <QDialog>

#include <cstdint>
#include <filesystem>

class TSetupForm final : public QDialog, public IProgramWindow {
  Q_OBJECT
 public:
  explicit TSetupForm(QWidget* parent = nullptr);
  ~TSetupForm() override;

  TShellSettings Settings;
  // The confirmation page's boxes; LoadSettings sets them (ShowConfirmSettings) and the save
  // takes the keys from them.
  ConfirmSettings ConfirmOptions;

  // Reads the settings (the screen's facts give the default of LargeIcons), then shows the
  // confirmation values in the boxes.
  void LoadSettings();
  // The save list (LastGedcomFile is written by the main window before it); `saveToolbar`
  // stores the main toolbar in its place of the list.
  void SaveSettings(const std::function<void()>& saveToolbar = {});
  void ShowConfirmSettings();

  std::filesystem::path GetLayoutDir() const { return Settings.LayoutDir; }

  // The display values of the settings on the current screen.
  bool UseWinColorFrames() const { return Settings.UseWinColorFrames(CurrentScreenFacts()); }
  bool UseWinColorFonts() const { return Settings.UseWinColorFonts(); }
  bool UseWinColorBackground() const { return Settings.UseWinColorBackground(CurrentScreenFacts()); }
  bool UseLargeIcons() const { return Settings.UseLargeIcons(CurrentScreenFacts()); }
  bool UseIconCaptions() const { return Settings.UseIconCaptions(CurrentScreenFacts()); }
  static bool ThemingActive() { return TShellSettings::ThemingActive(); }

  // The named questions: ConfirmAction of their text, with their option box.
  bool QueryRemoveFromAllPeople();
  bool QueryDeleteManual();
  bool QueryRemoveFather();
  bool QueryRemoveMother();
  bool QueryRemoveParents();
  bool QueryRemoveChild();
  bool QueryRemovePartner();
  bool QueryDeleteNote();
  bool QueryDeleteMedia();
  bool QueryDeleteSource();
  bool QueryDeleteSourceCit();
  bool QueryDeleteRepository();
  bool QueryDeleteTask();
  bool QueryDeleteLayout();
  bool QueryDeleteName() { return true; }
  bool QueryMerge();
  bool QueryMergeAll();
  bool QueryDeleteIndividual();
  bool QueryDeleteMarkedIndividuals();
  bool QueryUnknownSex();
  bool QueryDownloadManual();
  // "Operation done." titled "Done." with an OK button; true.
  bool ShowOperationDone();

  // Message 1000 to every window of the program (hidden ones included), under the hourglass.
  void SendPreLanguageChange();
  // Switches the language (0 German, 1 English, 2 a language file), translates every window of
  // the program and sends message 2000 to each. False when the language file cannot be read.
  bool ApplyLanguage(std::uint8_t language, const std::filesystem::path& fileName = {});
};

// The preferences window while it exists.
TSetupForm* SetupForm();

// Gives the window the system face colour when UseWinColorFrames holds, else its own
// colour (a Windows colour value $BBGGRR): a palette of its own with that background and the
// dark text colours of a light palette.
void ApplyFrameColor(QWidget* form, std::uint32_t windowsColour);

#pragma once
// The preferences window. One instance lives for the whole run (made hidden at start): it holds
// the shell's settings (TShellSettings), the nine confirmation options that its confirmation
// page binds to, the layouts folder, the named questions and the language switch. Its pages
// are added by the preferences window itself.
#include "app/Setup.h"
#include "app/WindowBase.h"

#include "app/Setup_Rules.h"

#include <QDialog>
#include <QImage>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QVBoxLayout;
class TKorpSpeedButton;
class TToolbarEditor;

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
  // SendPreLanguageChange and ApplyLanguage with the language in use: every window shows the
  // changed settings.
  void ReapplyLanguage();

  // ---- The pages
  enum TPage : int { PageAppearance, PageToolbars, PageFiles, PagePersonWindow, PageConfirm, PageTasks,
                     PagePreview, PageSlideShow, PageLDS, PagePlugins, PageCount };
  void ShowPage(int page);
  int ShownPage() const;
  // The task-check editor of the Tasks page (the window takes it over).
  void SetTaskChecksPage(QWidget* editor);
  // Where the toolbar editor goes on the Toolbars page.
  QVBoxLayout* ToolbarEditorPlace() const { return toolbarEditorPlace_; }
  void FillPluginList();
  // The language entries the list shows, in its order.
  const std::vector<TLanguageEntry>& LanguageListEntries() const { return languageEntries_; }
  // Chooses the language list's entry (as a click on it does).
  void LangListClick(int row);
  // The folder the language files beside the program are read from, and the user's (tests set
  // their own; empty: the program's folder and UserDataFolder()).
  std::filesystem::path languageProgramFolder;
  std::filesystem::path languageUserFolder;

  QListWidget* ListView1 = nullptr;
  QStackedWidget* PageControl1 = nullptr;
  QPushButton* KorpColorBitBtn1 = nullptr;
  // Appearance
  QListWidget* LangList = nullptr;
  QCheckBox* ForceWinPanels = nullptr;
  QCheckBox* ForceWinFonts = nullptr;
  QCheckBox* ForceWinBackgrounds = nullptr;
  QCheckBox* OverrideSystemDateF = nullptr;
  QLineEdit* EditDateFormat = nullptr;
  QCheckBox* TwoDigitYearConvert = nullptr;
  QCheckBox* DontShowWelcomeForm = nullptr;
  // Toolbars
  QCheckBox* ShowIconCaptions = nullptr;
  // The editor of the main toolbar; made at the first showing, once the main window exists.
  TToolbarEditor* ToolbarEditor = nullptr;
  // Files and folders
  QLabel* Label2 = nullptr;
  QPushButton* KorpColorBitBtn2 = nullptr;
  QLineEdit* EditLayoutFolder = nullptr;
  QLineEdit* EditPersonalFolder = nullptr;
  TKorpSpeedButton* SpeedButton1 = nullptr;
  TKorpSpeedButton* SpeedButton2 = nullptr;
  // Edit Person Window
  QLabel* LabelPerson = nullptr;
  QLabel* LabelMarriages = nullptr;
  std::array<QComboBox*, PersonEventRowCount> IndiEventCode{};
  std::array<QComboBox*, FamilyEventRowCount> FamEventCode{};
  // Confirm Actions, in the order of ConfirmSettingKeys()
  std::array<QCheckBox*, 9> ConfirmBoxes{};
  // Tasks
  QWidget* TabSheet5 = nullptr;
  // Preview
  QLineEdit* EditStandardLayout = nullptr;
  // Slide show
  QCheckBox* SlidePictures = nullptr;
  QCheckBox* SlideSound = nullptr;
  QCheckBox* SlideVideo = nullptr;
  QCheckBox* SlideOLE = nullptr;
  QSpinBox* SlideShowDelay = nullptr;
  QCheckBox* SlideShowShowTitle = nullptr;
  QSpinBox* SlideShowTitleDisplayTime = nullptr;
  // LDS support
  QCheckBox* checkLDSsupport = nullptr;
  QLabel* LDSExplanation = nullptr;
  QPushButton* EditLDStemples = nullptr;
  QWidget* LDSEditor = nullptr;
  QListWidget* LDSList = nullptr;
  QLineEdit* LDSTempleName = nullptr;
  QLineEdit* LDStempleAbbr = nullptr;
  TKorpSpeedButton* AddLDStemple = nullptr;
  TKorpSpeedButton* DeleteLDStemple = nullptr;
  // Plugins
  QListWidget* PluginList = nullptr;
  QLabel* LabelOS = nullptr;
  QLabel* LabelOS2 = nullptr;

  void PostLanguageChange() override;

  // Handlers (also for tests).
  void EditDateFormatExit();
  void RegConnectClick();
  void ChooseLayoutFolder();
  void ChoosePersonalFolder();
  void EditLDStemplesClick();
  void LDSListClick();
  void LDSTempleNameExit();
  void LDStempleAbbrExit();
  void AddLDStempleClick();
  void DeleteLDStempleClick();
  // The exit handlers of the field that has the focus (before the window closes).
  void LeaveFocusedField();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;
  void done(int result) override;

 private:
  void BuildPages();
  void FormShow();
  void FormHide();
  void FillLanguageList();
  void FillEventBoxes();
  void ShowDateHint();
  // Shows the desktop's association of GEDCOM files. The desktop is asked (xdg-mime, which
  // may take seconds) once per showing of the window, when the page of the answer is shown.
  void ShowAssociation();
  void ShowSlideShowTimes();
  void ForceWinPanelsClick();
  void checkLDSsupportClick();
  void EventCodeChange();
  void SlideShowChange(TSlideShowChange change, int value);
  void SlideMaskClick(QCheckBox* box, int bit);
  void RenamePageEntries();
  TLDSTemple* SelectedTemple(int* index = nullptr);
  void FillTempleList(const AnsiString& selectCode);

  bool loading_ = false;
  std::optional<TGedcomAssociation> association_;  // what the desktop answered in this showing
  bool reapplying_ = false;
  std::vector<TLanguageEntry> languageEntries_;
  QVBoxLayout* toolbarEditorPlace_ = nullptr;
  QVBoxLayout* taskPlace_ = nullptr;
};

// A double click on the main toolbar: the preferences on their toolbar page.
class TToolbarDoubleClick final : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// A 15 by 9 picture of a language flag from its 135 digits (see BuiltInFlagPixels); a null
// image for any other length. Other characters than the 16 digits are black.
QImage BitmapFromDigits(AnsiView digits);

// The preferences window while it exists.
TSetupForm* SetupForm();

// Gives the window the system face colour when UseWinColorFrames holds, else its own
// colour (a Windows colour value $BBGGRR): a palette of its own with that background and the
// dark text colours of a light palette.
void ApplyFrameColor(QWidget* form, std::uint32_t windowsColour);

#pragma once
// The welcome window: shown at start (unless a file came on the command line or the user asked
// not to see it again) and by Help > Welcome Screen. Its buttons carry the text tags of the main
// window's actions and post them to the main window, which runs the action once the click has
// been handled: New, Open, Download, Homepage and Manual. Its check box sets
// DontShowWelcomeForm, which is stored with the other settings at exit.
#include "app/WindowBase.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QToolButton;
class TKorpHeader;

class TWelcomeForm final : public QWidget, public IProgramWindow {
  Q_OBJECT
 public:
  explicit TWelcomeForm(QWidget* parent = nullptr);
  ~TWelcomeForm() override;

  TKorpHeader* KorpHeader1 = nullptr;
  TKorpHeader* KorpHeader2 = nullptr;
  TKorpHeader* KorpHeader4 = nullptr;
  QToolButton* ButtonFileNew = nullptr;
  QToolButton* ButtonFileOpen = nullptr;
  QToolButton* ButtonHelpDownload = nullptr;
  QToolButton* ButtonHelpHomepage = nullptr;
  QToolButton* ButtonHelpContents = nullptr;
  QLabel* Image1 = nullptr;
  QCheckBox* CheckBox1 = nullptr;

  // Message 2000 asks for nothing here: the window is laid out when shown.
  void PostLanguageChange() override {}

  // Centres the window over the main window's client area below its toolbar.
  void PlaceOverMainWindow();

 private:
  void FormShow();
  void CheckBox1Click(bool ticked);
  void ButtonFileNewClick(QToolButton* button);
  QToolButton* AddButton(QWidget* group, int tag, int image, int labelTag, const char* name);

  bool shown_ = false;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// Help > Welcome Screen and the start: brings the welcome window to the front when it exists,
// else makes it (it shows itself).
void ShowWelcomeForm();

// The maker's home page in the interface language: the German page for German, the English
// page otherwise.
QString HomePageAddress(bool german);

#pragma once
// What the model, the GEDCOM code and the chart engine use of the application shell: the
// confirmation question, the layouts folder, the main window's family file name, caption and
// frame pictures, the progress window and the windows' handling of a language change. The
// shell installs its Qt forms of these interfaces; tests install the plain ones below.
#include "model/AnsiString.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

// Progress of a long task in percent (0 to 100); the callee may let pending window events
// through.
using TProgressCallback = std::function<void(int percent)>;

// One stretch of a longer task's progress: `count` items move the percentage on from `from`
// (where the task already is) to `to`. Step(done) looks at the count only every 4096 items, so
// a loop over a million records pays nothing for it, and it reports a percentage only when it
// changed.
class TProgressStretch {
 public:
  TProgressStretch(const TProgressCallback& progress, int from, int to, long long count)
      : progress_(progress), from_(from), to_(to), count_(count), reported_(from) {}
  void Step(long long done) {
    if ((done & 4095) == 0 && progress_ && count_ > 0) Report(done);
  }
  // The stretch's end.
  void Finish() { Report(count_); }

 private:
  void Report(long long done);

  const TProgressCallback& progress_;
  int from_, to_;
  long long count_;
  int reported_;
};

// ---- Questions

class IQuestionService {
 public:
  virtual ~IQuestionService() = default;
  // Shows the confirmation window (title text 8500, the question text `textNumber`) and returns
  // true for Yes. With `offerStopAsking` the window has the box that stops the question; its
  // state comes back in `stopAsking`.
  virtual bool Confirm(int textNumber, bool offerStopAsking, bool& stopAsking) = 0;
};

// Answers every question the same way and records the numbers asked. It is in use until the
// shell installs its own, answering No, so that nothing is done without being asked for.
class TFixedQuestionService final : public IQuestionService {
 public:
  explicit TFixedQuestionService(bool answer = false, bool stopAsking = false)
      : answer(answer), stopAsking(stopAsking) {}
  bool Confirm(int textNumber, bool offerStopAsking, bool& stop) override;

  bool answer;
  bool stopAsking;
  std::vector<int> asked;
};

IQuestionService& CurrentQuestionService();
void SetQuestionService(IQuestionService* service);  // nullptr: the built-in "No"
class ScopedQuestionService {
 public:
  explicit ScopedQuestionService(IQuestionService& service);
  ~ScopedQuestionService();
  ScopedQuestionService(const ScopedQuestionService&) = delete;
  ScopedQuestionService& operator=(const ScopedQuestionService&) = delete;

 private:
  IQuestionService* previous_;
};

// Asks the question of text `textNumber`; true for Yes. `optionBox` is the option that stops
// the question (a confirmation setting): when it is set, the answer is Yes at once, without
// asking; when the user ticks the window's stop box, it is set.
bool ConfirmAction(int textNumber, bool* optionBox = nullptr);

// ---- Main window and shell

// The main window's progress window: a bar from 0 to 100.
class IProgressWindow {
 public:
  virtual ~IProgressWindow() = default;
  // Moves the bar to `percent` (0 to 100) and repaints it.
  virtual void SetPosition(int percent) = 0;
};

// The list of the built-in decorative frame pictures, by name. Names are compared without
// regard to case.
class IFramePictureList {
 public:
  virtual ~IFramePictureList() = default;
  virtual std::vector<AnsiString> Names() const = 0;
  bool Contains(AnsiView name) const;
};

// "HAMBURGBYNIGHT", "FRAME00" to "FRAME07", "CFRAME00" to "CFRAME07".
const std::vector<AnsiString>& BuiltInFramePictureNames();

class TFramePictureNameList final : public IFramePictureList {
 public:
  explicit TFramePictureNameList(std::vector<AnsiString> names = BuiltInFramePictureNames()) : names_(std::move(names)) {}
  std::vector<AnsiString> Names() const override { return names_; }

 private:
  std::vector<AnsiString> names_;
};

class IApplicationShell {
 public:
  virtual ~IApplicationShell() = default;
  // The layouts folder: "LayoutDir" of the machine-wide settings, else the program's folder.
  virtual std::filesystem::path LayoutDir() const = 0;
  // The family file open in the main window; empty when none.
  virtual std::filesystem::path FamilyFileName() const = 0;
  virtual AnsiString MainCaption() const = 0;
  virtual void SetMainCaption(AnsiView caption) = 0;
  virtual const IFramePictureList& FramePictures() const = 0;
  // The progress window while it exists, else nullptr.
  virtual IProgressWindow* ProgressWindow() = 0;
};

// Plain values, for tests and for tools without windows. Progress positions are recorded.
class TPlainShell final : public IApplicationShell, public IProgressWindow {
 public:
  std::filesystem::path layoutDir;
  std::filesystem::path familyFileName;
  AnsiString mainCaption;
  TFramePictureNameList framePictures;
  bool hasProgressWindow = false;
  std::vector<int> progressPositions;

  std::filesystem::path LayoutDir() const override { return layoutDir; }
  std::filesystem::path FamilyFileName() const override { return familyFileName; }
  AnsiString MainCaption() const override { return mainCaption; }
  void SetMainCaption(AnsiView caption) override { mainCaption = AnsiString(caption); }
  const IFramePictureList& FramePictures() const override { return framePictures; }
  IProgressWindow* ProgressWindow() override { return hasProgressWindow ? this : nullptr; }
  void SetPosition(int percent) override { progressPositions.push_back(percent); }
};

// Until the shell installs its own: a TPlainShell whose layouts folder is the program's.
IApplicationShell& CurrentShell();
void SetShell(IApplicationShell* shell);  // nullptr: the built-in plain one
class ScopedShell {
 public:
  explicit ScopedShell(IApplicationShell& shell);
  ~ScopedShell();
  ScopedShell(const ScopedShell&) = delete;
  ScopedShell& operator=(const ScopedShell&) = delete;

 private:
  IApplicationShell* previous_;
};

std::filesystem::path GetLayoutDir();
// Sets the progress window's bar when one exists (percent clamped to 0..100).
void SetProgressPosition(int percent);

// The file of a layout: the folder, the name and ".layout". A name that is empty, holds a
// path separator ("/" or "\"), "..", a zero byte or a line break is refused (nullopt): layout
// names come from files and downloads and must not reach outside the folder.
std::optional<std::filesystem::path> LayoutFilePath(const std::filesystem::path& folder, AnsiView name);

// ---- Windows

// Every window of the program. Before a window is translated into another language it gets
// PreLanguageChange (message 1000: store pending edits into the records), afterwards
// PostLanguageChange (message 2000: lay itself out again: fonts, colours, glyphs).
class ILanguageChangeAware {
 public:
  static constexpr int PreLanguageChangeMessage = 1000;
  static constexpr int PostLanguageChangeMessage = 2000;
  virtual ~ILanguageChangeAware() = default;
  virtual void PreLanguageChange() {}
  virtual void PostLanguageChange() {}
};

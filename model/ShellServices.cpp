/*
 * Keeps one question service and one shell for the whole process, each behind a plain pointer that
 * this code does not own. While a pointer is null, callers get a built-in object created at first
 * use. Confirmations, the layouts folder and the progress bar go through these accessors, so an
 * installed object must outlive its installation.
 */
#include "model/ShellServices.h"

#include "model/FileIO.h"
#include "model/TextRoutines.h"

#include <algorithm>
#include <system_error>

namespace {

IQuestionService* currentQuestions = nullptr;
IApplicationShell* currentShell = nullptr;

bool ShellServicesSameName(AnsiView a, AnsiView b) { return UpperCaseText(a) == UpperCaseText(b); }

}  // namespace

void TProgressStretch::Report(long long done) {
  if (!progress_) return;
  // An empty stretch counts as one item fully done, which avoids dividing by zero and lands on
  // `to_`.
  const long long part = count_ > 0 ? std::clamp(done, 0LL, count_) : 1;
  const long long whole = count_ > 0 ? count_ : 1;
  // Multiplying before dividing keeps the fraction: from 20 to 60 with 4096 of 10000 items gives
  // 20 + 163840 / 10000 = 36.
  const int percent = from_ + static_cast<int>((to_ - from_) * part / whole);
  if (percent == reported_) return;
  reported_ = percent;
  progress_(percent);
}

bool TFixedQuestionService::Confirm(int textNumber, bool offerStopAsking, bool& stop) {
  asked.push_back(textNumber);
  stop = offerStopAsking && stopAsking;
  return answer;
}

IQuestionService& CurrentQuestionService() {
  static TFixedQuestionService no(false);
  return currentQuestions ? *currentQuestions : no;
}

void SetQuestionService(IQuestionService* service) { currentQuestions = service; }

// Scopes may nest, but must end in reverse order, since each one puts back the pointer it found.
ScopedQuestionService::ScopedQuestionService(IQuestionService& service) : previous_(currentQuestions) {
  currentQuestions = &service;
}

ScopedQuestionService::~ScopedQuestionService() { currentQuestions = previous_; }

bool ConfirmAction(int textNumber, bool* optionBox) {
  if (optionBox && *optionBox) return true;
  bool stopAsking = false;
  bool yes = CurrentQuestionService().Confirm(textNumber, optionBox != nullptr, stopAsking);
  if (optionBox && stopAsking) *optionBox = true;
  return yes;
}

bool IFramePictureList::Contains(AnsiView name) const {
  std::vector<AnsiString> names = Names();
  return std::any_of(names.begin(), names.end(), [&](const AnsiString& n) { return ShellServicesSameName(n, name); });
}

const std::vector<AnsiString>& BuiltInFramePictureNames() {
  static const std::vector<AnsiString> names = [] {
    std::vector<AnsiString> list{"HAMBURGBYNIGHT"};
    for (const char* prefix : {"FRAME0", "CFRAME0"}) {
      for (char digit = '0'; digit <= '7'; ++digit) list.push_back(AnsiString(prefix) + digit);
    }
    return list;
  }();
  return names;
}

IApplicationShell& CurrentShell() {
  static TPlainShell plain = [] {
    TPlainShell shell;
    std::error_code error;
    // With the error code a failed read does not throw; `layoutDir` then stays empty. The link is
    // read once per process.
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) shell.layoutDir = program.parent_path();
    return shell;
  }();
  return currentShell ? *currentShell : plain;
}

void SetShell(IApplicationShell* shell) { currentShell = shell; }

ScopedShell::ScopedShell(IApplicationShell& shell) : previous_(currentShell) { currentShell = &shell; }

ScopedShell::~ScopedShell() { currentShell = previous_; }

std::filesystem::path GetLayoutDir() { return CurrentShell().LayoutDir(); }

void SetProgressPosition(int percent) {
  if (IProgressWindow* window = CurrentShell().ProgressWindow()) window->SetPosition(std::clamp(percent, 0, 100));
}

std::optional<std::filesystem::path> LayoutFilePath(const std::filesystem::path& folder, AnsiView name) {
  // Two dots are refused anywhere, so "a..b" fails too.
  if (name.empty() || name.find("..") != AnsiView::npos) return std::nullopt;
  // The length 5 is given because the set ends in a zero byte, which a plain C string would lose.
  if (name.find_first_of(AnsiView("/\\\r\n\0", 5)) != AnsiView::npos) return std::nullopt;
  return folder / AnsiToPath(AnsiString(name) + ".layout");
}

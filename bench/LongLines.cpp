// The windows that show notes and the import log, offscreen, on a family file whose person has
// a note of one line of N megabytes and an unknown line whose value is as long (a log line):
// the time from opening each window to its first picture, and the memory it added.
//   bench_LongLines [megabytes]        (default 10)
#include "BenchTargets.h"

#include "app/ErrorReport.h"
#include "app/Questions.h"
#include "app/SetupForm.h"
#include "gedcom/GEDCOMfile.h"
#include "model/GEDCOMclasses.h"
#include "persons/Indi.h"
#include "records/Notes.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

TBenchTargets targets;

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The resident memory of the process (kB).
long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

// A window shows its first picture within a second and adds at most ten times the line's size.
void Report(const char* window, std::chrono::steady_clock::time_point start, long before, int megabytes) {
  const double seconds = Seconds(start);
  targets.AtMost(std::string(window) + ", first picture", seconds, 1.0, "s");
  targets.AtMost(std::string(window) + ", memory added", (ResidentKilobytes() - before) / 1024.0, 10.0 * megabytes,
                 "MB");
}

}  // namespace

int main(int argc, char** argv) {
  const int megabytes = argc > 1 ? std::max(std::atoi(argv[1]), 1) : 10;
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication application(qtArgc, qtArgv);
  QTemporaryDir folder;
  setenv("XDG_CONFIG_HOME", (folder.path() + "/config").toLocal8Bit().constData(), 1);
  const std::filesystem::path file = (folder.path() + "/long.ged").toStdString();
  {
    const std::string value(static_cast<std::size_t>(megabytes) << 20, 'x');
    std::ofstream out(file, std::ios::binary);
    out << "0 HEAD\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 NAME Long /Note/\r\n1 NOTE " << value << "\r\n1 _LONG "
        << value << "\r\n0 TRLR\r\n";
  }
  TScriptedQuestions questions;  // the reader's question is answered No
  SetQuestions(&questions);
  TSetupForm setup;
  TFamTree tree;
  TCurrentTreeScope scope(&tree);
  auto start = std::chrono::steady_clock::now();
  ReadGEDCOM(file);
  std::printf("%d MB on one line\n", megabytes);
  targets.AtMost("read", Seconds(start), 1.0, "s");
  TIndividual* person = tree.individuals.Count() > 0 ? tree.individuals.GetItem(0) : nullptr;
  if (!person || person->NoteCount() == 0) {
    std::fprintf(stderr, "the file gave no person with a note\n");
    return 1;
  }

  long before = ResidentKilobytes();
  start = std::chrono::steady_clock::now();
  {
    TIndiForm window;
    window.ShowIndividual(person);
    window.show();
    window.grab();
    Report("person window", start, before, megabytes);
  }
  before = ResidentKilobytes();
  start = std::chrono::steady_clock::now();
  {
    TNotesForm window;
    window.show();
    window.grab();
    Report("notes window", start, before, megabytes);
  }
  before = ResidentKilobytes();
  start = std::chrono::steady_clock::now();
  EditNoteDialog(person->GetNote(0), QStringLiteral("Long"), Qt::gray);
  for (TEditNoteForm* editor : NoteEditors()) {
    editor->grab();
    Report("note editor", start, before, megabytes);
    editor->close();
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  before = ResidentKilobytes();
  start = std::chrono::steady_clock::now();
  {
    TErrorReportForm window;
    QTimer::singleShot(0, &window, [&window, start, before, megabytes] {
      window.grab();
      Report("error report", start, before, megabytes);
      window.close();
    });
    window.exec();
  }
  SetQuestions(nullptr);
  return targets.Finish();
}

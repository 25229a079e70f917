// gedcom-probe tasks FILE: reads FILE (no lock), runs the task advisor's whole-tree check with
// the built-in checks and the English texts, and prints every task it made: its record, check
// number, priority, title and text. Link targets are shown as the linked person in the dump's
// form ("INDI#3"), since the GUIDs made during the run are random. Then the number of tasks made.
#include "ProbeWrite.h"

#include "gedcom/GEDCOMfile.h"
#include "model/Language.h"
#include "model/ResearchTasks.h"
#include "model/TaskAdvisor.h"
#include "model/TextRoutines.h"
#include "model/Windows1252.h"

#include <cstdio>
#include <string>
#include <unordered_map>

namespace {

class TRecordNames {
 public:
  explicit TRecordNames(const TFamTree& tree) {
    int position = 0;
    for (const TIndividual* person : tree.individuals) {
      names_[person] = "INDI#" + std::to_string(++position);
      // The first person of each GUID, as the tree's search by GUID finds it.
      for (int i = 0; i < person->GetGUIDCount(); ++i) byGuid_.try_emplace(person->GetGUIDText(i), person);
    }
    position = 0;
    for (const TFamily* family : tree.families) names_[family] = "FAM#" + std::to_string(++position);
  }
  std::string Name(const void* record) const {
    if (!record) return "-";
    auto found = names_.find(record);
    return found == names_.end() ? "?" : found->second;
  }
  // The person a link target ("UID" and the GUID's digits) names, as FindLinkedPerson finds it
  // (without its search through every person, which makes a large tree's listing quadratic).
  const TIndividual* Linked(AnsiView target) const {
    if (!target.starts_with("UID")) return nullptr;
    auto found = byGuid_.find(UpperCaseText(target.substr(3)));
    return found == byGuid_.end() ? nullptr : found->second;
  }

 private:
  std::unordered_map<const void*, std::string> names_;
  std::unordered_map<AnsiString, const TIndividual*> byGuid_;
};

// The text with every "UID..." link target replaced by the linked person's name.
AnsiString ShowLinks(const TRecordNames& names, AnsiView text) {
  static constexpr AnsiView Start = "HREF=\"";
  AnsiString shown;
  std::size_t position = 0;
  for (;;) {
    std::size_t start = text.find(Start, position);
    if (start == AnsiView::npos) break;
    start += Start.size();
    std::size_t end = text.find('"', start);
    if (end == AnsiView::npos) break;
    shown.append(text.substr(position, start - position));
    AnsiView target = text.substr(start, end - start);
    if (target.starts_with("UID"))
      shown += names.Name(names.Linked(target));
    else
      shown.append(target);
    position = end;
  }
  shown.append(text.substr(position));
  return shown;
}

}  // namespace

bool IsTasksCommand(const std::string& command) { return command == "tasks"; }

int RunTasksCommand(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: gedcom-probe tasks FILE\n", stderr);
    return 2;
  }
  LoadLanguageFile(LanguageEnglish, {});
  TFamTree tree;
  TGedcomReadOptions options;
  options.keepUnknownAsNotes = false;
  TGedcomReader reader(tree, options);
  const bool ok = reader.ReadFile(argv[2]);
  const std::string& error = reader.Summary().error;
  if (!ok && reader.Summary().linesRead == 0) {
    std::fprintf(stderr, "gedcom-probe: %s\n", error.empty() ? "the file could not be read" : error.c_str());
    return 1;
  }
  const int before = tree.tasks.Count();
  TTaskCheckList checks(BuiltInTaskChecks());
  CheckWholeTree(&tree, checks);
  const TRecordNames names(tree);
  for (int i = before; i < tree.tasks.Count(); ++i) {
    const TTask* task = tree.tasks.GetItem(i);
    std::printf("%s check %u priority %d\n", names.Name(task->subject).c_str(), task->checkNumber, task->priority);
    std::printf("  title: %s\n", Windows1252::ToUtf8(task->title).c_str());
    for (const AnsiString& line : task->text)
      std::printf("  text: %s\n", Windows1252::ToUtf8(ShowLinks(names, line)).c_str());
  }
  std::printf("%d tasks created\n", tree.tasks.Count() - before);
  if (!ok) {
    // What was read before the read error was checked; the error still fails the command.
    std::fprintf(stderr, "gedcom-probe: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

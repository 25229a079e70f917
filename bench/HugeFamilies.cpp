// Families far larger than life (a file merged from many sources, a one-name study that puts
// every bearer of the name into one family): one family of 100,000 children, and one man in
// 100,000 families, each loaded beside a synthetic file of as many persons from the shared
// generator; then the person window of that man. Linking a child or a family to a person
// costs the same whatever the person already has, so both load about as fast as the
// synthetic file.
//   bench_HugeFamilies [persons] [generator]        (default 100,000 persons)
#include "BenchTargets.h"
#include "SyntheticTree.h"

#include "app/CmdParam.h"
#include "app/EntryPoints.h"
#include "app/Main.h"
#include "app/Program.h"
#include "app/Questions.h"
#include "model/GEDCOMclasses.h"
#include "model/ProcessHeap.h"
#include "persons/Indi.h"
#include "program/Wiring.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void WriteManyChildren(const std::filesystem::path& file, int children) {
  std::ofstream out(file, std::ios::binary);
  out << "0 HEAD\r\n1 CHAR UTF-8\r\n";
  out << "0 @I1@ INDI\r\n1 NAME Father /Big/\r\n1 SEX M\r\n1 FAMS @F1@\r\n";
  out << "0 @I2@ INDI\r\n1 NAME Mother /Big/\r\n1 SEX F\r\n1 FAMS @F1@\r\n";
  for (int i = 0; i < children; ++i)
    out << "0 @I" << i + 3 << "@ INDI\r\n1 NAME Child" << i << " /Big/\r\n1 SEX " << (i % 2 ? 'F' : 'M')
        << "\r\n1 BIRT\r\n2 DATE " << 1800 + i % 200 << "\r\n1 FAMC @F1@\r\n";
  out << "0 @F1@ FAM\r\n1 HUSB @I1@\r\n1 WIFE @I2@\r\n";
  for (int i = 0; i < children; ++i) out << "1 CHIL @I" << i + 3 << "@\r\n";
  out << "0 TRLR\r\n";
}

void WriteManyFamilies(const std::filesystem::path& file, int families) {
  std::ofstream out(file, std::ios::binary);
  out << "0 HEAD\r\n1 CHAR UTF-8\r\n";
  out << "0 @I1@ INDI\r\n1 NAME Father /Big/\r\n1 SEX M\r\n";
  for (int i = 0; i < families; ++i) out << "1 FAMS @F" << i + 1 << "@\r\n";
  for (int i = 0; i < families; ++i)
    out << "0 @I" << i + 2 << "@ INDI\r\n1 NAME Wife" << i << " /Big/\r\n1 SEX F\r\n1 FAMS @F" << i + 1 << "@\r\n";
  for (int i = 0; i < families; ++i)
    out << "0 @F" << i + 1 << "@ FAM\r\n1 HUSB @I1@\r\n1 WIFE @I" << i + 2 << "@\r\n1 MARR\r\n2 DATE "
        << 1800 + i % 200 << "\r\n";
  out << "0 TRLR\r\n";
}

// The median of three loads; `persons` gets the persons read.
double LoadTime(const std::filesystem::path& file, int& persons) {
  std::vector<double> times;
  for (int run = 0; run < 3; ++run) {
    TFamTree tree;
    const auto start = std::chrono::steady_clock::now();
    if (!ReadBenchmarkFile(tree, file)) return -1;
    times.push_back(Seconds(start));
    persons = tree.individuals.Count();
  }
  return Median(times);
}

}  // namespace

int main(int argc, char** argv) {
  SetUpProcessHeap();  // as the program does
  const int persons = argc > 1 ? std::atoi(argv[1]) : 100000;
  const std::string generator = argc > 2 ? argv[2] : DefaultGenerator().string();
  if (!std::filesystem::exists(generator)) {
    std::fprintf(stderr, "the generator %s is missing (bench_HugeFamilies PERSONS GENERATOR)\n", generator.c_str());
    return 1;
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication application(qtArgc, qtArgv);
  ConnectProgram();  // the windows' entry points, as the program connects them
  QTemporaryDir folder;
  setenv("XDG_CONFIG_HOME", (folder.path() + "/config").toLocal8Bit().constData(), 1);
  const std::filesystem::path synthetic = (folder.path() + "/synthetic.ged").toStdString();
  const std::filesystem::path children = (folder.path() + "/children.ged").toStdString();
  const std::filesystem::path families = (folder.path() + "/families.ged").toStdString();
  if (!WriteSyntheticFile(generator, persons, synthetic)) {
    std::fprintf(stderr, "cannot run the generator %s\n", generator.c_str());
    return 1;
  }
  WriteManyChildren(children, persons - 2);
  WriteManyFamilies(families, persons - 1);

  TBenchTargets targets;
  int read = 0;
  const double base = LoadTime(synthetic, read);
  std::printf("synthetic file, %d persons, %ju bytes: load %.3f s (median of 3)\n", read,
              std::uintmax_t{std::filesystem::file_size(synthetic)}, base);
  const double manyChildren = LoadTime(children, read);
  targets.AtMost("one family of " + std::to_string(read - 2) + " children, load (median of 3)", manyChildren, 2 * base,
                 "s");
  const double manyFamilies = LoadTime(families, read);
  targets.AtMost("one man in " + std::to_string(read - 1) + " families, load (median of 3)", manyFamilies, 2 * base,
                 "s");

  // The man's person window, in the program's own windows.
  TProgramSeams seams;
  TScriptedQuestions questions;
  SetQuestions(&questions);
  {
    CommandLine() = TCommandLineValues();
    CommandLine().handsOffMode = true;
    CommandLine().commandLineFile = families;
    TMainForm mainForm;
    mainForm.show();
    mainForm.StartUp();
    QCoreApplication::processEvents();
    TFamTree* tree = mainForm.Tree();
    if (!tree || tree->individuals.Count() == 0) {
      std::fprintf(stderr, "the program did not open %s\n", families.c_str());
      return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    PersonEntryPoints().OpenPersonWindow(tree->individuals.GetItem(0));
    QCoreApplication::processEvents();
    const double window = Seconds(start);
    targets.Holds("the person window shows the man", PersonWindow() && PersonWindow()->isVisible());
    targets.AtMost("the person window of the man in " + std::to_string(tree->individuals.GetItem(0)->GetFamilyCount()) +
                       " families",
                   window, 1.0, "s");
    if (PersonWindow()) PersonWindow()->close();
    mainForm.close();
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  SetQuestions(nullptr);
  return targets.Finish();
}

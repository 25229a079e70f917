#pragma once
// What a layout needs of the program while it loads: the picture service that reads picture
// files, the picture cache, the layouts folder and where its log lines go. The program makes
// one context at start and hands it to every layout; each test makes its own.
#include "model/AnsiString.h"

#include <filesystem>
#include <functional>

class IPictureService;
class TPictureCache;

struct TLayoutContext {
  IPictureService* pictures = nullptr;   // none: frames name pictures but load none
  TPictureCache* pictureCache = nullptr; // none: nothing is cached and "*" names find nothing
  // The layouts folder; empty: the shell's (GetLayoutDir).
  std::filesystem::path layoutsFolder;
  // Receives every log line (Windows-1252); empty: standard error.
  std::function<void(AnsiView line)> log;

  std::filesystem::path LayoutsFolder() const;
  void Log(AnsiView line) const;
};

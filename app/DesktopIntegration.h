#pragma once
// The program's place on the desktop: the desktop entry that opens family files, the MIME type
// of GEDCOM files and the desktop's default application for it. The preferences ask and make
// the ".ged" association through the service in use; tests put a recording one in.
#include "app/Setup_Rules.h"

#include <QString>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

inline constexpr char GedcomMimeType[] = "application/x-gedcom";
inline constexpr char ZelmMimePackageName[] = "korp-zelm.xml";

// What a desktop entry says. The one routine DesktopEntryText writes every entry of the
// program from it, so that the association and an installation write the same file.
struct TDesktopEntry {
  struct Action {
    std::string id;    // "uninstall"
    std::string name;  // shown in the desktop's menu
    std::string program;
    std::vector<std::string> arguments;
  };
  std::string name = "Zelm";
  std::string program;  // absolute path of the program to run
  std::string comment;
  std::string icon;
  std::vector<std::string> mimeTypes = {GedcomMimeType};
  std::vector<std::string> categories = {"Office"};
  std::vector<Action> actions;
};

// The entry's text (UTF-8, one key a line); nullopt when a program path cannot be written into
// an Exec line (a line break, bytes that are not UTF-8).
std::optional<std::string> DesktopEntryText(const TDesktopEntry& entry);
// The shared-mime-info package of the GEDCOM type (comment "GEDCOM", glob "*.ged").
std::string GedcomMimePackageText();
// The folder desktop entries of the user go to: $XDG_DATA_HOME/applications.
std::filesystem::path UserApplicationsFolder();

// The entry an installation of the program wrote, while it is installed (nullopt: none). The
// association writes that entry, so that associating after an installation keeps its program,
// icon, comment and actions; without one it writes the plain entry of the program it runs.
// Without a source set (tests set one) the installer's record is read.
void SetInstalledDesktopEntrySource(std::function<std::optional<TDesktopEntry>()> source);
std::optional<TDesktopEntry> InstalledDesktopEntry();

// The outcome of associating: empty `message` when everything worked.
struct TDesktopResult {
  bool ok = true;
  QString message;
};

class IDesktopIntegration {
 public:
  virtual ~IDesktopIntegration() = default;
  // The desktop's default application for GEDCOM files, as a state.
  virtual TGedcomAssociation GedcomAssociation() = 0;
  // Makes this program the default application for GEDCOM files (the installation's entry
  // kept, when there is one).
  virtual TDesktopResult AssociateGedcom() = 0;
};

// The desktop's tools: xdg-mime, update-desktop-database. They run through QProcess with
// argument lists, never a shell.
class TXdgDesktopIntegration final : public IDesktopIntegration {
 public:
  // `programPath`: the program the entry runs (empty: the running program).
  explicit TXdgDesktopIntegration(std::filesystem::path programPath = {});
  TGedcomAssociation GedcomAssociation() override;
  TDesktopResult AssociateGedcom() override;

 private:
  std::filesystem::path programPath_;
};

// Keeps a state of its own and counts the calls.
class TRecordingDesktopIntegration final : public IDesktopIntegration {
 public:
  TGedcomAssociation GedcomAssociation() override {
    ++queries;
    return state;
  }
  TDesktopResult AssociateGedcom() override {
    ++associations;
    if (result.ok) state = TGedcomAssociation::ThisProgram;
    return result;
  }

  TGedcomAssociation state = TGedcomAssociation::None;
  TDesktopResult result;
  int queries = 0;
  int associations = 0;
};

// The service in use (the real one until another is set).
IDesktopIntegration& CurrentDesktopIntegration();
void SetDesktopIntegration(IDesktopIntegration* integration);  // nullptr: the real one

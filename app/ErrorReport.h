#pragma once
// The error report window: the import log of the last read, and from the file's header the
// program that wrote it (source system), its corporation and the corporation's address. Save
// to Disk writes the log as UTF-8 text, one log line per line.
#include "app/WindowBase.h"
#include "model/AnsiString.h"

#include <QDialog>

#include <filesystem>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

class TErrorReportForm final : public QDialog, public IProgramWindow {
  Q_OBJECT
 public:
  explicit TErrorReportForm(QWidget* parent = nullptr);

  QLabel* LabelSourceSystem1 = nullptr;
  QLabel* LabelSourceSystem = nullptr;
  QLabel* LabelCorp = nullptr;
  QListWidget* ListBox2 = nullptr;  // the corporation's address
  QListWidget* ListBox1 = nullptr;  // the log
  QPushButton* CloseButton = nullptr;
  QPushButton* Button1 = nullptr;   // Save to Disk

  void Button1Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
};

// The report's lines: the import log of the last read, then one line for each plug-in that
// was not loaded because someone else may have changed it.
std::vector<AnsiString> ErrorReportLines();

// Writes the lines (Windows-1252) to the file as UTF-8, each ended by a line feed. False, with
// the system's reason in `error`, when the file cannot be written.
bool WriteErrorReport(const std::filesystem::path& fileName, const std::vector<AnsiString>& lines, std::string& error);

#pragma once
// The resolution dialog of the picture exports: the resolution in dots per inch (an editable box
// with the usual choices), the picture's width and height in pixels (typing one sets the
// resolution), the uncompressed size and the free space of the file system that will hold the
// file. The arithmetic is TExportResolution's; the dialog only shows it.
#include "chart/ChartExport.h"

#include <QDialog>

#include <filesystem>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TGraphExportForm final : public QDialog {
  Q_OBJECT
 public:
  // The chart's size in mm, the target file and the screen's resolution, which the box shows
  // when the dialog is first shown.
  TGraphExportForm(QWidget* parent, double widthMm, double heightMm, const std::filesystem::path& file,
                   double screenDotsPerInch);

  // The resolution that OK returns.
  double Resolution() const { return resolution_.Resolution(); }
  const TExportResolution& Sizes() const { return resolution_; }

  QComboBox* ComboDPI = nullptr;
  QLineEdit* EditPixWidth = nullptr;
  QLineEdit* EditPixHeight = nullptr;
  QLabel* LabelSize = nullptr;
  QLabel* LabelFree = nullptr;
  QPushButton* ButtonOK = nullptr;
  QPushButton* ButtonCancel = nullptr;

  // The change handlers, as typing into the boxes runs them.
  void ResolutionChanged(const QString& text);
  void PixelWidthChanged(const QString& text);
  void PixelHeightChanged(const QString& text);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The pixel boxes (but the one being typed into) and the uncompressed size.
  void ShowSizes(const QLineEdit* typing = nullptr);
  void ShowResolution();

  TExportResolution resolution_;
  std::filesystem::path file_;
  double screenDotsPerInch_;
  bool shown_ = false;
  bool filling_ = false;
};

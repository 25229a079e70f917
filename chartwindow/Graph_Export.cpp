// The chart window's exports: "To Disk" in the format of the file's extension, and the quick
// exports "-> Word" and "-> PDF" into the personal folder. Every file is written under a
// temporary name in its folder and then put in place, so that a failed export leaves an
// existing file as it was.
#include "chartwindow/Graph.h"

#include "app/FileDialogs.h"
#include "app/Guard.h"
#include "app/LongRun.h"
#include "app/ProgressForm.h"
#include "app/Questions.h"
#include "app/Setup.h"
#include "app/SetupForm.h"
#include "app/ShellOpen.h"
#include "chart/BoxWriters.h"
#include "chart/ExportWriters.h"
#include "chart/GraphOutput.h"
#include "chartwindow/GraphExport.h"
#include "model/DialogFilters.h"
#include "model/FileIO.h"
#include "model/GEDCOMclasses.h"
#include "model/Language.h"
#include "model/Windows1252.h"
#include "model/qt/AnsiQString.h"
#include "output/qt/KorpPrintPreview.h"
#include "output/qt/QtPictureService.h"
#include "output/tnpdf.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>

namespace {

QString GraphExportsText(int number) { return AnsiToQString(LangText(number)); }

QString PathText(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// Exporting and the hourglass for an export or a print run, given back on every way out; a
// nested scope (a quick export around its writer) leaves the flag to the outer one. The
// previews draw nothing while the flag is set, so the outermost scope has them drawn again.
class TExportScope {
 public:
  TExportScope(bool& exporting, TKorpPrintPreview* pageView, TKorpPrintPreview* overview)
      : exporting_(exporting), previous_(exporting), pageView_(pageView), overview_(overview) {
    exporting_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~TExportScope() {
    exporting_ = previous_;
    QApplication::restoreOverrideCursor();
    if (previous_) return;
    for (TKorpPrintPreview* preview : {pageView_, overview_})
      if (preview) preview->viewport()->update();
  }
  TExportScope(const TExportScope&) = delete;
  TExportScope& operator=(const TExportScope&) = delete;

 private:
  bool& exporting_;
  bool previous_;
  QPointer<TKorpPrintPreview> pageView_;
  QPointer<TKorpPrintPreview> overview_;
};

// A temporary file beside `target`, created empty and removed again unless it was put in
// place.
class TTemporaryBeside {
 public:
  explicit TTemporaryBeside(const std::filesystem::path& target) : target_(target) {
    std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) throw EInOutError(DescribeFileError("Cannot write", target, errno), errno);
    ::close(fd);
    path_ = pattern;
  }
  ~TTemporaryBeside() {
    if (!placed_) {
      std::error_code ignored;
      std::filesystem::remove(path_, ignored);
    }
  }
  TTemporaryBeside(const TTemporaryBeside&) = delete;
  TTemporaryBeside& operator=(const TTemporaryBeside&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The written file replaces the target: a replaced file keeps its mode, a new one gets
  // 0666 less the umask (mkstemp made it 0600).
  void Place() {
    struct stat existing {};
    mode_t mode;
    if (::stat(target_.c_str(), &existing) == 0) {
      mode = existing.st_mode & 07777;
    } else {
      const mode_t mask = ::umask(0);
      ::umask(mask);
      mode = 0666 & ~mask;
    }
    ::chmod(path_.c_str(), mode);
    if (::rename(path_.c_str(), target_.c_str()) != 0)
      throw EInOutError(DescribeFileError("Cannot write", target_, errno), errno);
    placed_ = true;
  }

 private:
  std::filesystem::path target_, path_;
  bool placed_ = false;
};

// The extension of the filter's first mask ("*.pdf" gives "pdf").
QString FilterSuffix(const TFileFilters& filters, int index) {
  if (index < 1 || index > int(filters.size()) || filters[index - 1].masks.empty()) return {};
  const QString mask = AnsiToQString(filters[index - 1].masks.front());
  const int dot = mask.lastIndexOf(QLatin1Char('.'));
  if (dot < 0 || mask.mid(dot + 1).contains(QLatin1Char('*'))) return {};
  return mask.mid(dot + 1);
}

// The output's current page for the length of a writer's run.
class TCurrentPageScope {
 public:
  TCurrentPageScope(TGraphOutput& output, std::int32_t page) : output_(output), previous_(output.currentPage) {
    output_.currentPage = page;
  }
  ~TCurrentPageScope() { output_.currentPage = previous_; }
  TCurrentPageScope(const TCurrentPageScope&) = delete;
  TCurrentPageScope& operator=(const TCurrentPageScope&) = delete;

 private:
  TGraphOutput& output_;
  std::int32_t previous_;
};

}  // namespace

std::filesystem::path TGraphForm::PersonalFolder() const {
  if (!personalDirOverride.empty()) return personalDirOverride;
  if (TSetupForm* setup = SetupForm(); setup && !setup->Settings.PersonalDir.empty())
    return setup->Settings.PersonalDir;
  return DefaultPersonalDir();
}

std::int32_t TGraphForm::ExportPage() const {
  if (SpansSheets()) return 1;
  return std::max(pager_.currentPage, 1);
}

void TGraphForm::ShowExportError(const std::filesystem::path& file, const std::exception& error) {
  QString text = QString::fromUtf8(error.what());
  // The file errors name their file already; the PDF writer's say only what went wrong.
  if (!dynamic_cast<const EInOutError*>(&error)) {
    // "%s cannot be written: %s", the file for the first place and the reason for the second.
    QString message = GraphExportsText(30925);
    qsizetype from = 0;
    for (const QString& part : {PathText(file), text}) {
      const qsizetype at = message.indexOf(QStringLiteral("%s"), from);
      if (at < 0) break;
      message.replace(at, 2, part);
      from = at + part.size();
    }
    text = message;
  }
  CurrentQuestions().MessageBox(text, windowTitle(), TMessageButtons::Ok, TMessageIcon::Warning);
}

void TGraphForm::SavePrintoutExecute() {
  TGraphOutput* output = Output();
  if (!output) return;
  ClearSelection();
  PrepareAllPages();
  TFileDialogRequest request;
  request.caption = GraphExportsText(3190);
  request.filters = ChartExportFilter(ExportsAsList(*output));
  request.filterIndex = 1;
  request.initialFolder = PathText(PersonalFolder());
  request.defaultSuffix = FilterSuffix(request.filters, 1);
  const std::optional<TFileDialogAnswer> answer = CurrentFileDialogs().SaveFile(request);
  if (!answer || answer->fileName.isEmpty()) return;
  std::filesystem::path file = answer->fileName.toStdString();
  // A name without an extension gets the chosen filter's.
  if (!file.has_extension()) {
    const QString suffix = FilterSuffix(request.filters, answer->filterIndex);
    if (!suffix.isEmpty()) file += "." + suffix.toStdString();
  }
  const bool asList = ExportsAsList(*output);
  const TChartExportFormat format = ChartExportFormatOf(file, asList);
  if (format == TChartExportFormat::None || !ChartKindWrites(format, asList)) {
    // Nothing is written for another extension; the message names the types that are.
    QStringList written;
    for (const TFileFilter& filter : request.filters)
      for (const AnsiString& mask : filter.masks)
        if (const QString text = AnsiToQString(mask); !text.contains(QLatin1String("*.*")) && !written.contains(text))
          written << text;
    QString message = GraphExportsText(31104);
    qsizetype from = 0;
    for (const QString& part : {PathText(file), written.join(QStringLiteral(", "))}) {
      const qsizetype at = message.indexOf(QStringLiteral("%s"), from);
      if (at < 0) break;
      message.replace(at, 2, part);
      from = at + part.size();
    }
    CurrentQuestions().MessageBox(message, windowTitle(), TMessageButtons::Ok, TMessageIcon::Warning);
    return;
  }
  SaveToFile(file);
}

bool TGraphForm::SaveToFile(const std::filesystem::path& file) {
  TGraphOutput* output = Output();
  if (!output) return false;
  const bool asList = ExportsAsList(*output);
  const TChartExportFormat format = ChartExportFormatOf(file, asList);
  if (format == TChartExportFormat::None || !ChartKindWrites(format, asList)) return false;
  double dotsPerInch = 96;
  if (IsPictureFormat(format)) {
    double screen = screenDotsPerInch;
    if (screen <= 0) screen = this->screen() ? this->screen()->logicalDotsPerInch() : 96;
    TGraphExportForm dialog(this, output->chartWidth, output->chartHeight, file, screen);
    const bool confirmed = runExportDialog ? runExportDialog(dialog) : dialog.exec() == QDialog::Accepted;
    if (!confirmed) return false;
    dotsPerInch = dialog.Resolution();
  }
  TExportScope scope(exporting_, KorpPrintPreview1, KorpPrintPreview2);
  switch (format) {
    case TChartExportFormat::Rtf: return SaveAsRTF(file);
    case TChartExportFormat::Text: return SaveAsTXT(file);
    case TChartExportFormat::Pdf: return SaveAsPDF(file);
    case TChartExportFormat::Bitmap:
    case TChartExportFormat::Gif:
    case TChartExportFormat::Jpeg:
    case TChartExportFormat::Targa: return SaveAsPicture(file, format, dotsPerInch);
    case TChartExportFormat::Metafile: return SaveAsWMF(file);
    case TChartExportFormat::Svg: return SaveAsSVG(file);
    case TChartExportFormat::Html: return SaveAsHTML(file);
    case TChartExportFormat::None: break;
  }
  return false;
}

bool TGraphForm::SaveTextExport(const std::filesystem::path& file,
                                const std::function<void(TGraphOutput&, std::ostream&)>& write, bool toUtf8) {
  TGraphOutput* output = Output();
  if (!output) return false;
  TExportScope scope(exporting_, KorpPrintPreview1, KorpPrintPreview2);
  try {
    std::ostringstream text;
    {
      TCurrentPageScope page(*output, 1);
      write(*output, text);
    }
    WriteFileAtomically(file, toUtf8 ? Windows1252::ToUtf8(text.str()) : text.str());
    return true;
  } catch (const std::exception& error) {
    ShowExportError(file, error);
    return false;
  }
}

bool TGraphForm::SaveAsRTF(const std::filesystem::path& file) {
  return SaveTextExport(file, [](TGraphOutput& output, std::ostream& text) { WriteRtfDocument(output, text); });
}

bool TGraphForm::SaveAsTXT(const std::filesystem::path& file) {
  // Text files on Linux are read as UTF-8.
  return SaveTextExport(file, [](TGraphOutput& output, std::ostream& text) { output.RenderTXT(text); }, true);
}

bool TGraphForm::SaveAsSVG(const std::filesystem::path& file) {
  return SaveTextExport(file, [](TGraphOutput& output, std::ostream& text) { output.RenderSVG(text); });
}

bool TGraphForm::SaveAsHTML(const std::filesystem::path& file) {
  return SaveTextExport(file, [](TGraphOutput& output, std::ostream& text) { WriteHtmlDocument(output, text); });
}

bool TGraphForm::SaveAsPicture(const std::filesystem::path& file, TChartExportFormat format, double dotsPerInch) {
  TGraphOutput* output = Output();
  if (!output || !IsPictureFormat(format)) return false;
  TExportScope scope(exporting_, KorpPrintPreview1, KorpPrintPreview2);
  try {
    const Bitmap picture = DrawPagePicture(*output, dotsPerInch, ExportPage());
    WriteFileAtomically(file, EncodePagePicture(picture, format, dotsPerInch));
    return true;
  } catch (const std::exception& error) {
    ShowExportError(file, error);
    return false;
  }
}

bool TGraphForm::SaveAsWMF(const std::filesystem::path& file) {
  TGraphOutput* output = Output();
  if (!output) return false;
  TExportScope scope(exporting_, KorpPrintPreview1, KorpPrintPreview2);
  try {
    QtPictureService pictures;
    const double pixelsPerInch = pager_.PixelsPerInch() > 0 ? pager_.PixelsPerInch() : 96;
    WriteFileAtomically(file, DrawPageMetafile(*output, pixelsPerInch, ExportPage(), &pictures));
    return true;
  } catch (const std::exception& error) {
    ShowExportError(file, error);
    return false;
  }
}

bool TGraphForm::SaveAsPDF(const std::filesystem::path& file) {
  TGraphOutput* output = Output();
  if (!output) return false;
  if (PdfPageTooLarge(*output) &&
      CurrentQuestions().MessageBox(GraphExportsText(8524), GraphExportsText(3168), TMessageButtons::YesNo, TMessageIcon::Question) !=
          TMessageAnswer::Yes)
    return false;
  TExportScope scope(exporting_, KorpPrintPreview1, KorpPrintPreview2);
  TPrintPDF pdf;
  pdf.Producer = "Korp Zelm! 1.53";
  if (FamTree && FamTree->submitters.Count() > 0) pdf.Author = FamTree->submitters.GetItem(0)->name;
  // Window events go on between pages: the progress window alone takes clicks and keys (its
  // Cancel stops the export), and a close of this window or of the program stops it too and
  // comes again once it has stopped.
  TLongRun run(this);
  TProgressForm progress(this);
  progress.ProgressBar->setRange(0, std::max(output->pageCount, 1));
  progress.ProgressBar->setValue(0);
  progress.SetCancelable(true);
  progress.setWindowModality(Qt::ApplicationModal);
  progress.show();
  auto showWarnings = [&pdf] {
    for (const AnsiString& warning : pdf.Warnings)
      CurrentQuestions().MessageBox(AnsiToQString(warning), QStringLiteral("PDF Error"), TMessageButtons::Ok,
                                    TMessageIcon::Warning);
  };
  try {
    TTemporaryBeside temporary(file);
    pdf.FileName = temporary.Path();
    WritePdfDocument(*output, pdf, [&](std::int32_t page, std::int32_t count) {
      progress.ProgressBar->setRange(0, std::max(count, 1));
      progress.ProgressBar->setValue(page - 1);
      progress.LabelProgress->setText(GraphExportsText(3976) + QStringLiteral(" ") + QString::number(page));
      // The previews do not draw while exporting.
      QCoreApplication::processEvents();
      if (onPdfPage) onPdfPage(page, count);
      if (progress.Cancelled() || run.StopRequested()) throw TLongRunStopped{};
    });
    temporary.Place();
  } catch (const TLongRunStopped&) {
    // The unfinished file is gone; an older file of the name stays as it was.
    progress.hide();
    return false;
  } catch (const std::exception& error) {
    progress.hide();
    showWarnings();
    ShowExportError(file, error);
    return false;
  }
  progress.hide();
  showWarnings();
  return true;
}

void TGraphForm::SaveToWordExecute() {
  TGraphOutput* output = Output();
  if (!output) return;
  TExportScope scope(exporting_, KorpPrintPreview1, KorpPrintPreview2);
  const std::filesystem::path file = QuickExportFileName(PersonalFolder(), pager_.PageCaption(), false);
  PrepareAllPages();
  PreRenderAllPages();
  if (SaveAsRTF(file)) OpenWrittenFile(file);
}

void TGraphForm::SaveToPDFExecute() {
  TGraphOutput* output = Output();
  if (!output) return;
  TExportScope scope(exporting_, KorpPrintPreview1, KorpPrintPreview2);
  const std::filesystem::path file = QuickExportFileName(PersonalFolder(), pager_.PageCaption(), true);
  PrepareAllPages();
  PreRenderAllPages();
  if (SaveAsPDF(file)) OpenWrittenFile(file);
}

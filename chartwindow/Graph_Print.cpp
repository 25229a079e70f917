// The chart window's print run: the print set-up, then the sheets of the plan on the printer.
#include "chartwindow/Graph.h"

#include "app/Main.h"
#include "app/ProgressForm.h"
#include "app/Questions.h"
#include "chart/GraphOutput.h"
#include "chart/LayoutContext.h"
#include "chart/PictureCache.h"
#include "chart/RenderSettings.h"
#include "chartwindow/PrintLayout.h"
#include "chartwindow/PrintPlan.h"
#include "model/GEDCOMclasses_Individual.h"
#include "model/Language.h"
#include "model/Windows1252.h"
#include "model/qt/AnsiQString.h"
#include "output/PrinterService.h"
#include "output/qt/KorpPrintPreview.h"

#include <QApplication>
#include <QProgressBar>

namespace {

// Follows output, layout and context to the picture cache and empties it; if a link in that chain
// is missing, nothing happens. PrintExecute calls it before the run and again on the way out.
void ClearLayoutPictures(TGraphOutput& output) {
  if (const TRenderSettings* layout = output.Layout())
    if (const TLayoutContext* context = layout->Context(); context && context->pictureCache)
      context->pictureCache->ClearPictureCache();
}

}  // namespace

// Runs in fixed stages: margins into the layout, dialog answers into a TPrintRun, all pages
// rendered, then a plan of sheets drawn one by one into a print job. Leaving the dialog without
// printing, or asking for less than one copy, returns before the cursor, the exporting flag or the
// picture cache is touched.
void TGraphForm::PrintExecute() {
  TGraphOutput* output = Output();
  if (!output) return;
  // The margins as they were dragged in the page view.
  TRenderSettings& layout = *output->Layout();
  // Stored before the dialog opens, so these margins stay in the layout even when nothing is
  // printed.
  layout.pageMarginLeft = document_.LeftMargin();
  layout.pageMarginRight = document_.RightMargin();
  layout.pageMarginTop = document_.TopMargin();
  layout.pageMarginBottom = document_.BottomMargin();

  TPrintRun run;
  {
    // The dialog lives only in this block; its answers must be copied into the run before the
    // block ends.
    TPrintLayoutForm dialog(this, this);
    // A set runPrintDialog stands in for the modal dialog and has to return the same result codes.
    const int result = runPrintDialog ? runPrintDialog(dialog) : dialog.exec();
    if (result != TPrintLayoutForm::PrintNow) return;
    run.allPages = dialog.AllPages();
    run.fromPage = dialog.FromPageNumber();
    run.toPage = dialog.ToPageNumber();
    run.copies = dialog.CopyCount();
    run.collate = dialog.Collated();
  }
  if (run.copies < 1) return;

  IPrinterService& printer = CurrentPrinterService();
  ClearSelection();
  ClearLayoutPictures(*output);
  PrepareAllPages();
  const bool wasExporting = exporting_;
  exporting_ = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The destructor undoes the run's temporary state on every way out from here: normal end, empty
  // plan or exception. It asks the form for its output again and copes with there being none.
  struct TRestore {
    TGraphForm* form;
    bool& exporting;
    bool was;
    ~TRestore() {
      QApplication::restoreOverrideCursor();
      exporting = was;
      if (TGraphOutput* output = form->Output()) ClearLayoutPictures(*output);
      // Both previews drew nothing while the sheets were printed.
      form->KorpPrintPreview1->viewport()->update();
      form->KorpPrintPreview2->viewport()->update();
    }
  } restore{this, exporting_, wasExporting};

  // The run takes its page count, margins and printable size after this call, so they describe the
  // pages as rendered.
  PreRenderAllPages();
  run.poster = SpansSheets();
  run.pageCount = output->pageCount;
  run.marginLeft = layout.pageMarginLeft;
  run.marginTop = layout.pageMarginTop;
  run.printableWidth = layout.printableWidth;
  run.printableHeight = layout.printableHeight;
  // Needed for the error message alone; an index outside the list gives an empty name, and the
  // message then has no prefix.
  const std::string printerName = [&] {
    const std::vector<std::string> names = printer.PrinterNames();
    const int index = printer.PrinterIndex();
    return index >= 0 && index < int(names.size()) ? names[index] : std::string();
  }();
  try {
    // The plan needs the printer's resolution, which the job gives; a plan without sheets
    // opens no job.
    run.pixelsPerMmX = printer.PixelsPerMMX();
    run.pixelsPerMmY = printer.PixelsPerMMY();
    TPrintPlan plan(document_, run);
    if (plan.IsEmpty()) return;
    TProgressForm progress(this);
    // The range starts one below the first page so that the bar begins empty: pages 3 to 5 give 2
    // to 5, and page 3 fills a third.
    progress.ProgressBar->setRange(plan.FirstPage() - 1, plan.LastPage());
    progress.ProgressBar->setValue(plan.FirstPage() - 1);
    progress.show();
    const std::unique_ptr<IPrintJob> job = printer.BeginJob(Windows1252::ToUtf8(StripUnderlineMarks(output->Caption(1))));
    // The open job may report another resolution than the printer did. The run takes over the
    // job's figures, and the sheets are planned afresh from them below.
    if (job->PixelsPerMMX() != run.pixelsPerMmX || job->PixelsPerMMY() != run.pixelsPerMmY) {
      run.pixelsPerMmX = job->PixelsPerMMX();
      run.pixelsPerMmY = job->PixelsPerMMY();
    }
    const TPrintPlan sheets(document_, run);
    // Origin of the first sheet, the zero point for the visible right and bottom edges handed to
    // RenderOutput.
    const double firstX = SheetOriginX(document_, run.poster, 1), firstY = SheetOriginY(document_, run.poster, 1);
    for (std::int64_t i = 0; i < sheets.SheetCount(); ++i) {
      // One plan entry need not mean a new sheet of paper: newSheet decides. Each entry sets its
      // own clip and removes it before the next.
      const TPrintSheet sheet = sheets.Sheet(i);
      if (sheet.newSheet) job->NewSheet();
      job->Clip(sheet.clip);
      output->PreparePage(sheet.renderPage);
      // The last two arguments turn a distance from the first origin into device pixels: 100 mm at
      // 10 pixels per mm gives 1000.
      pager_.RenderOutput(job->JobCanvas(), sheet.renderPage, ::RenderFlags{}, 1.0, run.pixelsPerMmX, run.pixelsPerMmY,
                          sheet.offset.x, sheet.offset.y, (sheet.visible.right - firstX) * run.pixelsPerMmX,
                          (sheet.visible.bottom - firstY) * run.pixelsPerMmY);
      job->RemoveClip();
      progress.ProgressBar->setValue(sheet.page);
      progress.repaint();
    }
    // Reached once all sheets are drawn; an exception skips it, and the job object is then just
    // destroyed.
    job->End();
  } catch (const EPrintError& error) {
    const QString name = printerName.empty() ? QString() : QString::fromStdString(printerName) + QStringLiteral(": ");
    CurrentQuestions().MessageBox(name + QString::fromUtf8(error.what()), windowTitle(), TMessageButtons::Ok,
                                  TMessageIcon::Warning);
  }
}

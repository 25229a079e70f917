// A page of a list chart written into a PDF page.
#include "chart/ExportWriters.h"
#include "chart/GraphConnector.h"
#include "chart/GraphList.h"

// Writes the reps that stand on the current page, in list order, into the PDF page. The page is
// prepared first if pagination has not reached it, and a connector without settings takes the
// layout's.
void TGraphList::DoRenderPDF(TPrintPDF& pdf) {
  if (pagesPrepared < currentPage) DoPreparePage(currentPage);
  const TRenderSettings* layout = Layout();
  for (TRep* rep : reps_) {
    if (rep->page != currentPage) continue;
    if (auto* connector = dynamic_cast<TConnectorRep*>(rep)) {
      const TRenderConnector* settings = connector->Settings() ? connector->Settings() : layout ? &layout->connector : nullptr;
      if (settings) WriteConnectorPDF(*settings, pdf, *connector);
    } else if (rep->contents) {
      WriteRepPDF(*rep->contents, pdf, rep, true, pixelsPerInch);
    }
  }
}

// A tree written as SVG, as HTML and into a PDF page: the page parts, then for each generation
// from the lowest up its connectors, its person boxes and its partnership boxes. HTML draws the
// frames and connectors as an SVG drawing under the text spans.
#include "chart/GraphTree.h"

#include "chart/BoxWriters.h"
#include "chart/ExportWriters.h"
#include "chart/RenderSettings.h"
#include "output/tnpdf.h"

#include <cmath>
#include <ostream>

namespace {

// Writes a laid-out tree as one SVG document, one HTML block or the content of a PDF page. The
// three methods take the same path: prepare the current page, pass background, header and footer
// to the writers of the format, then walk the generations upward with their connectors and boxes.
// In SVG and PDF later output paints over earlier output, so the order of the loops decides what
// covers what. The methods share the tree's rows, page parts and chart size, and the positions
// must be settled before the loops run.
void GraphTreeExportWrite(std::ostream& out, std::string_view text) { out.write(text.data(), static_cast<std::streamsize>(text.size())); }

// The share of the generations before g, in percent.
int GenerationPercent(std::int32_t g, std::int32_t lowest, std::int32_t highest) {
  // With generations -2 to 1, g = 1 gives 3 / 4, so 75: the last generation is announced before it
  // is drawn, and 100 is not reported here. The added 1 keeps the divisor above zero for a single
  // generation.
  return static_cast<int>(std::lround((static_cast<double>(g) - lowest) / (static_cast<double>(highest) - lowest + 1) * 100));
}

}  // namespace

void TGraphTree::DoRenderSVG(std::ostream& out) {
  GraphTreeExportWrite(out,
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>"
        "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.0//EN\" \"http://www.w3.org/TR/2001/REC-SVG-20010904/DTD/svg10.dtd\">");
  DoPreparePage(currentPage);
  // The view box is in the drawing's pixel units, so that the drawing scales to the size.
  GraphTreeExportWrite(out, "<svg width=\"" + FloatText(chartWidth) + "mm\" height=\"" + FloatText(chartHeight) +
                 "mm\" xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" viewBox=\"0 0 " +
                 SvgLength(chartWidth) + " " + SvgLength(chartHeight) + "\">");
  // The background comes first because SVG paints in document order; written later it would hide
  // the header and footer. A part that is null or has no contents is skipped.
  for (TOutputRep* part : {background_.get(), header_.get(), footer_.get()})
    if (part && part->contents) WriteRepSVG(*part->contents, out, part);
  // Without a layout this stays null, and then a connector is drawn only if it carries settings of
  // its own, which take precedence in any case.
  const TRenderConnector* settings = Layout() ? &Layout()->connector : nullptr;
  for (std::int32_t g = lowestGeneration_; g <= highestGeneration_; ++g) {
    ReportProgress(GenerationPercent(g, lowestGeneration_, highestGeneration_));
    for (TRep* rep : ConnectorRow(g))
      if (auto* connector = dynamic_cast<TConnectorRep*>(rep)) {
        const TRenderConnector* own = connector->Settings() ? connector->Settings() : settings;
        if (own) WriteConnectorSVG(*own, out, *connector);
      }
    // Boxes follow the connectors of their generation, so a box covers a line end that runs into
    // it.
    for (const TRepList* row : {&PersonRow(g), &PartnershipRow(g)})
      for (TRep* rep : *row)
        if (rep->contents) WriteRepSVG(*rep->contents, out, rep);
  }
  GraphTreeExportWrite(out, "</svg>");
}

void TGraphTree::DoRenderHTML(std::ostream& out) {
  DoPreparePage(currentPage);
  // The relative position makes this block the reference for the absolutely placed drawing inside
  // it; without it, left 0 and top 0 would refer to some outer element.
  GraphTreeExportWrite(out, "<div style=\"position:relative; color:red; width:" + CssLength(chartWidth) +
                 "; height:" + CssLength(chartHeight) + ";\">");
  // The frames and connectors as an SVG drawing under the text.
  GraphTreeExportWrite(out, "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
             "style=\"position:absolute; left:0; top:0;\" width=\"" + CssLength(chartWidth) + "\" height=\"" +
                 CssLength(chartHeight) + "\" viewBox=\"0 0 " + SvgLength(chartWidth) + " " + SvgLength(chartHeight) +
                 "\">");
  const TRenderConnector* settings = Layout() ? &Layout()->connector : nullptr;
  for (TOutputRep* part : {background_.get(), header_.get(), footer_.get()})
    if (part && part->contents) WriteRepFrameSVG(*part->contents, out, part);
  // First of two passes over the generations: connectors and frames must all be written before the
  // svg element closes, since the HTML text cannot go inside it. Progress is left to the second
  // pass, so that it does not run through its range twice.
  for (std::int32_t g = lowestGeneration_; g <= highestGeneration_; ++g) {
    for (TRep* rep : ConnectorRow(g))
      if (auto* connector = dynamic_cast<TConnectorRep*>(rep)) {
        const TRenderConnector* own = connector->Settings() ? connector->Settings() : settings;
        if (own) WriteConnectorSVG(*own, out, *connector);
      }
    for (const TRepList* row : {&PersonRow(g), &PartnershipRow(g)})
      for (TRep* rep : *row)
        if (rep->contents) WriteRepFrameSVG(*rep->contents, out, rep);
  }
  GraphTreeExportWrite(out, "</svg>");
  for (TOutputRep* part : {background_.get(), header_.get(), footer_.get()})
    if (part && part->contents) WriteRepHTML(*part->contents, out, part);
  // The second pass adds the text of the same boxes. It has no connector loop, as the lines are
  // complete in the drawing above.
  for (std::int32_t g = lowestGeneration_; g <= highestGeneration_; ++g) {
    ReportProgress(GenerationPercent(g, lowestGeneration_, highestGeneration_));
    for (const TRepList* row : {&PersonRow(g), &PartnershipRow(g)})
      for (TRep* rep : *row)
        if (rep->contents) WriteRepHTML(*rep->contents, out, rep);
  }
  GraphTreeExportWrite(out, "</div>");
}

void TGraphTree::DoRenderPDF(TPrintPDF& pdf) {
  DoPreparePage(currentPage);
  for (TOutputRep* part : {background_.get(), header_.get(), footer_.get()})
    if (part && part->contents) WriteRepPDF(*part->contents, pdf, part, true, pixelsPerInch);
  const TRenderConnector* settings = Layout() ? &Layout()->connector : nullptr;
  for (std::int32_t g = lowestGeneration_; g <= highestGeneration_; ++g) {
    ReportProgress(GenerationPercent(g, lowestGeneration_, highestGeneration_));
    // The cast leaves out a row entry that is not a connector, and a connector with neither its
    // own nor the layout's settings draws nothing.
    for (TRep* rep : ConnectorRow(g))
      if (auto* connector = dynamic_cast<TConnectorRep*>(rep)) {
        const TRenderConnector* own = connector->Settings() ? connector->Settings() : settings;
        if (own) WriteConnectorPDF(*own, pdf, *connector);
      }
    for (const TRepList* row : {&PersonRow(g), &PartnershipRow(g)})
      for (TRep* rep : *row)
        if (rep->contents) WriteRepPDF(*rep->contents, pdf, rep, false, pixelsPerInch);
  }
}

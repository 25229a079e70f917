#pragma once
// Boxes and connectors written into a PDF page (through TPrintPDF) and as SVG tags: the soft
// shadow, the frame (fill, gradient, picture, line), the text runs with prefixes, suffixes,
// underlined call names and picture runs, and the connector lines.
//
// PDF coordinates are points from the page's top left corner (1 mm = 72 / 25.4 points). SVG
// coordinates are pixels at 96 per inch. Boxes are measured again on a private canvas (at the
// given screen resolution for PDF, at 96 per inch for SVG) and their runs re-wrapped into the
// box already laid out. SVG embeds frame pictures as PNG with their transparency and names
// each face followed by the installed family that draws it.
#include "chart/GraphConnector.h"
#include "chart/RenderSettings.h"
#include "model/AnsiString.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

class TPrintPDF;
class TRep;

// Points per millimetre.
constexpr double PdfPointsPerMm = 2.834645669291339;

// mm x 96 / 25.4 in general form with at most 15 significant digits and a point.
std::string SvgLength(double mm);
// The number in the same form, unconverted.
std::string FloatText(double value);

// ---- PDF. `pixelsPerInch` is the screen's resolution, at which the runs are measured and
// the shadows made.
void WriteRepPDF(TRenderContents& contents, TPrintPDF& pdf, TRep* rep, bool collapseBreaks,
                 double pixelsPerInch = 96);
// The frame over the box given in mm, scaled by `scale` (points per mm).
void WriteFramePDF(const TRenderFrame& frame, TPrintPDF& pdf, TRep* rep, double scale, double height, double width,
                   double top, double left);
// The content line's frame over the run's box and the picture of the file inside its margins.
void WritePictureRunPDF(const TRenderContents& contents, TPrintPDF& pdf, AnsiView pictureFileName,
                        const TRenderFrame* templateFrame, double scale, double height, double width, double top,
                        double left);
void WriteConnectorPDF(const TRenderConnector& settings, TPrintPDF& pdf, const TConnectorRep& connector);

// ---- SVG
void WriteRepSVG(TRenderContents& contents, std::ostream& out, TRep* rep);
// The box's shadow and frame without its text (the drawing under an HTML page's text).
void WriteRepFrameSVG(TRenderContents& contents, std::ostream& out, TRep* rep);
void WriteFrameSVG(const TRenderFrame& frame, std::ostream& out, TRep* rep, double height, double width, double top,
                   double left);
void WritePictureRunSVG(const TRenderContents& contents, std::ostream& out, AnsiView pictureFileName,
                        const TRenderFrame* templateFrame, double height, double width, double top, double left);
void WriteConnectorSVG(const TRenderConnector& settings, std::ostream& out, const TConnectorRep& connector);

class TGraphOutput;
// The whole chart as a PDF document into pdf.FileName: the title from the caption of page 1,
// each page of the chart one PDF page of the chart's size, the fonts of EnumFontNames with
// styles. Raises EPDFError when the file cannot be written. The page callback, when given, is
// called before each page is written with the page (1..count) and the count; the caller sets
// the producer and the author of `pdf` before.
using TPdfPageCallback = std::function<void(std::int32_t page, std::int32_t count)>;
void WritePdfDocument(TGraphOutput& output, TPrintPDF& pdf, const TPdfPageCallback& pageCallback = {});

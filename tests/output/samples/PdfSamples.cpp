// Writes the sample PDF files that CTest checks with qpdf, pdffonts, pdftotext and pdftoppm:
//   pdf_samples OUTPUT-FOLDER FIXTURE-FONT-FOLDER
// samples.pdf is compressed, samples-uncompressed.pdf the same document uncompressed.
// Page 1 holds texts in standard and embedded fonts, lines, curves and rectangles; page 2
// gradients at 0, 90 and 270 degrees (red to blue), an RGB image, a picture with a 1-bit mask
// and a soft shadow, at the places the pixel probes of tests/output/CMakeLists.txt look.
// large-page.pdf has one page wider than PDF 1.4 allows; ornament.pdf one Wingdings ornament.
#include "output/ShadowFuncs.h"
#include "output/tnpdf.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

constexpr TPDFColor black = 0x000000, red = 0x0000FF, blue = 0xFF0000, green = 0x00FF00;

// Paints the left half yellow and leaves the right half clear.
class HalfPicture final : public TPDFGraphic {
 public:
  bool IsVector() const override { return false; }
  bool PixelSize(int& width, int& height) const override {
    width = 8;
    height = 8;
    return true;
  }
  void Render(Bitmap& target) const override {
    for (int y = 0; y < target.Height(); ++y)
      for (int x = 0; x < target.Width() / 2; ++x) target.SetPixel(x, y, MakeColor(255, 255, 0));
  }
};

void Text(TPrintPDF& pdf, const char* face, std::uint8_t style, float y, AnsiView text) {
  pdf.Font.Name = face;
  pdf.Font.Style = style;
  pdf.Font.Size = 14;
  pdf.TextOut(text, black, 40, y);
}

void Write(const std::filesystem::path& file, bool compress, IFontService& fonts) {
  TPrintPDF pdf(&fonts);
  pdf.FileName = file;
  pdf.Compress = compress;
  pdf.Title = "Zelm sample (\xFC)";
  pdf.Producer = "Zelm";
  pdf.FontsList = {"Arial", "Times New Roman-Bold", "DejaVu Sans", "DejaVu Sans-Bold",
                   "Liberation Sans", "Liberation Sans-Bold", "Liberation Sans-Italic"};
  pdf.BeginDoc();
  Text(pdf, "Arial", 0, 40, "Standard Arial \xC4\xD6\xDC \x80");
  Text(pdf, "Times New Roman", TPDFFont::Bold, 60, "Standard Times bold");
  Text(pdf, "DejaVu Sans", 0, 80, "DejaVu Sans Gr\xFC\xDF" "e caf\xE9 (1) \\");
  Text(pdf, "DejaVu Sans", TPDFFont::Bold, 100, "DejaVu Sans bold \xE6\xF8\xE5");
  Text(pdf, "DejaVu Sans", TPDFFont::Italic, 120, "DejaVu Sans italic \xE0\xE8\xEC");
  Text(pdf, "Liberation Sans", 0, 140, "Liberation Sans \xBD \xA7 \x84quoted\x93");
  Text(pdf, "Liberation Sans", TPDFFont::Bold, 160, "Liberation Sans bold");
  Text(pdf, "Liberation Sans", TPDFFont::Italic, 180, "Liberation Sans italic");
  // Not listed before: registered on first use. Its face has no bold of its own.
  Text(pdf, "Fixture Editable", TPDFFont::Bold, 200, "AXl\xE9");
  pdf.LineWidth = 2;
  pdf.DrawLine(red, 40, 250, 300, 250);
  pdf.DrawBezier(blue, {40, 300}, {300, 300}, {100, 260}, {240, 340});
  pdf.DrawCircle(green, 400, 300, 40);
  pdf.DrawRectangle(black, green, 40, 360, 140, 420);
  pdf.DrawRectangle(red, PDFColorNone, 160, 360, 260, 420);

  pdf.NewPage();
  pdf.FillGradientRect(red, blue, 50, 50, 250, 150, 0);
  pdf.FillGradientRect(red, blue, 50, 200, 250, 300, 90);
  pdf.FillGradientRect(red, blue, 50, 350, 250, 450, 270);
  Bitmap image(4, 4, PixelFormat::Argb32);
  image.Fill(MakeColor(0, 255, 0));
  pdf.DrawGraphic(image, "green.png", 300, 50, 100, 100);
  pdf.DrawGraphic(HalfPicture(), "half", 300, 200, 100, 100);
  // A soft shadow of a 100 by 100 point box, blurred over a margin of 10 pixels.
  Bitmap shadow = MakeShadowMask(100, 100, 10, nullptr, 5);
  InvertAlpha(shadow);
  Bitmap mask = ExtractAlphaMask(shadow);
  pdf.DrawColorMask(mask, "", 290, 340, 120, 120, black, 0.5);
  pdf.EndDoc();
  for (const auto& warning : pdf.Warnings) std::cerr << file << ": " << warning << "\n";
}

// A page of 30,000 by 600 points, beyond PDF 1.4's 14,400: blue at its left end, red at its
// right end.
void WriteLargePage(const std::filesystem::path& file) {
  TPrintPDF pdf;
  pdf.FileName = file;
  pdf.PageWidth = 30000;
  pdf.PageHeight = 600;
  pdf.BeginDoc();
  pdf.LineWidth = 0;
  pdf.DrawRectangle(PDFColorNone, blue, 0, 0, 3000, 600);
  pdf.DrawRectangle(PDFColorNone, red, 27000, 0, 30000, 600);
  pdf.EndDoc();
}

// One Wingdings fleuron (code 0xD0, drawn as U+1F656 of the substitute) at 120 points on a
// page of 200 by 200 points, its baseline at (40, 150).
void WriteOrnament(const std::filesystem::path& file, IFontService& fonts) {
  TPrintPDF pdf(&fonts);
  pdf.FileName = file;
  pdf.FontsList = {"Wingdings"};
  pdf.PageWidth = 200;
  pdf.PageHeight = 200;
  pdf.BeginDoc();
  pdf.Font.Name = "Wingdings";
  pdf.Font.Style = 0;
  pdf.Font.Size = 120;
  pdf.TextOut("\xD0", black, 40, 150);
  pdf.EndDoc();
  for (const auto& warning : pdf.Warnings) std::cerr << file << ": " << warning << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: pdf_samples OUTPUT-FOLDER FIXTURE-FONT-FOLDER\n";
    return 2;
  }
  try {
    std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    auto config = folder / "fonts.conf";
    {
      std::ofstream out(config);
      out << "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>" << argv[2] << "</dir>\n"
          << "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n"
          << "  <dir>/usr/share/fonts/truetype/liberation2</dir>\n"
          << "  <dir>/usr/share/fonts/truetype/ancient-scripts</dir>\n"
          << "  <cachedir>" << (folder / "fontcache").string() << "</cachedir>\n</fontconfig>\n";
    }
    FontconfigFontService fonts(config);
    Write(folder / "samples.pdf", true, fonts);
    Write(folder / "samples-uncompressed.pdf", false, fonts);
    WriteLargePage(folder / "large-page.pdf");
    WriteOrnament(folder / "ornament.pdf", fonts);
  } catch (const std::exception& error) {
    std::cerr << "pdf_samples: " << error.what() << "\n";
    return 1;
  }
  return 0;
}

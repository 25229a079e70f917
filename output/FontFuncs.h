#pragma once
// Fonts for PDF embedding: which face a font text means, whether it may be embedded, its
// metrics at 1000 units per em, the texts of its name table and the TrueType file to embed.
//
// A font text is a face name, optionally followed by "-Bold", "-Italic" or "-BoldItalic"
// (as TPDFFont::GetStyledName makes it).
#include "model/AnsiString.h"
#include "output/FontSubstitution.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

// The texts of a TrueType name table.
struct TttfInfo {
  AnsiString LegalNotice;     // name ID 0
  AnsiString FontFamily;      // 1
  AnsiString FontSubfamily;   // 2
  AnsiString FullName;        // 4
  AnsiString Version;         // 5
  AnsiString PostScriptName;  // 6: the first record that gives one
  std::uint16_t LanguageID = 0;  // language of the record that gave PostScriptName
  AnsiString Trademark;       // 7
};

// A font text taken apart: the face name and the style its suffix names.
struct TFontRequest {
  AnsiString Face;
  bool Bold = false;
  bool Italic = false;
};

// Splits a font text at a style suffix at its end ("-Bold", "-Italic", "-BoldItalic");
// a "-" anywhere else belongs to the face name.
TFontRequest ParseFontText(AnsiView fontText);

// Embedding rights from the OS/2 type flags: 0 may be embedded, 1 read-only (preview and
// print) embedding, 2 may not be embedded. Bitmap-only embedding counts as not embeddable.
int EmbeddingFromTypeFlags(unsigned flags);

// Reads the name table of an sfnt file held in memory (face `faceIndex` of a collection).
// Every offset is checked against the data; damaged tables give empty texts.
TttfInfo ReadTrueTypeNamesFromData(std::string_view data, int faceIndex = 0);
// The same for a file; a file that cannot be read gives empty texts.
void ReadTrueTypeNames(const std::filesystem::path& path, TttfInfo& info, int faceIndex = 0);

// Whether the face has a table with the given four-character tag.
bool SfntHasTable(std::string_view data, int faceIndex, std::string_view tag);
// The face as a stand-alone sfnt file: a plain font file is returned as it is, a face of a
// collection (.ttc) is copied out with its tables. Gives nothing for data that is no sfnt.
std::optional<std::string> ExtractSfntFace(std::string_view data, int faceIndex);

// What the PDF writer needs to know of one face at 1000 units per em.
struct TFontFaceInfo {
  AnsiString RequestedFace;
  bool RequestedBold = false;
  bool RequestedItalic = false;

  // The font file of the face; empty when none was found (Message tells why).
  std::filesystem::path File;
  int FaceIndex = 0;
  AnsiString Message;
  // Family name of the face that was found.
  AnsiString FaceName;
  // PostScript name from the name table; when the file gives none, the font library's, else
  // the requested face name without blanks.
  AnsiString PostScriptName;
  // The style was asked for, but the face found has none of its own (it is simulated).
  bool SimulatedBold = false;
  bool SimulatedItalic = false;
  // The face has TrueType outlines (a "glyf" table), so it can go into a PDF as FontFile2.
  bool TrueTypeOutlines = false;
  int Embedding = 0;  // see EmbeddingFromTypeFlags

  bool HasMetrics = false;
  // A symbol face: its codes are the characters of its symbol map (FontSubstitution.h).
  TSymbolEncoding Symbols = TSymbolEncoding::None;
  std::array<int, 256> Widths{};  // advance widths of the Windows-1252 codes 0..255
  int BoxLeft = 0, BoxBottom = 0, BoxRight = 0, BoxTop = 0;  // union of the glyph boxes
  int Ascent = 0;
  int Descent = 0;     // positive
  int CellHeight = 0;  // ascent + descent
  double ItalicAngle = 0;  // degrees counter-clockwise from the vertical
};

// The font system as the PDF writer uses it.
class IFontService {
 public:
  virtual ~IFontService() = default;
  // The face for a face name and style, with its metrics. The reference stays valid as long
  // as the service lives.
  virtual const TFontFaceInfo& Describe(AnsiView face, bool bold, bool italic) = 0;
  // The TrueType file to embed for the face, or nothing when it cannot be embedded (no file,
  // no TrueType outlines, unreadable).
  virtual std::optional<std::string> FontData(const TFontFaceInfo& face) = 0;
};

// The service on fontconfig and FreeType. Answers are kept per face and style.
class FontconfigFontService final : public IFontService {
 public:
  // With a configuration file, only that configuration is used (tests use a private one);
  // without, the system's.
  explicit FontconfigFontService(const std::filesystem::path& configFile = {});
  ~FontconfigFontService() override;
  FontconfigFontService(const FontconfigFontService&) = delete;
  FontconfigFontService& operator=(const FontconfigFontService&) = delete;

  const TFontFaceInfo& Describe(AnsiView face, bool bold, bool italic) override;
  std::optional<std::string> FontData(const TFontFaceInfo& face) override;

 private:
  struct Handles;
  std::unique_ptr<Handles> handles_;
  std::map<std::tuple<AnsiString, bool, bool>, std::unique_ptr<TFontFaceInfo>> cache_;
};

// The program's font service (a FontconfigFontService on the system configuration, made on
// first use); tests and the program may install another for a scope.
IFontService& DefaultFontService();
class ScopedFontService {
 public:
  explicit ScopedFontService(IFontService& service);
  ~ScopedFontService();
  ScopedFontService(const ScopedFontService&) = delete;
  ScopedFontService& operator=(const ScopedFontService&) = delete;

 private:
  IFontService* previous_;
};

// Embedding rights of the face a font text names (see EmbeddingFromTypeFlags).
int GetFontEmbedding(AnsiView fontText, IFontService& fonts = DefaultFontService());
// The BaseFont name of a TrueType font in a PDF: the face's PostScript name, followed by
// ",Bold", ",Italic" or ",BoldItalic" for the styles that are simulated.
AnsiString GetPDFBaseFontName(AnsiView fontText, IFontService& fonts = DefaultFontService());

// Reads a whole file; nothing when it cannot be read or is larger than maxBytes.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path,
                                         std::uintmax_t maxBytes);

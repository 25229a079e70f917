/*
 * Builds the ready-made content lines for person and partnership boxes, headers and footers.
 * PresetMenuFor tells which set of presets suits a given content list. The preset functions then
 * choose lines from the constant tables by chart type and preset, and gather them in a
 * TPresetBuilder, whose Take hands them over. ReplaceContentLines moves such a result into a
 * content list in place of its old lines, and DumpPresetLines writes a list out as text. The order
 * in which lines are added is the order they keep in the list.
 */
#include "chartwindow/Graph_Presets.h"

#include "chart/ChartTypes.h"
#include "model/Language.h"
#include "output/CanvasTypes.h"

#include <cstdio>
#include <initializer_list>
#include <string>

namespace {

// A preset line as the tables give it: the path and its caption numbers.
struct TPresetLine {
  const char* path;
  // Caption numbers that an entry leaves out stay 0.
  int lng1 = 0, lng2 = 0, lng3 = 0;
};

// The events block of the record sheets and of the "Complete" presets; the location line
// (index 3) has a prefix.
constexpr TPresetLine EventsBlock[] = {
    {"EVENTS[ALL].<NEWLINE>", 9100, 8217},
    {"EVENTS[ALL].DATE", 9100, 5410},
    {"EVENTS[ALL].NAME", 9100, 5401},
    {"EVENTS[ALL].LOCATION", 9100, 5101},
    {"EVENTS[ALL].AGENCY", 9100, 5420},
    {"EVENTS[ALL].CAUSE", 9100, 5430},
    {"EVENTS[ALL].ATTENDANTS[ALL].<NEWLINE>", 9100, 5500, 8217},
    {"EVENTS[ALL].ATTENDANTS[ALL].ROLE", 9100, 5500, 5510},
    {"EVENTS[ALL].ATTENDANTS[ALL].PERSON.LASTNAME", 9100, 5500, 5011},
    {"EVENTS[ALL].ATTENDANTS[ALL].PERSON.FIRSTNAMES", 9100, 5500, 5012},
    {"EVENTS[ALL].NOTES[ALL].<NEWLINE>", 9100, 5200, 8217},
    {"EVENTS[ALL].NOTES[ALL].TEXT", 9100, 5200, 5201},
    {"EVENTS[ALL].SOURCES[ALL].<NEWLINE>", 9100, 5150, 8217},
    {"EVENTS[ALL].SOURCES[ALL].ABBR", 9100, 5150, 5152},
    {"EVENTS[ALL].SOURCES[ALL].PAGE", 9100, 5150, 5176},
    {"EVENTS[ALL].SOURCES[ALL].TEXT", 9100, 5150, 5177},
    {"NOTES[ALL].<NEWLINE>", 5200, 8217},
    {"NOTES[ALL].TEXT", 5200, 5201},
    {"SOURCES[ALL].<NEWLINE>", 5150, 8217},
    {"SOURCES[ALL].ABBR", 5150, 5152},
    {"SOURCES[ALL].PAGE", 5150, 5176},
    {"SOURCES[ALL].TEXT", 5150, 5177},
};
// Counted from 0 in EventsBlock: a line inserted above the location entry must raise this too, or
// the prefix lands on another line.
constexpr std::size_t EventsLocationLine = 3;

constexpr TPresetLine BirthLines[] = {{"BIRT.\"*\"", 9104, 8218}, {"BIRT.DATE", 9104, 5410}, {"BIRT.LOCATION", 9104, 5101}};
constexpr TPresetLine ChristeningLines[] = {
    {"CHR.\"~\"", 9110, 8218}, {"CHR.DATE", 9110, 5410}, {"CHR.LOCATION", 9110, 5101}};
// The dagger is byte 0x86 of Windows-1252.
constexpr TPresetLine DeathLines[] = {
    {"DEAT.\"\x86\"", 9114, 8218}, {"DEAT.DATE", 9114, 5410}, {"DEAT.LOCATION", 9114, 5101}};
// The first line's "o" is a cross in Wingdings.
constexpr TPresetLine BurialLines[] = {
    {"BURI.\"o\"", 9106, 8218}, {"BURI.DATE", 9106, 5410}, {"BURI.LOCATION", 9106, 5101}};
// The three lines put the death date in brackets: the first opens the bracket before the dagger
// and the last closes it after the date.
constexpr TPresetLine BirthdayDeathLines[] = {
    {"DEAT.\"( \x86\"", 9114, 8218}, {"DEAT.DATE", 9114, 5410}, {"DEAT.\")\"", 9114, 8218}};
// The table opens with its own line break inside the loop over marriages, as DivorceLines does for
// divorces, so the builder adds none between the two.
constexpr TPresetLine MarriageLines[] = {{"MARR[ALL].<NEWLINE>", 9444, 8217},
                                         {"MARR[ALL].\"oo\"", 9444, 8218},
                                         {"MARR[ALL].DATE", 9444, 5410},
                                         {"MARR[ALL].LOCATION", 9444, 5101}};
constexpr TPresetLine DivorceLines[] = {{"DIV[ALL].<NEWLINE>", 9438, 8217},
                                        {"DIV[ALL].\"o|o\"", 9438, 8218},
                                        {"DIV[ALL].DATE", 9438, 5410},
                                        {"DIV[ALL].LOCATION", 9438, 5101}};

// The number line that some lists begin with, by their layout section.
struct TNumberLine {
  const char* sectionKey;
  TPresetLine line;
};
// Each section key occurs once, so a chart gets at most one number line, and a key not listed here
// gets none.
constexpr TNumberLine NumberLines[] = {
    {"FamilyGroupList", {"INDI_NO", 8219}},
    {"AncestorList", {"KEKULE", 8210}},
    {"TopOfLineList", {"KEKULE", 8210}},
    {"FathersLineList", {"KEKULE", 8210}},
    {"MothersLineList", {"KEKULE", 8210}},
    {"DescendentOutline", {"GENERATION_DIRECT", 8211}},
    {"DescendentList", {"SARAGOSSA", 8230}},
    {"BirthdayList", {"BIRT.DATE", 9104, 5410}},
};

// Collects the lines of one preset.
class TPresetBuilder {
 public:
  TPresetBuilder(bool sexFonts, std::uint8_t alignment) : sexFonts_(sexFonts), alignment_(alignment) {}

  // A line with the newline flag is made as a layout file reads it back: left, fonts by sex.
  TRenderContent& Add(AnsiView path, int lng1, int lng2 = 0, int lng3 = 0) {
    const bool newline = path.find("<NEWLINE>") != AnsiView::npos;
    lines_.push_back(
        TRenderContent::Create(newline || sexFonts_, path, newline ? AlignLeft : alignment_, lng1, lng2, lng3));
    // The reference is to the line object, which its unique pointer owns, so it stays valid while
    // more lines are added. Callers use it to set a prefix or font at once.
    return *lines_.back();
  }
  TRenderContent& Add(const TPresetLine& spec) { return Add(spec.path, spec.lng1, spec.lng2, spec.lng3); }
  template <std::size_t N>
  void AddAll(const TPresetLine (&specs)[N]) {
    for (const TPresetLine& spec : specs) Add(spec);
  }
  // Adds a bare break with no path or captions, unlike the <NEWLINE> entries of the tables, which
  // are tied to a record or carry a caption.
  void Break() { lines_.push_back(TRenderContent::CreateNewLine()); }
  // The picture line: one font and a frame of 40 by 40 mm of its own.
  void Photo() {
    lines_.push_back(TRenderContent::Create(false, "PICTURES[1].PICTURE", alignment_, 8221));
    auto frame = std::make_unique<TRenderFrame>();
    frame->widthMode = 2;
    frame->heightMode = 2;
    frame->width = 40;
    frame->height = 40;
    lines_.back()->ownFrame = std::move(frame);
  }
  // The events block. A tree measures its boxes with every line break at full height, and the
  // break of a loop over nothing (an event without notes, say) still runs once: there the
  // attendants, notes and sources follow their event on its line, and only the events begin
  // lines of their own.
  void EventsBlock(bool tree) {
    // The leading :: is needed, since inside the class the plain name means this method and not
    // the table.
    for (std::size_t i = 0; i < std::size(::EventsBlock); ++i) {
      const AnsiView path = ::EventsBlock[i].path;
      const bool innerBreak = path.find("<NEWLINE>") != AnsiView::npos && path != ::EventsBlock[0].path;
      // In a tree, five of the six line breaks are dropped, so 17 of the 22 entries remain.
      if (tree && innerBreak) continue;
      TRenderContent& line = Add(::EventsBlock[i]);
      // The test uses the index in the table, not the count of lines added, so skipped breaks
      // cannot shift the prefix to another line.
      if (i == EventsLocationLine) line.prefix = {true, LangText(5049) + " ", {}};
    }
  }
  void BurialLines() {
    AddAll(::BurialLines);
    // BurialLines has three entries, so the symbol is the third line from the end: with 8 lines
    // already there, the size is now 11 and the index 8. The date and location keep their normal
    // font. Another entry in the table would need another offset here.
    lines_[lines_.size() - 3]->SetFontName("Wingdings");
  }
  TPresetLines Take() { return std::move(lines_); }
  TRenderContent& Last() { return *lines_.back(); }

 private:
  bool sexFonts_;
  std::uint8_t alignment_;
  TPresetLines lines_;
};

}  // namespace

TPresetMenu PresetMenuFor(const TRenderSettings& layout, const TRenderContents* contents) {
  using K = TRenderSettings;
  if (!contents) return TPresetMenu::None;
  for (std::size_t kind = 0; kind < K::KindCount; ++kind) {
    // Lists are matched by address, not by content, so the caller must pass a list held by this
    // very layout; a copy with equal lines finds no match and gives None.
    if (&layout.Contents(kind) != contents) continue;
    switch (kind) {
      case K::KindIndi:
      case K::KindIndi2: return TPresetMenu::Persons;
      case K::KindPartnership: return TPresetMenu::Partnership;
      case K::KindHeader: return TPresetMenu::Header;
      case K::KindFooter: return TPresetMenu::Footer;
      case K::KindToc:
      case K::KindUser: return TPresetMenu::None;
      default: return TPresetMenu::Default;
    }
  }
  return TPresetMenu::None;
}

// Lines come in a fixed order: number, picture, name, occupation, parents, then events. Chart type
// and preset decide which of these parts appear and where the breaks fall.
TPresetLines PersonPresetLines(int chartType, TPersonPreset preset) {
  const TChartTypeRow& row = ChartTypeRow(chartType);
  const AnsiView key = row.sectionKey;
  const bool tree = chartType >= 1 && chartType <= 5;
  // Decides whether birth, christening, death and burial each get a line of their own or run on in
  // one; it goes by family and section key, not by the type numbers that tree uses.
  const bool breaksInLife = row.family == "Trees" || key == "FamilyGroupList";
  // Trees and chart types without a family are centred, all others aligned left.
  TPresetBuilder lines(true, tree || row.family.empty() ? AlignCentred : AlignLeft);

  for (const TNumberLine& number : NumberLines)
    if (key == number.sectionKey) lines.Add(number.line);
  if (preset == TPersonPreset::Photo) {
    lines.Photo();
    if (tree) lines.Add({"PICTURES[1].<NEWLINE>", 8221, 8217});
  }
  // First names precede the last name, except in IndividualList, where they are added after it.
  if (key != "IndividualList") lines.Add({"FIRSTNAMES", 5012});
  if (tree) lines.Break();
  lines.Add({"LASTNAME", 5011});
  if (key == "IndividualList") lines.Add({"FIRSTNAMES", 5012});
  if (preset == TPersonPreset::Occupation) {
    if (tree) lines.Break();
    lines.Add({"OCCU[ALL].TYPE", 9431, 9131});
  }
  // The events block begins every event on a line of its own: no break before it, which would
  // leave an empty line above the first event.
  const bool eventsBlock = key == "IndiPages" || key == "FamilyGroupSheets" || preset == TPersonPreset::Complete;
  if (tree && !eventsBlock) lines.Break();
  // Each parent starts on a new line, with the label as a prefix to the first names. The plain
  // break at the end is outside the loop over parents and separates the last parent from the
  // person's own events.
  if (key == "IndividualGroupList") {
    lines.Add({"PARENTS[ALL].<NEWLINE>", 9006, 8217});
    lines.Add({"PARENTS[ALL].HUSB.FIRSTNAMES", 9006, 5021, 5012}).prefix = {true, LangText(5000) + ": ", {}};
    lines.Add({"PARENTS[ALL].HUSB.LASTNAME", 9006, 5021, 5011});
    lines.Add({"PARENTS[ALL].<NEWLINE>", 9006, 8217});
    lines.Add({"PARENTS[ALL].WIFE.FIRSTNAMES", 9006, 5022, 5012}).prefix = {true, LangText(5001) + ": ", {}};
    lines.Add({"PARENTS[ALL].WIFE.LASTNAME", 9006, 5022, 5011});
    lines.Add({"<NEWLINE>", 8217});
  }

  const bool extended = preset == TPersonPreset::Extended;
  if (eventsBlock) {
    lines.EventsBlock(tree);
  } else if (key == "AncestorsPage") {
    // Two lines of text: birth and christening share the first, death and burial the second.
    lines.Break();
    lines.AddAll(BirthLines);
    if (extended) lines.AddAll(ChristeningLines);
    lines.Break();
    lines.AddAll(DeathLines);
    if (extended) lines.BurialLines();
  } else if (key == "BirthdayList") {
    // The birth date already stands at the front as this list's number line, so only the death
    // date follows.
    lines.AddAll(BirthdayDeathLines);
  } else {
    // For a tree with the Extended preset this gives four groups of three lines with three breaks
    // between them, 15 entries in all. Without breaksInLife the same 12 content lines follow each
    // other unbroken.
    lines.AddAll(BirthLines);
    if (extended) {
      if (breaksInLife) lines.Break();
      lines.AddAll(ChristeningLines);
    }
    if (breaksInLife) lines.Break();
    lines.AddAll(DeathLines);
    if (extended) {
      if (breaksInLife) lines.Break();
      lines.BurialLines();
    }
  }
  if (key == "FamilyGroupList")
    lines.Add({"MARRIAGES[ALL].FAM_NO", 5020, 8219}).prefix = {true, "\xD8", "Wingdings"};
  return lines.Take();
}

TPresetLines PartnershipPresetLines(int chartType, TPartnershipPreset preset) {
  const bool tree = chartType >= 1 && chartType <= 5;
  // Complete consists of the events block alone, with fonts by sex; the marriage and divorce
  // tables serve the other presets, which use one font.
  if (preset == TPartnershipPreset::Complete) {
    TPresetBuilder lines(true, AlignCentred);
    lines.EventsBlock(tree);
    return lines.Take();
  }
  TPresetBuilder lines(false, AlignCentred);
  if (preset == TPartnershipPreset::Photo) {
    lines.Photo();
    if (tree) lines.Add({"PICTURES[1].<NEWLINE>", 8221, 8217});
  }
  lines.AddAll(MarriageLines);
  if (preset == TPartnershipPreset::Extended) lines.AddAll(DivorceLines);
  return lines.Take();
}

// The title is used only for UserTitle, where it is put in quotes as literal text; the other
// presets take the chart's TITLE field. Size and bold apply to that first line alone. Complete
// includes the Submitter lines and yields nine entries, four of them breaks.
TPresetLines HeaderPresetLines(THeaderPreset preset, AnsiView title) {
  TPresetBuilder lines(false, AlignCentred);
  TRenderContent& first = preset == THeaderPreset::UserTitle ? lines.Add("\"" + AnsiString(title) + "\"", 8218)
                                                              : lines.Add("TITLE", 8212);
  first.SetFontSize(18);
  first.SetFontStyle(FontBold, 0);
  if (preset == THeaderPreset::Submitter || preset == THeaderPreset::Complete) {
    lines.Break();
    lines.Add({"SUBM.NAME", 5850, 5851});
  }
  if (preset == THeaderPreset::Complete) {
    lines.Break();
    lines.Add({"FILENAME", 8214});
    lines.Break();
    lines.Add({"DATE", 8215});
    lines.Break();
    lines.Add({"PAGENO", 8213});
  }
  return lines.Take();
}

// The text matters only for UserTitle, which replaces the page number. Extended puts the submitter
// on a second line, and the file name and date together on a third.
TPresetLines FooterPresetLines(TFooterPreset preset, AnsiView text) {
  TPresetBuilder lines(false, AlignCentred);
  if (preset == TFooterPreset::UserTitle) {
    lines.Add("\"" + AnsiString(text) + "\"", 8218);
  } else {
    lines.Add({"PAGENO", 8213});
  }
  if (preset == TFooterPreset::Extended) {
    lines.Break();
    lines.Add({"SUBM.NAME", 5850, 5851});
    lines.Break();
    lines.Add({"FILENAME", 8214});
    lines.Add({"DATE", 8215});
  }
  return lines.Take();
}

// The old lines are removed first, so the list ends up with exactly the preset's lines, and an
// empty preset empties it. The lines are owned by unique pointers, so the caller has to move its
// collection in.
void ReplaceContentLines(TRenderContents& contents, TPresetLines lines) {
  contents.Lines().clear();
  for (std::unique_ptr<TRenderContent>& line : lines) contents.Add(std::move(line));
}

std::string DumpPresetLines(const TRenderContents& contents) {
  auto escape = [](AnsiView text) {
    std::string out;
    // The unsigned type matters: the dagger byte 0x86 would be negative as a signed char and would
    // not print as the two digits of "\x86".
    for (unsigned char c : text) {
      if (c >= 0x20 && c < 0x7F) {
        out.push_back(static_cast<char>(c));
      } else {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        out += hex;
      }
    }
    return out;
  };
  std::string out;
  for (const auto& line : contents.Lines()) {
    // A line that has the newline flag but no path prints as "break"; a <NEWLINE> entry with a
    // path prints that path.
    out += line->newline && line->info.empty() ? std::string("break") : escape(line->info);
    out += " [" + std::to_string(line->lng1) + " " + std::to_string(line->lng2) + " " + std::to_string(line->lng3) + "]";
    out += " align " + std::to_string(line->alignment);
    // Fonts are numbered from 1, and a number for which the line has no font is left out.
    for (int n = 1; n <= 3; ++n)
      if (const TRenderFont* font = line->Font(n))
        out += " font" + std::to_string(n) + " " + escape(font->Font().face) + " " + std::to_string(font->Font().size) +
               (font->Font().style & FontBold ? " bold" : "");
    if (line->prefix.present)
      out += " prefix \"" + escape(line->prefix.text) + "\"" +
             (line->prefix.fontFace.empty() ? std::string() : " in " + escape(line->prefix.fontFace));
    if (line->ownFrame)
      out += " frame " + std::to_string(line->ownFrame->widthMode) + " " + std::to_string(line->ownFrame->width) + "x" +
             std::to_string(line->ownFrame->height);
    out += "\n";
  }
  return out;
}

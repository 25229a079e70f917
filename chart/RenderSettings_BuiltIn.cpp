// The six built-in layouts, and what they supply to every layout file that leaves something
// out: default frames, default content lines, the font rules, sort keys and layout values.
#include "chart/RenderSettings.h"
#include "model/Language.h"

#include <initializer_list>

namespace {

using LayoutColor = TLayoutColor;
// Must stay constexpr, because the static constexpr colour tables in the frame and font rules are
// built from it.
constexpr LayoutColor Rgb(std::uint32_t rrggbb) { return TLayoutColor::FromRRGGBB(rrggbb); }

bool Is(AnsiView a, AnsiView b) { return a == b; }
bool IsOneOf(AnsiView value, std::initializer_list<AnsiView> list) {
  for (AnsiView item : list)
    if (value == item) return true;
  return false;
}
// A text shorter than the start yields a shorter piece and compares unequal, so no length test is
// needed here, unlike in EndsWith.
bool StartsWith(AnsiView text, AnsiView start) { return text.substr(0, start.size()) == start; }
bool EndsWith(AnsiView text, AnsiView end) {
  // The size test has to come first: the sizes are unsigned, so subtracting a longer ending would
  // wrap round to a huge position.
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Kinds carry their trailing dot throughout, so a caller that passes "subheader2" without it gets
// false.
bool IsSubheaderKind(AnsiView kind) {
  return IsOneOf(kind, {"subheader.", "subheader2.", "subheader3.", "subheader4."});
}
bool IsPersonKind(AnsiView kind) { return kind == "indi." || kind == "indi2."; }

// Runs the change on frames 1 to 3 and skips a number for which Frame gives null. The change also
// receives the frame's number, counted from 1, so that it can pick a value per frame.
template <class Change>
void EachFrame(TRenderContents& contents, Change change) {
  for (int n = 1; n <= 3; ++n)
    if (TRenderFrame* frame = contents.Frame(n)) change(*frame, n);
}

// Only the two switches change. Margins, shadow, indent and the stored colours keep what an
// earlier rule gave them.
void NoFillNoLine(TRenderFrame& frame) {
  frame.fill = false;
  frame.line = false;
}

// The quoted text of a language text, in the language active now.
AnsiString QuotedText(int number) { return "\"" + LangText(number) + "\""; }

// Wingdings literals of "Pinned".
const AnsiString PinnedTopLiteral = "\"\xD0\xD1\"";
// ApplyBuiltInFontRules recognises both decoration lines by comparing their whole text, quotes
// included, so PersonLines and the font rules must go on sharing these constants.
const AnsiString PinnedBottomLiteral = "\"\xD4\xCD\"";

}  // namespace

// ---- Frames

void SetDefaultFrames(TRenderContents& contents, AnsiView kind, AnsiView layoutName, AnsiView family,
                      AnsiView chartSection) {
  // Two passes write to the same frames: first the rules of the family, then those of the layout,
  // and the later one wins. A person frame in a "Glow" list first loses fill and shadow, then
  // pictureFrame turns both on again, while the indent of 0 from the family pass remains.
  if (family == "Trees") {
    EachFrame(contents, [](TRenderFrame& f, int) { f.shadow = false; });
    if (kind == "partnership." || IsSubheaderKind(kind)) EachFrame(contents, [](TRenderFrame& f, int) { NoFillNoLine(f); });
    if (kind == "header." || kind == "footer.") EachFrame(contents, [](TRenderFrame& f, int) { f.fillColor = Rgb(0xE0E0E0); });
  } else if (family == "Lists") {
    if (IsPersonKind(kind)) {
      EachFrame(contents, [](TRenderFrame& f, int) {
        NoFillNoLine(f);
        f.shadow = false;
        f.indent = 0;
      });
    } else if (kind == "partnership.") {
      // Partnerships get their indent in the same step as persons do, but the chart matters: 10 in
      // a FamilyGroupList, 0 in the other lists.
      EachFrame(contents, [&](TRenderFrame& f, int) {
        NoFillNoLine(f);
        f.shadow = false;
        f.indent = chartSection == "FamilyGroupList" ? 10 : 0;
      });
    } else if (kind == "header." || kind == "footer.") {
      EachFrame(contents, [](TRenderFrame& f, int) {
        f.fillColor = Rgb(0xE0E0E0);
        f.shadow = false;
      });
    } else if (IsSubheaderKind(kind)) {
      EachFrame(contents, [](TRenderFrame& f, int) {
        NoFillNoLine(f);
        f.SetMarginTop(3);
        f.shadow = false;
      });
    } else if (IsOneOf(kind, {"source.", "event.", "location.", "task.", "toc.", "user."})) {
      // A kind that no branch names, such as "background.", passes through the family rules for
      // lists unchanged.
      EachFrame(contents, [](TRenderFrame& f, int) {
        NoFillNoLine(f);
        f.shadow = false;
      });
    }
    // Has to follow the chain above, which has just set the indent of "indi." to 0; here it
    // becomes 5. "indi2." stays at 0, and a partnership has its indent of 10 plus a left margin of
    // 5, which gives the three kinds different left edges.
    if (chartSection == "FamilyGroupList") {
      if (kind == "indi.") EachFrame(contents, [](TRenderFrame& f, int) { f.indent = 5; });
      if (kind == "partnership.") EachFrame(contents, [](TRenderFrame& f, int) { f.SetMarginLeft(5); });
    }
  }

  const bool personKind = IsPersonKind(kind);
  const bool subheaderKind = IsSubheaderKind(kind);
  // Shared by "Glow" and "Pinned". It switches fill and shadow on explicitly because the family
  // pass may have switched them off. The line colour is stored even though the line itself is off,
  // and one offset serves both shadow directions.
  auto pictureFrame = [](TRenderFrame& f, AnsiView picture, LayoutColor fillColor, LayoutColor lineColor, int margins, float offset,
                         float alpha) {
    f.line = false;
    f.fill = true;
    f.hasPicture = true;
    f.SetPictureFileName(picture);
    f.shading = true;
    f.fillColor = fillColor;
    f.lineColor = lineColor;
    f.SetMargins(margins, margins, margins, margins);
    f.shadow = true;
    f.shadowColor = TLayoutColor::Black();
    f.shadowXOffset = f.shadowYOffset = offset;
    f.shadowBlurRadius = 0.5f;
    f.shadowAlpha = alpha;
  };
  // The margins still count without fill or line: they keep the text of these boxes as far from
  // the edge as in the picture frames of the same layout, 7 in "Glow" and 3 in "Pinned".
  auto plainWithMargins = [](TRenderFrame& f, int margins) {
    NoFillNoLine(f);
    f.SetMargins(margins, margins, margins, margins);
  };

  // Layout names are compared exactly. A name with no branch here, such as "Back in Black", keeps
  // the frames that the family pass left.
  if (layoutName == "Color") {
    if (IsOneOf(kind, {"header.", "footer.", "background."})) {
      EachFrame(contents, [](TRenderFrame& f, int) {
        f.line = false;
        f.fillColor = Rgb(0xFFFFE0);
      });
    } else if (personKind || subheaderKind) {
      EachFrame(contents, [](TRenderFrame& f, int) { NoFillNoLine(f); });
    }
  } else if (layoutName == "Hamburg by Night") {
    if (personKind || kind == "header." || subheaderKind) {
      EachFrame(contents, [](TRenderFrame& f, int) { NoFillNoLine(f); });
    } else if (kind == "background.") {
      EachFrame(contents, [](TRenderFrame& f, int) {
        f.hasPicture = true;
        f.fill = true;
        f.SetPictureFileName("*HAMBURGBYNIGHT");
      });
    } else if (kind == "footer.") {
      EachFrame(contents, [](TRenderFrame& f, int) {
        f.fill = true;
        // The font rules for this layout turn every line outside the header white, so the footer
        // text relies on this dark fill.
        f.fillColor = Rgb(0x000000);
        f.line = false;
      });
    }
  } else if (layoutName == "Glow") {
    if (personKind) {
      static constexpr std::array<LayoutColor, 3> lines = {Rgb(0x618EC0), Rgb(0xC46762), Rgb(0x909090)};
      EachFrame(contents, [&](TRenderFrame& f, int n) {
        // Frame numbers start at 1 and the table at 0, hence the subtraction: frame 2 takes
        // lines[1], which is C46762. The table needs one entry for each of the three frames.
        pictureFrame(f, "*CFRAME05", Rgb(0xFFFFFF), lines[static_cast<std::size_t>(n - 1)], 7, 2.0f, 0.25f);
      });
    } else if (IsOneOf(kind, {"header.", "footer.", "background."}) || subheaderKind) {
      EachFrame(contents, [&](TRenderFrame& f, int) { plainWithMargins(f, 7); });
    }
  } else if (layoutName == "Pinned") {
    if (personKind) {
      static constexpr std::array<LayoutColor, 3> lines = {Rgb(0x000080), Rgb(0x800000), Rgb(0x808080)};
      EachFrame(contents, [&](TRenderFrame& f, int n) {
        pictureFrame(f, "*CFRAME07", Rgb(0xFFFF99), lines[static_cast<std::size_t>(n - 1)], 3, 1.0f, 0.5f);
      });
    } else if (IsOneOf(kind, {"header.", "footer."}) || subheaderKind) {
      EachFrame(contents, [&](TRenderFrame& f, int) { plainWithMargins(f, 3); });
    } else if (kind == "background.") {
      EachFrame(contents, [](TRenderFrame& f, int) {
        f.fillColor = Rgb(0xE1C8A0);
        f.SetMargins(4, 4, 4, 4);
        f.line = false;
      });
    }
  } else if (layoutName == "Tahiti") {
    if (personKind) {
      // "Tahiti" fills its person boxes with a gradient from FFFF99 to FFCC00, so the picture is
      // switched off explicitly.
      EachFrame(contents, [](TRenderFrame& f, int) {
        f.line = false;
        f.fill = true;
        f.hasPicture = false;
        f.SetPictureFileName("");
        f.gradient = true;
        f.fillColor = Rgb(0xFFFF99);
        f.gradientColor = Rgb(0xFFCC00);
      });
    } else if (kind == "header.") {
      EachFrame(contents, [](TRenderFrame& f, int) {
        f.fill = true;
        f.fillColor = Rgb(0x33CCCC);
        f.line = false;
      });
    } else if (subheaderKind || kind == "footer.") {
      EachFrame(contents, [&](TRenderFrame& f, int) { plainWithMargins(f, 3); });
    } else if (kind == "background.") {
      EachFrame(contents, [](TRenderFrame& f, int) {
        // The gradient begins with the same 33CCCC that fills the header above; change the two
        // together if they are to keep matching.
        f.fillColor = Rgb(0x33CCCC);
        f.gradient = true;
        f.gradientColor = Rgb(0x2F2FD9);
        f.SetMargins(4, 4, 4, 4);
        f.line = false;
      });
    }
  }
}

// ---- Content lines

namespace {

// Appends lines to one TRenderContents with a common alignment, so the functions below need to
// name only path and text numbers. It keeps a reference, not a copy, so the contents must outlive
// it.
class TDefaultLines {
 public:
  TDefaultLines(TRenderContents& contents, std::uint8_t alignment) : contents_(contents), alignment_(alignment) {}

  // The text numbers generally follow the parts of the path: EVENTS[ALL].ATTENDANTS[ALL].ROLE goes
  // with 9100, 5500 and 5510. Positions that are not needed stay 0. The returned reference lets
  // the caller adjust the line just added.
  TRenderContent& Line(bool sexFonts, AnsiView info, int lng1 = 0, int lng2 = 0, int lng3 = 0) {
    return contents_.Add(TRenderContent::Create(sexFonts, info, alignment_, lng1, lng2, lng3));
  }
  TRenderContent& Break() { return contents_.AddNewLine(); }

  // The full record, used for persons and for partnerships on IndiPages and FamilyGroupSheets.
  // Each group opens with its own <NEWLINE> line, which must stay ahead of the group's fields. The
  // NOTES and SOURCES lines at the end have no EVENTS part: they address the record itself, not
  // one of its events.
  void EventBlock() {
    Line(true, "EVENTS[ALL].<NEWLINE>", 9100, 8217);
    Line(true, "EVENTS[ALL].DATE", 9100, 5410);
    Line(true, "EVENTS[ALL].NAME", 9100, 5401);
    // The word is looked up while the line is built and copied into its prefix, so a later change
    // of language does not reach lines that already exist.
    WithPrefix(Line(true, "EVENTS[ALL].LOCATION", 9100, 5101), LangText(5049) + " ", "");
    Line(true, "EVENTS[ALL].AGENCY", 9100, 5420);
    Line(true, "EVENTS[ALL].CAUSE", 9100, 5430);
    Line(true, "EVENTS[ALL].ATTENDANTS[ALL].<NEWLINE>", 9100, 5500, 8217);
    Line(true, "EVENTS[ALL].ATTENDANTS[ALL].ROLE", 9100, 5500, 5510);
    Line(true, "EVENTS[ALL].ATTENDANTS[ALL].PERSON.FIRSTNAMES", 9100, 5500, 5012);
    Line(true, "EVENTS[ALL].ATTENDANTS[ALL].PERSON.LASTNAME", 9100, 5500, 5011);
    Line(true, "EVENTS[ALL].NOTES[ALL].<NEWLINE>", 9100, 5200, 8217);
    Line(true, "EVENTS[ALL].NOTES[ALL].TEXT", 9100, 5200, 5201);
    Line(true, "EVENTS[ALL].SOURCES[ALL].<NEWLINE>", 9100, 5150, 8217);
    Line(true, "EVENTS[ALL].SOURCES[ALL].ABBR", 9100, 5150, 5152);
    Line(true, "EVENTS[ALL].SOURCES[ALL].PAGE", 9100, 5150, 5176);
    Line(true, "EVENTS[ALL].SOURCES[ALL].TEXT", 9100, 5150, 5177);
    Line(true, "NOTES[ALL].<NEWLINE>", 5200, 8217);
    Line(true, "NOTES[ALL].TEXT", 5200, 5201);
    Line(true, "SOURCES[ALL].<NEWLINE>", 5150, 8217);
    Line(true, "SOURCES[ALL].ABBR", 5150, 5152);
    Line(true, "SOURCES[ALL].PAGE", 5150, 5176);
    Line(true, "SOURCES[ALL].TEXT", 5150, 5177);
  }

  // Copies both views into the line, which is why callers may pass a temporary such as
  // LangText(5049) + " ".
  static void WithPrefix(TRenderContent& line, AnsiView text, AnsiView face) {
    line.prefix.present = true;
    line.prefix.text = AnsiString(text);
    line.prefix.fontFace = AnsiString(face);
  }

  // Bold, size 12 (the sub-header lines).
  static void Subheader(TRenderContent& line) {
    line.SetFontSize(12);
    line.SetFontStyle(FontBold, 0);
  }

 private:
  TRenderContents& contents_;
  std::uint8_t alignment_;
};

// Builds a person box step by step; the order of the calls is the order of the lines. The kind
// matters as well as the chart: "indi." gets the fuller version and "indi2." the shorter one
// wherever the two differ.
void PersonLines(TDefaultLines& add, AnsiView kind, AnsiView layoutName, bool trees, AnsiView chart) {
  const bool indi = kind == "indi.";
  // The same condition makes SetDefaultContents centre the lines. AncestorsPage belongs to the
  // trees but is set like running text, without the breaks around the name.
  const bool treeBoxes = trees && chart != "AncestorsPage";
  // 1. The number line.
  if (chart == "FamilyGroupList") {
    if (indi) {
      add.Line(true, "INDI_NO", 8219);
      // A formula inside a quoted literal: when INDI_NO is empty it gives three blanks, otherwise
      // an empty text. A person without a number thus still has some space in front of the name.
      add.Line(true, "\"=IF(INDI_NO=\"\",\"   \",\"\")\"", 8218);
    }
  } else if (IsOneOf(chart, {"AncestorList", "TopOfLineList", "FathersLineList", "MothersLineList"})) {
    add.Line(true, "KEKULE", 8210);
  } else if (chart == "DescendentOutline") {
    add.Line(true, "GENERATION_DIRECT", 8211);
  } else if (chart == "DescendentList") {
    add.Line(true, "SARAGOSSA", 8230);
  } else if (chart == "BirthdayList") {
    add.Line(true, "BIRT.DATE", 9104, 5410);
  }
  // 2. Tree decorations.
  if (trees) {
    if (layoutName == "Glow" && IsOneOf(chart, {"AncestorsTree", "AncestorsAndDescendentsTree", "FullFamilyTree"})) {
      // The number gets a line of its own above the name. In this layout the font rules set a line
      // that is exactly KEKULE to size 12.
      add.Line(true, "KEKULE", 8218);
      add.Break();
    } else if (layoutName == "Pinned") {
      add.Line(true, PinnedTopLiteral, 8218);
      add.Break();
    } else if (layoutName == "Tahiti") {
      TRenderContent& picture = add.Line(false, "PICTURES[1].PICTURE", 8221);
      // The line owns this frame. It is created without a context; SetDefaultContents supplies one
      // in its closing loop, before the layout file is read.
      picture.ownFrame = std::make_unique<TRenderFrame>();
      picture.ownFrame->fill = false;
      picture.ownFrame->line = false;
      picture.ownFrame->widthMode = picture.ownFrame->heightMode = 2;
      picture.ownFrame->width = picture.ownFrame->height = 40;
      add.Break();
    }
  }
  // When true, the last name comes first and the first names follow, which agrees with the sort
  // keys of these charts, where LASTNAME leads. Otherwise the first names are added before the
  // last name.
  const bool namesFirstNamesLast = chart == "IndividualList" || chart == "FamilyGroupList";
  // 3. - 7. The names.
  if (!namesFirstNamesLast) add.Line(true, "FIRSTNAMES", 5012);
  if (treeBoxes) add.Break();
  add.Line(true, "LASTNAME", 5011);
  if (namesFirstNamesLast) add.Line(true, "FIRSTNAMES", 5012);
  if (treeBoxes) {
    TRenderContent& lineBreak = add.Break();
    // The break takes the same size 12 that the "Glow" font rules give to the LASTNAME line it
    // ends.
    if (layoutName == "Glow") lineBreak.SetFontSize(12);
  }
  // 8. Parents.
  if (chart == "IndividualGroupList" && indi) {
    add.Line(true, "PARENTS[ALL].<NEWLINE>", 9006, 8217);
    TDefaultLines::WithPrefix(add.Line(true, "PARENTS[ALL].HUSB.FIRSTNAMES", 9006, 5021, 5012), LangText(5000) + ": ", "");
    add.Line(true, "PARENTS[ALL].HUSB.LASTNAME", 9006, 5021, 5011);
    add.Line(true, "PARENTS[ALL].<NEWLINE>", 9006, 8217);
    TDefaultLines::WithPrefix(add.Line(true, "PARENTS[ALL].WIFE.FIRSTNAMES", 9006, 5022, 5012), LangText(5001) + ": ", "");
    add.Line(true, "PARENTS[ALL].WIFE.LASTNAME", 9006, 5022, 5011);
    add.Line(true, "<NEWLINE>", 8217);
  }
  // 9. / 10. Life data, or the whole record.
  const bool fullRecord = indi && (chart == "IndiPages" || chart == "FamilyGroupSheets");
  // Applies to "indi." only. On the same two charts "indi2." falls through to the short birth and
  // death lines in the last branch.
  if (fullRecord) {
    add.EventBlock();
  } else if (chart == "AncestorsPage") {
    // treeBoxes is false for this chart, so nothing has ended the name line yet. "indi." then gets
    // places and a break between birth and death; "indi2." gets just the two dates on one line.
    add.Break();
    add.Line(true, "BIRT.\"*\"", 9104, 8218);
    add.Line(true, "BIRT.DATE", 9104, 5410);
    if (indi) {
      add.Line(true, "BIRT.LOCATION", 9104, 5101);
      add.Break();
    }
    add.Line(true, "DEAT.\"\x86\"", 9114, 8218);
    add.Line(true, "DEAT.DATE", 9114, 5410);
    if (indi) add.Line(true, "DEAT.LOCATION", 9114, 5101);
  } else if (chart == "BirthdayList") {
    // The birth date already stands at the front of the line as this chart's leading value, so
    // only the death follows, in brackets. All three pieces are placed under DEAT, the brackets
    // included.
    add.Line(true, "DEAT.\"( \x86\"", 9114, 8218);
    add.Line(true, "DEAT.DATE", 9114, 5410);
    add.Line(true, "DEAT.\")\"", 9114, 8218);
  } else {
    if (trees && layoutName == "Back in Black") {
      // The occupation goes above the birth line, in trees only. AncestorsPage never gets here
      // because it has taken its own branch.
      add.Line(true, "OCCU[ALL].TYPE", 9431, 9131);
      add.Break();
    }
    add.Line(true, "BIRT.\"*\"", 9104, 8218);
    add.Line(true, "BIRT.DATE", 9104, 5410);
    add.Line(true, "BIRT.LOCATION", 9104, 5101);
    // Trees put birth and death on separate lines; lists run them together.
    if (trees) add.Break();
    add.Line(true, "DEAT.\"\x86\"", 9114, 8218);
    add.Line(true, "DEAT.DATE", 9114, 5410);
    add.Line(true, "DEAT.LOCATION", 9114, 5101);
    // FamilyGroupList leaves the line open because the family number of the next step is to follow
    // on it.
    if (chart != "FamilyGroupList") add.Break();
  }
  // 11. Family numbers.
  if (chart == "FamilyGroupList") {
    // The number is always that of a husband or father: "indi." takes it from FATHER, the other
    // kind from the husband of its own marriages.
    TRenderContent& number = indi ? add.Line(true, "FATHER.INDI_NO", 5000, 8219)
                                  : add.Line(true, "MARRIAGES[ALL].HUSB.INDI_NO", 5020, 5021, 8219);
    // This character code depends on the Wingdings face; in a text font it would show as an
    // ordinary letter.
    TDefaultLines::WithPrefix(number, "\xD8", "Wingdings");
  }
  // 12.
  if (trees && layoutName == "Pinned") add.Line(true, PinnedBottomLiteral, 8218);
}

// With newlines, marriage and divorce each begin on a line of their own. FamilyList passes false
// so that they continue on the line that holds the couple's names.
void MarriageAndDivorce(TDefaultLines& add, bool newlines) {
  if (newlines) add.Line(false, "MARR[ALL].<NEWLINE>", 9444, 8217);
  add.Line(false, "MARR[ALL].\"oo\"", 9444, 8218);
  add.Line(false, "MARR[ALL].DATE", 9444, 5410);
  add.Line(false, "MARR[ALL].LOCATION", 9444, 5101);
  if (newlines) add.Line(false, "DIV[ALL].<NEWLINE>", 9438, 8217);
  add.Line(false, "DIV[ALL].\"o|o\"", 9438, 8218);
  add.Line(false, "DIV[ALL].DATE", 9438, 5410);
  add.Line(false, "DIV[ALL].LOCATION", 9438, 5101);
}

void PartnershipLines(TDefaultLines& add, AnsiView chart) {
  // Differs from MarriageAndDivorce in that each <NEWLINE> comes after its group instead of before
  // it, so the marriage starts on the current line.
  if (chart == "FamilyGroupList") {
    add.Line(false, "MARR[ALL].\"oo\"", 9444, 8218);
    add.Line(false, "MARR[ALL].DATE", 9444, 5410);
    add.Line(false, "MARR[ALL].LOCATION", 9444, 5101);
    add.Line(false, "MARR[ALL].<NEWLINE>", 9444, 8217);
    add.Line(false, "DIV[ALL].\"o|o\"", 9438, 8218);
    add.Line(false, "DIV[ALL].DATE", 9438, 5410);
    add.Line(false, "DIV[ALL].LOCATION", 9438, 5101);
    add.Line(false, "DIV[ALL].<NEWLINE>", 9438, 8217);
  } else if (chart == "IndiPages" || chart == "FamilyGroupSheets") {
    add.EventBlock();
  } else if (chart == "FamilyList") {
    add.Line(false, "HUSB.LASTNAME", 5021, 5011);
    add.Line(false, "HUSB.FIRSTNAMES", 5021, 5012);
    add.Line(false, "WIFE.\"&\"", 5022, 8218);
    add.Line(false, "WIFE.LASTNAME", 5022, 5011);
    add.Line(false, "WIFE.FIRSTNAMES", 5022, 5012);
    MarriageAndDivorce(add, false);
  } else {
    MarriageAndDivorce(add, true);
  }
}

// The same for every chart and layout. From the attendants on, it repeats the groups of EventBlock
// without the EVENTS part, because here the event itself is the record; a field added to one
// usually belongs in the other.
void EventLines(TDefaultLines& add) {
  add.Line(true, "INDI.LASTNAME", 5011);
  add.Line(true, "INDI.FIRSTNAMES", 5012);
  // The description of a generic event, the value of an attribute: the heading is the kind.
  add.Line(true, "TYPE", 9131);
  add.Line(true, "DATE", 5410);
  add.Line(true, "LOCATION", 5101);
  // The page reference's prefix: "p." in English, "S." in German.
  TDefaultLines::WithPrefix(add.Line(true, "INDEXREF[ALL].PAGE_NO", 1000, 4147), LangText(8224), "");
  add.Line(true, "AGENCY", 5420);
  add.Line(true, "CAUSE", 5430);
  add.Line(true, "ADDRESS", 5440);
  add.Line(true, "ATTENDANTS[ALL].<NEWLINE>", 5500, 8217);
  add.Line(true, "ATTENDANTS[ALL].ROLE", 5500, 5510);
  add.Line(true, "ATTENDANTS[ALL].PERSON.FIRSTNAMES", 5500, 5012);
  add.Line(true, "ATTENDANTS[ALL].PERSON.LASTNAME", 5500, 5011);
  add.Line(true, "NOTES[ALL].<NEWLINE>", 5200, 8217);
  add.Line(true, "NOTES[ALL].TEXT", 5200, 5201);
  add.Line(true, "SOURCES[ALL].<NEWLINE>", 5150, 8217);
  add.Line(true, "SOURCES[ALL].ABBR", 5150, 5152);
  add.Line(true, "SOURCES[ALL].PAGE", 5150, 5176);
  add.Line(true, "SOURCES[ALL].TEXT", 5150, 5177);
}

// A sub-header's number has a different meaning in each chart: "subheader2." is heading 5024 plus
// a number on IndiPages, but heading 5001 on FamilyGroupSheets. All other charts use their TITLE
// for each of the four kinds.
void SubheaderLines(TDefaultLines& add, TRenderContents& contents, AnsiView kind, AnsiView chart) {
  // The explicit reference type is needed: a plain lambda would return a copy of the line, and the
  // addresses collected below must be those of the lines stored in contents.
  auto quoted = [&](int number) -> TRenderContent& { return add.Line(false, QuotedText(number), 8218); };
  // Remembers the new lines so that one loop can format them at the end. For "subheader2." a
  // second line is added after the address of the first was taken, so contents must not move
  // existing lines when it grows. Braces evaluate from left to right, which keeps the heading
  // ahead of the number.
  std::vector<TRenderContent*> made;
  if (chart == "IndiPages") {
    if (kind == "subheader.") made = {&quoted(9006)};
    if (kind == "subheader2.") made = {&quoted(5024), &add.Line(false, "NUMBER", 8219)};
    if (kind == "subheader3.") made = {&quoted(9004)};
    if (kind == "subheader4.") made = {&add.Line(false, "TITLE", 5682)};
  } else if (chart == "FamilyGroupSheets") {
    if (kind == "subheader.") {
      made = {&quoted(5000)};
      // A side effect beyond the lines: building the first sub-header of this chart also sets the
      // page rule of the contents.
      contents.newPagePerBox = true;
    }
    if (kind == "subheader2.") made = {&quoted(5001)};
    if (kind == "subheader3.") made = {&quoted(5024)};
    if (kind == "subheader4.") made = {&quoted(5030)};
  } else {
    made = {&add.Line(false, "TITLE", 5682)};
  }
  for (TRenderContent* line : made) TDefaultLines::Subheader(*line);
}

}  // namespace

// Appends the default lines for one kind of box and then loads each of them from the layout file's
// reader. A kind without a branch, such as "background.", adds nothing.
void SetDefaultContents(TRenderContents& contents, AnsiView kind, const TLayoutIniReader* ini, AnsiView layoutName,
                        AnsiView family, AnsiView chart, const TLayoutContext* context) {
  const bool trees = family == "Trees";
  const std::uint8_t alignment = trees && chart != "AncestorsPage" ? AlignCentred : AlignLeft;
  TDefaultLines add(contents, alignment);
  // The contents may already hold lines. With 4 present and 3 added, the closing loop visits
  // positions 4 to 6 and leaves the earlier ones alone.
  const std::size_t first = contents.Count();

  if (IsPersonKind(kind)) {
    PersonLines(add, kind, layoutName, trees, chart);
  } else if (kind == "partnership.") {
    PartnershipLines(add, chart);
  } else if (kind == "event.") {
    EventLines(add);
  } else if (kind == "header.") {
    // Created directly instead of through add, because the title is centred in lists too, where
    // add would align it left.
    TRenderContent& title = contents.Add(TRenderContent::Create(false, "TITLE", AlignCentred, 8212));
    title.SetFontSize(18);
    title.SetFontStyle(FontBold, 0);
  } else if (kind == "footer.") {
    // In a tree the footer gets no default line at all.
    if (family == "Lists") contents.Add(TRenderContent::Create(false, "PAGENO", AlignCentred, 8213));
  } else if (kind == "toc.") {
    add.Line(false, "TITLE", 8212);
    // The right tab and the tab position belong together: the entry's title stands at the left and
    // its page number ends at the tab.
    TRenderContent& page = contents.Add(TRenderContent::Create(false, "XREFPAGENO", AlignRightTab, 8213));
    page.tabPosition = 180.0f;
  } else if (kind == "user.") {
    add.Line(false, "TITLE", 8212);
  } else if (kind == "source.") {
    add.Line(false, "ABBR", 5152);
    add.Break();
    add.Line(false, "TITLE", 5166);
    add.Break();
    add.Line(false, "AUTHOR", 5167);
    add.Break();
    add.Line(false, "PUBLICATION", 5168);
  } else if (kind == "location.") {
    add.Line(false, "NAME", 5101);
  } else if (kind == "task.") {
    add.Line(false, "TITLE", 5351);
    add.Break();
    add.Line(false, "TEXT", 5355);
  } else if (IsSubheaderKind(kind)) {
    SubheaderLines(add, contents, kind, chart);
  }

  for (std::size_t i = first; i < contents.Count(); ++i) {
    TRenderContent& line = *contents.GetItem(i);
    // A line's own frame needs its context before LoadFromIni runs on that line. So far only the
    // "Tahiti" picture line brings such a frame.
    if (line.ownFrame) line.ownFrame->SetContext(context);
    // The path is escaped because it can contain quotes and equals signs, as the IF formula in
    // PersonLines does.
    line.LoadFromIni(ini, layoutName, kind, family, EscapeLayoutValue(line.info), context);
  }
}

// ---- Font rules

void ApplyBuiltInFontRules(TRenderContent& line, AnsiView linePrefix, AnsiView layoutName) {
  // General rules come first, layout rules after them, and the later one wins. For
  // SOURCES[ALL].TEXT in "Pinned", the first rules give Times New Roman, italic, size 8; the
  // layout then sets Monotype Corsiva and a plain style, so only the size 8 is left.
  const AnsiView info = line.info;
  const std::size_t dot = linePrefix.find('.');
  // Cuts the kind out of the prefix and keeps its dot: from "header.TITLE", with the dot at
  // position 6, the first 7 characters give "header.". A prefix without a dot is taken whole.
  const AnsiView kind = linePrefix.substr(0, dot == AnsiView::npos ? linePrefix.size() : dot + 1);
  auto eachFont = [&](auto change) {
    for (int n = 1; n <= 3; ++n)
      if (TRenderFont* font = line.Font(n)) change(*font);
  };
  auto plain = [&](TRenderFont& font) { font.EditFont().style = 0; };

  // Searches the whole path, so the sources of an event match as well as those of the record.
  if (info.find("SOURCES") != AnsiView::npos) {
    line.SetFontName("Times New Roman");
    line.SetFontStyle(0, 0);
  }
  // Must follow the SOURCES rule, which resets the style; in reverse order the source texts would
  // lose their italics.
  if (EndsWith(info, "TEXT")) {
    line.SetFontStyle(FontItalic, 0);
    line.SetFontSize(8);
  }

  if (layoutName == "Color") {
    // Font 2 is dereferenced without a test of its own, so this check has to stay in front of it.
    // Font 3 keeps its colour.
    if (line.HasSexFonts()) {
      line.font1.EditFont().color = Rgb(0x0000A0);
      line.font2->EditFont().color = Rgb(0xA00000);
    }
    // Partnership lines are created without sex fonts, so font 1 alone carries the colour here.
    // Only paths that begin with HUSB or WIFE match; PARENTS[ALL].HUSB.LASTNAME keeps the colours
    // of the person.
    if (StartsWith(info, "HUSB")) line.font1.EditFont().color = Rgb(0x0000A0);
    if (StartsWith(info, "WIFE")) line.font1.EditFont().color = Rgb(0xA00000);
    // The last name matches at the end of any path, but the two numbers only when they are the
    // whole path: FATHER.INDI_NO does not become bold.
    if (EndsWith(info, "LASTNAME") || Is(info, "INDI_NO") || Is(info, "FAM_NO")) line.SetFontStyle(FontBold, 0);
    if (StartsWith(info, "BIRT") || StartsWith(info, "DEAT") || StartsWith(info, "MARR") || StartsWith(info, "PARENTS"))
      line.SetFontSize(8);
  } else if (layoutName == "Hamburg by Night") {
    if (kind != "header.") line.SetFontColor(Rgb(0xFFFFFF));
  } else if (layoutName == "Glow") {
    line.SetFontName("Tahoma");
    // Takes back the italics that the TEXT rule may have set; the size 8 from that rule remains.
    eachFont(plain);
    if (Is(info, "KEKULE")) line.SetFontSize(12);
    // An exact match, so the name of the box's own person is enlarged but HUSB.LASTNAME or an
    // attendant's name is not.
    if (Is(info, "LASTNAME")) {
      line.SetFontSize(12);
      eachFont([](TRenderFont& font) { font.upperCase = 1; });
    }
  } else if (layoutName == "Tahiti") {
    // White partnership text goes with the white connector lines that SetBuiltInLayoutValues
    // chooses for this layout.
    if (kind == "partnership.") line.SetFontColor(Rgb(0xFFFFFF));
  } else if (layoutName == "Pinned") {
    line.SetFontName("Monotype Corsiva");
    eachFont(plain);
    // Has to come after the layout's general font name: the codes of these two lines make sense
    // only in Wingdings. The first two colours repeat the line colours of the "Pinned" person
    // frames; the third is black instead of grey.
    if (Is(info, PinnedTopLiteral) || Is(info, PinnedBottomLiteral)) {
      line.SetFontSize(12);
      line.SetFontName("Wingdings");
      static constexpr std::array<LayoutColor, 3> colors = {Rgb(0x000080), Rgb(0x800000), Rgb(0x000000)};
      for (int n = 1; n <= 3; ++n)
        if (TRenderFont* font = line.Font(n)) font->EditFont().color = colors[static_cast<std::size_t>(n - 1)];
    }
  }
}

// ---- Sort keys

void AddBuiltInSortKeys(TSortList& list, AnsiView chart) {
  // Keys are added in order of precedence, so a later key matters only between entries that are
  // equal in the earlier ones. A chart without a branch gets no built-in keys.
  if (chart == "IndividualList") {
    list.AddEntry("LASTNAME", 1, true, "", 5011);
    list.AddEntry("FIRSTNAMES", 1, false, "", 5012);
    list.AddEntry("BIRT.SORTDATE", 1, false, "", 9104, 5410);
  } else if (chart == "FamilyList") {
    list.AddEntry("HUSB.LASTNAME", 1, true, "", 5021, 5011);
    list.AddEntry("WIFE.LASTNAME", 1, false, "", 5022, 5011);
    list.AddEntry("MARR.SORTDATE", 1, false, "", 9144, 5410);
  } else if (IsOneOf(chart, {"AncestorList", "TopOfLineList", "FathersLineList", "MothersLineList"})) {
    list.AddEntry("GENERATION", 2, true, "GENERATIONNAME", 8211);
    list.AddEntry("KEKULE", 1, false, "", 8210);
  } else if (chart == "DescendentList") {
    // The only key that runs downwards, changed through the entry that AddEntry returns. The
    // second key is HENRY_MODERN although the person lines of this chart show SARAGOSSA.
    list.AddEntry("GENERATION", 0, true, "GENERATIONNAME", 8211).ascending = false;
    list.AddEntry("HENRY_MODERN", 1, false, "", 8230);
  } else if (chart == "BirthdayList") {
    // Month and day without the year: 3 May 1950 comes before 7 May 1900, as a birthday calendar
    // needs it.
    list.AddEntry("BIRT.MONTH", 2, true, "LONGMONTH", 9104, 5410);
    list.AddEntry("BIRT.DAY", 1, false, "", 9104, 5410);
  } else if (chart == "LocationList") {
    list.AddEntry("NAME", 2, false, "", 5101);
  } else if (chart == "TaskList") {
    list.AddEntry("TITLE", 2, false, "", 5351);
  } else if (chart == "SourceList") {
    list.AddEntry("ABBR", 2, false, "", 5152);
    list.AddEntry("TITLE", 1, false, "", 5166);
  } else if (chart == "IndividualGroupList" || chart == "FamilyGroupList") {
    // The two charts share all five keys; only the flag of this first one differs between them.
    list.AddEntry("HUSB.LASTNAME", 3, chart == "IndividualGroupList", "", 5021, 5011);
    list.AddEntry("WIFE.LASTNAME", 1, false, "", 5022, 5011);
    list.AddEntry("HUSB.BIRT.SORTDATE", 1, false, "", 5021, 9104, 5410);
    list.AddEntry("MARR.SORTDATE", 0, false, "", 9144, 5410);
    list.AddEntry("WIFE.BIRT.SORTDATE", 1, false, "", 5022, 9104, 5410);
  } else if (chart == "OccupationsList") {
    list.AddEntry("TYPE", 2, true, "", 9131, 9131);
  } else if (chart == "CauseOfDeathList") {
    list.AddEntry("CAUSE", 2, true, "", 5430);
  } else if (chart == "Events") {
    list.AddEntry("KIND", 1, true, "", 1000);
  }
}

// ---- Layout values

void SetBuiltInLayoutValues(TRenderSettings& settings, AnsiView layoutName) {
  // Sets the common values for every layout first and lets the branches at the end replace some.
  // Values that are merely false or 0 are written too, so settings used before for another layout
  // do not keep, say, the generation headers of "Pinned".
  settings.limitGenerationsPerPage = 5;
  settings.limitGenerationsAncestors = 99;
  settings.limitGenerationsDescendents = 99;
  settings.spacingPartnershipTop = 2;
  settings.spacingPartnershipBottom = 2;
  settings.spacingPartnershipLeft = 0;
  settings.spacingPartnershipRight = 0;
  settings.spacingIndiHorizontal = 3;
  settings.spacingLinesTop = 2;
  settings.spacingLinesBottom = 2;
  settings.connector.lineWidth = 2;
  settings.connector.cornerRadius = 1.0f;
  LayoutColor main = Rgb(0x000000);
  // These two layouts have dark backgrounds, on which the black default would hardly show.
  if (layoutName == "Hamburg by Night" || layoutName == "Tahiti") main = Rgb(0xFFFFFF);
  if (layoutName == "Glow") main = Rgb(0xC0C0C0);
  // Six kinds of line share the main colour; the two unsecured kinds are red in every layout. A
  // new kind of line needs a place in one of the two groups.
  for (int n : {LineMarried, LineUnmarried, LineDivorced, LineMarriageUnknown, LineChild, LineAdopted})
    settings.connector.LineColor(n) = main;
  settings.connector.LineColor(LineMarriageUnsecured) = Rgb(0xFF0000);
  settings.connector.LineColor(LineChildUnsecured) = Rgb(0xFF0000);
  settings.optionFamilyFrames = false;
  settings.optionGenerationHeaders = false;
  settings.optionGeneration0Siblings = false;
  if (layoutName == "Glow") {
    // The connector here is 8 wide instead of 2, and the spacing above and below grows with it,
    // from 2 and 2 to 5 and 4.
    settings.spacingPartnershipTop = 5;
    settings.spacingPartnershipBottom = 4;
    settings.spacingLinesTop = 5;
    settings.spacingLinesBottom = 4;
    settings.connector.lineWidth = 8;
    settings.connector.cornerRadius = 3.0f;
  } else if (layoutName == "Tahiti") {
    settings.connector.lineWidth = 4;
    // A radius of 0 gives square corners, in contrast to the slightly rounded default of 1.
    settings.connector.cornerRadius = 0.0f;
  } else if (layoutName == "Pinned") {
    settings.optionGenerationHeaders = true;
  }
}

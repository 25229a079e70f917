// Layout files: reading and writing a layout, its kinds, lines, frames, fonts and sort keys.
#include "chart/ChartTypes.h"
#include "chart/LayoutLibrary.h"
#include "chart/RenderSettings.h"
#include "gedcom/Parser.h"
#include "model/FileIO.h"
#include "model/IniFile.h"
#include "model/Numbers.h"
#include "model/TextRoutines.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>

namespace {

// Returns a string of its own, so a key built as Cat(prefix, "size") lives only to the end of the
// full expression it is passed in. A view of it that has to last longer needs a named string, as
// `attributes` and `linePrefix` are below.
AnsiString Cat(AnsiView a, AnsiView b) {
  AnsiString joined(a);
  joined += b;
  return joined;
}

AnsiString IntText(long long value) { return AnsiString(std::to_string(value)); }

AnsiString FloatText(float value) {
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (error != std::errc()) return "0";
  // to_chars writes no terminating zero, so the string is built from the range up to `end`.
  return AnsiString(buffer, end);
}

// The range tests come before the rounding because converting a double outside the int range is
// undefined. NaN and both infinities give 0, while a finite 3e9 gives the largest int.
int RoundToInt(double value) {
  if (!std::isfinite(value)) return 0;
  if (value > 2147483647.0) return 2147483647;
  // Written as a subtraction because 2147483648 does not fit in an int, so the minus sign would
  // apply to a wider type.
  if (value < -2147483648.0) return -2147483647 - 1;
  return RoundHalfEvenToInt(value);
}

// The part of a line prefix up to and including its first dot, then "<info>".
AnsiString AttributePrefix(AnsiView linePrefix, AnsiView keyInfo) {
  // The line's number drops out of the result: "k.3." with the info X gives k."X". and so does
  // "k.7.". Lines of one kind with the same info therefore share one set of attributes in the
  // family section. A prefix without a dot is taken whole.
  std::size_t dot = linePrefix.find('.');
  AnsiString prefix(linePrefix.substr(0, dot == AnsiView::npos ? linePrefix.size() : dot + 1));
  prefix += '"';
  prefix += keyInfo;
  prefix += "\".";
  return prefix;
}

// A missing key and a key with an empty value count alike. The loaders below use this to switch a
// feature on by the presence of its main key, such as a colour or a font face.
bool NotEmpty(const TLayoutIniReader& ini, AnsiView section, AnsiView key) {
  auto value = ini.Find(section, key);
  return value && !value->empty();
}

// A number of a layout file held to its safe range; a value that is no finite number gives
// the fallback.
template <typename T>
T Held(T value, T low, T high) {
  // std::clamp lets a NaN through, since its comparisons are false, so finiteness is tested first.
  // Zero is itself clamped, which keeps the result in range when `low` is above 0. For integer
  // types the test is dropped at compile time.
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(value)) return std::clamp(T(0), low, high);
  }
  return std::clamp(value, low, high);
}

// Clamps while still in double, because narrowing a value beyond the float range is undefined:
// 1e300 with a high limit of 5 gives 5. The fallback is returned unclamped, so the caller has to
// pass one within the limits.
float HeldFloat(double value, float low, float high, float fallback) {
  if (!std::isfinite(value)) return fallback;
  return static_cast<float>(std::clamp(value, static_cast<double>(low), static_cast<double>(high)));
}

// The count of a section's lines or keys, limited to the keys the section holds.
std::int32_t LimitedCount(const TLayoutIniReader& ini, AnsiView section, AnsiView key, std::int32_t fallback) {
  // Keeps a loop over numbered keys in proportion to the file: a count of 1000000 in a section of
  // 40 keys becomes 40. A negative count passes through unchanged, which TSortList::LoadFromIni
  // relies on to recognise a missing count.
  std::int32_t count = ini.ReadInteger(section, key, fallback);
  // Compared in 64 bits. The cast back is reached only when the key count is below an int32 value,
  // so it cannot overflow.
  const auto keys = static_cast<std::int64_t>(ini.KeyCount(section));
  return count > keys ? static_cast<std::int32_t>(keys) : count;
}

}  // namespace

// ---- Writer

TLayoutIniWriter::TLayoutIniWriter(TIniFile& ini, AnsiView familySection) : ini_(ini), family_(familySection) {
  // Takes the family section's key names once, in upper case, sorted and without duplicates.
  // WriteString keeps this list in step with the file and EndReplace searches it, so family keys
  // written past this writer while it is in use would be unknown to it.
  for (const AnsiString& key : ini.KeyNames(familySection)) keys_.push_back(UpperCaseText(key));
  std::sort(keys_.begin(), keys_.end());
  keys_.erase(std::unique(keys_.begin(), keys_.end()), keys_.end());
}

void TLayoutIniWriter::WriteString(AnsiView section, AnsiView key, AnsiView value) {
  ini_.WriteString(section, key, value);
  // Keys of other sections, such as the chart section, go to the file without being recorded.
  // BeginReplace and EndReplace therefore have no effect on them.
  if (UpperCaseText(section) != UpperCaseText(family_)) return;
  AnsiString upper = UpperCaseText(key);
  // Inserting at the lower bound keeps `keys_` sorted, which the prefix scan in EndReplace depends
  // on. The insertion copies `upper`, since it may still be moved into `written_` afterwards.
  auto at = std::lower_bound(keys_.begin(), keys_.end(), upper);
  if (at == keys_.end() || *at != upper) keys_.insert(at, upper);
  // Recorded only while a replacement is open, because nothing else reads the list.
  if (!prefixes_.empty()) written_.push_back(std::move(upper));
}

// Goes through WriteString so that integer keys are recorded for EndReplace as well.
void TLayoutIniWriter::WriteInteger(AnsiView section, AnsiView key, std::int32_t value) {
  WriteString(section, key, IntText(value));
}

// Opens a replacement of the family keys that start with `prefix`; the matching EndReplace erases
// those not written in between. Calls may nest, as when a content line saves its own frame. The
// record is cleared only at the outermost call, so the outer replacement still knows the keys its
// inner ones wrote and does not erase them.
void TLayoutIniWriter::BeginReplace(AnsiView prefix) {
  if (prefixes_.empty()) written_.clear();
  prefixes_.push_back(UpperCaseText(prefix));
}

void TLayoutIniWriter::EndReplace() {
  if (prefixes_.empty()) return;
  const AnsiString prefix = std::move(prefixes_.back());
  prefixes_.pop_back();
  // Sorted at each close, because the writes since the last one were appended in any order and
  // binary_search needs a sorted range. Duplicates do no harm.
  std::sort(written_.begin(), written_.end());
  // Keys that share a prefix are neighbours in the sorted list, so the scan starts at the prefix's
  // lower bound and stops at the first key without it. With the keys A.X, A.Y and B.X, the prefix
  // "A." and only A.X written, A.Y is erased and B.X is not looked at further. An empty prefix
  // would match the whole section.
  auto at = std::lower_bound(keys_.begin(), keys_.end(), prefix);
  while (at != keys_.end() && at->compare(0, prefix.size(), prefix) == 0) {
    if (std::binary_search(written_.begin(), written_.end(), *at)) {
      ++at;
    } else {
      // The cached name is in upper case, so this relies on the file matching key names without
      // regard to case.
      ini_.EraseKey(family_, *at);
      // erase returns the position of the next key, so the loop does not advance a second time
      // here.
      at = keys_.erase(at);
    }
  }
}

// ---- Fonts

void ReadRenderFont(const TLayoutIniReader& ini, TRenderFont& font, AnsiView section, AnsiView prefix) {
  // Replaces the whole font data: a key that is missing gives Arial, size 9, black or a style bit
  // that is off. Callers that want to keep an existing font test for the face key first.
  TLayoutFont& data = font.EditFont();
  data.face = ini.ReadString(section, Cat(prefix, "face"), "Arial");
  const std::int32_t size = ini.ReadInteger(section, Cat(prefix, "size"), 9);
  // A size below 1 becomes the default 9 rather than the nearest valid size; one that is too large
  // is cut to the maximum.
  data.size = size < 1 ? 9 : std::min(size, LayoutRange::FontSizeMax);
  data.color = HexToColor(ini.ReadString(section, Cat(prefix, "color"), "000000"));
  data.style = 0;
  if (ini.ReadInteger(section, Cat(prefix, "bold"), 0) > 0) data.style |= FontBold;
  if (ini.ReadInteger(section, Cat(prefix, "italic"), 0) > 0) data.style |= FontItalic;
  if (ini.ReadInteger(section, Cat(prefix, "underline"), 0) > 0) data.style |= FontUnderline;
  // Unlike the style bits, which start from 0, upperCase is only ever switched on here. A missing
  // or zero key leaves what the font had before.
  if (ini.ReadInteger(section, Cat(prefix, "uppercase"), 0) > 0) font.upperCase = 1;
}

// Makes a writer for one font. Code that saves several parts passes its own writer to the other
// overload, so that the section's key names are listed once and an open replacement covers the
// font too.
void WriteRenderFont(TIniFile& ini, const TRenderFont& font, AnsiView section, AnsiView prefix) {
  TLayoutIniWriter writer(ini, section);
  WriteRenderFont(writer, font, section, prefix);
}

void WriteRenderFont(TLayoutIniWriter& ini, const TRenderFont& font, AnsiView section, AnsiView prefix) {
  const TLayoutFont& data = font.Font();
  ini.WriteString(section, Cat(prefix, "face"), data.face);
  ini.WriteInteger(section, Cat(prefix, "size"), data.size);
  ini.WriteString(section, Cat(prefix, "color"), ColorToHex(data.color));
  // Flags are written only when set, since a missing one reads back as off. When a content line
  // saves its fonts, its EndReplace removes the key of a flag that has been switched off.
  if (data.style & FontBold) ini.WriteInteger(section, Cat(prefix, "bold"), 1);
  if (data.style & FontItalic) ini.WriteInteger(section, Cat(prefix, "italic"), 1);
  if (data.style & FontUnderline) ini.WriteInteger(section, Cat(prefix, "underline"), 1);
  if (font.upperCase == 1) ini.WriteInteger(section, Cat(prefix, "uppercase"), 1);
}

// ---- Frames

void TRenderFrame::LoadFromIni(const TLayoutIniReader* ini, AnsiView section, AnsiView prefix) {
  // The top margin marks a stored frame, because SaveToIni writes it for each frame. Without it
  // the frame keeps what it has, such as the values from SetDefaultFrames; with it, the settings
  // read below come from the file or from their defaults here.
  if (!ini || !ini->SectionExists(section) || !NotEmpty(*ini, section, Cat(prefix, "margin.top"))) return;
  // A whole number from 0 up is a size in mm; other text is kept as an expression with mm at 0. So
  // "12" gives 12 mm, while "-3" is held as an expression. Each branch resets the other's field,
  // so a reload leaves no stale half.
  auto readMargin = [&](TFrameMargin& margin, AnsiView key) {
    AnsiString text = ini->ReadString(section, Cat(prefix, key), "0");
    std::optional<std::int32_t> number = ParseInt32(text);
    if (number && *number >= 0) {
      margin.mm = std::min(*number, LayoutRange::MarginMax);
      margin.expression.clear();
    } else {
      margin.mm = 0;
      margin.expression = UnescapeLayoutValue(text);
    }
  };
  readMargin(marginTop, "margin.top");
  readMargin(marginBottom, "margin.bottom");
  readMargin(marginLeft, "margin.left");
  readMargin(marginRight, "margin.right");
  indent = Held<double>(ini->ReadInteger(section, Cat(prefix, "indent"), 0), -LayoutRange::IndentMax,
                        LayoutRange::IndentMax);
  width = Held(ini->ReadInteger(section, Cat(prefix, "width"), 0), 0, LayoutRange::FrameSizeMax);
  height = Held(ini->ReadInteger(section, Cat(prefix, "height"), 0), 0, LayoutRange::FrameSizeMax);

  // The colour key is the switch: a frame has a line when line.color is not empty. The other
  // branch resets colour and width, so a frame that is loaded again does not keep its former line.
  line = NotEmpty(*ini, section, Cat(prefix, "line.color"));
  if (line) {
    lineColor = HexToColor(ini->ReadString(section, Cat(prefix, "line.color"), ""));
    lineWidth = Held(ini->ReadInteger(section, Cat(prefix, "line.width"), 2), 0, LayoutRange::LineWidthMax);
  } else {
    lineColor = TLayoutColor::Black();
    lineWidth = 2;
  }

  fill = NotEmpty(*ini, section, Cat(prefix, "fill.color"));
  fillColor = fill ? HexToColor(ini->ReadString(section, Cat(prefix, "fill.color"), "")) : TLayoutColor::White();
  // Read whether or not there is a fill colour, and SaveToIni likewise writes it apart from the
  // fill.
  fillCondition = ini->ReadString(section, Cat(prefix, "fill.condition"), "");

  gradient = NotEmpty(*ini, section, Cat(prefix, "fill.gradientcolor"));
  gradientColor = gradient ? HexToColor(ini->ReadString(section, Cat(prefix, "fill.gradientcolor"), ""))
                           : TLayoutColor::FromRRGGBB(0x0000FF);
  // An angle outside 0..360 is the same direction within it.
  const std::int32_t angle = ini->ReadInteger(section, Cat(prefix, "fill.gradientangle"), 0);
  // In C++ -90 % 360 is -90, so 360 is added before the second remainder: -90 becomes 270 and 450
  // becomes 90. An angle already within the limits skips this, as the remainder would turn 360
  // into 0.
  gradientAngle = angle >= 0 && angle <= LayoutRange::GradientAngleMax ? angle : (angle % 360 + 360) % 360;

  AnsiString pictureName = ini->ReadString(section, Cat(prefix, "picture.filename"), "");
  hasPicture = !pictureName.empty();
  // A picture counts as a fill even without a fill colour, so this has to follow the reading of
  // fill.color, which sets the flag from that key alone. SaveToIni tests hasPicture to tell the
  // two cases apart.
  if (hasPicture) fill = true;
  SetPictureFileName(pictureName);

  // The two shading colours have no fields of their own but take the place of fillColor and
  // lineColor. This step must therefore come after the line and the fill are read, or their values
  // would overwrite the shading.
  shading = NotEmpty(*ini, section, Cat(prefix, "picture.shadingcolor1"));
  if (shading) {
    fillColor = HexToColor(ini->ReadString(section, Cat(prefix, "picture.shadingcolor1"), ""));
    lineColor = HexToColor(ini->ReadString(section, Cat(prefix, "picture.shadingcolor2"), ""));
  }

  shadow = NotEmpty(*ini, section, Cat(prefix, "shadow.color"));
  if (shadow) {
    shadowColor = HexToColor(ini->ReadString(section, Cat(prefix, "shadow.color"), ""));
    constexpr float offset = LayoutRange::ShadowOffsetMax;
    // The default is given twice for two cases: ReadFloat uses it for a missing key, HeldFloat for
    // a value that is not finite. Offsets may go either way from 0, while the blur radius and
    // alpha below start at 0.
    shadowXOffset = HeldFloat(ini->ReadFloat(section, Cat(prefix, "shadow.xoffset"), 1.0), -offset, offset, 1.0f);
    shadowYOffset = HeldFloat(ini->ReadFloat(section, Cat(prefix, "shadow.yoffset"), 1.0), -offset, offset, 1.0f);
    shadowBlurRadius = HeldFloat(ini->ReadFloat(section, Cat(prefix, "shadow.blurradius"), 0.5), 0.0f,
                                 LayoutRange::ShadowBlurMax, 0.5f);
    shadowAlpha = HeldFloat(ini->ReadFloat(section, Cat(prefix, "shadow.alpha"), 0.5), 0.0f, 1.0f, 0.5f);
  } else {
    // The same values that a shadow with only a colour key would get, apart from the colour, so
    // switching a shadow on later starts from them.
    shadowColor = TLayoutColor::Black();
    shadowXOffset = shadowYOffset = 1.0f;
    shadowBlurRadius = 0.5f;
    shadowAlpha = 0.5f;
  }
}

void TRenderFrame::SaveToIni(TIniFile& ini, AnsiView section, AnsiView prefix) const {
  TLayoutIniWriter writer(ini, section);
  SaveToIni(writer, section, prefix);
}

void TRenderFrame::SaveToIni(TLayoutIniWriter& ini, AnsiView section, AnsiView prefix) const {
  ini.WriteInteger(section, "dummy", 1);
  // Needed because a feature that is off is saved by leaving its keys out. If a shadow is removed
  // from a frame, the old shadow.color must go, or the next load would find it and switch the
  // shadow on again.
  ini.BeginReplace(prefix);
  auto writeMargin = [&](const TFrameMargin& margin, AnsiView key) {
    // The expression wins over the number, and is escaped here because LoadFromIni unescapes it.
    ini.WriteString(section, Cat(prefix, key),
                    margin.expression.empty() ? IntText(margin.mm) : EscapeLayoutValue(margin.expression));
  };
  writeMargin(marginTop, "margin.top");
  writeMargin(marginBottom, "margin.bottom");
  writeMargin(marginLeft, "margin.left");
  writeMargin(marginRight, "margin.right");
  if (indent > 0) ini.WriteInteger(section, Cat(prefix, "indent"), RoundToInt(indent));
  // The mode decides whether the size is stored, but has no key of its own. LoadFromIni leaves the
  // modes as they were, which is why a content line sets them on its own frame before loading it.
  if (widthMode != 0) ini.WriteInteger(section, Cat(prefix, "width"), width);
  if (heightMode != 0) ini.WriteInteger(section, Cat(prefix, "height"), height);
  if (line) {
    ini.WriteString(section, Cat(prefix, "line.color"), ColorToHex(lineColor));
    ini.WriteInteger(section, Cat(prefix, "line.width"), lineWidth);
  }
  // With a picture, `fill` is true merely because of the picture, and with shading fillColor holds
  // a shading colour. Neither the fill colour nor a gradient is then written.
  const bool writeFill = fill && !hasPicture;
  if (writeFill) ini.WriteString(section, Cat(prefix, "fill.color"), ColorToHex(fillColor));
  if (!fillCondition.empty()) ini.WriteString(section, Cat(prefix, "fill.condition"), fillCondition);
  if (writeFill && gradient) {
    ini.WriteString(section, Cat(prefix, "fill.gradientcolor"), ColorToHex(gradientColor));
    ini.WriteInteger(section, Cat(prefix, "fill.gradientangle"), gradientAngle);
  }
  if (hasPicture) {
    ini.WriteString(section, Cat(prefix, "picture.filename"), pictureFileName_);
    if (shading) {
      ini.WriteString(section, Cat(prefix, "picture.shadingcolor1"), ColorToHex(fillColor));
      ini.WriteString(section, Cat(prefix, "picture.shadingcolor2"), ColorToHex(lineColor));
    }
  }
  if (shadow) {
    ini.WriteString(section, Cat(prefix, "shadow.color"), ColorToHex(shadowColor));
    ini.WriteString(section, Cat(prefix, "shadow.xoffset"), FloatText(shadowXOffset));
    ini.WriteString(section, Cat(prefix, "shadow.yoffset"), FloatText(shadowYOffset));
    ini.WriteString(section, Cat(prefix, "shadow.blurradius"), FloatText(shadowBlurRadius));
    ini.WriteString(section, Cat(prefix, "shadow.alpha"), FloatText(shadowAlpha));
  }
  ini.EndReplace();
}

// ---- Content lines

std::unique_ptr<TRenderContent> TRenderContent::CreateFromIni(const TLayoutIniReader& ini, AnsiView linePrefix,
                                                              AnsiView chartSection, AnsiView familySection,
                                                              AnsiView layoutName, const TLayoutContext* context) {
  // A line is put together from two sections: the chart section holds its place, alignment,
  // format, tab and info under its number, and the family section holds its fonts, captions, frame
  // and affixes under its info.
  std::unique_ptr<TRenderContent> line;
  if (ini.ReadInteger(chartSection, Cat(linePrefix, "newline"), 0) == 1) {
    line = CreateNewLine();
  } else {
    line = Create(false, "", AlignLeft);
    const std::int32_t alignment = ini.ReadInteger(chartSection, Cat(linePrefix, "alignment"), 0);
    // The range is tested on the full integer before the cast, so a value such as 257 becomes left
    // alignment and is not cut to 1.
    line->alignment = static_cast<std::uint8_t>(alignment >= AlignLeft && alignment <= AlignRightTab ? alignment : AlignLeft);
  }
  const AnsiString escapedInfo = ini.ReadString(chartSection, Cat(linePrefix, "info"), "");
  // The info stays in its escaped form while LoadFromIni runs, so the built-in font rules see the
  // line with that text. The family keys also contain the escaped form, which is why it is passed
  // on as keyInfo. The readable text is set only after the load.
  line->info = escapedInfo;
  line->format = ini.ReadString(chartSection, Cat(linePrefix, "format"), "");
  const double tab = ini.ReadFloat(chartSection, Cat(linePrefix, "tab"), 12.0);
  // A missing, non-finite or default tab gives 12, which is the value SaveToIni leaves out.
  line->tabPosition = HeldFloat(tab, 0.0f, LayoutRange::TabMax, 12.0f);
  line->LoadFromIni(&ini, layoutName, linePrefix, familySection, escapedInfo, context);
  line->info = UnescapeLayoutValue(escapedInfo);
  return line;
}

void TRenderContent::LoadFromIni(const TLayoutIniReader* ini, AnsiView layoutName, AnsiView linePrefix,
                                 AnsiView familySection, AnsiView keyInfo, const TLayoutContext* context) {
  // Comes first so that fonts from the file override the built-in rules, and before the test for
  // the file so that the rules also apply to a line without one.
  ApplyBuiltInFontRules(*this, linePrefix, layoutName);
  if (!ini || !ini->SectionExists(familySection)) return;
  const AnsiString attributes = AttributePrefix(linePrefix, keyInfo);
  auto key = [&](AnsiView name) { return Cat(attributes, name); };

  // A key the section lacks leaves what the line has: lines made by the built-in layouts keep
  // their captions and prefixes; lines read from the chart-type section start without them.
  if (auto value = ini->Find(familySection, key("lng.1"))) {
    // Three cases: a readable number is taken as it is, an unreadable one gives 8218, and a
    // missing key gives 8218 only if the line has no caption number yet. lng2 and lng3 differ in
    // that unreadable text gives 0 and a missing key changes nothing.
    lng1 = ParseIniInteger(*value).value_or(8218);
  } else if (lng1 == 0) {
    lng1 = 8218;
  }
  if (auto value = ini->Find(familySection, key("lng.2"))) lng2 = ParseIniInteger(*value).value_or(0);
  if (auto value = ini->Find(familySection, key("lng.3"))) lng3 = ParseIniInteger(*value).value_or(0);

  // The face key is tested first because ReadRenderFont fills in its own defaults; without the
  // test, a line with no stored font would lose the one from the built-in rules to Arial 9. font2
  // and font3 are created only when stored, so they can still be null after this.
  if (NotEmpty(*ini, familySection, key("font.1.face"))) ReadRenderFont(*ini, font1, familySection, key("font.1."));
  if (NotEmpty(*ini, familySection, key("font.2.face"))) {
    font2 = std::make_unique<TRenderFont>();
    ReadRenderFont(*ini, *font2, familySection, key("font.2."));
  }
  if (NotEmpty(*ini, familySection, key("font.3.face"))) {
    font3 = std::make_unique<TRenderFont>();
    ReadRenderFont(*ini, *font3, familySection, key("font.3."));
  }
  if (NotEmpty(*ini, familySection, key("frame.margin.top"))) {
    ownFrame = std::make_unique<TRenderFrame>(context);
    // Set before the load because the file holds no modes. With a mode of 0, SaveToIni would leave
    // the width or height out of the next save.
    ownFrame->widthMode = 2;
    ownFrame->heightMode = 2;
    ownFrame->LoadFromIni(ini, familySection, key("frame."));
  }
  auto readAffix = [&](TRenderPrefix& affix, AnsiView name) {
    // A key with empty text removes the affix, while a missing key leaves text and presence alone.
    // The font face is looked up separately, so it can change without a text key.
    if (auto text = ini->Find(familySection, key(Cat(name, ".text")))) {
      affix.text = *text;
      affix.present = !text->empty();
    }
    if (auto face = ini->Find(familySection, key(Cat(name, ".font.face")))) affix.fontFace = *face;
  };
  readAffix(prefix, "prefix");
  readAffix(suffix, "suffix");
}

void TRenderContent::SaveToIni(TIniFile& ini, AnsiView familySection, AnsiView linePrefix,
                               AnsiView chartSection) const {
  TLayoutIniWriter writer(ini, familySection);
  SaveToIni(writer, familySection, linePrefix, chartSection);
}

void TRenderContent::SaveToIni(TLayoutIniWriter& ini, AnsiView familySection, AnsiView linePrefix,
                               AnsiView chartSection) const {
  // The escaped info serves both as the stored value and as part of the family keys, so that
  // CreateFromIni finds the attributes with the text it reads. Two lines of one kind with equal
  // info write the same family keys, and the values of the later one remain.
  const AnsiString escapedInfo = EscapeLayoutValue(info);
  const AnsiString attributes = AttributePrefix(linePrefix, escapedInfo);
  auto key = [&](AnsiView name) { return Cat(attributes, name); };
  // Covers this line's family attributes only. The chart section's keys are not tracked by the
  // writer; WriteLayout empties that section before the lines are saved.
  ini.BeginReplace(attributes);

  ini.WriteString(chartSection, Cat(linePrefix, "info"), escapedInfo);
  if (newline) {
    ini.WriteInteger(chartSection, Cat(linePrefix, "newline"), 1);
  } else {
    ini.WriteInteger(chartSection, Cat(linePrefix, "alignment"), alignment);
  }
  if (!format.empty()) ini.WriteString(chartSection, Cat(linePrefix, "format"), format);
  // An exact comparison works here, as 12.0f is the very value CreateFromIni assigns when the key
  // is missing.
  if (tabPosition != 12.0f) ini.WriteString(chartSection, Cat(linePrefix, "tab"), FloatText(tabPosition));

  if (lng1 > 0) ini.WriteInteger(familySection, key("lng.1"), lng1);
  if (lng2 > 0) ini.WriteInteger(familySection, key("lng.2"), lng2);
  if (lng3 > 0) ini.WriteInteger(familySection, key("lng.3"), lng3);
  // The frame opens a replacement of its own inside this one. If the line has no own frame,
  // nothing is written under "frame." and the closing EndReplace erases the keys of a former
  // frame. The same holds for font2, font3 and the affixes.
  if (!newline && ownFrame) ownFrame->SaveToIni(ini, familySection, key("frame."));
  WriteRenderFont(ini, font1, familySection, key("font.1."));
  if (font2) WriteRenderFont(ini, *font2, familySection, key("font.2."));
  if (font3) WriteRenderFont(ini, *font3, familySection, key("font.3."));
  if (!newline) {
    auto writeAffix = [&](const TRenderPrefix& affix, AnsiView name) {
      if (!affix.present) return;
      ini.WriteString(familySection, key(Cat(name, ".text")), affix.text);
      if (!affix.fontFace.empty()) ini.WriteString(familySection, key(Cat(name, ".font.face")), affix.fontFace);
    };
    writeAffix(prefix, "prefix");
    writeAffix(suffix, "suffix");
  }
  ini.EndReplace();
}

// ---- Content kinds

void TRenderContents::LoadFromIni(const TLayoutIniReader* ini, AnsiView layoutName, AnsiView kindPrefix,
                                  AnsiView chartSection, AnsiView familySection) {
  // The defaults go in before the file is read, so a frame the file does not store keeps them.
  // Only the second and third frames that exist after this step are loaded; the file does not
  // create them.
  Clear();
  SetDefaultFrames(*this, kindPrefix, layoutName, familySection, chartSection);
  frame1.LoadFromIni(ini, familySection, Cat(kindPrefix, "frame.1."));
  if (frame2) frame2->LoadFromIni(ini, familySection, Cat(kindPrefix, "frame.2."));
  if (frame3) frame3->LoadFromIni(ini, familySection, Cat(kindPrefix, "frame.3."));
  // The built-in lines are used only if the chart section is missing altogether. If it exists with
  // a count of 0 or without a count, the kind stays empty, so a kind whose lines were deleted does
  // not get them back.
  if (!ini || !ini->SectionExists(chartSection)) {
    SetDefaultContents(*this, kindPrefix, ini, layoutName, familySection, chartSection, context_);
    return;
  }
  const std::int32_t count = LimitedCount(*ini, chartSection, Cat(kindPrefix, "count"), 0);
  for (std::int32_t n = 1; n <= count; ++n) {
    // Lines are numbered from 1 without gaps, matching SaveToIni. A number that has no keys still
    // adds a line, one with empty info.
    const AnsiString linePrefix = Cat(kindPrefix, IntText(n) + ".");
    Add(TRenderContent::CreateFromIni(*ini, linePrefix, chartSection, familySection, layoutName, context_));
  }
}

void TRenderContents::SaveToIni(TIniFile& ini, AnsiView familySection, AnsiView kindPrefix,
                                AnsiView chartSection) const {
  TLayoutIniWriter writer(ini, familySection);
  SaveToIni(writer, familySection, kindPrefix, chartSection);
}

void TRenderContents::SaveToIni(TLayoutIniWriter& ini, AnsiView familySection, AnsiView kindPrefix,
                                AnsiView chartSection) const {
  // Frames belong to the family section, while the count and the order of the lines belong to the
  // chart section. Each frame opens and closes its own replacement.
  frame1.SaveToIni(ini, familySection, Cat(kindPrefix, "frame.1."));
  if (frame2) frame2->SaveToIni(ini, familySection, Cat(kindPrefix, "frame.2."));
  if (frame3) frame3->SaveToIni(ini, familySection, Cat(kindPrefix, "frame.3."));
  ini.WriteInteger(chartSection, Cat(kindPrefix, "count"), static_cast<std::int32_t>(lines_.size()));
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    // The index is raised by one because LoadFromIni reads the numbers 1 to count; the first line
    // is stored under "1.".
    lines_[i]->SaveToIni(ini, familySection, Cat(kindPrefix, IntText(static_cast<long long>(i + 1)) + "."),
                         chartSection);
  }
}

// ---- Sort keys

void TSortList::LoadFromIni(const TLayoutIniReader* ini, AnsiView prefix, AnsiView chartSection) {
  // Returning early keeps the sort keys already in the list, which during ReadFrom are the
  // built-in ones.
  if (!ini || !ini->SectionExists(chartSection)) return;
  // The fallback of -1 separates two cases: without a count the present keys stay, while a stored
  // count of 0 clears them and leaves an unsorted list.
  const std::int32_t count = LimitedCount(*ini, chartSection, Cat(prefix, "count"), -1);
  if (count < 0) return;
  Clear();
  for (std::int32_t n = 1; n <= count; ++n) {
    const AnsiString key = Cat(prefix, IntText(n) + ".");
    AnsiString info = ini->ReadString(chartSection, Cat(key, "info"), "");
    // A number without info is skipped, so gaps are allowed and the list can end up shorter than
    // the count.
    if (info.empty()) continue;
    // Grouped keys get their levels as AddEntry gives them, so that the second grouped key
    // keeps its own sub-header kind after a save and a load.
    const std::int32_t nulls = ini->ReadInteger(chartSection, Cat(key, "nullhandling"), 0);
    TSortEntry& entry = AddEntry(info, static_cast<std::uint8_t>(nulls >= NullsFirst && nulls <= NullsNextKey ? nulls : NullsFirst),
                                 ini->ReadInteger(chartSection, Cat(key, "subheader"), 0) != 0,
                                 ini->ReadString(chartSection, Cat(key, "subheaderformat"), ""),
                                 ini->ReadInteger(chartSection, Cat(key, "lng.1"), 0),
                                 ini->ReadInteger(chartSection, Cat(key, "lng.2"), 0),
                                 ini->ReadInteger(chartSection, Cat(key, "lng.3"), 0));
    // Set through the returned reference because AddEntry takes no direction. A missing key means
    // ascending.
    entry.ascending = ini->ReadInteger(chartSection, Cat(key, "ascending"), 1) != 0;
  }
}

void TSortList::SaveToIni(TIniFile& ini, AnsiView prefix, AnsiView chartSection) const {
  TLayoutIniWriter writer(ini, "");
  SaveToIni(writer, prefix, chartSection);
}

void TSortList::SaveToIni(TLayoutIniWriter& ini, AnsiView prefix, AnsiView chartSection) const {
  // No replacement is opened, since the writer tracks family keys only. Keys of earlier,
  // higher-numbered entries go because WriteLayout erases the chart section first.
  ini.WriteInteger(chartSection, Cat(prefix, "count"), static_cast<std::int32_t>(entries_.size()));
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const TSortEntry& entry = *entries_[i];
    const AnsiString key = Cat(prefix, IntText(static_cast<long long>(i + 1)) + ".");
    ini.WriteString(chartSection, Cat(key, "info"), entry.info);
    if (entry.lng1 > 0) ini.WriteInteger(chartSection, Cat(key, "lng.1"), entry.lng1);
    if (entry.lng2 > 0) ini.WriteInteger(chartSection, Cat(key, "lng.2"), entry.lng2);
    if (entry.lng3 > 0) ini.WriteInteger(chartSection, Cat(key, "lng.3"), entry.lng3);
    ini.WriteInteger(chartSection, Cat(key, "ascending"), entry.ascending ? 1 : 0);
    ini.WriteInteger(chartSection, Cat(key, "nullhandling"), entry.nullHandling);
    // The format is stored only together with a sub-header. The keys left out here and above read
    // back as 0 or as empty text.
    if (entry.subheader) {
      ini.WriteInteger(chartSection, Cat(key, "subheader"), 1);
      if (!entry.subheaderFormat.empty()) ini.WriteString(chartSection, Cat(key, "subheaderformat"), entry.subheaderFormat);
    }
  }
}

// ---- The layout

namespace {

// The layout file of a name: the exact name, else a ".layout" file of the folder whose name
// matches without regard to case. Nothing for a refused name.
std::optional<std::filesystem::path> FindLayoutFile(const std::filesystem::path& folder, AnsiView layoutName) {
  if (!IsValidLayoutName(layoutName)) return std::nullopt;
  const AnsiString fileName = AnsiString(layoutName) + ".layout";
  std::filesystem::path exact = folder / AnsiToPath(fileName);
  std::error_code error;
  // The error_code forms are used throughout, so a missing folder or file leads to the next step
  // instead of an exception.
  if (std::filesystem::is_regular_file(exact, error)) return exact;
  const AnsiString wanted = UpperCaseText(fileName);
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    // An error on one entry skips just that entry: the increment sets `error` anew before the loop
    // tests it. An error from the increment itself ends the search.
    if (!it->is_regular_file(error)) continue;
    if (UpperCaseText(PathToAnsi(it->path().filename())) == wanted) return it->path();
  }
  // The path is returned even though no such file was found. ReadLayout then gets an error from
  // file_size and goes on with an empty layout, without a message.
  return exact;
}

// The first message of a formula's tree that its parse made an error (an unevaluated tree
// holds error values only where the text could not be read). The tree is walked without
// recursion; its depth is bounded anyway.
AnsiString FormulaParseError(const TParserTree& root) {
  // Holds plain pointers into the tree, which the caller owns and must keep alive during the walk.
  std::vector<const TParserTree*> open = {&root};
  while (!open.empty()) {
    const TParserTree* node = open.back();
    open.pop_back();
    // An empty result means "no error" to the caller, so an error node without text needs a
    // message in its place.
    if (node->ValueKind == vkError) return node->Text.empty() ? AnsiString("expression is not valid") : node->Text;
    if (node->Left) open.push_back(node->Left.get());
    if (node->Right) open.push_back(node->Right.get());
    for (const auto& argument : node->Arguments) open.push_back(argument.get());
  }
  return {};
}

}  // namespace

void TRenderSettings::RefuseUnreadableFormulas(AnsiView layoutName, const std::function<void(AnsiView)>& log) {
  // A content line's formula is read once here: one that the formula language cannot take
  // (too deeply nested, too many terms, no valid expression) is refused, so that no box parses
  // it again only to fail, and the layout's message names it; the parse of every other one is
  // kept for the boxes.
  for (const auto& contents : contents_) {
    if (!contents) continue;
    for (auto& line : contents->Lines()) {
      const AnsiView info = line->info;
      // A formula line is "=...", quoted as a whole (a line that goes on after it, as with a
      // <NEWLINE>, is taken apart when it is drawn).
      if (info.size() < 3 || info[0] != '"' || info[1] != '=' || info.back() != '"') continue;
      // Removes the opening quote, the equals sign and the closing quote: "=1+2" with its quotes
      // has 6 characters, so 3 are taken from position 2, giving 1+2. The length test above keeps
      // the count from going below 0.
      const AnsiView formula = info.substr(2, info.size() - 3);
      auto tree = std::make_unique<TParserTree>(formula);
      const AnsiString error = FormulaParseError(*tree);
      if (error.empty()) {
        // The boxes evaluate this parse; none parses the line again.
        contents->Formulas().Keep(formula, std::move(tree));
        continue;
      }
      // Long formulas are cut for the log: one of 75 characters is shown as its first 60 and three
      // dots.
      AnsiString shown(formula.substr(0, 60));
      if (formula.size() > 60) shown += "...";
      log("layout \"" + AnsiString(layoutName) + "\": the formula " + shown + " is refused: " + error);
      // Must come last, because `info` and `formula` are views into this string. The emptied line
      // stays in the list, so the positions of the others do not change.
      line->info.clear();
    }
  }
}

bool TRenderSettings::ReadLayout(AnsiView layoutName, AnsiView familySection, const TIniFile* ini,
                                 AnsiView chartSection) {
  // Without a context, a temporary one is made for each message, so logging works for settings
  // that belong to none.
  auto log = [&](AnsiView line) {
    if (context_) {
      context_->Log(line);
    } else {
      TLayoutContext().Log(line);
    }
  };
  // A built-in name wins over a passed `ini`: the null reader makes each loader take its built-in
  // values.
  if (IsBuiltInLayoutName(layoutName)) {
    ReadFrom(nullptr, layoutName, familySection, chartSection);
    RefuseUnreadableFormulas(layoutName, log);
    return true;
  }
  // A file passed by the caller is used as it is, and the layouts folder is not searched.
  if (ini) {
    TLayoutIniReader reader(*ini);
    ReadFrom(&reader, layoutName, familySection, chartSection);
    RefuseUnreadableFormulas(layoutName, log);
    return true;
  }
  // Stays empty if the name is refused or the file is missing, too large or unreadable. Reading
  // then goes on with the empty file, which has no sections, so the defaults apply. That is why
  // the method returns true on each path and reports problems through the log alone.
  TIniFile file;
  const std::filesystem::path folder = context_ ? context_->LayoutsFolder() : TLayoutContext().LayoutsFolder();
  std::optional<std::filesystem::path> path = FindLayoutFile(folder, layoutName);
  if (!path) {
    log("layout \"" + AnsiString(layoutName) + "\": the name is not a file name in the layouts folder");
  } else {
    std::error_code error;
    // The size is checked before loading, so a file above the limit is not read into memory.
    const std::uintmax_t size = std::filesystem::file_size(*path, error);
    if (!error && size > MaxLayoutFileBytes) {
      log("layout \"" + AnsiString(layoutName) + "\": the file is too large to be a layout");
    } else if (!error) {
      try {
        file = TIniFile::Load(*path);
      } catch (const std::exception& failure) {
        log("layout \"" + AnsiString(layoutName) + "\": " + AnsiString(failure.what()));
        file = TIniFile();
      }
    }
  }
  // Made only now, when `file` has its final contents.
  TLayoutIniReader reader(file);
  ReadFrom(&reader, layoutName, familySection, chartSection);
  RefuseUnreadableFormulas(layoutName, log);
  return true;
}

bool TRenderSettings::ReadLayoutForChartType(AnsiView layoutName, int chartType, const TIniFile* ini) {
  // The row supplies both section names: the family section for attributes and spacing, and the
  // section key for lines, sort keys and options.
  const TChartTypeRow& row = ChartTypeRow(chartType);
  return ReadLayout(layoutName, row.family, ini, row.sectionKey);
}

void TRenderSettings::ReadFrom(const TLayoutIniReader* ini, AnsiView layoutName, AnsiView familySection,
                               AnsiView chartSection) {
  // The built-in sort keys are put in first and the file's keys are read over them later. The list
  // from the file replaces them as a whole if it has a count, and otherwise they stand.
  sortList.Clear();
  AddBuiltInSortKeys(sortList, chartSection);
  static constexpr std::array<Kind, KindCount> loadOrder = {
      KindBackground, KindIndi,       KindIndi2,      KindEvent,  KindPartnership, KindHeader, KindSubheader, KindSubheader2,
      KindSubheader3, KindSubheader4, KindFooter,     KindSource, KindLocation,    KindTask,   KindToc,       KindUser};
  for (Kind kind : loadOrder) {
    contents_[kind]->LoadFromIni(ini, layoutName, KindPrefixes[kind], chartSection, familySection);
  }
  sortList.LoadFromIni(ini, "sort.", chartSection);
  // Gives each line of these two kinds a second and a third font, taken from the first where the
  // file stored none. It has to run after the kinds are loaded. upperCase is copied separately
  // because it lies outside the font data. Fonts filled in here are no longer null, so a later
  // save writes them as fonts of their own.
  for (Kind kind : {KindIndi, KindIndi2}) {
    for (auto& line : contents_[kind]->Lines()) {
      if (!line->font2) {
        line->font2 = std::make_unique<TRenderFont>();
        line->font2->ShareFontWith(line->font1);
        line->font2->upperCase = line->font1.upperCase;
      }
      if (!line->font3) {
        line->font3 = std::make_unique<TRenderFont>();
        line->font3->ShareFontWith(line->font1);
        line->font3->upperCase = line->font1.upperCase;
      }
    }
  }
  // These values and the connector's shape are set for both branches below. The branch that reads
  // the file has no keys for them, so there they remain as set here.
  automaticOrientation = false;
  automaticMargins = false;
  pageMarginLeft = pageMarginTop = pageMarginRight = pageMarginBottom = 10.0;
  connector.shape = chartSection == "AncestorsPage" ? 2 : 4;

  // The choice is made for the section as a whole. If it exists, a missing key takes the default
  // named beside it; the built-in values of the layout name are used only when the whole section
  // is missing.
  if (ini && ini->SectionExists(familySection)) {
    auto readInt = [&](AnsiView key, std::int32_t fallback, std::int32_t low, std::int32_t high) {
      return Held(ini->ReadInteger(familySection, key, fallback), low, high);
    };
    using namespace LayoutRange;
    limitGenerationsPerPage = readInt("limit.generations.perpage", 5, GenerationsPerPageMin, GenerationsPerPageMax);
    limitGenerationsAncestors = readInt("limit.generations.ancestors", 99, 0, GenerationsMax);
    limitGenerationsDescendents = readInt("limit.generations.descendents", 99, 0, GenerationsMax);
    // This spacing has its own lower limit, SpacingMin, while the other spacings stop at 0.
    spacingPartnershipTop = readInt("spacing.partnership.top", 0, SpacingMin, SpacingMax);
    spacingPartnershipBottom = readInt("spacing.partnership.bottom", 0, 0, SpacingMax);
    spacingPartnershipLeft = readInt("spacing.partnership.left", 0, 0, SpacingMax);
    spacingPartnershipRight = readInt("spacing.partnership.right", 0, 0, SpacingMax);
    spacingIndiHorizontal = readInt("spacing.indi.horizontal", 3, 0, SpacingMax);
    spacingLinesTop = readInt("spacing.lines.top", 3, 0, SpacingMax);
    spacingLinesBottom = readInt("spacing.lines.bottom", 3, 0, SpacingMax);
    connector.lineWidth = readInt("lines.width", 2, 0, LineWidthMax);
    connector.cornerRadius = static_cast<float>(readInt("lines.radius", 1, 0, CornerRadiusMax));
    // Connector colours are numbered from 1 to 8, in the keys as in LineColor. The two unsecured
    // kinds are red when the key is missing, the others black.
    for (int n = 1; n <= 8; ++n) {
      const bool unsecured = n == LineChildUnsecured || n == LineMarriageUnsecured;
      connector.LineColor(n) = HexToColor(
          ini->ReadString(familySection, "lines." + IntText(n) + ".color", unsecured ? "FF0000" : "000000"));
    }
    // The options come from the chart section, yet are read only when the family section exists. A
    // value other than 1 counts as off.
    optionFamilyFrames = ini->ReadInteger(chartSection, "options.familyframes", 0) == 1;
    optionGenerationHeaders = ini->ReadInteger(chartSection, "options.generationheaders", 0) == 1;
    optionGeneration0Siblings = ini->ReadInteger(chartSection, "options.generation0siblings", 0) == 1;
  } else {
    SetBuiltInLayoutValues(*this, layoutName);
  }
}

void TRenderSettings::WriteLayout(TIniFile& file, AnsiView familySection, AnsiView chartSection) const {
  // Clears the old numbered lines, sort keys and options, which would otherwise outlast a shorter
  // list or an option switched off. The family section is not erased, so attributes of lines this
  // chart no longer has remain there.
  file.EraseSection(chartSection);
  // One writer serves the whole save, so the family section's keys are listed once and stay in
  // step through all the replacements.
  TLayoutIniWriter ini(file, familySection);
  for (std::size_t kind = 0; kind < KindCount; ++kind) {
    contents_[kind]->SaveToIni(ini, familySection, KindPrefixes[kind], chartSection);
  }
  sortList.SaveToIni(ini, "sort.", chartSection);
  // Spacings, connector values and limits are written even at their defaults, so ReadFrom gets
  // them back from the file rather than from its fallbacks.
  ini.WriteInteger(familySection, "spacing.partnership.top", spacingPartnershipTop);
  ini.WriteInteger(familySection, "spacing.partnership.bottom", spacingPartnershipBottom);
  ini.WriteInteger(familySection, "spacing.partnership.left", spacingPartnershipLeft);
  ini.WriteInteger(familySection, "spacing.partnership.right", spacingPartnershipRight);
  ini.WriteInteger(familySection, "spacing.indi.horizontal", spacingIndiHorizontal);
  ini.WriteInteger(familySection, "spacing.lines.top", spacingLinesTop);
  ini.WriteInteger(familySection, "spacing.lines.bottom", spacingLinesBottom);
  ini.WriteInteger(familySection, "lines.width", connector.lineWidth);
  // The radius is a float in memory but is read back as an integer, so it is stored rounded to a
  // whole number.
  ini.WriteInteger(familySection, "lines.radius", RoundToInt(connector.cornerRadius));
  for (int n = 1; n <= 8; ++n) ini.WriteString(familySection, "lines." + IntText(n) + ".color", ColorToHex(connector.LineColor(n)));
  ini.WriteInteger(familySection, "limit.generations.perpage", limitGenerationsPerPage);
  ini.WriteInteger(familySection, "limit.generations.ancestors", limitGenerationsAncestors);
  ini.WriteInteger(familySection, "limit.generations.descendents", limitGenerationsDescendents);
  // Options that are off need no key, because the section was emptied at the start and a missing
  // option reads as off.
  if (optionFamilyFrames) ini.WriteInteger(chartSection, "options.familyframes", 1);
  if (optionGenerationHeaders) ini.WriteInteger(chartSection, "options.generationheaders", 1);
  if (optionGeneration0Siblings) ini.WriteInteger(chartSection, "options.generation0siblings", 1);
}

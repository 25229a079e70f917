// The content editor's field tree: the building blocks of every record kind.
#include "chartwindow/GraphContent_Fields.h"

#include "model/GEDCOMclasses.h"
#include "model/GEDCOMclasses_Event.h"
#include "model/GEDCOMclasses_Individual.h"

#include <array>

namespace {

// Only the first ten groups of a nesting are looked at for numbers. As a line keeps at most three,
// the cap matters only where many of the outer groups are numbered 0.
constexpr std::size_t MaxCaptionLevels = 10;

// Plain case-sensitive substring search, not a comparison of path parts: "HUSB" is also found in
// "HUSBPARENTS[ALL].". The nesting guards in PersonFields and Spouse rely on that.
bool Contains(AnsiView text, AnsiView part) { return text.find(part) != AnsiView::npos; }

// The caption numbers of a line: the groups' numbers outside in, then its own, the first
// three non-zero ones.
TContentNodeLine LineFor(AnsiView path, const std::vector<int>& levels, int own) {
  TContentNodeLine line;
  line.path = AnsiString(path);
  std::array<int, 3> numbers{};
  std::size_t count = 0;
  auto take = [&](int number) {
    if (number != 0 && count < numbers.size()) numbers[count++] = number;
  };
  for (std::size_t i = 0; i < levels.size() && i < MaxCaptionLevels; ++i) take(levels[i]);
  // The own number comes last, so it is dropped once three groups have filled the slots. Levels
  // {5020, 5021} with own 5011 give 5020, 5021, 5011, but levels {5020, 5021, 5200} with own 8217
  // keep just the three group numbers.
  take(own);
  line.lng1 = numbers[0];
  line.lng2 = numbers[1];
  line.lng3 = numbers[2];
  return line;
}

// LineFor fills the slots from the front without gaps, so the last non-zero slot is the deepest
// number kept. For a group below three numbered levels that is the third outer number, not the
// group's own caption. A line without numbers gives 0.
int InnermostNumber(const TContentNodeLine& line) {
  if (line.lng3) return line.lng3;
  if (line.lng2) return line.lng2;
  return line.lng1;
}

class TFieldBuilder {
 public:
  explicit TFieldBuilder(const TFieldTreeOptions& options) : options_(options) {}

  using Nodes = std::vector<TFieldNode>;

  bool Flag(std::uint8_t flag) const { return (options_.fieldFlags & flag) != 0; }

  // Appends an entry that prints one path. The caption doubles as the line's own number. The
  // returned reference points into the vector and is invalid as soon as another node is appended
  // to the same vector.
  TFieldNode& Leaf(Nodes& out, const std::vector<int>& levels, AnsiView path, int caption, int picture = 0) {
    TFieldNode node;
    node.caption = caption;
    // Picture 0 means "derive it from the path": the line break and user text markers have their
    // own pictures, everything else gets the plain field one. Numbers and pictures can't be told
    // from the path, so their callers pass the picture explicitly.
    if (picture == 0) {
      picture = Contains(path, "<NEWLINE>") ? FieldPictureLineBreak
                : Contains(path, "<USER>")  ? FieldPictureUserText
                                            : FieldPictureField;
    }
    node.picture = picture;
    node.levels = levels;
    node.data = LineFor(path, levels, caption);
    out.push_back(std::move(node));
    return out.back();
  }

  // A group that is a line without a path; its children get its innermost number.
  TFieldNode& Group(Nodes& out, const std::vector<int>& levels, int caption) {
    // The empty path is what makes IsField() false for the group while Line() still returns its
    // caption numbers. Callers fill group.children through the returned reference, which stays
    // valid as long as nothing more is appended to the same vector.
    TFieldNode node;
    node.caption = caption;
    node.picture = FieldPictureGroup;
    node.levels = levels;
    node.data = LineFor("", levels, caption);
    out.push_back(std::move(node));
    return out.back();
  }

  // A group that carries only a number for its children and no line of its own, so Line() is null
  // for it. The caption shown and the number handed down may differ: the repository group shows
  // 5130 but passes on 5131.
  TFieldNode& TempGroup(Nodes& out, const std::vector<int>& levels, int caption, int number) {
    TFieldNode node;
    node.caption = caption;
    node.picture = FieldPictureGroup;
    node.levels = levels;
    node.data = TTempID{number};
    out.push_back(std::move(node));
    return out.back();
  }

  // Records how to build the children instead of building them; ExpandFieldNode does that later.
  // Building at once would not end: a partnership holds a PARTNER person, whose fields offer a
  // parent partnership, which holds a PARTNER again. Kind 0 builds person fields, any other kind
  // partnership fields; numbers and detail become the n and d of those methods.
  void ExpandGroup(Nodes& out, const std::vector<int>& levels, int caption, int kind, AnsiView prefix, bool numbers,
                   bool detail) {
    TFieldNode node;
    node.caption = caption;
    node.picture = FieldPictureGroup;
    node.levels = levels;
    node.data = TExpandTree{kind, AnsiString(prefix), numbers, detail, caption};
    out.push_back(std::move(node));
  }

  // The levels for a group's children: the group's own levels plus the number it hands down. A
  // Group at levels {5020} with caption 5021 gives {5020, 5021}. Nodes holding neither a line nor
  // a temporary number add nothing.
  static std::vector<int> Inside(const TFieldNode& group) {
    std::vector<int> levels = group.levels;
    if (const auto* line = std::get_if<TContentNodeLine>(&group.data)) {
      levels.push_back(InnermostNumber(*line));
    } else if (const auto* temp = std::get_if<TTempID>(&group.data)) {
      levels.push_back(temp->number);
    }
    return levels;
  }

  // As in the other builders taking p, the prefix must be empty or end with a dot, because the
  // field name is appended directly: "REPOSITORY." gives "REPOSITORY.NOTES[ALL].TEXT".
  void Notes(Nodes& out, const std::vector<int>& levels, const AnsiString& p) {
    TFieldNode& group = Group(out, levels, 5200);
    const auto inner = Inside(group);
    Leaf(group.children, inner, p + "NOTES[ALL].<NEWLINE>", 8217);
    Leaf(group.children, inner, p + "NOTES[ALL].TEXT", 5201);
  }

  void Pictures(Nodes& out, const std::vector<int>& levels, const AnsiString& p, bool detail) {
    if (detail) {
      TFieldNode& group = Group(out, levels, 5300);
      const auto inner = Inside(group);
      Leaf(group.children, inner, p + "PICTURES[ALL].<NEWLINE>", 8217);
      Leaf(group.children, inner, p + "PICTURES[ALL].PICTURE", 8220, FieldPicturePicture);
    }
    // The first picture alone is offered in either case, beside the group and not inside it, so it
    // takes the levels of the surrounding node.
    Leaf(out, levels, p + "PICTURES[1].PICTURE", 8221, FieldPicturePicture);
  }

  void Citations(Nodes& out, const std::vector<int>& levels, const AnsiString& p) {
    TFieldNode& group = Group(out, levels, 5150);
    const auto inner = Inside(group);
    const AnsiString s = p + "SOURCES[ALL].";
    Leaf(group.children, inner, s + "<NEWLINE>", 8217);
    Leaf(group.children, inner, s + "INDEX", 8219, FieldPictureNumber);
    Leaf(group.children, inner, s + "PAGE", 5176);
    Leaf(group.children, inner, s + "TEXT", 5177);
    Leaf(group.children, inner, s + "TITLE", 5166);
    Leaf(group.children, inner, s + "ABBR", 5152);
    Leaf(group.children, inner, s + "RECDATE", 5181);
    Leaf(group.children, inner, s + "RECEVENT", 5182);
    Leaf(group.children, inner, s + "ROLE", 5183);
    // The citation's path becomes the prefix here, which yields paths such as
    // "SOURCES[ALL].NOTES[ALL].TEXT". Citations are not nested in citations, so the recursion ends
    // here.
    Notes(group.children, inner, s);
    Pictures(group.children, inner, s, true);
  }

  // Unlike the prefixes elsewhere, base has no trailing dot; the dot is part of the appended
  // names.
  void AgeGroup(Nodes& out, const std::vector<int>& levels, int caption, const AnsiString& base) {
    TFieldNode& group = Group(out, levels, caption);
    const auto inner = Inside(group);
    Leaf(group.children, inner, base + ".YEARS", 5923);
    Leaf(group.children, inner, base + ".MONTHS", 5924);
    Leaf(group.children, inner, base + ".DAYS", 5925);
  }

  // Attendants offer just a role and the two name fields. Calling PersonFields here would bring in
  // Facts, which calls EventFields and so this method again, without end.
  void Attendants(Nodes& out, const std::vector<int>& levels, const AnsiString& p) {
    TFieldNode& group = Group(out, levels, 5500);
    const auto inner = Inside(group);
    const AnsiString a = p + "ATTENDANTS[ALL].";
    Leaf(group.children, inner, a + "<NEWLINE>", 8217);
    Leaf(group.children, inner, a + "ROLE", 5510);
    Leaf(group.children, inner, a + "PERSON.LASTNAME", 5011);
    Leaf(group.children, inner, a + "PERSON.FIRSTNAMES", 5012);
  }

  // The fields of one event, where t is the event kind and decides which optional entries appear.
  // Kind 0 is what Build passes for an event record: it gets CAUSE, but neither TYPE nor any age
  // group.
  void EventFields(Nodes& out, const std::vector<int>& levels, const AnsiString& p, int t, bool detail) {
    Leaf(out, levels, p + "<NEWLINE>", 8217);
    Leaf(out, levels, p + "<USER>", 8218);
    if (t == 1 || (t >= 24 && t <= 36)) Leaf(out, levels, p + "TYPE", EventNameTextBase + t);
    Leaf(out, levels, p + "DATE", 5410);
    Leaf(out, levels, p + "LOCATION", 5101);
    Leaf(out, levels, p + "AGENCY", 5420);
    if (t == 0 || t == 14 || t == 22 || t == 37) Leaf(out, levels, p + "CAUSE", 5430);
    Leaf(out, levels, p + "ADDRESS", 5440);
    // A person's age and the couple's ages are chosen independently. Kinds 1, 2 and 34 pass both
    // tests and get all four groups, kind 40 gets only the husband's and wife's, kind 4 none.
    if ((t >= 1 && t <= 3) || (t >= 5 && t <= 36)) {
      AgeGroup(out, levels, 8160, p + "AGE");
      AgeGroup(out, levels, 8166, p + "CALCAGE");
    }
    if (t == 1 || t == 2 || t == 34 || (t >= 37 && t <= 45)) {
      AgeGroup(out, levels, 8170, p + "HUSB_AGE");
      AgeGroup(out, levels, 8180, p + "WIFE_AGE");
    }
    if (detail) {
      Attendants(out, levels, p);
      Notes(out, levels, p);
      Citations(out, levels, p);
    }
    Pictures(out, levels, p, detail);
  }

  // Offers one group for each event kind marked as used in the options, taken from the person or
  // the family sets. The groups are collected in a separate vector first, because the group for
  // all events must stand before them but is wanted only if there is at least one.
  void Facts(Nodes& out, const std::vector<int>& levels, const AnsiString& p, bool persons, bool detail) {
    TFieldNode facts;
    facts.caption = 5050;
    facts.picture = FieldPictureGroup;
    facts.levels = levels;
    const std::vector<int> inner = levels;  // the facts group adds nothing to captions
    const TContentEventSet& used = persons ? options_.events.personUsed : options_.events.familyUsed;
    const TContentEventSet& twice = persons ? options_.events.personUsedTwice : options_.events.familyUsedTwice;
    Nodes children;
    for (int t = 0; t < EventKindCount; ++t) {
      if (t == EventWitnessLink || !used.test(static_cast<std::size_t>(t))) continue;
      const AnsiString tag = EventTags[static_cast<std::size_t>(t)].tag;
      TFieldNode& one = TempGroup(children, inner, EventNameTextBase + t, EventNameTextBase + t);
      // This group has to be filled completely before the next TempGroup call, which may
      // reallocate children and leave the reference dangling.
      EventFields(one.children, Inside(one), p + tag + ".", t, detail);
      // A kind that occurs more than once in some record gets a second group whose paths address
      // all its occurrences ("[ALL]"), next to the one with the plain tag. Its number is 9400 + t,
      // so captions can tell the two apart.
      if (detail && twice.test(static_cast<std::size_t>(t))) {
        TFieldNode& all = TempGroup(children, inner, 9400 + t, 9400 + t);
        EventFields(all.children, Inside(all), p + tag + "[ALL].", t, detail);
      }
    }
    // The group for events of every kind. It is built after the loop, then the single kinds are
    // moved in behind it so that it comes first.
    if (detail && !children.empty()) {
      Nodes withAll;
      TFieldNode& all = TempGroup(withAll, inner, EventNameTextBase, EventNameTextBase);
      const auto in = Inside(all);
      const AnsiString e = p + "EVENTS[ALL].";
      Leaf(all.children, in, e + "<NEWLINE>", 8217);
      Leaf(all.children, in, e + "<USER>", 8218);
      Leaf(all.children, in, e + "DATE", 5410);
      Leaf(all.children, in, e + "NAME", 5401);
      Leaf(all.children, in, e + "LOCATION", 5101);
      Leaf(all.children, in, e + "ADDRESS", 5440);
      Leaf(all.children, in, e + "AGENCY", 5420);
      Leaf(all.children, in, e + "CAUSE", 5430);
      // This group has no single kind to test as EventFields does, so the choice of age fields
      // depends on whether the owner is a person or a family.
      if (persons) {
        AgeGroup(all.children, in, 8160, e + "AGE");
      } else {
        AgeGroup(all.children, in, 8170, e + "HUSB_AGE");
        AgeGroup(all.children, in, 8180, e + "WIFE_AGE");
      }
      Attendants(all.children, in, e);
      Notes(all.children, in, e);
      Citations(all.children, in, e);
      Pictures(all.children, in, e, true);
      for (TFieldNode& child : children) withAll.push_back(std::move(child));
      children = std::move(withAll);
    }
    facts.children = std::move(children);
    out.push_back(std::move(facts));
  }

  // With n set, the numbering fields enabled by the field flags and the way to the person's
  // partnerships are offered; d adds the detail groups. The substring tests on p keep the tree
  // from leading back into relations the path has already passed through.
  void PersonFields(Nodes& out, const std::vector<int>& levels, const AnsiString& p, bool n, bool d) {
    Leaf(out, levels, p + "LASTNAME", 5011);
    Leaf(out, levels, p + "FIRSTNAMES", 5012);
    if (n) {
      if (Flag(FieldFlagKekule)) Leaf(out, levels, p + "KEKULE", 8210, FieldPictureNumber);
      if (Flag(FieldFlagDescendantNumbers)) {
        Leaf(out, levels, p + "SARAGOSSA", 8230, FieldPictureNumber);
        Leaf(out, levels, p + "DABOVILLE", 8231, FieldPictureNumber);
        Leaf(out, levels, p + "HENRY_CLASSIC", 8232, FieldPictureNumber);
        Leaf(out, levels, p + "HENRY_MODERN", 8233, FieldPictureNumber);
        Leaf(out, levels, p + "HENRY_MODIFIED", 8234, FieldPictureNumber);
      }
      if (Flag(FieldFlagIndiNo)) Leaf(out, levels, p + "INDI_NO", 8219, FieldPictureNumber);
      if (Flag(FieldFlagGeneration)) Leaf(out, levels, p + "GENERATION", 8211, FieldPictureNumber);
    }
    Leaf(out, levels, p + "FIRSTNAMESSHORT", 5014);
    {
      TFieldNode& names = Group(out, levels, 3203);
      const auto inner = Inside(names);
      Leaf(names.children, inner, p + "MORENAMES[ALL].<USER>", 8218);
      Leaf(names.children, inner, p + "MORENAMES[ALL].TYPE", 8190);
      Leaf(names.children, inner, p + "MORENAMES[ALL].FIRSTNAME", 8191);
      Leaf(names.children, inner, p + "MORENAMES[ALL].LASTNAME", 8192);
    }
    // A chart with the partnership flag addresses the one partnership at hand, without number
    // fields. Otherwise all marriages are offered, but not when the path already runs through a
    // marriage or a spouse.
    if (n && Flag(FieldFlagPartnership)) {
      ExpandGroup(out, levels, 5020, 1, p + "PARTNERSHIP.", false, d);
    } else if (n && d && !Contains(p, "MARRIAGES") && !Contains(p, "HUSB") && !Contains(p, "WIFE")) {
      ExpandGroup(out, levels, 5020, 1, p + "MARRIAGES[ALL].", true, d);
    }
    // Parents are offered for one step only: below "FATHER." neither father nor mother is offered
    // again. Further generations are reached through the parent partnership below, which ends at a
    // husband or wife.
    if (Flag(FieldFlagParents) && !Contains(p, "FATHER") && !Contains(p, "MOTHER")) {
      ExpandGroup(out, levels, 5000, 0, p + "FATHER.", true, d);
      ExpandGroup(out, levels, 5001, 0, p + "MOTHER.", true, d);
    }
    if (!Contains(p, "HUSB") && !Contains(p, "WIFE")) {
      ExpandGroup(out, levels, 9006, 1, p + (d ? "PARENTS[ALL]." : "PARENTS[1]."), Flag(FieldFlagParents), d);
    }
    Facts(out, levels, p, true, d);
    if (d) {
      Citations(out, levels, p);
      Notes(out, levels, p);
    }
    Pictures(out, levels, p, d);
  }

  void Spouse(Nodes& out, const std::vector<int>& levels, const AnsiString& p, bool n, bool d, int caption,
              const char* who, bool withIndiNo) {
    TFieldNode& group = Group(out, levels, caption);
    const auto inner = Inside(group);
    const AnsiString s = p + who + ".";
    if (withIndiNo && n && Flag(FieldFlagIndiNo)) Leaf(group.children, inner, s + "INDI_NO", 8219, FieldPictureField);
    Leaf(group.children, inner, s + "<NEWLINE>", 8217);
    // The person is built with n off, so a spouse gets no numbering fields and no partnership
    // group from PersonFields.
    PersonFields(group.children, inner, s, false, d);
    // These paths have no dot after the spouse's tag ("HUSBPARTNERSHIPS[ALL]."), so they belong to
    // the partnership, not to the person. The tag in the path also stops repetition: below it the
    // husband no longer offers them, while the wife still does once, giving
    // "HUSBPARTNERSHIPS[ALL].WIFEPARTNERSHIPS[ALL].".
    if (d && Flag(FieldFlagFamNo) && !Contains(p, who)) {
      ExpandGroup(group.children, inner, 8222, 1, p + who + "PARTNERSHIPS[ALL].", true, d);
      ExpandGroup(group.children, inner, 9006, 1, p + who + "PARENTS[ALL].", true, d);
    }
  }

  void PartnershipFields(Nodes& out, const std::vector<int>& levels, const AnsiString& p, bool n, bool d) {
    if (n) {
      if (Flag(FieldFlagFamNo)) Leaf(out, levels, p + "FAM_NO", 8219, FieldPictureField);
      if (Flag(FieldFlagPartnerNo)) Leaf(out, levels, p + "PARTNER_NO", 8235, FieldPictureField);
    }
    Leaf(out, levels, p + "STATUS", 5047);
    Spouse(out, levels, p, n, d, 5021, "HUSB", true);
    Spouse(out, levels, p, n, d, 5022, "WIFE", false);
    {
      // Besides husband and wife, the partner is offered as a person of its own. Its path contains
      // neither "HUSB" nor "WIFE", so PersonFields can offer the parents here.
      TFieldNode& partner = Group(out, levels, 5023);
      const auto inner = Inside(partner);
      Leaf(partner.children, inner, p + "PARTNER.<NEWLINE>", 8217);
      PersonFields(partner.children, inner, p + "PARTNER.", false, d);
    }
    Facts(out, levels, p, false, d);
    if (d) {
      Citations(out, levels, p);
      Notes(out, levels, p);
    }
    Pictures(out, levels, p, d);
  }

  void SourceFields(Nodes& out, const std::vector<int>& levels) {
    Leaf(out, levels, "<NEWLINE>", 8217);
    Leaf(out, levels, "TITLE", 5166);
    Leaf(out, levels, "ABBR", 5152);
    Leaf(out, levels, "AUTHOR", 5167);
    Leaf(out, levels, "PUBLICATION", 5168);
    Leaf(out, levels, "TEXT", 5156);
    {
      TFieldNode& entries = Group(out, levels, 5162);
      const auto inner = Inside(entries);
      Leaf(entries.children, inner, "DATAEVENTS[ALL].<NEWLINE>", 8217);
      Leaf(entries.children, inner, "DATAEVENTS[ALL].<USER>", 8218);
      Leaf(entries.children, inner, "DATAEVENTS[ALL].EVENT", 5401);
      Leaf(entries.children, inner, "DATAEVENTS[ALL].TIMERANGE", 5163);
      Leaf(entries.children, inner, "DATAEVENTS[ALL].LOCATION", 5101);
    }
    Leaf(out, levels, "AGENCY", 5420);
    {
      TFieldNode& repository = TempGroup(out, levels, 5130, 5131);
      const auto inner = Inside(repository);
      Leaf(repository.children, inner, "REPOSITORY.NAME", 5134);
      Leaf(repository.children, inner, "REPOSITORY.ADDRESS", 5440);
      Notes(repository.children, inner, "REPOSITORY.");
    }
    {
      // Hands down the same number 5131 as the repository group, though it shows 5153. A call
      // number line therefore gets the numbers 5131 and 5153.
      TFieldNode& callNumbers = TempGroup(out, levels, 5153, 5131);
      const auto inner = Inside(callNumbers);
      Leaf(callNumbers.children, inner, "CALLNUMBERS[ALL].NUMBER", 5153);
      Leaf(callNumbers.children, inner, "CALLNUMBERS[ALL].MEDIATYPE", 5154);
    }
    Notes(out, levels, "");
    Pictures(out, levels, "", true);
  }

  // Fills the root level for a record kind. Root paths have no prefix and root levels are empty,
  // so a root leaf's only caption number is its own. An unknown kind leaves just the line break
  // and user text entries.
  void Build(Nodes& out, int kind) {
    const std::vector<int> none;
    Leaf(out, none, "<NEWLINE>", 8217);
    Leaf(out, none, "<USER>", 8218);
    switch (kind) {
      case 0: PersonFields(out, none, "", true, true); break;
      case 1: PartnershipFields(out, none, "", true, true); break;
      case 2: EventFields(out, none, "", 0, true); break;
      case 3: SourceFields(out, none); break;
      case 4:
        Leaf(out, none, "LONGITUDE", 5110);
        Leaf(out, none, "LATITUDE", 5111);
        Leaf(out, none, "POSTALCODE", 5124);
        Citations(out, none, "");
        Notes(out, none, "");
        Pictures(out, none, "", true);
        break;
      case 5:
        Leaf(out, none, "TITLE", 5351);
        Leaf(out, none, "TEXT", 5355);
        Leaf(out, none, "PRIORITY", 5361);
        Leaf(out, none, "PROGRESS", 5363);
        Leaf(out, none, "DATE", 5362);
        Leaf(out, none, "EXPENSES", 5367);
        Notes(out, none, "");
        break;
      case 6:
        Leaf(out, none, "TITLE", 8212);
        Leaf(out, none, "NUMBER", 8213, FieldPictureNumber);
        break;
      case 7: {
        Leaf(out, none, "TITLE", 8212);
        Leaf(out, none, "PAGENO", 8213, FieldPictureNumber);
        Leaf(out, none, "FILENAME", 8214);
        Leaf(out, none, "DATE", 8215);
        TFieldNode& submitter = Group(out, none, 5850);
        // The leaf goes into the group's own vector, so the reference to the group stays valid.
        // Its numbers are 5850 and 5851.
        Leaf(submitter.children, Inside(submitter), "SUBM.NAME", 5851);
        break;
      }
      default: break;
    }
  }

 private:
  // Held by reference: the options must outlive the builder, which is why builders are created
  // only for the length of one call.
  const TFieldTreeOptions& options_;
};

// The seen set starts empty for each record, so "twice" means two events of one kind within the
// same record. Two persons with one event of a kind each mark it as used, not as used twice.
void CountEvents(const TEvents& events, TContentEventSet& used, TContentEventSet& twice) {
  TContentEventSet seen;
  for (const TEvent* event : events) {
    const std::size_t kind = event->kind;
    // Kinds outside the set must be skipped before they are used as an index. Witness links are
    // left out here just as Facts leaves them out.
    if (kind >= seen.size() || kind == EventWitnessLink) continue;
    if (seen.test(kind)) twice.set(kind);
    seen.set(kind);
  }
  used |= seen;
}

}  // namespace

// Groups made by Group() also hold a line, so the path has to be checked as well.
bool TFieldNode::IsField() const {
  const auto* line = std::get_if<TContentNodeLine>(&data);
  return line && !line->path.empty();
}

// Turns false once ExpandFieldNode has replaced the stored recipe, so a node is built only once.
bool TFieldNode::HasChildrenToBuild() const { return std::holds_alternative<TExpandTree>(data); }

// Also non-null for groups with an empty path; use IsField() to tell them apart. The pointer
// refers to the node's own data and ends with it.
const TContentNodeLine* TFieldNode::Line() const { return std::get_if<TContentNodeLine>(&data); }

// Walks all persons and families, dereferencing each entry, so the lists must not hold null
// pointers. The result is a snapshot and does not follow later changes to the tree.
TContentEventTypes UsedContentEventTypes(const TFamTree& tree) {
  TContentEventTypes sets;
  for (const TIndividual* person : tree.individuals) CountEvents(person->events, sets.personUsed, sets.personUsedTwice);
  for (const TFamily* family : tree.families) CountEvents(family->events, sets.familyUsed, sets.familyUsedTwice);
  return sets;
}

TContentEventTypes AllContentEventTypes() {
  TContentEventTypes sets;
  for (int t = 1; t <= 36; ++t) sets.personUsed.set(static_cast<std::size_t>(t));
  for (int t = 47; t <= 50; ++t) sets.personUsed.set(static_cast<std::size_t>(t));
  for (int t : {1, 2, 51}) sets.familyUsed.set(static_cast<std::size_t>(t));
  for (int t = 37; t <= 45; ++t) sets.familyUsed.set(static_cast<std::size_t>(t));
  // Marking every kind as used twice makes Facts offer the "[ALL]" groups for all of them too.
  sets.personUsedTwice = sets.personUsed;
  sets.familyUsedTwice = sets.familyUsed;
  return sets;
}

// Returns the root nodes with their ordinary groups filled; nodes that still hold an expansion
// recipe have no children until ExpandFieldNode is called on them.
std::vector<TFieldNode> BuildFieldTreeRoot(int kind, const TFieldTreeOptions& options) {
  std::vector<TFieldNode> nodes;
  TFieldBuilder(options).Build(nodes, kind);
  return nodes;
}

void ExpandFieldNode(TFieldNode& node, const TFieldTreeOptions& options) {
  const auto* expand = std::get_if<TExpandTree>(&node.data);
  if (!expand) return;
  // Copied because expand points into node.data, which is overwritten next; reading the prefix
  // through the pointer afterwards would be invalid.
  const TExpandTree what = *expand;
  if (what.caption != 0) {
    node.data = TTempID{what.caption};
  } else {
    node.data = std::monostate{};
  }
  // The children's levels are rebuilt from the node: a marriages group at the root has levels {}
  // and caption 5020, so its children get {5020}, the same result Inside would give for the new
  // temporary number.
  std::vector<int> levels = node.levels;
  if (what.caption != 0) levels.push_back(what.caption);
  TFieldBuilder builder(options);
  node.children.clear();
  if (what.kind == 0) {
    builder.PersonFields(node.children, levels, what.prefix, what.numbers, what.detail);
  } else {
    builder.PartnershipFields(node.children, levels, what.prefix, what.numbers, what.detail);
  }
}

/*
 * Turns a chart type number into an output object and gives it the setup that all chart kinds
 * share. The switch picks the class and, where one class serves several types, its mode; the code
 * after it adds the layout, the start numbering, the type and the link to the referred output.
 * Some constructors take the first person, some the whole list of individuals and some neither. An
 * unknown type leaves before the setup, so the result is either null or has all the common fields
 * set.
 */
#include "chart/GraphFactory.h"

#include "chart/GraphTree.h"

namespace {
// The captions of the occupations and the causes-of-death lists.
constexpr std::int32_t OccupationsCaptionText = 11014;
constexpr std::int32_t CausesOfDeathCaptionText = 11017;
}  // namespace

std::shared_ptr<TGraphOutput> CreateGraphOutput(int chartType, const std::vector<TIndividual*>& individuals,
                                                const TEventTypeSet& eventTypes, std::weak_ptr<TGraphOutput> referredOutput,
                                                const TLayoutContext* layoutContext) {
  // An empty list is not an error here: the charts built around one person then get a null start.
  TIndividual* start = individuals.empty() ? nullptr : individuals.front();
  std::shared_ptr<TGraphOutput> output;
  switch (chartType) {
    case 1: output = std::make_shared<TAncDescTree>(start, ModeAncestors); break;
    case 2: output = std::make_shared<TAncDescTree>(start, ModeDescendants); break;
    case 3: output = std::make_shared<TAncDescTree>(start, ModeAncestorsAndDescendants); break;
    case 4: output = std::make_shared<TAncDescTree>(start, ModeSingleFamily); break;
    case 5: output = std::make_shared<TAncDescTree>(start, ModeFullFamily); break;
    case 6: output = std::make_shared<TAncPage>(start); break;
    case 7: output = std::make_shared<TAncList>(start, AncListAncestors); break;
    case 8: output = std::make_shared<TDescOutline>(start); break;
    case 9: output = std::make_shared<TAncList>(start, AncListDescendants); break;
    case 10: output = std::make_shared<TIndiList>(start); break;
    case 11: output = std::make_shared<TFamilyList>(start); break;
    case 12: output = std::make_shared<TTopOfLineList>(start); break;
    case 13: output = std::make_shared<TAncList>(start, AncListFathersLine); break;
    case 14: output = std::make_shared<TAncList>(start, AncListMothersLine); break;
    case 15: output = std::make_shared<TListOfEvents>(individuals, 0, referredOutput, eventTypes); break;
    case 16: output = std::make_shared<TIndiPages>(individuals); break;
    case 17: output = std::make_shared<TFamilyGroupSheets>(individuals); break;
    case 18: output = std::make_shared<TIndividualGroupList>(individuals); break;
    case 19: output = std::make_shared<TFamilyGroupList>(individuals); break;
    case 20: output = std::make_shared<TAddressList>(individuals); break;
    case 21: output = std::make_shared<TBirthdayList>(start); break;
    // Types 22 and 23 are the events list of type 15 with a caption of their own and a set of just
    // one event; the caller's event types play no part in them.
    case 22:
      output = std::make_shared<TListOfEvents>(individuals, OccupationsCaptionText, referredOutput,
                                               TEventTypeSet().set(EventOccupation));
      break;
    case 23:
      output = std::make_shared<TListOfEvents>(individuals, CausesOfDeathCaptionText, referredOutput,
                                               TEventTypeSet().set(EventDeath));
      break;
    case 24: output = std::make_shared<TSourceList>(); break;
    case 25: output = std::make_shared<TLocationList>(referredOutput); break;
    case 26: output = std::make_shared<TTasksList>(); break;
    case 27: output = std::make_shared<TTableOfContents>(); break;
    case 28: output = std::make_shared<TUserDefinedPage>(); break;
    default: return nullptr;
  }
  output->SetLayout(std::make_unique<TRenderSettings>(layoutContext));
  output->startKekuleNumber = 1;
  output->startNumbering.assign(1, '1');  // (assign: GCC 12 warns falsely on = "1")
  // The cast loses nothing, since only 1 to 28 get past the switch.
  output->chartType = static_cast<std::uint8_t>(chartType);
  // The move has to stay behind the switch: types 15, 22, 23 and 25 hand the same pointer to a
  // constructor, and it is empty once moved.
  output->referredOutput = std::move(referredOutput);
  return output;
}

#include "chart/GraphFactory.h"

#include "chart/GraphTree.h"

std::shared_ptr<TGraphOutput> CreateGraphOutput(int chartType, const std::vector<TIndividual*>& individuals,
                                                const TEventTypeSet&, std::weak_ptr<TGraphOutput> referredOutput,
                                                const TLayoutContext* layoutContext) {
  TIndividual* start = individuals.empty() ? nullptr : individuals.front();
  std::shared_ptr<TGraphOutput> output;
  switch (chartType) {
    case 1: output = std::make_shared<TAncDescTree>(start, ModeAncestors); break;
    case 2: output = std::make_shared<TAncDescTree>(start, ModeDescendants); break;
    case 3: output = std::make_shared<TAncDescTree>(start, ModeAncestorsAndDescendants); break;
    case 4: output = std::make_shared<TAncDescTree>(start, ModeSingleFamily); break;
    case 5: output = std::make_shared<TAncDescTree>(start, ModeFullFamily); break;
    default: return nullptr;  // the other types come with the list charts
  }
  output->SetLayout(std::make_unique<TRenderSettings>(layoutContext));
  output->startKekuleNumber = 1;
  output->startNumbering.assign(1, '1');  // (assign: GCC 12 warns falsely on = "1")
  output->chartType = static_cast<std::uint8_t>(chartType);
  output->referredOutput = std::move(referredOutput);
  return output;
}

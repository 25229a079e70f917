/*
 * Holds the one chooser in a function-local static, empty at first, and forwards requests to it.
 */
#include "persons/CoSelect_Chooser.h"

std::unique_ptr<ICoSelectChooser>& CoSelectChooser() {
  static std::unique_ptr<ICoSelectChooser> chooser;
  return chooser;
}

std::vector<int> CoSelectChoose(const TCoSelectRequest& request) {
  auto& chooser = CoSelectChooser();
  if (!chooser) return {};
  return chooser->Choose(request);
}

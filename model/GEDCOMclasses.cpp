#include "model/GEDCOMclasses.h"

TFamTree* FamTree = nullptr;

void MarkTreeModified() {
  if (FamTree) FamTree->SetModified(true);
}

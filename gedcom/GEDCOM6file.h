#pragma once
// The GEDCOM 6.0 XML export: families, individuals, events and the two contacts, in UTF-8 with
// CR LF line ends. The export only writes: it takes no lock, does not change the modified
// flag and leaves the records' identifiers alone.
#include "model/AnsiString.h"

#include <filesystem>
#include <functional>
#include <string>

class TFamTree;

// With allRecords off only the families and individuals whose export mark is set are written,
// and of their notes and witnesses only the marked ones; links to persons that are not
// written are left out. The file is replaced atomically; failures raise EInOutError.
void ExportGEDCOM6(TFamTree& tree, const std::filesystem::path& fileName, bool allRecords);
// The same with the percentage done (0..100); an exception thrown by `progress` ends the
// export before the file is touched.
void ExportGEDCOM6(TFamTree& tree, const std::filesystem::path& fileName, bool allRecords,
                   const std::function<void(int percent)>& progress);

// The same document as UTF-8 bytes.
std::string ExportGEDCOM6ToString(TFamTree& tree, bool allRecords);

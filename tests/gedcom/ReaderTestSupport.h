#pragma once
// Reading GEDCOM text in tests: a fresh tree, the reader's log and the tree's dump.
#include "gedcom/GEDCOMfile.h"
#include "model/Language.h"
#include "model/Windows1252.h"

#include <memory>
#include <string>

struct TReadResult {
  std::unique_ptr<TFamTree> tree = std::make_unique<TFamTree>();
  std::unique_ptr<TGedcomReader> reader;
  bool ok = false;

  std::string Dump() const { return DumpFamTree(*tree); }
  const TImportLog& Log() const { return reader->Log(); }
  std::string LogText() const { return Windows1252::ToUtf8(reader->Log().Text()); }
};

// Reads the bytes as a file; unrecognised data are not kept as notes unless asked.
inline TReadResult ReadGedcomText(std::string_view bytes, TGedcomReadOptions options = {}) {
  if (!options.keepUnknownAsNotes) options.keepUnknownAsNotes = false;
  TReadResult result;
  result.reader = std::make_unique<TGedcomReader>(*result.tree, options);
  result.ok = result.reader->ReadBytes(bytes);
  return result;
}

// A file of the producer with the given character set and the body lines after the header.
inline std::string GedcomFile(std::string_view producer, std::string_view body, std::string_view charset = "ANSI") {
  std::string text = "0 HEAD\n1 SOUR " + std::string(producer) + "\n1 CHAR " + std::string(charset) + "\n";
  text += body;
  text += "0 TRLR\n";
  return text;
}

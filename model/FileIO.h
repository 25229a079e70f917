#pragma once
// Plain file access for the model: whole-file reads, and writes that never leave a
// half-written file behind. Errors are EInOutError exceptions.
#include "model/AnsiString.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

// A file could not be opened, read or written. Code() is the system's error number (0 when
// none applies).
class EInOutError : public std::runtime_error {
 public:
  EInOutError(const std::string& message, int code = 0) : std::runtime_error(message), code_(code) {}
  int Code() const { return code_; }

 private:
  int code_;
};

// The whole file as bytes.
std::string ReadFileBytes(const std::filesystem::path& path);

// Writes the bytes to a new temporary file in the same folder, flushes it to disk and renames
// it over `path`, so that readers see either the old or the new file, never a part of it.
// A new file gets the usual permissions (0666 less the umask); a replaced file keeps its mode.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// "<what> <path>: <system message>" for error texts.
std::string DescribeFileError(std::string_view what, const std::filesystem::path& path, int code);

// File names and the program's 8-bit text: the bytes of a file name are UTF-8 on Linux.
// Characters that Windows-1252 lacks become "?" (counted in *replaced when given).
AnsiString PathToAnsi(const std::filesystem::path& path, std::size_t* replaced = nullptr);
std::filesystem::path AnsiToPath(AnsiView text);

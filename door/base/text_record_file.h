// Line-oriented text files of 8-bit characters with comma and quote
// separated items: the drop files, the configuration file, the door's own
// files and the error log all follow these rules for splitting items,
// quoting, line ends, Ctrl-Z and NUL. A line read ends at CR LF, a lone LF
// or a lone CR, mixed as they come; a line written ends with CR LF.
// Failures raise DoorError.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <variant>

namespace lintel {

// One item of a record: a text, a single-precision number or an integer.
using Item = std::variant<std::string, float, int16_t, int32_t>;

enum class FileMode { Closed, Input, Output, Append };

// The DOS sharing a file is opened with. Linux has no deny modes, so both
// open alike: no lock, as DOS's deny-none sharing.
enum class Sharing { Exclusive, Shared };

class TextRecordFile {
 public:
  TextRecordFile();
  ~TextRecordFile();
  TextRecordFile(TextRecordFile&&) noexcept;
  TextRecordFile& operator=(TextRecordFile&&) noexcept;

  // Paths are DOS or Linux paths; they go through the platform's resolver.
  static TextRecordFile OpenForInput(const std::string& path, Sharing sharing);
  static TextRecordFile OpenForOutput(const std::string& path, Sharing sharing);
  static TextRecordFile OpenForAppend(const std::string& path, Sharing sharing);
  // Output that replaces the file whole: written to a temporary file in the
  // same directory, flushed to disk and renamed over the path by Close().
  // A file destroyed without Close() leaves the old file as it was.
  static TextRecordFile OpenForReplace(const std::string& path, Sharing sharing);

  std::string ReadLine();
  std::string ReadField();
  float ReadNumber();
  bool AtEnd();
  int32_t Length();

  void WriteRecord(std::initializer_list<Item> items);
  void PrintLine(std::initializer_list<Item> items);
  void PrintItems(std::initializer_list<Item> items);
  void Close();

  bool IsOpen() const;
  FileMode Mode() const;

 private:
  struct Impl;
  // The open input file with its blanks skipped to the next item, which must be there.
  Impl& AtNextItem();
  std::unique_ptr<Impl> impl_;
};

}  // namespace lintel

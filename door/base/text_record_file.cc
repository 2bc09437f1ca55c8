// The text record file: an input file is read whole at open (NUL bytes
// dropped, cut at its first Ctrl-Z) and split into lines, fields and numbers
// from memory; output is buffered and written on Close or when the buffer
// fills. "Shared" opens take no lock and the others none either: Linux has
// no deny modes, so both behave as DOS's deny-none sharing.
#include "door/base/text_record_file.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "door/base/door_error.h"
#include "door/base/numbers.h"
#include "platform/os/diagnostic.h"
#include "platform/os/file_fault.h"
#include "platform/os/files.h"
#include "platform/os/paths.h"
#include "platform/os/signals.h"

namespace lintel {

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kCtrlZ = 26;
constexpr size_t kAppendScan = 128;
constexpr size_t kFlushAt = size_t{64} * 1024;
constexpr size_t kReadChunk = size_t{64} * 1024;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

enum class OutputKind { Direct, Replace };

std::string ItemText(const Item& item, bool bare) {
  struct Visitor {
    bool bare;
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(float v) const { return bare ? Digits(v) : FormatNumber(v) + " "; }
    std::string operator()(int16_t v) const {
      return bare ? Digits(v) : FormatNumber(int32_t{v}) + " ";
    }
    std::string operator()(int32_t v) const { return bare ? Digits(v) : FormatNumber(v) + " "; }
  };
  return std::visit(Visitor{bare}, item);
}

}  // namespace

struct TextRecordFile::Impl {
  std::string givenPath;
  std::string linuxPath;
  FileMode mode = FileMode::Closed;
  platform::FileHandle handle;

  // Input: the readable text and the read position.
  std::string text;
  size_t pos = 0;

  // Output: bytes not yet written.
  OutputKind outputKind = OutputKind::Direct;
  std::string buffer;

  // A misuse of the file by the door itself, named as such.
  [[noreturn]] void Fail(int16_t err, const char* what) const {
    RaiseDoorError(err, std::string(what) + " " + givenPath);
  }

  // A file the sysop can set right: what was tried and why it failed.
  [[noreturn]] void FailOnDisk(int16_t err, platform::FileAction action) const {
    RaiseDoorError(err, platform::DescribeFileFault(givenPath, err, action));
  }

  // The file ended before the door had read what it needs: how many lines it has.
  [[noreturn]] void FailPastEnd() const {
    size_t count = 0;
    for (size_t at = 0; at < text.size();) {
      const size_t end = text.find_first_of("\r\n", at);
      ++count;
      if (end == std::string::npos) break;
      at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    RaiseDoorError(kInputPastEnd, givenPath + " has " + std::to_string(count) +
                                      (count == 1 ? " line" : " lines") +
                                      " and nothing more to read");
  }

  bool AtTextEnd() const { return pos >= text.size(); }
  int Peek() const { return AtTextEnd() ? -1 : static_cast<unsigned char>(text[pos]); }
  // CR LF, a lone LF (Linux) and a lone CR (DOS's own line end) each end a
  // line, so a BBS that mixes them in one file is read line by line.
  static bool IsLineEnd(int c) { return c == kCr || c == kLf; }

  // After the CR or LF that ended something: the LF of a CR LF goes with it.
  void ConsumeLineEnd(int endChar) {
    if (endChar == kCr && Peek() == kLf) ++pos;
  }

  void SkipBlanks() {
    while (Peek() == ' ') ++pos;
  }

  void RequireReadable(const char* what) const {
    if (mode == FileMode::Closed) Fail(kBadFileNumber, what);
    if (mode != FileMode::Input) Fail(kInputPastEnd, what);
  }

  void RequireWritable(const char* what) const {
    if (mode == FileMode::Closed) Fail(kBadFileNumber, what);
    if (mode == FileMode::Input) Fail(kBadFileMode, what);
  }

  // Collects an unquoted item up to a comma or line end (consumed) or, when
  // stopAtBlank, a blank after its first character (left unread). Returns
  // how the item ended.
  enum class Ended { Separator, Blank, FileEnd };
  Ended CollectUnquoted(std::string& item, bool stopAtBlank) {
    while (!AtTextEnd()) {
      char c = text[pos];
      if (c == ',') {
        ++pos;
        return Ended::Separator;
      }
      if (IsLineEnd(c)) {
        ++pos;
        ConsumeLineEnd(c);
        return Ended::Separator;
      }
      if (stopAtBlank && c == ' ' && !item.empty()) return Ended::Blank;
      item += c;
      ++pos;
    }
    return Ended::FileEnd;
  }

  // After a quoted item or a number: blanks, then one comma or line end.
  void ConsumeSeparator() {
    SkipBlanks();
    int c = Peek();
    if (c == ',') {
      ++pos;
    } else if (IsLineEnd(c)) {
      ++pos;
      ConsumeLineEnd(c);
    }
  }

  // Resolves the path and opens it; a file to be written may be missing.
  static std::unique_ptr<Impl> Open(const std::string& path, platform::OpenHow how) {
    auto impl = std::make_unique<Impl>();
    impl->givenPath = path;
    platform::FileAction action = platform::FileAction::Write;
    if (how == platform::OpenHow::Read) action = platform::FileAction::Read;
    if (how == platform::OpenHow::Append) action = platform::FileAction::Append;
    platform::Resolved resolved = platform::ResolvePath(path, how != platform::OpenHow::Read);
    if (resolved.errNumber != 0) impl->FailOnDisk(resolved.errNumber, action);
    impl->linuxPath = resolved.path;
    int16_t err = 0;
    impl->handle = platform::OpenFile(impl->linuxPath, how, err);
    if (err != 0) impl->FailOnDisk(err, action);
    return impl;
  }

  void Flush() {
    if (outputKind == OutputKind::Replace || buffer.empty()) return;
    int16_t err = handle.Write(buffer.data(), buffer.size());
    buffer.clear();
    if (err != 0) FailOnDisk(err, platform::FileAction::Write);
  }

  void Write(std::string_view bytes) {
    buffer += bytes;
    if (buffer.size() >= kFlushAt) Flush();
  }
};

TextRecordFile::TextRecordFile() = default;

TextRecordFile::~TextRecordFile() {
  if (!impl_ || impl_->mode == FileMode::Closed) return;
  // A destructor cannot report: write what it can, and leave a file being
  // replaced as it was.
  if (impl_->outputKind == OutputKind::Direct && !impl_->buffer.empty())
    (void)impl_->handle.Write(impl_->buffer.data(), impl_->buffer.size());
}

TextRecordFile::TextRecordFile(TextRecordFile&&) noexcept = default;

TextRecordFile& TextRecordFile::operator=(TextRecordFile&& other) noexcept {
  if (this != &other) {
    TextRecordFile old(std::move(*this));
    impl_ = std::move(other.impl_);
  }
  return *this;
}

TextRecordFile TextRecordFile::OpenForInput(const std::string& path, Sharing /*sharing*/) {
  auto impl = Impl::Open(path, platform::OpenHow::Read);

  // Read as far as the file reached at open, so one that grows meanwhile
  // still ends; each piece keeps only what the text uses, so a file of
  // holes costs no memory.
  const int64_t size = impl->handle.Size();
  std::string raw;
  // A small file gets a buffer its own size: a chunk is zeroed, so every
  // byte of it would be resident memory of the door.
  std::vector<char> chunk(static_cast<size_t>(std::clamp<int64_t>(size, 1, kReadChunk)));
  for (int64_t done = 0; done < size;) {
    // A long read gives way to a hang-up: the door ends without the file.
    if (done > 0 && platform::HangupSignalled()) {
      platform::Diagnostic("hang-up while reading " + impl->givenPath +
                           ": the door ended without reading it whole");
      EndProgram();
    }
    size_t got = 0;
    const int16_t err = impl->handle.Read(chunk.data(), chunk.size(), got);
    if (err != 0) impl->FailOnDisk(err, platform::FileAction::Read);
    if (got == 0) break;
    auto begin = chunk.begin();
    // A Windows editor or a UTF-8 BBS may start the file with a byte-order mark.
    if (done == 0 && std::string_view(chunk.data(), got).starts_with(kByteOrderMark))
      begin += static_cast<ptrdiff_t>(kByteOrderMark.size());
    done += static_cast<int64_t>(got);
    const auto end = std::find(begin, chunk.begin() + static_cast<ptrdiff_t>(got), kCtrlZ);
    std::copy_if(begin, end, std::back_inserter(raw), [](char c) { return c != '\0'; });
    if (end != chunk.begin() + static_cast<ptrdiff_t>(got)) break;
  }
  impl->text = std::move(raw);
  impl->mode = FileMode::Input;

  TextRecordFile file;
  file.impl_ = std::move(impl);
  return file;
}

TextRecordFile TextRecordFile::OpenForOutput(const std::string& path, Sharing /*sharing*/) {
  TextRecordFile file;
  file.impl_ = Impl::Open(path, platform::OpenHow::Write);
  file.impl_->mode = FileMode::Output;
  return file;
}

TextRecordFile TextRecordFile::OpenForAppend(const std::string& path, Sharing /*sharing*/) {
  auto impl = Impl::Open(path, platform::OpenHow::Append);
  int64_t size = impl->handle.Size();
  int64_t start = std::max<int64_t>(0, size - static_cast<int64_t>(kAppendScan));
  char tail[kAppendScan];
  size_t got = 0;
  int16_t err = impl->handle.ReadAt(start, tail, static_cast<size_t>(size - start), got);
  if (err != 0) impl->FailOnDisk(err, platform::FileAction::Read);
  int64_t writeAt = size;
  if (const char* z = std::find(tail, tail + got, kCtrlZ); z != tail + got) {
    writeAt = start + (z - tail);
    // Bytes after the old end mark would become text once it is overwritten.
    err = impl->handle.Truncate(writeAt);
    if (err != 0) impl->FailOnDisk(err, platform::FileAction::Write);
  }
  err = impl->handle.Seek(writeAt);
  if (err != 0) impl->FailOnDisk(err, platform::FileAction::Write);
  TextRecordFile file;
  file.impl_ = std::move(impl);
  file.impl_->mode = FileMode::Append;
  return file;
}

TextRecordFile TextRecordFile::OpenForReplace(const std::string& path, Sharing /*sharing*/) {
  auto impl = std::make_unique<Impl>();
  impl->givenPath = path;
  platform::Resolved resolved = platform::ResolvePath(path, true);
  if (resolved.errNumber != 0) impl->FailOnDisk(resolved.errNumber, platform::FileAction::Write);
  impl->linuxPath = resolved.path;
  impl->outputKind = OutputKind::Replace;
  impl->mode = FileMode::Output;
  TextRecordFile file;
  file.impl_ = std::move(impl);
  return file;
}

std::string TextRecordFile::ReadLine() {
  if (!impl_) RaiseDoorError(kBadFileNumber, "reading a closed file");
  Impl& f = *impl_;
  f.RequireReadable("reading");
  if (f.AtTextEnd()) f.FailPastEnd();
  const size_t end = std::min(f.text.find_first_of("\r\n", f.pos), f.text.size());
  std::string line = f.text.substr(f.pos, end - f.pos);
  f.pos = end;
  if (!f.AtTextEnd()) {
    const char c = f.text[f.pos++];
    f.ConsumeLineEnd(c);
  }
  return line;
}

TextRecordFile::Impl& TextRecordFile::AtNextItem() {
  if (!impl_) RaiseDoorError(kBadFileNumber, "reading a closed file");
  Impl& f = *impl_;
  f.RequireReadable("reading");
  f.SkipBlanks();
  if (f.AtTextEnd()) f.FailPastEnd();
  return f;
}

std::string TextRecordFile::ReadField() {
  Impl& f = AtNextItem();
  std::string item;
  if (f.Peek() == '"') {
    ++f.pos;
    size_t close = f.text.find('"', f.pos);
    if (close == std::string::npos) close = f.text.size();
    item = f.text.substr(f.pos, close - f.pos);
    f.pos = std::min(close + 1, f.text.size());
    f.ConsumeSeparator();
    return item;
  }
  f.CollectUnquoted(item, false);
  size_t first = item.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  size_t last = item.find_last_not_of(' ');
  return item.substr(first, last - first + 1);
}

float TextRecordFile::ReadNumber() {
  Impl& f = AtNextItem();
  std::string item;
  if (f.CollectUnquoted(item, true) == Impl::Ended::Blank) f.ConsumeSeparator();
  return ParseSingle(item);
}

bool TextRecordFile::AtEnd() {
  if (!impl_ || impl_->mode == FileMode::Closed)
    RaiseDoorError(kBadFileNumber, "end test of a closed file");
  if (impl_->mode != FileMode::Input) impl_->Fail(kBadFileMode, "end test of");
  return impl_->AtTextEnd();
}

int32_t TextRecordFile::Length() {
  if (!impl_ || impl_->mode == FileMode::Closed)
    RaiseDoorError(kBadFileNumber, "length of a closed file");
  Impl& f = *impl_;
  int64_t size = f.handle.IsOpen() ? f.handle.Size() : 0;
  if (f.mode != FileMode::Input) size += static_cast<int64_t>(f.buffer.size());
  return static_cast<int32_t>(std::clamp<int64_t>(size, 0, INT32_MAX));
}

void TextRecordFile::WriteRecord(std::initializer_list<Item> items) {
  if (!impl_) RaiseDoorError(kBadFileNumber, "writing a closed file");
  impl_->RequireWritable("writing");
  std::string record;
  bool first = true;
  for (const Item& item : items) {
    if (!first) record += ',';
    first = false;
    if (const auto* s = std::get_if<std::string>(&item)) {
      record += '"';
      record += *s;
      record += '"';
    } else {
      record += ItemText(item, true);
    }
  }
  record += "\r\n";
  impl_->Write(record);
}

void TextRecordFile::PrintItems(std::initializer_list<Item> items) {
  if (!impl_) RaiseDoorError(kBadFileNumber, "writing a closed file");
  impl_->RequireWritable("writing");
  std::string out;
  for (const Item& item : items) out += ItemText(item, false);
  impl_->Write(out);
}

void TextRecordFile::PrintLine(std::initializer_list<Item> items) {
  PrintItems(items);
  impl_->Write("\r\n");
}

void TextRecordFile::Close() {
  if (!impl_ || impl_->mode == FileMode::Closed) return;
  Impl& f = *impl_;
  const FileMode mode = f.mode;
  f.mode = FileMode::Closed;
  if (mode == FileMode::Input) {
    f.handle.Close();
    f.text.clear();
    return;
  }
  if (f.outputKind == OutputKind::Replace) {
    std::string content = std::move(f.buffer);
    f.buffer.clear();
    if (int16_t err = platform::ReplaceFileAtomically(f.linuxPath, content))
      f.FailOnDisk(err, platform::FileAction::Write);
    return;
  }
  std::string pending = std::move(f.buffer);
  f.buffer.clear();
  int16_t err = f.handle.Write(pending.data(), pending.size());
  f.handle.Close();
  if (err != 0) f.FailOnDisk(err, platform::FileAction::Write);
}

bool TextRecordFile::IsOpen() const { return impl_ && impl_->mode != FileMode::Closed; }

FileMode TextRecordFile::Mode() const { return impl_ ? impl_->mode : FileMode::Closed; }

}  // namespace lintel

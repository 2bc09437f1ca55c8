// DropFilePathFromLine: the markers first, each once, then one pass from the
// left over every other %NAME%.
#include "door/config_line.h"

#include <algorithm>
#include <cctype>

#include "door/base/texts.h"
#include "platform/os/ascii.h"

namespace lintel {
namespace {

// Notes a variable put in, once however often the line uses it.
void NoteUsed(DropFilePath* notes, const std::string& name, const std::string& value) {
  if (notes == nullptr || value.empty()) return;
  const std::string used = name + "=" + value;
  if (std::find(notes->used.begin(), notes->used.end(), used) == notes->used.end())
    notes->used.push_back(used);
}

void ReplaceFirst(std::string& text, const std::string& name, platform::Dos& dos,
                  DropFilePath* notes) {
  const std::string marker = "%" + name + "%";
  auto at = std::search(text.begin(), text.end(), marker.begin(), marker.end(), ascii::SameLetter);
  if (at == text.end()) return;
  const size_t pos = static_cast<size_t>(at - text.begin());
  const std::string value = dos.GetEnv(name);
  text.replace(pos, marker.size(), value);
  NoteUsed(notes, name, value);
}

bool IsVariableName(const std::string& name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
}

// Every %NAME% whose variable is set gets its value; the rest stay.
std::string PutInVariables(const std::string& text, platform::Dos& dos, DropFilePath* notes) {
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t open = text.find('%', at);
    const size_t close = open == std::string::npos ? open : text.find('%', open + 1);
    if (close == std::string::npos) {
      out.append(text, at, std::string::npos);
      break;
    }
    out.append(text, at, open - at);
    const std::string name = text.substr(open + 1, close - open - 1);
    if (!IsVariableName(name)) {
      // Not a name: the first % is text, and the second may open one.
      out += '%';
      at = open + 1;
      continue;
    }
    const std::string value = dos.GetEnv(UpperCase(name));
    if (value.empty()) {
      out.append(text, open, close - open + 1);
      if (notes != nullptr) notes->unset.push_back("%" + name + "%");
    } else {
      out += value;
      NoteUsed(notes, UpperCase(name), value);
    }
    at = close + 1;
  }
  return out;
}

// notes, when given, takes the variables left unset and those put in.
std::string Expand(std::string text, platform::Dos& dos, DropFilePath* notes) {
  ReplaceFirst(text, "PCBDRIVE", dos, notes);
  ReplaceFirst(text, "PCBDIR", dos, notes);
  return PutInVariables(text, dos, notes);
}

}  // namespace

DropFilePath DropFilePathFromLine(const std::string& line, platform::Dos& dos) {
  DropFilePath result;
  result.path = Expand(UpperCase(Trim(line)), dos, &result);
  result.written = Expand(Trim(line), dos, nullptr);
  return result;
}

}  // namespace lintel

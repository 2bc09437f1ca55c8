// DropFilePathFromLine: the markers first, each once, then one pass from the
// left over every other %NAME%.
#include "door/config_line.h"

#include <algorithm>
#include <cctype>

#include "door/base/texts.h"
#include "platform/os/ascii.h"

namespace lintel {
namespace {

void ReplaceFirst(std::string& text, const std::string& marker, const std::string& value) {
  auto at = std::search(text.begin(), text.end(), marker.begin(), marker.end(), ascii::SameLetter);
  if (at == text.end()) return;
  const size_t pos = static_cast<size_t>(at - text.begin());
  text.replace(pos, marker.size(), value);
}

bool IsVariableName(const std::string& name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
}

// Every %NAME% whose variable is set gets its value; the rest stay.
std::string PutInVariables(const std::string& text, platform::Dos& dos,
                           std::vector<std::string>* unset) {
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
      if (unset != nullptr) unset->push_back("%" + name + "%");
    } else {
      out += value;
    }
    at = close + 1;
  }
  return out;
}

std::string Expand(std::string text, platform::Dos& dos, std::vector<std::string>* unset) {
  ReplaceFirst(text, "%PCBDRIVE%", dos.GetEnv("PCBDRIVE"));
  ReplaceFirst(text, "%PCBDIR%", dos.GetEnv("PCBDIR"));
  return PutInVariables(text, dos, unset);
}

}  // namespace

DropFilePath DropFilePathFromLine(const std::string& line, platform::Dos& dos) {
  DropFilePath result;
  result.path = Expand(UpperCase(Trim(line)), dos, &result.unset);
  result.written = Expand(Trim(line), dos, nullptr);
  return result;
}

}  // namespace lintel

// Show, FormatText and ShowFormattedText. The formatted form reads the
// format's colour codes itself, with each {} an opaque piece, so that it can
// show the whole text in runs of one colour each, every run as it stands:
// no argument can open or close a colour. Inside a coloured segment a
// further segment returns to the segment's colour, not the base colour.
#include "lintel/output.h"

#include <algorithm>

#include "screen/display.h"

namespace lintel {
namespace {

constexpr int kColumns = 80;

int16_t CaseModeOf(TextCase c) {
  switch (c) {
    case TextCase::Upper: return 1;
    case TextCase::Lower: return -1;
    case TextCase::AsIs: break;
  }
  return 0;
}

// A piece of the format: one character, or a placeholder (argument >= 0).
struct Token {
  char ch = 0;
  int argument = -1;
};

std::vector<Token> Tokens(std::string_view format) {
  std::vector<Token> tokens;
  int next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    // Only an adjacent pair is a placeholder; a lone brace stays a character and can still act as
    // a colour code.
    if (format[i] == '{' && i + 1 < format.size() && format[i + 1] == '}') {
      tokens.push_back({.argument = next++});
      ++i;
    } else {
      tokens.push_back({.ch = format[i]});
    }
  }
  return tokens;
}

struct Run {
  int16_t foreground;
  bool blink;
  std::string text;
};

class RunSplitter {
 public:
  RunSplitter(const std::vector<Token>& tokens, const std::vector<std::string>& arguments)
      : tokens_(tokens), arguments_(arguments) {}

  // Finds the first colour code with a partner, emits the text in front of it, then calls itself
  // for the inside in the segment's colour and for the rest in the colour it was given. A~B~C thus
  // gives A and C in the outer colour and B in that of the code.
  void Split(size_t from, size_t to, int16_t colour, bool blink) {
    for (size_t p = from; p < to; ++p) {
      const Token& t = tokens_[p];
      if (t.argument >= 0 || ColourCodeColour(t.ch) == 0) continue;
      // The nearest same code closes the segment, so a code cannot nest in itself. The search
      // stops at the end of the range, which keeps an inner segment from closing outside its
      // parent.
      size_t q = p + 1;
      while (q < to && !(tokens_[q].argument < 0 && tokens_[q].ch == t.ch)) ++q;
      // A code without a partner is left in place and shown as text.
      if (q == to) continue;
      // The prefixes right in front of the code: * for the normal colour,
      // % to blink, or both in either order.
      size_t start = p;
      bool dim = false, segmentBlink = false;
      auto prefix = [&](char c) {
        // The lower bound keeps a prefix from being taken out of text before this range, and a
        // placeholder never counts as one. For *%~x~ the % is taken first, then the *; in **~x~
        // only one * is taken and the other is shown.
        if (start == from || tokens_[start - 1].argument >= 0 || tokens_[start - 1].ch != c) {
          return false;
        }
        --start;
        return true;
      };
      if (prefix('*')) {
        dim = true;
        segmentBlink = prefix('%');
      } else if (prefix('%')) {
        segmentBlink = true;
        dim = prefix('*');
      }
      Emit(from, start, colour, blink);
      const int16_t code = ColourCodeColour(t.ch);
      // Blink is not inherited: a segment blinks only by its own % prefix. Dimming takes 8 off, so
      // 14 becomes 6.
      Split(p + 1, q, static_cast<int16_t>(dim ? code - 8 : code), segmentBlink);
      Split(q + 1, to, colour, blink);
      return;
    }
    Emit(from, to, colour, blink);
  }

  // In the order of the text, none empty, and neighbours differ in colour or blink because Emit
  // joins those that match.
  std::vector<Run> runs;

 private:
  void Emit(size_t from, size_t to, int16_t colour, bool blink) {
    std::string text;
    for (size_t i = from; i < to; ++i) {
      const Token& t = tokens_[i];
      if (t.argument < 0) {
        text.push_back(t.ch);
      } else if (static_cast<size_t>(t.argument) < arguments_.size()) {
        text += arguments_[static_cast<size_t>(t.argument)];
      } else {
        // A placeholder beyond the last argument is shown as written, as FormatText does.
        text += "{}";
      }
    }
    if (text.empty()) return;
    if (!runs.empty() && runs.back().foreground == colour && runs.back().blink == blink) {
      runs.back().text += text;
    } else {
      runs.push_back({.foreground = colour, .blink = blink, .text = std::move(text)});
    }
  }

  // Both are references, so the tokens and arguments must outlive the splitter.
  const std::vector<Token>& tokens_;
  const std::vector<std::string>& arguments_;
};

}  // namespace

void Show(Door& door, std::string_view text, const TextOptions& options) {
  std::string copy(text);
  // ShowText takes no argument for this, so the request goes through the door's state just before
  // the call.
  if (!options.colourCodes) door.state.rawTextOnce = 1;
  ShowText(door, copy, options.foreground, options.background, options.blink ? 1 : 0,
           options.bell ? 1 : 0, options.row, options.column, options.lineEnd ? 1 : 0,
           options.centre ? 1 : 0, CaseModeOf(options.textCase));
}

// Arguments are copied without being scanned, so a {} inside one does not use up the next. Once
// they run out, the test fails and both braces are copied as ordinary characters.
std::string FormatText(std::string_view format, const std::vector<std::string>& arguments) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '{' && i + 1 < format.size() && format[i + 1] == '}' &&
        next < arguments.size()) {
      out += arguments[next++];
      ++i;
    } else {
      out.push_back(format[i]);
    }
  }
  return out;
}

void ShowFormattedText(Door& door, const TextOptions& options, std::string_view format,
                       const std::vector<std::string>& arguments) {
  const std::vector<Token> tokens = Tokens(format);
  RunSplitter splitter(tokens, arguments);
  splitter.Split(0, tokens.size(), options.foreground, options.blink);
  std::vector<Run>& runs = splitter.runs;
  // An empty text still needs one run to carry the position, the bell and the line end.
  if (runs.empty())
    runs.push_back({.foreground = options.foreground, .blink = options.blink, .text = {}});

  size_t length = 0;
  for (const Run& r : runs) length += r.text.size();
  int16_t column = options.column;
  // Centred here over all runs, as each would otherwise be centred by itself. The length counts
  // bytes with the colour codes gone: 20 gives column 30, while 79 or 80 gives 0, raised to 1. A
  // longer text keeps the column asked for.
  if (options.centre && length <= kColumns) {
    column = static_cast<int16_t>(std::max<size_t>(1, (kColumns - length) / 2));
  }
  // Only the first run is placed; the others pass 0 to go on where the last one ended. The bell
  // and line end wait for the last run so that they come once, after the whole text.
  for (size_t i = 0; i < runs.size(); ++i) {
    const bool first = i == 0, last = i + 1 == runs.size();
    Show(door, runs[i].text,
         {.foreground = runs[i].foreground,
          .background = options.background,
          .blink = runs[i].blink,
          .bell = last && options.bell,
          .row = first ? options.row : int16_t{0},
          .column = first ? column : int16_t{0},
          .lineEnd = last && options.lineEnd,
          .colourCodes = false,
          .textCase = options.textCase});
  }
}

}  // namespace lintel

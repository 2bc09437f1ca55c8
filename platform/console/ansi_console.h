// The console device as ANSI.SYS was: bytes written at the cursor of a text
// screen, with the cursor, erase and colour sequences ANSI.SYS understood
// (CUP, CUU/CUD/CUF/CUB, SCP/RCP, ED 2, EL, SGR). Everything else is
// consumed without effect.
#pragma once

#include <functional>
#include <string_view>

#include "platform/console/ansi_parser.h"
#include "platform/console/text_screen.h"

namespace lintel::platform {

class AnsiConsole final : private ParserSink {
 public:
  // bell is called for every BEL written.
  AnsiConsole(TextScreen& screen, std::function<void()> bell);
  void Write(std::string_view bytes) { parser_.Feed(bytes); }

  // Sequence handlers, named by mnemonic; public so the dispatch table can name them.
  void Cup(const CsiSequence& s);
  void Cuu(const CsiSequence& s);
  void Cud(const CsiSequence& s);
  void Cuf(const CsiSequence& s);
  void Cub(const CsiSequence& s);
  void Scp(const CsiSequence& s);
  void Rcp(const CsiSequence& s);
  void Ed(const CsiSequence& s);
  void El(const CsiSequence& s);
  void Sgr(const CsiSequence& s);

 private:
  void Print(uint8_t ch) override;
  void Execute(uint8_t control) override;
  void Dispatch(const CsiSequence& sequence) override;
  void SelectRendition(int code);
  uint8_t ComposeAttribute() const;

  TextScreen& screen_;
  std::function<void()> bell_;
  AnsiParser parser_;
  int savedRow_ = 1;
  int savedColumn_ = 1;
  // The colour state SGR works on; re-read from the screen when someone set
  // the attribute directly since (COLOR and the console share it).
  int foreground_ = 7;
  int background_ = 0;
  bool bold_ = false;
  bool blink_ = false;
  bool reverse_ = false;
  bool conceal_ = false;
  uint8_t composed_ = 0x07;
};

}  // namespace lintel::platform

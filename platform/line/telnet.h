// Telnet on a caller's socket: a filter that takes the protocol out of what
// the caller sends (answering option requests as a door does) and doubles
// 255 in what the door sends. It holds its state between reads, so a
// sequence split anywhere decodes the same.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace lintel::platform {

namespace telnet {
inline constexpr uint8_t kSe = 240;
inline constexpr uint8_t kNop = 241;
inline constexpr uint8_t kGa = 249;
inline constexpr uint8_t kSb = 250;
inline constexpr uint8_t kWill = 251;
inline constexpr uint8_t kWont = 252;
inline constexpr uint8_t kDo = 253;
inline constexpr uint8_t kDont = 254;
inline constexpr uint8_t kIac = 255;

inline constexpr uint8_t kBinary = 0;
inline constexpr uint8_t kEcho = 1;
inline constexpr uint8_t kSuppressGoAhead = 3;
}  // namespace telnet

class TelnetFilter {
 public:
  // Appends the caller's data bytes to data and the answers owed to the
  // caller's telnet to reply; no protocol byte reaches data.
  void Decode(std::string_view in, std::string& data, std::string& reply);
  // The door's bytes as telnet data (every 255 doubled), appended to out.
  static void Encode(std::string_view text, std::string& out);
  // Appends the offers a door makes on a fresh connection (it echoes, no
  // go-ahead, 8-bit both ways) and notes them as asked, so that the
  // caller's agreement is not answered again.
  void Offer(std::string& out);

 private:
  enum class State : uint8_t { Data, Command, Option, Sub, SubCommand };
  // One side of one option as RFC 1143 keeps it, without the wish to turn
  // an option off: the door never asks for that.
  enum class Agreement : uint8_t { No, Yes, Asked };

  void Step(uint8_t byte, std::string& data, std::string& reply);
  void OnData(uint8_t byte, std::string& data);
  void OnCommand(uint8_t byte, std::string& data);
  void OnSubCommand(uint8_t byte, std::string& data);
  void Negotiate(uint8_t option, std::string& reply);
  // A request to turn one side of an option on (answered yes or no once)
  // or off (always agreed to).
  static void Enable(Agreement& side, bool allowed, uint8_t yes, uint8_t no, uint8_t option,
                     std::string& reply);
  static void Disable(Agreement& side, uint8_t no, uint8_t option, std::string& reply);

  State state_ = State::Data;
  bool afterCr_ = false;  // a CR was the last data byte: a NUL or LF after it is part of it
  uint8_t verb_ = 0;      // WILL, WONT, DO or DONT waiting for its option
  std::array<Agreement, 256> door_{};    // options the door performs
  std::array<Agreement, 256> caller_{};  // options the caller's side performs
};

}  // namespace lintel::platform

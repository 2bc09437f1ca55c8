// The telnet filter: the byte state machine, the door's option rules and
// the answers they give.
#include "platform/line/telnet.h"

namespace lintel::platform {
namespace {

using namespace telnet;

// What the door agrees to, one row per option it knows; every other
// option is refused both ways. The row order is the order of its offers.
struct OptionRule {
  uint8_t option;
  bool doorPerforms;      // a DO is answered WILL
  bool callerMayPerform;  // a WILL is answered DO
};

constexpr std::array<OptionRule, 3> kRules{{
    // The door echoes the caller's keys itself; a terminal echoing too doubles them.
    {.option = kEcho, .doorPerforms = true, .callerMayPerform = false},
    {.option = kSuppressGoAhead, .doorPerforms = true, .callerMayPerform = true},
    // CP437 art and UTF-8 both need all eight bits.
    {.option = kBinary, .doorPerforms = true, .callerMayPerform = true},
}};

const OptionRule* RuleFor(uint8_t option) {
  for (const OptionRule& r : kRules) {
    if (r.option == option) return &r;
  }
  return nullptr;
}

void AppendCommand(std::string& out, uint8_t verb, uint8_t option) {
  out.push_back(static_cast<char>(kIac));
  out.push_back(static_cast<char>(verb));
  out.push_back(static_cast<char>(option));
}

uint8_t ByteAt(std::string_view in, size_t i) { return static_cast<uint8_t>(in[i]); }

}  // namespace

void TelnetFilter::Decode(std::string_view in, std::string& data, std::string& reply) {
  size_t i = 0;
  while (i < in.size()) {
    if (state_ == State::Data && !afterCr_) {
      // Plain text up to the next IAC or CR is copied as one run.
      size_t end = i;
      while (end < in.size() && ByteAt(in, end) != kIac && in[end] != '\r') ++end;
      data.append(in.data() + i, end - i);
      i = end;
      if (i == in.size()) break;
    }
    Step(ByteAt(in, i++), data, reply);
  }
}

void TelnetFilter::Step(uint8_t byte, std::string& data, std::string& reply) {
  switch (state_) {
    case State::Data: OnData(byte, data); break;
    case State::Command: OnCommand(byte, data); break;
    case State::Option: Negotiate(byte, reply); break;
    case State::Sub:
      if (byte == kIac) state_ = State::SubCommand;
      break;
    case State::SubCommand: OnSubCommand(byte, data); break;
  }
}

void TelnetFilter::OnData(uint8_t byte, std::string& data) {
  if (byte == kIac) {
    state_ = State::Command;
    return;
  }
  // A terminal ends a line with CR NUL or CR LF: the door wants the one CR.
  if (afterCr_ && (byte == 0 || byte == '\n')) {
    afterCr_ = false;
    return;
  }
  afterCr_ = byte == '\r';
  data.push_back(static_cast<char>(byte));
}

void TelnetFilter::OnCommand(uint8_t byte, std::string& data) {
  state_ = State::Data;
  if (byte == kIac) {
    afterCr_ = false;
    data.push_back(static_cast<char>(kIac));
  } else if (byte >= kWill) {
    verb_ = byte;
    state_ = State::Option;
  } else if (byte == kSb) {
    state_ = State::Sub;
  }
  // NOP, GA, AYT, the editing commands and stray bytes mean nothing to a door.
}

// The door takes up no option that has subnegotiations, so it keeps none of
// their bytes: there is nothing to collect and nothing to overflow.
void TelnetFilter::OnSubCommand(uint8_t byte, std::string& data) {
  if (byte == kSe) {
    state_ = State::Data;
  } else if (byte == kIac) {
    state_ = State::Sub;  // a 255 inside the subnegotiation
  } else {
    // A subnegotiation left without its SE ends at the next command, so
    // that the call does not vanish into it.
    OnCommand(byte, data);
  }
}

void TelnetFilter::Negotiate(uint8_t option, std::string& reply) {
  state_ = State::Data;
  const OptionRule* rule = RuleFor(option);
  switch (verb_) {
    case kDo: Enable(door_[option], rule && rule->doorPerforms, kWill, kWont, option, reply); break;
    case kDont: Disable(door_[option], kWont, option, reply); break;
    case kWill:
      Enable(caller_[option], rule && rule->callerMayPerform, kDo, kDont, option, reply);
      break;
    default: Disable(caller_[option], kDont, option, reply); break;
  }
}

// A request for the state already agreed is not answered; that is what
// keeps two telnets from acknowledging each other for ever.
void TelnetFilter::Enable(Agreement& side, bool allowed, uint8_t yes, uint8_t no, uint8_t option,
                          std::string& reply) {
  switch (side) {
    case Agreement::Yes: break;
    case Agreement::Asked: side = Agreement::Yes; break;  // the answer to our offer
    case Agreement::No:
      if (allowed) side = Agreement::Yes;
      AppendCommand(reply, allowed ? yes : no, option);
      break;
  }
}

void TelnetFilter::Disable(Agreement& side, uint8_t no, uint8_t option, std::string& reply) {
  switch (side) {
    case Agreement::No: break;
    case Agreement::Asked: side = Agreement::No; break;  // our offer refused
    case Agreement::Yes:
      side = Agreement::No;
      AppendCommand(reply, no, option);
      break;
  }
}

void TelnetFilter::Encode(std::string_view text, std::string& out) {
  out.reserve(out.size() + text.size());
  for (char c : text) {
    out.push_back(c);
    if (static_cast<uint8_t>(c) == kIac) out.push_back(c);
  }
}

void TelnetFilter::Offer(std::string& out) {
  for (const OptionRule& r : kRules) {
    if (r.doorPerforms && door_[r.option] == Agreement::No) {
      door_[r.option] = Agreement::Asked;
      AppendCommand(out, kWill, r.option);
    }
    if (r.callerMayPerform && caller_[r.option] == Agreement::No) {
      caller_[r.option] = Agreement::Asked;
      AppendCommand(out, kDo, r.option);
    }
  }
}

}  // namespace lintel::platform

// EditLine over ReadKey. For an ANSI caller each change redraws the field
// from the first cell it touched to the field's end and puts the cursor
// back; the tracked cursor is the field's cursor throughout. Up and Down
// end the edit so a door can move between fields.
#include "lintel/line_editor.h"

#include <algorithm>

#include "lintel/output.h"
#include "screen/display.h"

namespace lintel {
namespace {

class Field {
 public:
  Field(Door& door, const EditOptions& o)
      : door_(door),
        o_(o),
        ansi_(door.state.ansiDetected == -1),
        row_(o.row != 0 ? o.row : door.state.cursorRow),
        column_(o.column != 0 ? o.column : door.state.cursorColumn),
        length_(std::clamp<int>(o.length, 1, 81 - column_)),
        text_(o.text.substr(0, static_cast<size_t>(length_))),
        cursor_(text_.size()) {}

  void Start() {
    if (ansi_) {
      Redraw(0);
    } else {
      Show(door_, text_,
           {.foreground = o_.foreground, .row = row_, .column = column_, .colourCodes = false});
    }
  }

  // Acts on one key; true when the key ends the edit.
  bool Key(InputEnd end, const std::string& key) {
    switch (end) {
      case InputEnd::Full: Insert(key[0]); return false;
      case InputEnd::Backspace: Erase(true); return false;
      case InputEnd::Delete: Erase(false); return false;
      case InputEnd::Left: Move(cursor_ == 0 ? 0 : cursor_ - 1); return false;
      case InputEnd::Right: Move(std::min(cursor_ + 1, text_.size())); return false;
      case InputEnd::Home: Move(0); return false;
      case InputEnd::End: Move(text_.size()); return false;
      default: return true;
    }
  }

  void Finish() {
    if (ansi_) Place(text_.size());
    if (o_.lineEnd) NewLines(door_, 1);
  }

  const std::string& Text() const { return text_; }

 private:
  int16_t ColumnOf(size_t at) const { return static_cast<int16_t>(column_ + static_cast<int>(at)); }

  void Insert(char c) {
    if (static_cast<int>(text_.size()) >= length_) return;
    if (!ansi_) {
      text_.push_back(c);
      Show(door_, std::string(1, c), {.foreground = o_.foreground, .colourCodes = false});
      return;
    }
    text_.insert(cursor_, 1, c);
    ++cursor_;
    Redraw(cursor_ - 1);
  }

  void Erase(bool before) {
    if (!ansi_) {
      if (!before || text_.empty()) return;
      text_.pop_back();
      PlainBackspace();
      return;
    }
    if (before) {
      if (cursor_ == 0) return;
      --cursor_;
    } else if (cursor_ == text_.size()) {
      return;
    }
    text_.erase(cursor_, 1);
    Redraw(cursor_);
  }

  void Move(size_t to) {
    if (!ansi_ || to == cursor_) return;
    cursor_ = to;
    Place(cursor_);
  }

  // The field from cell `from` to its end, then the cursor put back.
  void Redraw(size_t from) {
    std::string tail = text_.substr(from);
    tail.resize(static_cast<size_t>(length_) - from, ' ');
    Show(door_, tail,
         {.foreground = o_.foreground,
          .background = o_.background,
          .row = row_,
          .column = ColumnOf(from),
          .colourCodes = false});
    Place(cursor_);
  }

  void Place(size_t at) {
    Show(door_, "",
         {.foreground = o_.foreground,
          .background = o_.background,
          .row = row_,
          .column = ColumnOf(at)});
  }

  // A plain caller's terminal erases by backspace, blank, backspace; the
  // local screen has the cell blanked where the text ended.
  void PlainBackspace() {
    DoorState& s = door_.state;
    if (s.localMode == 0) door_.line.Send("\b \b");
    s.cursorColumn = ColumnOf(text_.size());
    if (s.localDisplay == -1) {
      door_.local.SetCursor(row_, s.cursorColumn);
      door_.local.Print(" ");
      door_.local.SetCursor(row_, s.cursorColumn);
    }
  }

  Door& door_;
  const EditOptions& o_;
  const bool ansi_;
  const int16_t row_, column_;
  const int length_;
  std::string text_;
  size_t cursor_;
};

}  // namespace

EditResult EditLine(Door& door, const EditOptions& options) {
  Field field(door, options);
  field.Start();
  for (;;) {
    const InputEnd end = ReadKey(door, options.timeLimit);
    if (field.Key(end, door.state.inputResult)) {
      field.Finish();
      return {.end = end, .text = field.Text()};
    }
  }
}

}  // namespace lintel

// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/web/page_input.h"

#include <emscripten.h>

#include <algorithm>

#include "host/web/key_codes.h"
#include "host/web/page_signal.h"

namespace gb::host {

namespace {

PageKeys* page_keys = nullptr;

// The modifier bits that gb_page_key receives.
enum ModifierBit { shift_bit = 1, ctrl_bit = 2, alt_bit = 4, caps_bit = 8, num_bit = 16 };

EM_JS(void, page_listen_keys, (), {
  gbPage.listenKeys(function(code, down, modifiers) {
    const saved = stackSave();
    const length = lengthBytesUTF8(code) + 1;
    const text = stackAlloc(length);
    stringToUTF8(code, text, length);
    const taken = _gb_page_key(text, down, modifiers) !== 0;
    stackRestore(saved);
    return taken;
  });
});

EM_JS(void, page_stop_keys, (), { gbPage.listenKeys(null); });

EM_JS(void, page_write, (const char* bytes, int length), {
  gbPage.write(String.fromCharCode.apply(null, HEAPU8.subarray(bytes, bytes + length)));
});

// The keys the game plays with (the arrows, grey or on the keypad without
// Num Lock, Enter and Esc) and the ones the browser would act on while the
// pages that take any key wait: it would scroll, leave full screen, or move
// the focus (Tab) and press what has it (Space).
bool game_reads(KeyPosition key) {
  switch (key) {
    case usb::left: case usb::right: case usb::up: case usb::down:
    case usb::keypad_4: case usb::keypad_6: case usb::keypad_8: case usb::keypad_2:
    case usb::enter: case usb::keypad_enter: case usb::escape: case usb::tab: case usb::space:
      return true;
    default:
      return false;
  }
}

}  // namespace

PageKeys::PageKeys(console::KeyBuffer& buffer) : buffer_(buffer) {
  page_keys = this;
  page_listen_keys();
}

PageKeys::~PageKeys() {
  page_stop_keys();
  page_keys = nullptr;
  page_signal(PageSignal::key);
}

void PageKeys::wait_key() {
  buffer_.clear();
  waiting_ = true;
  page_wait_for(PageSignal::key);
  waiting_ = false;
}

bool PageKeys::key_down(std::string_view code, KeyModifiers modifiers) {
  const KeyPosition key = key_position(code);
  if (const auto event = keyboard_.key_down(key, modifiers)) typed(*event);
  return game_reads(key);
}

void PageKeys::key_up(std::string_view code) {
  if (const auto event = keyboard_.key_up(key_position(code))) typed(*event);
}

KeyPosition control_key(OnScreenControl control) {
  switch (control) {
    case OnScreenControl::left: return usb::left;
    case OnScreenControl::right: return usb::right;
    case OnScreenControl::up: return usb::up;
    case OnScreenControl::down: return usb::down;
    case OnScreenControl::escape: return usb::escape;
    case OnScreenControl::enter: return usb::enter;
    case OnScreenControl::tap:
    case OnScreenControl::count: break;
  }
  return usb::space;
}

void PageKeys::control(OnScreenControl control, bool down, std::int64_t now_ns) {
  const KeyPosition key = control_key(control);
  const bool arrow = control <= OnScreenControl::down;
  if (!down) {
    control_repeat_.released(key);
    if (const auto event = keyboard_.key_up(key)) typed(*event);
    return;
  }
  if (arrow) control_repeat_.pressed(key, now_ns);
  press(key);
}

void PageKeys::pad_pressed(std::optional<KeyPosition> key) {
  if (key) press(*key);
}

void PageKeys::take_repeats(std::int64_t now_ns) {
  while (const auto key = control_repeat_.take(now_ns)) press(*key);
  while (const auto key = pads_.repeat().take(now_ns)) press(*key);
}

std::optional<std::int64_t> PageKeys::next_repeat_ns() const {
  const auto a = control_repeat_.next_ns();
  const auto b = pads_.repeat().next_ns();
  if (a && b) return std::min(*a, *b);
  return a ? a : b;
}

void PageKeys::press(KeyPosition key) {
  if (const auto event = keyboard_.key_down(key, {})) typed(*event);
}

void PageKeys::typed(ports::KeyEvent event) {
  if (waiting_) {
    page_signal(PageSignal::key);
  } else {
    buffer_.push(event);  // a full buffer loses the key
  }
}

void PageTerminal::write(std::string_view bytes) {
  page_write(bytes.data(), static_cast<int>(bytes.size()));
}

void PageTerminal::wait_key() {
  if (keys_ != nullptr) keys_->wait_key();
}

}  // namespace gb::host

namespace {

// The page's clock (performance.now(), in milliseconds) in nanoseconds.
std::int64_t page_ns(double now_ms) { return static_cast<std::int64_t>(now_ms * 1e6); }

// When the page is to call gb_page_repeat next, in ms on its clock; -1: no
// arrow is held.
double next_repeat_ms() {
  using namespace gb::host;
  if (page_keys == nullptr) return -1;
  const auto next = page_keys->next_repeat_ns();
  return next ? static_cast<double>(*next) / 1e6 : -1;
}

}  // namespace

// The page's on-screen controls and gamepads.  Each call answers when the
// page is to call gb_page_repeat next (next_repeat_ms).
extern "C" {

EMSCRIPTEN_KEEPALIVE double gb_page_control(int control, int down, double now_ms) {
  using namespace gb::host;
  if (page_keys != nullptr && control >= 0 && control < static_cast<int>(OnScreenControl::count))
    page_keys->control(static_cast<OnScreenControl>(control), down != 0, page_ns(now_ms));
  return next_repeat_ms();
}

// button: a PadButton's number.
EMSCRIPTEN_KEEPALIVE double gb_page_pad_button(int pad, int button, int pressed, double now_ms) {
  using namespace gb::host;
  if (page_keys != nullptr && button >= 0 && button <= static_cast<int>(PadButton::back))
    page_keys->pad_pressed(page_keys->pads().button(pad, static_cast<PadButton>(button), pressed != 0,
                                                    page_ns(now_ms)));
  return next_repeat_ms();
}

// axis: 0 across, 1 down; value -32767 .. 32767.
EMSCRIPTEN_KEEPALIVE double gb_page_pad_axis(int pad, int axis, int value, double now_ms) {
  using namespace gb::host;
  if (page_keys != nullptr && (axis == 0 || axis == 1))
    page_keys->pad_pressed(page_keys->pads().axis(pad, axis == 0 ? PadAxis::left_x : PadAxis::left_y,
                                                  value, page_ns(now_ms)));
  return next_repeat_ms();
}

EMSCRIPTEN_KEEPALIVE double gb_page_pad_unplug(int pad) {
  if (gb::host::page_keys != nullptr) gb::host::page_keys->pads().unplug(pad);
  return next_repeat_ms();
}

EMSCRIPTEN_KEEPALIVE double gb_page_repeat(double now_ms) {
  if (gb::host::page_keys != nullptr) gb::host::page_keys->take_repeats(page_ns(now_ms));
  return next_repeat_ms();
}

}

extern "C" EMSCRIPTEN_KEEPALIVE int gb_page_key(const char* code, int down, int modifiers) {
  using namespace gb::host;
  if (page_keys == nullptr) return 0;
  if (down == 0) {
    page_keys->key_up(code);
    return 0;
  }
  const KeyModifiers held{(modifiers & shift_bit) != 0, (modifiers & ctrl_bit) != 0,
                          (modifiers & alt_bit) != 0, (modifiers & caps_bit) != 0,
                          (modifiers & num_bit) != 0};
  return page_keys->key_down(code, held) ? 1 : 0;
}

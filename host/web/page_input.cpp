// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/web/page_input.h"

#include <emscripten.h>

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

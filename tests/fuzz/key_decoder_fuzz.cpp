// Random terminal bytes into the key decoder, with the lone-Esc timeout at
// random places: no crash, bounded output, and only keys the console knows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/ansi/key_decoder.h"

using namespace vorskala;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KeyDecoder decoder;
    std::size_t i = 0;
    while (i < size) {
        // A byte below 4 marks a pause long enough for the Esc timeout.
        std::size_t run = 1 + data[i] % 16;
        std::string_view bytes(reinterpret_cast<const char*>(data + i), run > size - i ? size - i : run);
        decoder.feed(bytes);
        if (data[i] < 4) decoder.timePassed();
        i += bytes.size();
        if (decoder.size() > 4 * size + 16) std::abort();
        while (auto in = decoder.next()) {
            if (in->kind != DecodedInput::Kind::key) continue;
            const KeyEvent& k = in->key;
            if (k.kind == KeyEvent::Kind::closed) std::abort();  // only end of input closes
            if (k.kind == KeyEvent::Kind::special && k.ch != 0) std::abort();
            // Scan code 0 is Ctrl+Break alone; a press without a code carries none.
            if (k.kind == KeyEvent::Kind::special && k.scan == scan::ctrlBreak && !(k.mods & mods::ctrl)) std::abort();
            if (k.kind == KeyEvent::Kind::uncoded && (k.ch != 0 || k.scan != 0)) std::abort();
        }
    }
    decoder.timePassed();
    if (decoder.waiting()) std::abort();
    return 0;
}

// Random bytes through the one UTF-8 step behind every decoder: each step
// moves on (a byte that broke a character off is taken on its second try),
// what it reads as a character is a Unicode scalar value, well-formed text
// encodes back to the very same bytes, and the string conversion accepts
// exactly the text the step reads whole with every character in CP437.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/cp437.h"

using namespace vorskala;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Utf8Decoder d;
    bool malformed = false, uncoded = false, retry = false;
    std::string again;
    for (std::size_t i = 0; i < size;) {
        const Utf8Decoder::Step step = d.step(data[i]);
        if (step == Utf8Decoder::Step::brokenOff) {
            if (retry || d.pending()) std::abort();  // the same byte broken off twice, or left half-read
            retry = true;
            malformed = true;
            continue;
        }
        retry = false;
        ++i;
        if (step == Utf8Decoder::Step::malformed) {
            if (d.pending()) std::abort();
            malformed = true;
        } else if (step == Utf8Decoder::Step::character) {
            const char32_t cp = d.codePoint();
            if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) std::abort();
            if (!unicodeToCp437(cp)) uncoded = true;
            appendUtf8(again, cp);
        }
    }
    if (d.pending()) malformed = true;
    if (!malformed && again != bytes) std::abort();
    const auto converted = utf8ToCp437(bytes);
    if (converted.has_value() != (!malformed && !uncoded)) std::abort();
    if (converted && cp437ToUtf8(*converted) != bytes) std::abort();
    return 0;
}

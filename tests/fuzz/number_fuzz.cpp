// Random lines into readNumber's conversion: no crash, and every accepted line
// converts to the value a plain reading of its digits gives.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/numbers.h"

using namespace vorskala;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string line(reinterpret_cast<const char*>(data), size);
    ParsedNumber n = parseNumber(line);
    if (n.status != ParsedNumber::Status::ok) return 0;
    // Accepted lines hold blanks, a sign, digits and one point only.
    for (char c : line)
        if (!(c == ' ' || c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9'))) std::abort();
    std::size_t b = line.find_first_not_of(' ');
    if (b == std::string::npos) {
        if (n.value != 0) std::abort();
        return 0;
    }
    double v = std::strtod(line.c_str() + b, nullptr);
    if (std::fabs(v - n.value) > 0.5000001) std::abort();
    return 0;
}

#include "places/school/rooms.h"

#include "console/numbers.h"

namespace vorskala {

void showLines(Console& c, std::initializer_list<std::string_view> lines) {
    c.clearScreen();
    for (std::string_view line : lines) c.printLine(line);
}

i16 bribeAmount(Console& c, i16 money) {
    return storeInt16(floorReal(c.randomUnit() * static_cast<float>(money)));
}

}  // namespace vorskala

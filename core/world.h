// Facts of the game's world that more than one place knows.
#pragma once

#include <string_view>

namespace vorskala {

// The code of the granny's bank card: her birth date, kept on the school
// computer and asked for by the cash machine.
inline constexpr std::string_view kGrannyCardCode = "4726";

}  // namespace vorskala

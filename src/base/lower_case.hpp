// ASCII lower case, for names the game shows or writes in lower case (file
// stems, the status line, level names typed on a command line). Depends on
// the standard library.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace glintvale {

// `text` with every ASCII capital in lower case; other bytes as they are.
inline std::string lower_case(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

}  // namespace glintvale

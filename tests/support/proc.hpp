// What /proc tells of a process, for the tests and benchmarks that look at
// the game's processes: a field of its stat (niceness, CPU time, page
// faults) and its children (the helpers).
#pragma once

#include <sys/types.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace glintvale::test_support {

// Numeric field `number` (1-based, as proc(5) counts them; 3 or later) of
// /proc/<pid>/stat; nothing when the process is gone.
inline std::optional<double> stat_field(pid_t pid, int number) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), {});
    // The name (field 2) may hold spaces; the fields after it do not.
    const auto after_name = text.rfind(')');
    if (after_name == std::string::npos) return std::nullopt;
    std::istringstream fields(text.substr(after_name + 2));
    std::string field;
    for (int i = 3; i < number; ++i) fields >> field;
    double value = 0.0;
    if (!(fields >> value)) return std::nullopt;
    return value;
}

// The direct children of `pid`.
inline std::vector<pid_t> children_of(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                       "/children");
    std::vector<pid_t> children;
    pid_t child = 0;
    while (file >> child) children.push_back(child);
    return children;
}

}  // namespace glintvale::test_support

#pragma once

// Runs a program to its end as a child process and collects what it wrote.
#include <string>
#include <vector>

namespace tarnwick::testing {

struct ProcessRun
{
    int status = -1; // exit status; -1 when it could not start or ended by a signal
    std::string out;
    std::string err;
};

// `arguments` starts with the program's path; the child gets exactly `environment`.
ProcessRun runProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment);

} // namespace tarnwick::testing

// vantrel-plan: plans one project without the windows and prints the result.

#include <iostream>

#include "planner/command.h"

int main(int argc, char** argv) {
    // The planner reads and writes only through the streams: --batch reads
    // its lines without a stdio call per character.
    std::ios::sync_with_stdio(false);
    return vantrel::plan::RunCommand(argc, argv, std::cin, std::cout, std::cerr);
}

// vantrel-plan: plans one project without the windows and prints the result.

#include <iostream>

#include "planner/command.h"

int main(int argc, char** argv) {
    return vantrel::plan::RunCommand(argc, argv, std::cout, std::cerr);
}

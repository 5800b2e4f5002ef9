// What a plain C++ program costs to start and end: the yardstick for the
// planner's whole-process time and memory (bench/planner_process.sh).

#include <iostream>

int main() {
    std::cout << "Hello\n";
    return 0;
}

// Entry point of tazel-cli.
#include <iostream>

#include "cli/commands.h"

int main(int argc, char* argv[]) {
    std::ios::sync_with_stdio(false);
    // argv + 1 skips the program name, so Args holds only the command's own words.
    tazel::cli::Args args(argv + 1, argv + argc);
    int status = tazel::cli::Main(args, std::cout, std::cerr);
    std::cout.flush();
    return status;
}

#include "shell_main.hpp"

int main(int argc, char** argv) { pelko::shell_main(argc, argv); }

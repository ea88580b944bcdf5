/*
 * Hands the command line to runApplication and exits with its result.
 */
#include "ui/shell/Application.hpp"

int main(int argc, char **argv)
{
    return morvane::runApplication(argc, argv);
}

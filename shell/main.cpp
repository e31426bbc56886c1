/*
 * Hands the program's arguments unchanged to Vek2Main and returns its status.
 */
#include "shell/vek2.h"

int main(int argc, char *argv[]) { return Vek2Main(argc, argv); }

/*
 * Passes the command line to RunRecorder and returns its result as the exit code.
 */
#include "RunRecorder.h"

int main(int argc, char** argv) { return RunRecorder(argc, argv); }

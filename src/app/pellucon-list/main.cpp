#include "ListProgram.h"

int main(int argc, char** argv) { return pellucon::RunPelluconList(argc, argv); }

/*
 * Deals with the file size signal before the run can write anything.
 */
#include "ListProgram.h"

#include "platform/FileSizeSignal.h"

int main(int argc, char** argv)
{
    pellucon::IgnoreFileSizeSignal();
    return pellucon::RunPelluconList(argc, argv);
}

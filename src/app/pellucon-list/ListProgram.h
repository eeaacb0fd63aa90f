#pragma once
// pellucon-list [options] FOLDER: one generation run from the command line,
// exactly what the window's "Generate!" does with the same values.

namespace pellucon {

// The whole program: parses argv, runs, reports. Answers the exit status:
// 0 done, 1 error (the message names the file), 2 bad command line.
int RunPelluconList(int argc, char** argv);

} // namespace pellucon

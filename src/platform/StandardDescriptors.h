#pragma once
// The descriptors 0, 1 and 2 of a program started with some of them closed
// ("2>&-"): the next file it opens would take the free number, and whatever the
// program writes to standard error would land in that file.

namespace pellucon {

// Opens /dev/null onto each of the descriptors 0, 1 and 2 that is closed.
// Every program calls it before anything else. Answers false when that
// cannot be done (no /dev/null): the program must not go on then.
bool OpenClosedStandardDescriptors() noexcept;

// Flushes standard output at the end of a program that wrote there (--help,
// --version). Answers the exit status: 0, or 1 with "PROGRAM: cannot write to
// standard output: Disk full." on standard error when the text did not reach
// it (a full disk, a closed pipe).
int FinishStandardOutput(const char* program) noexcept;

} // namespace pellucon

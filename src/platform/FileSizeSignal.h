#pragma once
// A file size limit (ulimit -f) kills a program in the middle of a write with
// SIGXFSZ, before it can give the old file or length back. Ignored, the
// signal leaves the write failing with EFBIG: a short write like a full disk
// ("Disk full"), which every writer already undoes.

namespace pellucon {

// Ignores SIGXFSZ. Every program calls it at its start. The programs it
// starts get the default back (DetachedProcess resets every signal).
void IgnoreFileSizeSignal() noexcept;

} // namespace pellucon

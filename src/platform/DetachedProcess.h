#pragma once
// Starting a program that lives on its own: in a new session, its standard
// streams on /dev/null, never waited for, so it outlives this program. No
// shell takes part: every argument reaches the program as it is.

#include <string>
#include <sys/types.h>
#include <vector>

namespace pellucon {

struct DetachedStart {
    pid_t pid = -1;
    int error = 0;  // the errno why the program could not be started; 0 when it runs
};

// Starts argv[0] (looked up in PATH when it holds no "/") with `argv`. The
// program is reaped when it ends, so it never lingers as a zombie.
DetachedStart StartDetached(const std::vector<std::string>& argv);

} // namespace pellucon

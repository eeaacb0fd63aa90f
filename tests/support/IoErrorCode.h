#pragma once
// The input/output code that an action fails with, for tables of cases.

#include "platform/IoError.h"

#include <functional>

namespace pellucon::test {

// Runs action; answers the code of the EInOutError it raised, 0 if none.
// Any other exception goes on to the test.
inline int IoErrorCode(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EInOutError& e) {
        return e.code();
    }
    return 0;
}

} // namespace pellucon::test

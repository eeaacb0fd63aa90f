#pragma once
// Points TMPDIR at a folder of the test's own while the object lives, so that
// the program's private temporary files can be seen (or seen to be gone).

#include <cstdlib>
#include <optional>
#include <string>

namespace pellucon::test {

class ScopedTmpDir {
public:
    explicit ScopedTmpDir(const std::string& dir)
    {
        if (const char* old = std::getenv("TMPDIR"))
            old_ = old;
        ::setenv("TMPDIR", dir.c_str(), 1);
    }
    ~ScopedTmpDir()
    {
        if (old_)
            ::setenv("TMPDIR", old_->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    ScopedTmpDir(const ScopedTmpDir&) = delete;
    ScopedTmpDir& operator=(const ScopedTmpDir&) = delete;

private:
    std::optional<std::string> old_;
};

} // namespace pellucon::test

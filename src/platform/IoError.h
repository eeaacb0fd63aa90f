#pragma once
// The program's input/output error: every failing file operation raises it,
// carrying the numeric code that decides the message the user sees.

#include <stdexcept>
#include <string>

namespace pellucon {

inline constexpr int kIoFileNotFound = 2;
inline constexpr int kIoInvalidFilename = 3;
inline constexpr int kIoTooManyOpenFiles = 4;
inline constexpr int kIoAccessDenied = 5;
inline constexpr int kIoReadBeyondEnd = 100;
inline constexpr int kIoDiskFull = 101;
inline constexpr int kIoInvalidNumeric = 106;

// The message for a code: "File not found" for 2, ..., "I/O error 21" for others.
std::string IoErrorMessage(int code);

// Maps an errno value onto the program's codes; unknown values keep their number.
int IoCodeFromErrno(int err);

class EInOutError : public std::runtime_error {
public:
    // what() is the plain message; the path is kept apart so that the window
    // shows the message alone and the command line can name the file.
    EInOutError(int code, std::string path = {});
    // A message of its own, for the few failures whose text is not the code's
    // table entry ("Disk Full" of the header rewrite).
    EInOutError(int code, std::string message, std::string path);

    int code() const noexcept { return code_; }
    const std::string& path() const noexcept { return path_; }

private:
    int code_;
    std::string path_;
};

[[noreturn]] void ThrowIoErrno(int err, const std::string& path);

} // namespace pellucon

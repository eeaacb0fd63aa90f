#include "platform/IoError.h"

#include <cerrno>

namespace pellucon {

std::string IoErrorMessage(int code)
{
    switch (code) {
    case kIoFileNotFound: return "File not found";
    case kIoInvalidFilename: return "Invalid filename";
    case kIoTooManyOpenFiles: return "Too many open files";
    case kIoAccessDenied: return "File access denied";
    case kIoReadBeyondEnd: return "Read beyond end of file";
    case kIoDiskFull: return "Disk full";
    case kIoInvalidNumeric: return "Invalid numeric input";
    default: return "I/O error " + std::to_string(code);
    }
}

int IoCodeFromErrno(int err)
{
    switch (err) {
    case ENOENT:
    case ENOTDIR: return kIoFileNotFound;
    case ENAMETOOLONG: return kIoInvalidFilename;
    case EMFILE:
    case ENFILE: return kIoTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS: return kIoAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kIoDiskFull;
    default: return err;
    }
}

EInOutError::EInOutError(int code, std::string path)
    : std::runtime_error(IoErrorMessage(code)), code_(code), path_(std::move(path))
{
}

EInOutError::EInOutError(int code, std::string message, std::string path)
    : std::runtime_error(std::move(message)), code_(code), path_(std::move(path))
{
}

void ThrowIoErrno(int err, const std::string& path)
{
    const int code = IoCodeFromErrno(err);
    // An errno without a mapping keeps its number, and a few of those numbers
    // are codes of the table (EIO is 5, "File access denied"): give them the
    // generic message, so that a failing disk is not shown as a denial.
    if (code == err && err != ENOENT && IoErrorMessage(code) != "I/O error " + std::to_string(code))
        throw EInOutError(code, "I/O error " + std::to_string(code), path);
    throw EInOutError(code, path);
}

} // namespace pellucon

#pragma once
// A private temporary file of the program's own (mode 0600, in $TMPDIR or
// /tmp) that grows at its end and is read through one shared mapping. Its
// name is removed right after creation, so nothing is left behind whichever
// way the program ends; the storage goes with the object. Appends are
// collected and written in blocks; the mapping covers everything written and
// grows in place of the old one (mremap), so pages once touched stay mapped
// and cost no second fault. The mapping's pages are the file's pages, not
// heap.

#include "platform/File.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace pellucon {

class TPrivateArea {
public:
    // Creates "<TMPDIR or /tmp>/<prefix>XXXXXX"; EInOutError when it cannot.
    // writable: the mapped bytes may be changed in place.
    TPrivateArea(const std::string& prefix, bool writable);
    TPrivateArea(TPrivateArea&&) noexcept;
    TPrivateArea& operator=(TPrivateArea&&) noexcept;
    TPrivateArea(const TPrivateArea&) = delete;
    TPrivateArea& operator=(const TPrivateArea&) = delete;
    ~TPrivateArea();

    // Bytes appended so far.
    uint64_t size() const { return written_ + pending_.size(); }
    // Appends n bytes and answers the place of the first.
    uint64_t Append(const void* bytes, std::size_t n);
    // Appends what fill(std::string& collected) adds at the end of the
    // collected bytes, without a copy; answers the place of the first.
    template <class Fill>
    uint64_t AppendWith(Fill&& fill)
    {
        const uint64_t place = size();
        fill(pending_);
        if (pending_.size() >= kBlock)
            Flush();
        return place;
    }
    // Every appended byte, mapped: bytes [0, size()). Valid until the next
    // Append. A failing write or mapping raises EInOutError.
    unsigned char* Mapped();
    // The bytes from place on, up to the end of what is written or of what
    // is still collected (where place lies), without a write: a record that
    // was just appended is read from memory. Valid until the next Append.
    // place must be below size().
    std::pair<const unsigned char*, const unsigned char*> From(uint64_t place);
    // Writes what is collected.
    void Flush();

    // The path the file was created under (for messages; the name is gone).
    const std::string& path() const { return file_.path(); }

private:
    // Appends go to the file in blocks of about this size, so a walk of
    // 100,000 songs makes a hundred writes, not 100,000.
    static constexpr std::size_t kBlock = 256 * 1024;

    // Makes the mapping cover every written byte.
    void MapWritten();
    void Unmap() noexcept;

    File file_;
    bool writable_ = false;
    uint64_t written_ = 0;
    std::string pending_;
    unsigned char* map_ = nullptr;
    std::size_t mapLength_ = 0;  // bytes the mapping reserves; may pass the end of the file
};

} // namespace pellucon

#pragma once
// Root's way past file permissions (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH)
// left off for the calling thread while the object lives, so that a folder
// of mode 000 keeps the thread out as it keeps out every other user. Threads
// started meanwhile inherit it. Nothing to do without root.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace pellucon::test {

class WithoutPermissionBypass {
public:
    WithoutPermissionBypass()
    {
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        active_ = ::syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~WithoutPermissionBypass()
    {
        if (active_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    WithoutPermissionBypass(const WithoutPermissionBypass&) = delete;
    WithoutPermissionBypass& operator=(const WithoutPermissionBypass&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

} // namespace pellucon::test

// The parts of the layer that every kind of file shares: set-up, closing, temporary outputs.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <new>

extern "C" {
#include <libavutil/log.h>
}

#include "platform/imaging/im_private.h"

namespace im_detail {

void ensureLibraryReady() {
    // The program prints nothing of its own; FFmpeg's warnings about odd files would be noise.
    // A function-local static runs once even when the first call comes from a static
    // constructor before main.
    static const bool ready = [] {
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)ready;
}

namespace {

std::atomic<unsigned> tempCounter{0};

// Folder part of a path, with its trailing slash ("" for a bare name).
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string baseOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

AtomicOutput::~AtomicOutput() {
    discard();
}

int AtomicOutput::create(const char* target) {
    discard();
    if (!target || !*target) return IM_ERR_OPEN;
    target_ = target;
    const std::string base = baseOf(target_);
    if (base.empty() || base == "." || base == "..") return IM_ERR_OPEN;
    const std::string folder = folderOf(target_);

    // A hidden name beside the target; a short one when the target's own name is already
    // close to the length limit.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string tag = "." + std::to_string(static_cast<long>(getpid())) + "-" +
                                std::to_string(tempCounter.fetch_add(1)) + ".tmp";
        for (const std::string& name : {folder + "." + base + tag, folder + ".im" + tag}) {
            const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                fd_ = fd;
                temp_ = name;
                return IM_ERR_NONE;
            }
            if (errno == EEXIST) break;  // try the next counter value
            if (errno != ENAMETOOLONG) return IM_ERR_OPEN;
        }
    }
    return IM_ERR_OPEN;
}

int AtomicOutput::writeAll(const void* data, size_t size) {
    if (fd_ < 0) return IM_ERR_ACCESS;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return IM_ERR_ACCESS;
        }
        if (n == 0) return IM_ERR_ACCESS;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return IM_ERR_NONE;
}

int AtomicOutput::commit() {
    if (fd_ < 0) return IM_ERR_ACCESS;
    // The rename must not publish a file whose blocks are not yet on disk.
    bool ok = ::fsync(fd_) == 0;
    ok = (::close(fd_) == 0) && ok;
    fd_ = -1;
    if (ok) ok = ::rename(temp_.c_str(), target_.c_str()) == 0;
    if (!ok) {
        ::unlink(temp_.c_str());
        temp_.clear();
        return IM_ERR_ACCESS;
    }
    temp_.clear();
    return IM_ERR_NONE;
}

void AtomicOutput::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

}  // namespace im_detail

extern "C" void imFileClose(imFile* ifile) {
    if (!ifile) return;
    try {
        ifile->finish();
    } catch (...) {
        // finish() of a writer discards its temporary file itself; nothing may escape.
    }
    delete ifile;
}

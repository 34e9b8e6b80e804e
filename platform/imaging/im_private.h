// What the parts of the imaging layer share: the file handle behind imFile, the one-time
// library set-up, the all-or-nothing output file and the BMP's size bound. Not for use outside
// platform/imaging and its tests.
#ifndef QUARNEL_PLATFORM_IMAGING_IM_PRIVATE_H
#define QUARNEL_PLATFORM_IMAGING_IM_PRIVATE_H

#include <string>

#include "platform/imaging/im.h"

// An open picture file (reading) or a video being written. imFileClose deletes it.
struct _imFile {
    enum class Kind { Reader, VideoWriter };

    explicit _imFile(Kind k) : kind(k) {}
    virtual ~_imFile() = default;
    _imFile(const _imFile&) = delete;
    _imFile& operator=(const _imFile&) = delete;

    // Finishes whatever the file still owes its target (a writer puts its file in place);
    // called once, by imFileClose, before the handle is deleted.
    virtual void finish() {}

    const Kind kind;
};

namespace im_detail {

// True when a 24-bit BMP of width x height can exist: both sides 1 or more and the file's
// size within the 32 bits of its size field. imSaveRGB refuses other sizes with IM_ERR_DATA.
bool bmpFitsSizeField(int width, int height);

// Quietens FFmpeg's logging; safe to call any number of times, from static constructors too.
void ensureLibraryReady();

// A file that appears under its target name only when commit() succeeds. Until then the
// bytes go to a temporary file beside the target (same folder, so the rename is atomic and
// never crosses file systems); discarding, or destroying without commit, removes it and
// leaves any earlier file of the target name untouched.
class AtomicOutput {
  public:
    AtomicOutput() = default;
    ~AtomicOutput();
    AtomicOutput(const AtomicOutput&) = delete;
    AtomicOutput& operator=(const AtomicOutput&) = delete;

    // Creates the temporary file for `target`. IM_ERR_OPEN when the folder cannot take it.
    int create(const char* target);
    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    const std::string& tempPath() const { return temp_; }

    // Writes all of `size` bytes at the current position. IM_ERR_ACCESS on failure.
    int writeAll(const void* data, size_t size);

    // Flushes to disk, closes and renames over the target. On failure the temporary file is
    // removed and IM_ERR_ACCESS returned.
    int commit();

    // Closes and removes the temporary file; nothing happens to the target.
    void discard();

  private:
    int fd_ = -1;
    std::string temp_;
    std::string target_;
};

}  // namespace im_detail

#endif

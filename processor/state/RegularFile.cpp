#include "processor/state/RegularFile.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace
{
// At most about a second in all.
constexpr int maxRetries = 50;
constexpr int retryMilliseconds = 20;

struct Descriptor
{
    explicit Descriptor (int f) : fd (f) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close (fd);
    }

    Descriptor (const Descriptor&) = delete;
    Descriptor& operator= (const Descriptor&) = delete;

    const int fd;
};
} // namespace

bool RegularFile::isRegular (const juce::File& file)
{
    struct stat info;
    return file.getFullPathName().isNotEmpty() && ::stat (file.getFullPathName().toRawUTF8(), &info) == 0
           && S_ISREG (info.st_mode);
}

bool RegularFile::read (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& dest)
{
    if (maxBytes < 0 || ! isRegular (file))
        return false;

    // Non-blocking: opening a FIFO or a device that took the file's place returns at once, and
    // fstat below refuses it.
    const Descriptor d (::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (d.fd < 0)
        return false;

    struct stat info;
    if (::fstat (d.fd, &info) != 0 || ! S_ISREG (info.st_mode) || (juce::int64) info.st_size > maxBytes)
        return false;

    // The read blocks as reads of plain files do: on FUSE and network file systems a
    // non-blocking one may fail with EAGAIN.
    const auto flags = ::fcntl (d.fd, F_GETFL);
    if (flags < 0 || ::fcntl (d.fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return false;

    // The file may grow while it is read: at most maxBytes + 1 bytes are read, and more than
    // maxBytes is refused.
    const auto limit = (size_t) maxBytes + 1;
    juce::MemoryBlock content ((size_t) info.st_size + 1);
    size_t total = 0;
    int retriesLeft = maxRetries;

    for (;;)
    {
        if (total == content.getSize())
        {
            if (total >= limit)
                break;
            content.setSize (juce::jmin (limit, total * 2 + 1));
        }

        const auto n = ::read (d.fd, static_cast<char*> (content.getData()) + total, content.getSize() - total);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            // A file system that still says "try again": a few more tries, a moment apart.
            if ((errno == EAGAIN || errno == EWOULDBLOCK) && retriesLeft-- > 0)
            {
                ::poll (nullptr, 0, retryMilliseconds);
                continue;
            }
            return false;
        }
        if (n == 0)
            break;
        total += (size_t) n;
    }

    if (total > (size_t) maxBytes)
        return false;

    content.setSize (total);
    dest.swapWith (content);
    return true;
}

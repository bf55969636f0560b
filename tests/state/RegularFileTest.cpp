#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "processor/state/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace
{
// Reads of the file with this inode answer EAGAIN, as FUSE and network file systems may: on a
// non-blocking descriptor while failNonBlocking is set, and flakyAgains more times on any (-1:
// for ever). Every other read goes straight to the kernel.
std::atomic<ino_t> flakyInode { 0 };
std::atomic<bool> failNonBlocking { false };
std::atomic<int> flakyAgains { 0 };

bool answersAgain (int fd)
{
    const auto inode = flakyInode.load();
    struct stat info;
    if (inode == 0 || ::fstat (fd, &info) != 0 || info.st_ino != inode)
        return false;

    if (failNonBlocking && (::fcntl (fd, F_GETFL) & O_NONBLOCK) != 0)
        return true;

    auto left = flakyAgains.load();
    while (left != 0 && ! flakyAgains.compare_exchange_weak (left, left > 0 ? left - 1 : left)) {}
    return left != 0;
}
} // namespace

// Stands in for the C library's read in this program only.
extern "C" ssize_t read (int fd, void* buffer, size_t count)
{
    if (answersAgain (fd))
    {
        errno = EAGAIN;
        return -1;
    }
    return (ssize_t) ::syscall (SYS_read, fd, buffer, count);
}

namespace
{
TEST (RegularFile, ReadsThroughAFileSystemThatSaysTryAgain)
{
    struct Case
    {
        const char* what;
        bool nonBlockingFails;
        int agains;
        bool read;
    };
    const Case cases[] = {
        { "a plain file system", false, 0, true },
        { "EAGAIN on every non-blocking read (FUSE, network)", true, 0, true },
        { "EAGAIN three times on a blocking read", false, 3, true },
        { "EAGAIN for ever", false, -1, false },
    };

    juce::TemporaryFile temp;
    juce::MemoryBlock content;
    for (int i = 0; i < 5000; ++i)
        content.append (&i, sizeof (i));
    ASSERT_TRUE (temp.getFile().replaceWithData (content.getData(), content.getSize()));

    struct stat info;
    ASSERT_EQ (::stat (temp.getFile().getFullPathName().toRawUTF8(), &info), 0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        failNonBlocking = c.nonBlockingFails;
        flakyAgains = c.agains;
        flakyInode = info.st_ino;

        juce::MemoryBlock dest ("untouched", 9);
        const bool read = RegularFile::read (temp.getFile(), 1 << 20, dest);
        flakyInode = 0;

        EXPECT_EQ (read, c.read);
        EXPECT_EQ (dest, c.read ? content : juce::MemoryBlock ("untouched", 9));
    }
}
} // namespace

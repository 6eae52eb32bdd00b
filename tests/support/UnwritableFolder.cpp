/*
 * Takes the write bits off a folder, or sets its immutable flag through an ioctl when the
 * effective user is root. The constructor records whether that worked, and the destructor undoes
 * the change only then, by the same route.
 */
#include "tests/support/UnwritableFolder.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace TestSupport {

namespace fs = std::filesystem;

UnwritableFolder::UnwritableFolder(fs::path folder)
    : m_folder(std::move(folder))
    , m_asSuperuser(::geteuid() == 0)
{
    if (m_asSuperuser) {
        m_set = setImmutable(true);
        return;
    }
    std::error_code error;
    // Read before the change, because the destructor puts these back: 0755 is 0555 in the
    // meantime.
    m_permissions = fs::status(m_folder, error).permissions();
    if (error)
        return;
    fs::permissions(m_folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
        fs::perm_options::remove, error);
    m_set = !error;
}

UnwritableFolder::~UnwritableFolder()
{
    if (!m_set)
        return;
    if (m_asSuperuser) {
        setImmutable(false);
        return;
    }
    std::error_code ignored;
    fs::permissions(m_folder, m_permissions, fs::perm_options::replace, ignored);
}

bool UnwritableFolder::setImmutable(bool on)
{
    int descriptor = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (descriptor < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
    // Only the immutable bit changes, so the folder's other flags survive.
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(descriptor);
    return done;
}

} // namespace TestSupport

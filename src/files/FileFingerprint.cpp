// Taking a file's fingerprint from what the system keeps of it, hashing only a file changed just now, and comparing.
#include "FileFingerprint.h"

#include "NativePath.h"

#include <xxhash.h>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::int64_t g_settleNs = TFileFingerprint::SettleNs;

bool StatFile(const QString& path, struct stat& st)
{
    return ::stat(NativePath(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

std::int64_t Ns(const struct timespec& t)
{
    return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

std::int64_t NowNs()
{
    struct timespec now
    {
    };
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Ns(now);
}

// False when the file cannot be read whole.
bool HashOf(const QString& path, std::uint64_t& hash)
{
    const int fd = ::open(NativePath(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    XXH3_state_t* state = XXH3_createState();
    bool ok = state && XXH3_64bits_reset(state) == XXH_OK;
    constexpr std::size_t Chunk = std::size_t(1) << 18;
    const auto buffer = std::make_unique_for_overwrite<char[]>(Chunk);
    while (ok) {
        const ssize_t n = ::read(fd, buffer.get(), Chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = XXH3_64bits_update(state, buffer.get(), std::size_t(n)) == XXH_OK;
    }
    if (ok)
        hash = XXH3_64bits_digest(state);
    XXH3_freeState(state);
    ::close(fd);
    return ok;
}

} // namespace

void TFileFingerprint::SetSettleTime(std::int64_t ns)
{
    g_settleNs = ns;
}

TFileFingerprint TFileFingerprint::Of(const QString& path)
{
    TFileFingerprint print;
    struct stat st;
    if (path.isEmpty() || !StatFile(path, st) || ::access(NativePath(path).constData(), R_OK) != 0)
        return print;
    print.Exists = true;
    print.Size = st.st_size;
    print.ModifiedNs = Ns(st.st_mtim);
    print.ChangedNs = Ns(st.st_ctim);
    print.Device = st.st_dev;
    print.Inode = st.st_ino;
    // Changed so lately that another change within the same clock step
    // would leave every time as it is: the bytes tell.
    if (NowNs() - std::max(print.ModifiedNs, print.ChangedNs) < g_settleNs) {
        print.Hashed = HashOf(path, print.Hash);
        if (!print.Hashed)
            print = {};
    }
    return print;
}

bool TFileFingerprint::ChangedOnDisk(const QString& path) const
{
    struct stat st;
    if (path.isEmpty() || !StatFile(path, st))
        return false;
    if (!Exists)
        return true; // a file has appeared where there was none
    if (st.st_size != Size)
        return true;
    const bool same
        = Ns(st.st_mtim) == ModifiedNs && Ns(st.st_ctim) == ChangedNs && st.st_dev == Device && st.st_ino == Inode;
    if (!Hashed)
        return !same;
    std::uint64_t hash = 0;
    return !HashOf(path, hash) || hash != Hash;
}

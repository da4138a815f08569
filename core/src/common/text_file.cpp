/*
 * Reads a file in chunks of 64 KiB until the end, then checks the encoding of the whole text,
 * since a character may be split between two chunks.
 */
#include "common/text_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "common/utf8.hpp"

namespace vantorel {
namespace {

std::string os_error(int code) {
    return std::system_category().message(code);
}

}  // namespace

Result<std::string, std::string> read_text_file(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return err(os_error(errno));
    std::string text;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            text.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        if (n == 0) break;
        // A signal interrupted the read before it delivered data, so it is repeated.
        if (errno == EINTR) continue;
        // close() may overwrite errno, so the code is kept first.
        const int code = errno;
        ::close(fd);
        return err(os_error(code));
    }
    ::close(fd);
    if (!is_valid_utf8(text)) return err(std::string("the file is not valid UTF-8"));
    return text;
}

}  // namespace vantorel

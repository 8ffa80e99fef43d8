#include "template/template_file.h"

#include "base/stage_error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <system_error>

namespace {

// "plot: <message>": the file belongs to the Python plot(path) call.
[[noreturn]] void throwLoadError(std::string_view message) { throwStageFailure("plot", message); }

// Closes the file on every way out of the load.
class OpenFile {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    ~OpenFile() { ::close(fd_); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

private:
    int fd_;
};

// The bytes up to the end of the file, read into one buffer a byte longer than
// the size measured, so that the usual file takes one read and one that finds
// the end. A failing read ends the bytes too, and the parse then reports where
// they stop. A file that grows past what a document can hold while it is read
// is refused like one that was that long to begin with.
std::string readAll(int fd, std::size_t measuredSize, const std::string& quotedName) {
    std::string bytes(measuredSize + 1, '\0');
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > kMaxJsonStringBytes) throwLoadError("template file " + quotedName + " is 4 GiB or longer");
            bytes.resize(std::min(2 * filled, kMaxJsonStringBytes + 1));
        }
        const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    return bytes;
}

}  // namespace

TemplateDocument readTemplateFile(const std::filesystem::path& path) {
    std::filesystem::path file = path;
    if (file.extension().native() != ".json") {
        file += ".json";
    }
    const std::string& name = file.native();
    const std::string quotedName = quoted(name);
    // The operating system would stop at a NUL and open some other file; a FIFO
    // or a device could block or never end, and a directory has no text.
    std::error_code error;
    if (name.find('\0') != std::string::npos || !std::filesystem::is_regular_file(file, error)) {
        throwLoadError("unable to open template file " + quotedName);
    }
    // Checked again as opened, and opened without blocking: a FIFO put in the
    // file's place after the check by name would otherwise block.
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        throwLoadError("unable to open template file " + quotedName);
    }
    const OpenFile closesOnExit(fd);
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        throwLoadError("unable to open template file " + quotedName);
    }
    // The document keeps string sizes in 32 bits: a longer file could hold a
    // string it cannot, and no template needs gigabytes.
    if (static_cast<std::uintmax_t>(status.st_size) > kMaxJsonStringBytes) {
        throwLoadError("template file " + quotedName + " is 4 GiB or longer");
    }
    const std::string text = readAll(fd, static_cast<std::size_t>(status.st_size), quotedName);
    TemplateDocument doc;
    if (auto failure = parseJsonFileInto(doc, text)) {
        throwLoadError(formatParseError("failed to parse JSON template " + quotedName + " at offset ", *failure));
    }
    if (!doc.IsObject()) {
        throwLoadError("template root must be a JSON object");
    }
    return doc;
}

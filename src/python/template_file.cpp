#include "python/template_file.h"

#include "base/message_quote.h"

#include <ext/stdio_filebuf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <istream>
#include <stdexcept>
#include <system_error>

PlotState plot(const std::filesystem::path& path) {
    std::filesystem::path file = path;
    if (file.extension().native() != ".json") {
        file += ".json";
    }
    const std::string& name = file.native();
    const std::string quotedName = quoted(name);
    // The operating system would stop at a NUL and open some other file; a FIFO
    // or a device could block or never end, and a directory opens as an empty stream.
    std::error_code error;
    if (name.find('\0') != std::string::npos || !std::filesystem::is_regular_file(file, error)) {
        throw std::runtime_error("plot: unable to open template file " + quotedName);
    }
    // Checked again as opened, and opened without blocking: a FIFO put in the
    // file's place after the check by name would otherwise block.
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        throw std::runtime_error("plot: unable to open template file " + quotedName);
    }
    __gnu_cxx::stdio_filebuf<char> buffer(fd, std::ios::in);  // closes fd
    struct stat status {};
    if (!buffer.is_open() || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        throw std::runtime_error("plot: unable to open template file " + quotedName);
    }
    // The document keeps string sizes in 32 bits: a longer file could hold a
    // string it cannot, and no template needs gigabytes.
    if (static_cast<std::uintmax_t>(status.st_size) > kMaxJsonStringBytes) {
        throw std::runtime_error("plot: template file " + quotedName + " is 4 GiB or longer");
    }
    std::istream in(&buffer);
    PlotState state;
    if (auto failure = parseJsonStreamInto(state.templateDoc, in)) {
        throw std::runtime_error(formatParseError("plot: failed to parse JSON template " + quotedName + " at offset ",
                                                  *failure));
    }
    if (!state.templateDoc.IsObject()) {
        throw std::runtime_error("plot: template root must be a JSON object");
    }
    return state;
}

#include "python/template_file.h"

#include "template/message_quote.h"

#include <fstream>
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
    // The document keeps string sizes in 32 bits: a longer file could hold a
    // string it cannot, and no template needs gigabytes.
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) {
        throw std::runtime_error("plot: unable to open template file " + quotedName);
    }
    if (size > kMaxJsonStringBytes) {
        throw std::runtime_error("plot: template file " + quotedName + " is 4 GiB or longer");
    }
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) {
        throw std::runtime_error("plot: unable to open template file " + quotedName);
    }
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

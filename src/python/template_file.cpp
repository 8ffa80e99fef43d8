#include "python/template_file.h"

#include <fstream>
#include <stdexcept>
#include <system_error>

PlotState plot(const std::filesystem::path& path) {
    std::filesystem::path file = path;
    if (file.extension().native() != ".json") {
        file += ".json";
    }
    const std::string& name = file.native();
    const std::string quoted = "'" + name + "'";
    // The operating system would stop at a NUL and open some other file; a FIFO
    // or a device could block or never end, and a directory opens as an empty stream.
    std::error_code error;
    if (name.find('\0') != std::string::npos || !std::filesystem::is_regular_file(file, error)) {
        throw std::runtime_error("plot: unable to open template file " + quoted);
    }
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) {
        throw std::runtime_error("plot: unable to open template file " + quoted);
    }
    PlotState state;
    if (auto failure = parseJsonStreamInto(state.templateDoc, in)) {
        throw std::runtime_error(formatParseError("plot: failed to parse JSON template " + quoted + " at offset ",
                                                  *failure));
    }
    if (!state.templateDoc.IsObject()) {
        throw std::runtime_error("plot: template root must be a JSON object");
    }
    return state;
}

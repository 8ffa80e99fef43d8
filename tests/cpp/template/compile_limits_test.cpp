// A hostile template must not make compilation allocate far beyond its size:
// a long list of numbers where records are expected is refused at its first
// entry without first reserving one record per entry.

#include "compile_test_support.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <new>
#include <stdexcept>
#include <string>

namespace {

using namespace compile_test;

#if defined(__SANITIZE_ADDRESS__)

TEST(CompileLimits, ListsOfNumbersAreRefusedWithoutReservingARecordPerEntry) {
    GTEST_SKIP() << "the sanitizer's allocator does not honour an address-space limit";
}

#else

std::size_t addressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// "[0,0,...,0]" with count entries.
std::string zeros(std::size_t count) {
    std::string text = "[";
    for (std::size_t i = 0; i < count; ++i) text += i == 0 ? "0" : ",0";
    return text + "]";
}

// Runs in a child: 0 when the compile fails with the expected message inside
// the address-space limit, 3 when it runs out of memory first.
int compileWithin(const TemplateDocument& doc, std::size_t limitBytes, const std::string& expected) {
    const rlimit limit{limitBytes, RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &limit);
    try {
        compileTemplateToSpec(doc);
    } catch (const std::runtime_error& e) {
        return e.what() == expected ? 0 : 2;
    } catch (const std::bad_alloc&) {
        return 3;
    }
    return 1;
}

struct Case {
    const char* name;
    std::size_t recordSize;
    std::string (*wrap)(const std::string& list);
    std::string message;
};

const std::string C = "compileTemplateToSpec: ";

const Case kCases[] = {
    {"panels", sizeof(PanelSpec), [](const std::string& list) { return R"({"panels":)" + list + "}"; },
     C + "'panels[0]' must be an object"},
    {"layers", sizeof(LayerSpec), [](const std::string& list) { return panel(R"({"layers":)" + list + "}"); },
     C + "'panels[0].layers[0]' must be an object"},
    {"legends", sizeof(LegendSpec), [](const std::string& list) { return figure(R"({"legends":)" + list + "}"); },
     C + "'figure.legends[0]' must be an object"},
    {"legend elements", sizeof(LegendElementSpec),
     [](const std::string& list) { return legend(R"({"legendElements":)" + list + "}"); },
     C + "'figure.legends[0].legendElements[0]' must be an object"},
};

TEST(CompileLimits, ListsOfNumbersAreRefusedWithoutReservingARecordPerEntry) {
    constexpr std::size_t kReservationWithoutTheGuard = std::size_t{1} << 30;
    constexpr std::size_t kAllowance = std::size_t{256} << 20;
    for (const Case& c : kCases) {
        const TemplateDocument doc =
            parseJsonText(c.wrap(zeros(kReservationWithoutTheGuard / c.recordSize + 1)), "test template");
        EXPECT_EXIT(std::_Exit(compileWithin(doc, addressSpaceInUse() + kAllowance, c.message)),
                    testing::ExitedWithCode(0), "")
            << c.name;
    }
}

#endif

}  // namespace

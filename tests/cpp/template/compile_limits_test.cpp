// A hostile template must not make compilation allocate far beyond its size:
// every record compiles to kilobytes, so a long list of numbers where records
// are expected is refused before any record is built.

#include "compile_test_support.h"

#include "../address_space_limit.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>

namespace {

using namespace compile_test;

#if defined(__SANITIZE_ADDRESS__)

// The same test name as the other branch, so sanitizer builds report it as skipped rather than
// leave it out.
TEST(CompileLimits, ListsOfNumbersAreRefusedWithoutReservingARecordPerEntry) {
    GTEST_SKIP() << "the sanitizer's allocator does not honour an address-space limit";
}

#else

using testlimits::addressSpaceInUse;

// "[0,0,...,0]" with count entries.
std::string zeros(std::size_t count) {
    // zeros(3) gives "[0,0,0]" and zeros(0) gives "[]"; each entry after the first adds two
    // characters, so the text is about twice count in bytes.
    std::string text = "[";
    for (std::size_t i = 0; i < count; ++i) text += i == 0 ? "0" : ",0";
    return text + "]";
}

// Runs in a child: 0 when the compile fails with the expected message inside
// the address-space limit, 3 when it runs out of memory first.
int compileWithin(const TemplateDocument& doc, std::size_t limitBytes, const std::string& expected) {
    // The limit holds for the whole process, so this runs only inside the child process that
    // EXPECT_EXIT runs the statement in; the parent test process keeps its own address space.
    testlimits::limitAddressSpace(limitBytes);
    try {
        // The template must be refused, so falling through to the final return 1 means it
        // compiled.
        compileTemplateToSpec(doc);
    } catch (const std::runtime_error& e) {
        // Exit code 2 separates a refusal with some other message from the expected one.
        return e.what() == expected ? 0 : 2;
    } catch (const std::bad_alloc&) {
        return 3;
    }
    return 1;
}

// One row per record kind: recordSize sets how many zeros are needed, wrap puts the list under
// that kind's key, and message is the refusal expected at that key's path.
struct Case {
    const char* name;
    std::size_t recordSize;
    std::string (*wrap)(const std::string& list);
    std::string message;
};

const std::string C = "compileTemplateToSpec: ";
const std::string kLimit = "' takes the template past 4096 panels, layers, legends and legend elements";

// The expected path in each message follows where wrap nests the list, e.g. a list under the first
// legend's legendElements is reported as 'figure.legends[0].legendElements'.
const Case kCases[] = {
    {"panels", sizeof(PanelSpec), [](const std::string& list) { return R"({"panels":)" + list + "}"; },
     C + "'panels" + kLimit},
    {"layers", sizeof(LayerSpec), [](const std::string& list) { return panel(R"({"layers":)" + list + "}"); },
     C + "'panels[0].layers" + kLimit},
    {"legends", sizeof(LegendSpec), [](const std::string& list) { return figure(R"({"legends":)" + list + "}"); },
     C + "'figure.legends" + kLimit},
    {"legend elements", sizeof(LegendElementSpec),
     [](const std::string& list) { return legend(R"({"legendElements":)" + list + "}"); },
     C + "'figure.legends[0].legendElements" + kLimit},
};

TEST(CompileLimits, ListsOfNumbersAreRefusedWithoutReservingARecordPerEntry) {
    // 1 GiB. A list of kReservationWithoutTheGuard / recordSize + 1 entries would need more than
    // this if one record were reserved per entry; a 4096-byte record, for example, gives 262145
    // zeros.
    constexpr std::size_t kReservationWithoutTheGuard = std::size_t{1} << 30;
    // The child may map only 256 MiB beyond what the process already holds, far below the 1 GiB a
    // per-entry reservation would take, so exit code 3 shows records were reserved before the
    // length was checked.
    constexpr std::size_t kAllowance = std::size_t{256} << 20;
    for (const Case& c : kCases) {
        // Parsing happens here in the parent, before any limit is set, so only compilation runs
        // under the limit; the entries are numbers, so the refusal comes from the list's length.
        const TemplateDocument doc =
            parseJsonText(c.wrap(zeros(kReservationWithoutTheGuard / c.recordSize + 1)), "test template");
        // std::_Exit ends the child without destructors or atexit handlers, so the exit status is
        // exactly what compileWithin returned.
        EXPECT_EXIT(std::_Exit(compileWithin(doc, addressSpaceInUse() + kAllowance, c.message)),
                    testing::ExitedWithCode(0), "")
            << c.name;
    }
}

#endif

}  // namespace

namespace {

using namespace compile_test;

// repeated("{}", 3) gives "[{},{},{}]" and a count of 0 gives "[]".
std::string repeated(const std::string& item, std::size_t count) {
    std::string text = "[";
    for (std::size_t i = 0; i < count; ++i) text += (i == 0 ? "" : ",") + item;
    return text + "]";
}

// An empty result means the template compiled, so a row expecting "" requires success; any other
// exception escapes the helper and fails the test.
std::string compileMessage(const std::string& text) {
    try {
        compileTemplateToSpec(parseJsonText(text, "test"));
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

TEST(CompileLimits, TemplatesHoldAtMost4096Records) {
    const std::string limit = "' takes the template past 4096 panels, layers, legends and legend elements";
    struct Row {
        const char* name;
        std::string text;
        std::string message;
    };
    // 2048 panels of one layer each are exactly 4096 records and compile, and adding a figure with
    // its default legend goes past. With 2049 empty panels the default layers count: 2049 panels
    // plus the layers of panels[0] to panels[2047] make 4097, which fits the expected path. A list
    // of numbers is refused by its length just as a list of objects is.
    const Row cases[] = {
        {"2048 panels of one layer", R"({"panels":)" + repeated(R"({"layers":[{}]})", 2048) + "}", ""},
        {"and the figure's default legend", R"({"figure":{},"panels":)" + repeated(R"({"layers":[{}]})", 2048) + "}",
         "compileTemplateToSpec: 'panels[2047].layers" + limit},
        // A panel without layers gets a default layer, which counts too.
        {"default layers", R"({"panels":)" + repeated(R"({"layers":[]})", 2049) + "}",
         "compileTemplateToSpec: 'panels[2047].layers" + limit},
        {"layers", panel(R"({"layers":)" + repeated(R"({"type":"scatter"})", 4096) + "}"),
         "compileTemplateToSpec: 'panels[0].layers" + limit},
        {"legend elements", legend(R"({"legendElements":)" + repeated("{}", 5000) + "}"),
         "compileTemplateToSpec: 'figure.legends[0].legendElements" + limit},
        {"legends", figure(R"({"legends":)" + repeated("0", 5000) + "}"),
         "compileTemplateToSpec: 'figure.legends" + limit},
        {"panels", R"({"version":"1.0","panels":)" + repeated("0", 100000) + "}",
         "compileTemplateToSpec: 'panels" + limit},
        // A name given twice: compilation reads the first, and the count looks at the same one.
        {"a long list after a short one", panel(R"({"layers":[],"layers":)" + repeated("{}", 5000) + "}"), ""},
        {"a long list before a short one", panel(R"({"layers":)" + repeated("{}", 5000) + R"(,"layers":[]})"),
         "compileTemplateToSpec: 'panels[0].layers" + limit},
        {"legend elements twice",
         legend(R"({"legendElements":)" + repeated("{}", 5000) + R"(,"legendElements":[{}]})"),
         "compileTemplateToSpec: 'figure.legends[0].legendElements" + limit},
        {"figure twice", R"({"figure":{"legends":)" + repeated("{}", 5000) + R"(},"figure":{}})",
         "compileTemplateToSpec: 'figure.legends" + limit},
    };
    // The whole message is compared, so each row checks both the limit and the path of the list
    // that crossed it.
    for (const Row& c : cases) {
        EXPECT_EQ(compileMessage(c.text), c.message) << c.name;
    }
}

}  // namespace

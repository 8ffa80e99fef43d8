/*
 * Checks the exact messages of the stage error helpers. Each message starts with "stage: ". The
 * location is quoted either before the text or after "at", with an optional hint appended, and a
 * NUL byte is written as \x00.
 */
#include "base/stage_error.h"

#include "../message_of.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace {

using testerrors::messageOf;

TEST(StageError, EachShapeAddsThePrefixAndBothQuotes) {
    // The string is built with an explicit length so that the NUL inside it is kept. The lambdas
    // capture it by reference, which holds while the cases are run in this scope.
    const std::string nul("a\0b", 3);
    struct Case {
        const char* name;
        std::function<void()> raise;
        std::string message;
    };
    const Case cases[] = {
        {"located", [] { throwStageError("stage", "panels[0].type", "must be a string"); },
         "stage: 'panels[0].type' must be a string"},
        {"at", [] { throwStageErrorAt("stage", "unsupported axis role 'z'", "layers[1].axisData.x"); },
         "stage: unsupported axis role 'z' at 'layers[1].axisData.x'"},
        {"at with a hint", [] { throwStageErrorAt("stage", "unsupported axis 'z'", "d.axis", " (expected 'x')"); },
         "stage: unsupported axis 'z' at 'd.axis' (expected 'x')"},
        {"failure", [] { throwStageFailure("stage", "template root must be a JSON object"); },
         "stage: template root must be a JSON object"},
        {"empty location", [] { throwStageError("stage", "", "is required"); }, "stage: '' is required"},
        {"NUL in a location", [&] { throwStageError("stage", nul, "is required"); }, "stage: 'a\\x00b' is required"},
        {"NUL at the end", [&] { throwStageErrorAt("stage", "bad", nul); }, "stage: bad at 'a\\x00b'"},
    };
    for (const Case& c : cases) {
        // Each case names itself in the failure output, so a mismatch shows which shape broke.
        EXPECT_EQ(messageOf<std::runtime_error>(c.raise), c.message) << c.name;
    }
}

// invalid_argument is not a runtime_error, so this shape is caught and checked under its own type.
TEST(StageError, ABadArgumentIsAnInvalidArgumentWithThePrefix) {
    EXPECT_EQ(messageOf<std::invalid_argument>([] { throwStageInvalidArgument("stage", "name cannot be empty"); }),
              "stage: name cannot be empty");
}

}  // namespace

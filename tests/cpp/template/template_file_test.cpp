/*
 * Tests readTemplateFile from outside: each case writes text into a scratch directory, then checks
 * either the parsed document or the exact std::runtime_error message. loadMessage turns a failing
 * read into its message, and unableToOpen builds the message expected when a path cannot be
 * opened, so most checks compare whole strings. The cases cover how a name gets its .json suffix,
 * which kinds of file are opened, a NUL inside a path, the size limit, parse errors with their
 * offsets, the object root, and what may follow the root.
 */
#include "template/template_file.h"

#include "../message_of.h"
#include "../text/font_test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using fonttest::ScratchDir;
using testerrors::messageOf;

// Writes the string's characters as raw bytes through ScratchDir::write and returns the path it
// reports, so callers can read back the same file.
std::filesystem::path writeText(const ScratchDir& dir, const std::string& name, const std::string& text) {
    return dir.write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
}

std::string loadMessage(const std::filesystem::path& path) {
    // The document is discarded because only the std::runtime_error's message is wanted, so this
    // helper is used just where the read is expected to fail.
    return messageOf<std::runtime_error>([&] { (void)readTemplateFile(path); });
}

std::string unableToOpen(const std::filesystem::path& path) {
    return "plot: unable to open template file '" + path.string() + "'";
}

TEST(TemplateFile, JsonIsAppendedUnlessTheExtensionIsExactlyJson) {
    const ScratchDir dir;
    struct Case {
        const char* given;
        const char* opened;
    };
    // Each row pairs the name passed in with the name expected to be opened. Only an extension of
    // exactly .json is kept, so .Json and .txt get .json appended. A bare .json also gets one,
    // since std::filesystem gives a leading-dot name no extension.
    const Case cases[] = {
        {"figure", "figure.json"},         {"figure.json", "figure.json"}, {"figure.Json", "figure.Json.json"},
        {"figure.txt", "figure.txt.json"}, {".json", ".json.json"},
    };
    for (const Case& c : cases) {
        // Before the file exists, the failure message shows which name the reader tried.
        EXPECT_EQ(loadMessage(dir.file(c.given)), unableToOpen(dir.file(c.opened))) << c.given;
        // Only then is the expected name created, so the read through the given name must reach
        // it.
        writeText(dir, c.opened, "{\"figure\":{}}");
        const TemplateDocument doc = readTemplateFile(dir.file(c.given));
        EXPECT_TRUE(doc.IsObject() && doc.HasMember("figure")) << c.given;
        // Without this removal, the second row would find the figure.json left by the first row,
        // and its unable-to-open check would fail.
        std::filesystem::remove(dir.file(c.opened));
    }
}

TEST(TemplateFile, OnlyRegularFilesAreOpened) {
    const ScratchDir dir;
    std::filesystem::create_directory(dir.file("folder.json"));
    // A FIFO with no writer: opening it for reading would wait for one, so it must be refused with
    // the plain open message.
    ASSERT_EQ(::mkfifo(dir.file("pipe.json").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/null", dir.file("device.json"));
    // The directory, the pipe, the link to a character device and a missing file all expect the
    // same open message.
    for (const char* name : {"folder.json", "pipe.json", "device.json", "missing.json"}) {
        EXPECT_EQ(loadMessage(dir.file(name)), unableToOpen(dir.file(name))) << name;
    }
}

TEST(TemplateFile, ANulInThePathNeverOpensAnotherFile) {
    const ScratchDir dir;
    const std::filesystem::path file = writeText(dir, "figure.json", "{}");
    // The string holds a real NUL followed by x. The expected message prints the NUL as \x00 and
    // still appends .json after the whole name. So the path is neither cut at the NUL, which would
    // open the existing figure.json, nor printed raw.
    EXPECT_EQ(loadMessage(file.string() + std::string("\0x", 2)),
              "plot: unable to open template file '" + file.string() + "\\x00x.json'");
}

TEST(TemplateFile, AFileOf4GiBIsRefusedUnread) {
    const ScratchDir dir;
    const std::filesystem::path file = writeText(dir, "huge.json", "");
    // The file is stretched to one byte past kMaxJsonStringBytes without writing data, and the
    // message reports refusal from the size alone.
    std::filesystem::resize_file(file, kMaxJsonStringBytes + 1);  // sparse
    EXPECT_EQ(loadMessage(file), "plot: template file '" + file.string() + "' is 4 GiB or longer");
}

// The offsets are those of the same text parsed in memory, where the parse
// does not skip a byte order mark itself.
TEST(TemplateFile, ParseErrorsNameTheFileAndTheOffsetOfTheTextInMemory) {
    const ScratchDir dir;
    struct Case {
        std::string text;
        std::string error;
    };
    // Offsets traced by hand: in {} {} the error is at 3, the second brace. In {"a":1,} it is at
    // 7, the closing brace standing where a name was expected. With one blank before 600 brackets,
    // offset 513 is that blank plus 512 brackets.
    const Case cases[] = {
        {"", "at offset 0: The document is empty."},
        {"\xEF\xBB\xBF{}", "at offset 0: Invalid value."},
        {"{} {}", "at offset 3: The document root must not be followed by other values."},
        {"{\"a\":1,}", "at offset 7: Missing a name for object member."},
        {"{\"a\": 2e308}", "at offset 6: Number too big to be stored in double."},
        {" " + std::string(600, '['), "at offset 513: Nesting too deep."},
    };
    for (const Case& c : cases) {
        const std::filesystem::path file = writeText(dir, "figure.json", c.text);
        EXPECT_EQ(loadMessage(file), "plot: failed to parse JSON template '" + file.string() + "' " + c.error)
            << c.error;
        // The text with a byte order mark is checked through the file only.
        if (c.text.starts_with("\xEF\xBB\xBF")) continue;
        TemplateDocument doc;
        const auto failure = parseJsonInto(doc, c.text);
        ASSERT_TRUE(failure) << c.error;
        // formatParseError with the prefix "at offset " must yield the same tail the file message
        // ends with, which ties the file's offsets to those of the in-memory parse.
        EXPECT_EQ(formatParseError("at offset ", *failure), c.error);
    }
}

TEST(TemplateFile, TheRootMustBeAnObject) {
    const ScratchDir dir;
    // Each of these is valid JSON, so it passes parsing and is refused by the root check, whose
    // message names no file.
    for (const char* text : {"[]", "\"figure\"", "null", "3"}) {
        EXPECT_EQ(loadMessage(writeText(dir, "figure.json", text)), "plot: template root must be a JSON object")
            << text;
    }
}

TEST(TemplateFile, BlanksOrANulAfterTheRootEndTheText) {
    const ScratchDir dir;
    // The second text is built with an explicit length of 10, so that the NUL and the bracket
    // after it stay in the file. The read must still succeed, which shows text after a NUL is
    // ignored, while trailing blanks are ordinary JSON whitespace.
    for (const std::string text : {std::string("{\"a\": 1}\n\t \r\n"), std::string("{\"a\": 1}\0[", 10)}) {
        const TemplateDocument doc = readTemplateFile(writeText(dir, "figure.json", text));
        ASSERT_TRUE(doc.IsObject());
        EXPECT_EQ(doc["a"].GetInt(), 1);
    }
}

}  // namespace

/*
 * Parses JSON into a template document with nesting and number overflow bounded. Each entry point
 * wraps the bytes in a stream and hands them to parseGuarded. parseGuarded runs a RapidJSON reader
 * through GuardedHandler into the document. It then turns a failure into an offset and message.
 * The handler records which of its own refusals stopped the parse, so the reader's generic
 * termination can be reported as the real cause.
 */
#include "template/json_text.h"

#include "base/stage_error.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/reader.h>

#include <cmath>

namespace {

// Forwards SAX events to the document while refusing two things the parser
// lets through: nesting past kMaxJsonNesting, and numbers that overflowed to
// infinity (RapidJSON 1.1.0 turns 2e308 into inf without an error).
class GuardedHandler {
public:
    explicit GuardedHandler(TemplateDocument& doc) : doc_(doc) {}

    bool Null() { return doc_.Null(); }
    bool Bool(bool b) { return doc_.Bool(b); }
    bool Int(int i) { return doc_.Int(i); }
    bool Uint(unsigned u) { return doc_.Uint(u); }
    bool Int64(int64_t i) { return doc_.Int64(i); }
    bool Uint64(uint64_t u) { return doc_.Uint64(u); }
    // A value such as 2e308 reaches here as infinity. Refusing it sets the flag that parseGuarded
    // reports as a too-big number.
    bool Double(double d) {
        if (!std::isfinite(d)) {
            numberTooBig_ = true;
            return false;
        }
        return doc_.Double(d);
    }
    bool RawNumber(const char* str, rapidjson::SizeType length, bool copy) {
        return doc_.RawNumber(str, length, copy);
    }
    bool String(const char* str, rapidjson::SizeType length, bool copy) {
        return doc_.String(str, length, copy);
    }
    bool Key(const char* str, rapidjson::SizeType length, bool copy) {
        return doc_.Key(str, length, copy);
    }
    // The depth check runs before the document opens the level, so the refused bracket never
    // enters the document.
    bool StartObject() { return enter() && doc_.StartObject(); }
    bool EndObject(rapidjson::SizeType memberCount) {
        // EndObject and EndArray follow only a StartObject or StartArray that succeeded, so the
        // unsigned depth never wraps below zero.
        --depth_;
        return doc_.EndObject(memberCount);
    }
    bool StartArray() { return enter() && doc_.StartArray(); }
    bool EndArray(rapidjson::SizeType elementCount) {
        --depth_;
        return doc_.EndArray(elementCount);
    }

    bool tooDeep() const { return tooDeep_; }
    bool numberTooBig() const { return numberTooBig_; }

private:
    bool enter() {
        if (++depth_ > kMaxJsonNesting) {
            tooDeep_ = true;
            return false;
        }
        return true;
    }

    TemplateDocument& doc_;
    unsigned depth_ = 0;
    bool tooDeep_ = false;
    bool numberTooBig_ = false;
};

template <typename InputStream>
std::optional<JsonParseFailure> parseGuarded(TemplateDocument& doc, InputStream& is) {
    // The reader's stack takes the throwing allocator, so running out of memory while parsing
    // throws std::bad_alloc and never returns a null block.
    rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, JsonBaseAllocator> reader;
    rapidjson::ParseResult result;
    bool tooDeep = false;
    bool numberTooBig = false;
    // Populate hands the document to this generator and keeps the result only when it returns
    // true. The handler's flags are copied out before it goes out of scope.
    auto generate = [&](TemplateDocument& target) {
        GuardedHandler handler(target);
        result = reader.Parse<rapidjson::kParseDefaultFlags>(is, handler);
        tooDeep = handler.tooDeep();
        numberTooBig = handler.numberTooBig();
        return !result.IsError();
    };
    doc.SetNull();
    doc.Populate(generate);
    // Reached with a fresh or reset document; success means the parsed value now fills it.
    if (!result.IsError()) {
        return std::nullopt;
    }
    // A failed Populate leaves the document as it was, so it is set null again to keep the
    // header's promise.
    doc.SetNull();
    // With kMaxJsonNesting at 512, the 513th opening bracket is refused.
    if (tooDeep) {
        // The reader stops just after the bracket that went too deep.
        return JsonParseFailure{result.Offset() - 1, "Nesting too deep."};
    }
    if (numberTooBig) {
        return JsonParseFailure{result.Offset(),
                                rapidjson::GetParseError_En(rapidjson::kParseErrorNumberTooBig)};
    }
    return JsonParseFailure{result.Offset(), rapidjson::GetParseError_En(result.Code())};
}

}  // namespace

std::optional<JsonParseFailure> parseJsonInto(TemplateDocument& doc, std::string_view text) {
    rapidjson::MemoryStream memory(text.data(), text.size());
    // The wrapper skips a leading byte order mark. Offsets are still counted from the start of
    // text, mark included.
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> is(memory);
    return parseGuarded(doc, is);
}

std::optional<JsonParseFailure> parseJsonFileInto(TemplateDocument& doc, std::string_view bytes) {
    rapidjson::MemoryStream is(bytes.data(), bytes.size());
    return parseGuarded(doc, is);
}

std::string formatParseError(std::string_view prefix, const JsonParseFailure& failure) {
    std::string message(prefix);
    message += std::to_string(failure.offset);
    message += ": ";
    message += failure.message;
    return message;
}

TemplateDocument parseJsonText(std::string_view text, const char* contextLabel) {
    TemplateDocument doc;
    if (auto failure = parseJsonInto(doc, text)) {
        // The offset and message go into one line, with the context label in front.
        throwStageFailure(contextLabel, formatParseError("failed to parse JSON at offset ", *failure));
    }
    return doc;
}

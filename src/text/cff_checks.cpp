// The CFF parse that stbtt_InitFont performs, replayed step by step. stb reads the
// CFF table through a buffer it sizes at 512 MiB, whatever the table's length, so
// every read and every position in that buffer must stay inside the table. Reads
// through the smaller buffers it cuts from it (dictionaries, INDEX entries) are
// bounded by stb itself and give 0 past their end, as they do here. Whatever would
// trip one of stb's assertions is refused as well.

#include "text/font_checks.h"

namespace Kestrin {

namespace {

// stb's stbtt__buf, positions as int64 so that no step can overflow. The root
// buffer is the CFF table; stb would read past its end where this one refuses.
class CffBuffer {
public:
    static CffBuffer root(const FontRange& table) {
        return CffBuffer(table.data(), static_cast<std::int64_t>(table.size()), true);
    }

    std::int64_t size() const { return size_; }
    std::int64_t cursor() const { return cursor_; }

    std::uint8_t get8() {
        if (cursor_ >= size_) {
            requireSound(!root_);
            return 0;
        }
        return data_[cursor_++];
    }
    std::uint8_t peek8() const {
        if (cursor_ >= size_) {
            requireSound(!root_);
            return 0;
        }
        return data_[cursor_];
    }
    void seek(std::int64_t offset) {
        requireSound(offset >= 0 && offset <= size_);
        cursor_ = offset;
    }
    void skip(std::int64_t count) { seek(cursor_ + count); }
    std::uint32_t get(int byteCount) {
        requireSound(byteCount >= 1 && byteCount <= 4);
        std::uint32_t value = 0;
        for (int i = 0; i < byteCount; ++i) value = value << 8 | get8();
        return value;
    }
    // stb's int arguments, which it computes from unsigned sums.
    CffBuffer range(std::int32_t offset, std::int32_t length) const {
        if (offset < 0 || length < 0) return CffBuffer(nullptr, 0, false);
        if (offset > size_ || length > size_ - offset) {
            requireSound(!root_);
            return CffBuffer(nullptr, 0, false);
        }
        return CffBuffer(data_ + offset, length, false);
    }

private:
    CffBuffer(const std::uint8_t* data, std::int64_t size, bool root) : data_(data), size_(size), root_(root) {}

    const std::uint8_t* data_;
    std::int64_t size_;
    std::int64_t cursor_ = 0;
    bool root_;
};

std::int32_t asInt(std::uint32_t value) { return static_cast<std::int32_t>(value); }

CffBuffer readIndex(CffBuffer& b) {
    const std::int64_t start = b.cursor();
    const std::uint32_t count = b.get(2);
    if (count != 0) {
        const int offsetSize = b.get8();
        requireSound(offsetSize >= 1 && offsetSize <= 4);
        b.skip(std::int64_t{offsetSize} * count);
        b.skip(asInt(b.get(offsetSize) - 1));
    }
    return b.range(static_cast<std::int32_t>(start), static_cast<std::int32_t>(b.cursor() - start));
}

std::uint32_t readInteger(CffBuffer& b) {
    const int b0 = b.get8();
    if (b0 >= 32 && b0 <= 246) return static_cast<std::uint32_t>(b0 - 139);
    if (b0 >= 247 && b0 <= 250) return static_cast<std::uint32_t>((b0 - 247) * 256 + b.get8() + 108);
    if (b0 >= 251 && b0 <= 254) return static_cast<std::uint32_t>(-(b0 - 251) * 256 - b.get8() - 108);
    if (b0 == 28) return b.get(2);
    if (b0 == 29) return b.get(4);
    throw MalformedFont{};
}

void skipOperand(CffBuffer& b) {
    if (b.peek8() == 30) {
        b.skip(1);
        while (b.cursor() < b.size()) {
            const int v = b.get8();
            if ((v & 0xF) == 0xF || (v >> 4) == 0xF) break;
        }
    } else {
        readInteger(b);
    }
}

CffBuffer dictionaryOperands(CffBuffer& dict, int key) {
    dict.seek(0);
    while (dict.cursor() < dict.size()) {
        const std::int64_t start = dict.cursor();
        while (dict.peek8() >= 28) skipOperand(dict);
        const std::int64_t end = dict.cursor();
        int op = dict.get8();
        if (op == 12) op = dict.get8() | 0x100;
        if (op == key) return dict.range(static_cast<std::int32_t>(start), static_cast<std::int32_t>(end - start));
    }
    return dict.range(0, 0);
}

void readDictionaryIntegers(CffBuffer dict, int key, int count, std::uint32_t* out) {
    CffBuffer operands = dictionaryOperands(dict, key);
    for (int i = 0; i < count && operands.cursor() < operands.size(); ++i) out[i] = readInteger(operands);
}

CffBuffer indexEntry(CffBuffer b, int i) {
    b.seek(0);
    const std::uint32_t count = b.get(2);
    const int offsetSize = b.get8();
    requireSound(i >= 0 && static_cast<std::uint32_t>(i) < count);
    requireSound(offsetSize >= 1 && offsetSize <= 4);
    b.skip(std::int64_t{i} * offsetSize);
    const std::uint32_t start = b.get(offsetSize);
    const std::uint32_t end = b.get(offsetSize);
    const std::uint32_t dataStart = 2 + (count + 1) * static_cast<std::uint32_t>(offsetSize);
    return b.range(asInt(dataStart + start), asInt(end - start));
}

void readLocalSubroutines(CffBuffer cff, const CffBuffer& fontDict) {
    std::uint32_t privateDict[2] = {0, 0};
    readDictionaryIntegers(fontDict, 18, 2, privateDict);
    if (privateDict[1] == 0 || privateDict[0] == 0) return;
    std::uint32_t subroutines = 0;
    readDictionaryIntegers(cff.range(asInt(privateDict[1]), asInt(privateDict[0])), 19, 1, &subroutines);
    if (subroutines == 0) return;
    cff.seek(asInt(privateDict[1] + subroutines));
    readIndex(cff);
}

}  // namespace

void checkCffTable(const FontRange& table) {
    CffBuffer b = CffBuffer::root(table);
    b.skip(2);
    b.seek(b.get8());  // header size
    readIndex(b);      // names
    const CffBuffer topDict = indexEntry(readIndex(b), 0);
    readIndex(b);  // strings
    readIndex(b);  // global subroutines

    std::uint32_t charStrings = 0;
    std::uint32_t charStringType = 2;
    std::uint32_t fontDictArray = 0;
    std::uint32_t fontDictSelect = 0;
    readDictionaryIntegers(topDict, 17, 1, &charStrings);
    readDictionaryIntegers(topDict, 0x100 | 6, 1, &charStringType);
    readDictionaryIntegers(topDict, 0x100 | 36, 1, &fontDictArray);
    readDictionaryIntegers(topDict, 0x100 | 37, 1, &fontDictSelect);
    readLocalSubroutines(b, topDict);

    requireSound(charStringType == 2 && charStrings != 0);
    if (fontDictArray != 0) {
        requireSound(fontDictSelect != 0);
        b.seek(asInt(fontDictArray));
        readIndex(b);
        // stb keeps the selector as a buffer up to its own 512 MiB end; it is cut
        // to the file once the font is parsed.
        requireSound(asInt(fontDictSelect) >= 0 && asInt(fontDictSelect) <= b.size());
    }
    b.seek(asInt(charStrings));
    readIndex(b);
}

}  // namespace Kestrin

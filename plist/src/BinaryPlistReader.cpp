#include "BinaryPlistReader_private.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

// Layout of a "bplist00" list:
//
//   offset 0              8                        tableOffset            size-32   size
//          | "bplist00"  | objects (marker+payload) | offset table         | trailer |
//
// The trailer holds (big-endian): 6 unused bytes, offset-integer size (1 byte),
// object-reference size (1 byte), object count (8), top object index (8), offset-table
// start (8). Entry i of the offset table gives where object i starts. Containers refer to
// their elements by index, so a hostile list can point anywhere, share one object many
// times, or refer to itself; every read below is checked against its region, and the
// decoder tracks depth, the objects on the current path and an output budget.

namespace Plist
{

namespace
{

const char kOutOfBounds[] = "Out of bounds getRange";
const size_t kHeaderSize = 8;
const size_t kTrailerSize = 32;
// Estimated cost of one decoded value besides its payload: the boost::any holder, and for
// dictionary entries the map node. Charged against ReadLimits::maxDecodedBytes.
const size_t kValueCost = 64;

class BinaryDecoder
{
public:
    BinaryDecoder(const unsigned char* bytes, size_t size, const ReadLimits& limits)
        : bytes_(bytes), size_(size), limits_(limits)
    {}

    boost::any decode()
    {
        readTrailer();
        return decodeObject(topObject_);
    }

private:
    // Throws unless [offset, offset + length) lies inside [begin, end); no overflow.
    static void checkRange(uint64_t offset, uint64_t length, uint64_t begin, uint64_t end)
    {
        if (offset < begin || offset > end || length > end - offset) {
            throw Error(kOutOfBounds);
        }
    }

    // Big-endian unsigned integer of width 1..8 bytes at offset (range already checked).
    uint64_t readUnsigned(uint64_t offset, unsigned width) const
    {
        uint64_t value = 0;
        for (unsigned i = 0; i < width; ++i) {
            value = (value << 8) | bytes_[offset + i];
        }
        return value;
    }

    // The object area holds the markers and payloads of every object.
    void checkObjectRange(uint64_t offset, uint64_t length) const
    {
        checkRange(offset, length, kHeaderSize, tableOffset_);
    }

    void readTrailer()
    {
        if (size_ < kHeaderSize + kTrailerSize) {
            throw Error(kOutOfBounds);
        }
        const uint64_t trailer = size_ - kTrailerSize;
        offsetSize_ = bytes_[trailer + 6];
        refSize_ = bytes_[trailer + 7];
        objectCount_ = readUnsigned(trailer + 8, 8);
        topObject_ = readUnsigned(trailer + 16, 8);
        tableOffset_ = readUnsigned(trailer + 24, 8);
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8) {
            throw Error("Plist: binary trailer invalid");
        }
        // The table lies between the objects and the trailer; dividing keeps the product
        // of count and entry size from overflowing.
        if (tableOffset_ < kHeaderSize || tableOffset_ > trailer ||
            objectCount_ > (trailer - tableOffset_) / offsetSize_ || topObject_ >= objectCount_) {
            throw Error(kOutOfBounds);
        }
        // objectCount_ is now at most the buffer size, so this allocation is bounded by it.
        onPath_.assign(static_cast<size_t>(objectCount_), false);
    }

    // Where object index starts, from the offset table.
    uint64_t objectOffset(uint64_t index) const
    {
        if (index >= objectCount_) {
            throw Error(kOutOfBounds);
        }
        const uint64_t offset = readUnsigned(tableOffset_ + index * offsetSize_, offsetSize_);
        checkObjectRange(offset, 1);
        return offset;
    }

    // The object index stored in the reference at offset.
    uint64_t readReference(uint64_t offset) const
    {
        checkObjectRange(offset, refSize_);
        const uint64_t index = readUnsigned(offset, refSize_);
        if (index >= objectCount_) {
            throw Error(kOutOfBounds);
        }
        return index;
    }

    // Element count of a data, string, array or dictionary object whose marker is at
    // offset: the marker's low nibble, or when that is 15 the integer object that follows.
    // Sets payload to where the elements start.
    uint64_t readCount(uint64_t offset, uint64_t& payload) const
    {
        const unsigned nibble = bytes_[offset] & 0x0F;
        if (nibble != 0x0F) {
            payload = offset + 1;
            return nibble;
        }
        checkObjectRange(offset + 1, 1);
        const unsigned intMarker = bytes_[offset + 1];
        if ((intMarker & 0xF0) != 0x10 || (intMarker & 0x0F) > 3) {
            throw Error("Plist: binary object size invalid");
        }
        const unsigned width = 1u << (intMarker & 0x0F);
        checkObjectRange(offset + 2, width);
        payload = offset + 2 + width;
        return readUnsigned(offset + 2, width);
    }

    // Checks that count elements of elementSize bytes fit in the object area at payload.
    void checkElements(uint64_t payload, uint64_t count, uint64_t elementSize) const
    {
        if (payload > tableOffset_ || count > (tableOffset_ - payload) / elementSize) {
            throw Error(kOutOfBounds);
        }
    }

    // Charges an estimated number of output bytes; fails once over the limit.
    void charge(uint64_t bytes)
    {
        if (bytes > limits_.maxDecodedBytes - spent_) {
            throw Error("Plist: decoded data too large");
        }
        spent_ += static_cast<size_t>(bytes);
    }

    // Marks a container as being decoded: one level deeper and on the current path.
    class PathGuard
    {
    public:
        PathGuard(BinaryDecoder& decoder, uint64_t index) : decoder_(decoder), index_(index)
        {
            if (decoder_.onPath_[index_]) {
                throw Error("Plist: object reference cycle");
            }
            if (decoder_.depth_ >= decoder_.limits_.maxDepth) {
                throw Error("Plist: nesting too deep");
            }
            decoder_.onPath_[index_] = true;
            ++decoder_.depth_;
        }
        ~PathGuard()
        {
            decoder_.onPath_[index_] = false;
            --decoder_.depth_;
        }
        PathGuard(const PathGuard&) = delete;
        PathGuard& operator=(const PathGuard&) = delete;

    private:
        BinaryDecoder& decoder_;
        uint64_t index_;
    };

    boost::any decodeObject(uint64_t index)
    {
        const uint64_t offset = objectOffset(index);
        const unsigned marker = bytes_[offset];
        charge(kValueCost);
        switch (marker & 0xF0) {
        case 0x00:
            return decodeSimple(marker);
        case 0x10:
            return decodeInteger(offset);
        case 0x20:
            return decodeReal(offset);
        case 0x30:
            if (marker != 0x33) {
                throw Error("This type is not supported");
            }
            return decodeDate(offset);
        case 0x40:
            return decodeData(offset);
        case 0x50:
            return decodeAsciiString(offset);
        case 0x60:
            return decodeUtf16String(offset);
        case 0xA0: {
            PathGuard guard(*this, index);
            return decodeArray(offset);
        }
        case 0xD0: {
            PathGuard guard(*this, index);
            return decodeDictionary(offset);
        }
        default:
            throw Error("This type is not supported");
        }
    }

    static boost::any decodeSimple(unsigned marker)
    {
        switch (marker) {
        case 0x00:
            throw Error("Plist: null byte encountered, unsure how to parse");
        case 0x08:
            return false;
        case 0x09:
            return true;
        case 0x0F:
            throw Error("Plist: fill byte encountered, unsure how to parse");
        default:
            throw Error("Plist: unknown header");
        }
    }

    // 1, 2 and 4-byte integers are unsigned, 8-byte ones two's complement. Writers use 16
    // bytes for values at or above 2^63; those fit only when the high half just extends
    // the sign of the low half.
    boost::any decodeInteger(uint64_t offset) const
    {
        const unsigned exponent = bytes_[offset] & 0x0F;
        if (exponent > 4) {
            throw Error("This type is not supported");
        }
        const unsigned width = 1u << exponent;
        checkObjectRange(offset + 1, width);
        if (width <= 4) {
            return static_cast<int64_t>(readUnsigned(offset + 1, width));
        }
        uint64_t high = 0;
        uint64_t low = 0;
        if (width == 8) {
            low = readUnsigned(offset + 1, 8);
            high = (low >> 63) != 0 ? ~uint64_t(0) : 0;
        } else {
            high = readUnsigned(offset + 1, 8);
            low = readUnsigned(offset + 9, 8);
        }
        const bool negative = (low >> 63) != 0;
        if (high != (negative ? ~uint64_t(0) : 0)) {
            throw Error("Plist: binary integer too large");
        }
        // Two's complement without relying on an implementation-defined conversion.
        return negative ? -static_cast<int64_t>(~low) - 1 : static_cast<int64_t>(low);
    }

    double readDouble(uint64_t offset) const
    {
        const uint64_t bits = readUnsigned(offset, 8);
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    boost::any decodeReal(uint64_t offset) const
    {
        const unsigned marker = bytes_[offset];
        if (marker == 0x22) {
            checkObjectRange(offset + 1, 4);
            const uint32_t bits = static_cast<uint32_t>(readUnsigned(offset + 1, 4));
            float value = 0;
            std::memcpy(&value, &bits, sizeof value);
            return static_cast<double>(value);
        }
        if (marker == 0x23) {
            checkObjectRange(offset + 1, 8);
            return readDouble(offset + 1);
        }
        throw Error("This type is not supported");
    }

    // Seconds since 2001-01-01 UTC, moved to 1970 and truncated toward zero.
    boost::any decodeDate(uint64_t offset) const
    {
        checkObjectRange(offset + 1, 8);
        const double seconds = readDouble(offset + 1) + 978307200.0;
        // NaN fails both tests; the bounds are exact powers of two, so the cast is defined.
        if (!(seconds >= -9223372036854775808.0 && seconds < 9223372036854775808.0)) {
            throw Error("Plist: binary date out of range");
        }
        return Date(static_cast<int64_t>(seconds));
    }

    boost::any decodeData(uint64_t offset)
    {
        uint64_t payload = 0;
        const uint64_t count = readCount(offset, payload);
        checkElements(payload, count, 1);
        charge(count);
        const char* begin = reinterpret_cast<const char*>(bytes_ + payload);
        return data_type(begin, begin + count);
    }

    boost::any decodeAsciiString(uint64_t offset)
    {
        uint64_t payload = 0;
        const uint64_t count = readCount(offset, payload);
        checkElements(payload, count, 1);
        charge(count);
        return std::string(reinterpret_cast<const char*>(bytes_ + payload),
                           static_cast<size_t>(count));
    }

    static void appendUtf8(std::string& out, uint32_t codePoint)
    {
        if (codePoint < 0x80) {
            out += static_cast<char>(codePoint);
        } else if (codePoint < 0x800) {
            out += static_cast<char>(0xC0 | (codePoint >> 6));
            out += static_cast<char>(0x80 | (codePoint & 0x3F));
        } else if (codePoint < 0x10000) {
            out += static_cast<char>(0xE0 | (codePoint >> 12));
            out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (codePoint & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (codePoint >> 18));
            out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (codePoint & 0x3F));
        }
    }

    // count UTF-16 big-endian code units to UTF-8. A surrogate that is not part of a pair
    // becomes U+FFFD rather than failing or producing invalid UTF-8.
    boost::any decodeUtf16String(uint64_t offset)
    {
        uint64_t payload = 0;
        const uint64_t count = readCount(offset, payload);
        checkElements(payload, count, 2);
        charge(count * 3); // at most three UTF-8 bytes per code unit
        std::string text;
        text.reserve(static_cast<size_t>(count));
        for (uint64_t i = 0; i < count; ++i) {
            uint32_t unit = static_cast<uint32_t>(readUnsigned(payload + 2 * i, 2));
            if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count) {
                const uint32_t next = static_cast<uint32_t>(readUnsigned(payload + 2 * i + 2, 2));
                if (next >= 0xDC00 && next <= 0xDFFF) {
                    appendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                    ++i;
                    continue;
                }
            }
            if (unit >= 0xD800 && unit <= 0xDFFF) {
                unit = 0xFFFD;
            }
            appendUtf8(text, unit);
        }
        return text;
    }

    boost::any decodeArray(uint64_t offset)
    {
        uint64_t payload = 0;
        const uint64_t count = readCount(offset, payload);
        checkElements(payload, count, refSize_);
        charge(count * sizeof(boost::any));
        array_type array;
        array.reserve(static_cast<size_t>(count));
        for (uint64_t i = 0; i < count; ++i) {
            array.push_back(decodeObject(readReference(payload + i * refSize_)));
        }
        return array;
    }

    // count key references, then count value references. Keys must be strings; checking
    // the marker first avoids decoding a large non-string object only to reject it.
    boost::any decodeDictionary(uint64_t offset)
    {
        uint64_t payload = 0;
        const uint64_t count = readCount(offset, payload);
        checkElements(payload, count, uint64_t(2) * refSize_);
        dictionary_type dict;
        for (uint64_t i = 0; i < count; ++i) {
            const uint64_t keyIndex = readReference(payload + i * refSize_);
            const unsigned keyType = bytes_[objectOffset(keyIndex)] & 0xF0;
            if (keyType != 0x50 && keyType != 0x60) {
                throw Error("Error parsing dictionary.  Key can't be parsed as a string");
            }
            std::string key = boost::any_cast<std::string>(decodeObject(keyIndex));
            boost::any value = decodeObject(readReference(payload + (count + i) * refSize_));
            // A repeated key keeps its last value.
            dict[std::move(key)] = std::move(value);
        }
        return dict;
    }

    const unsigned char* bytes_;
    size_t size_;
    const ReadLimits& limits_;
    unsigned offsetSize_ = 0;
    unsigned refSize_ = 0;
    uint64_t objectCount_ = 0;
    uint64_t topObject_ = 0;
    uint64_t tableOffset_ = 0;
    std::vector<bool> onPath_; // containers being decoded, by object index
    size_t depth_ = 0;
    size_t spent_ = 0; // estimated output bytes so far
};

} // namespace

boost::any readBinaryPlist(const unsigned char* bytes, size_t size, const ReadLimits& limits)
{
    BinaryDecoder decoder(bytes, size, limits);
    return decoder.decode();
}

} // namespace Plist

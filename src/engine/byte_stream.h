// byte_stream.h: little-endian numbers and length-prefixed strings in and out of a byte string, for
// the asset pack; a read past the end, or a count that cannot fit what is left, marks the reader failed.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace engine {

/// The bits of `from` as a `To` of the same size (std::bit_cast, which the browser build's library lacks).
template <class To, class From>
To BitsOf(From from)
{
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

class ByteWriter {
public:
    void U32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
    }
    void U64(std::uint64_t v)
    {
        for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
    }
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    void F32(float v) { U32(BitsOf<std::uint32_t>(v)); }
    void F64(double v) { U64(BitsOf<std::uint64_t>(v)); }
    void Str(std::string_view s)
    {
        U32(static_cast<std::uint32_t>(s.size()));
        out.append(s);
    }
    std::string& Bytes() { return out; }

private:
    std::string out;
};

class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : in(bytes) {}

    std::uint32_t U32()
    {
        std::uint32_t v = 0;
        if (const char* p = Take(4))
            for (int i = 0; i < 4; ++i) v |= std::uint32_t{static_cast<unsigned char>(p[i])} << (8 * i);
        return v;
    }
    std::uint64_t U64()
    {
        const std::uint64_t low = U32();
        return low | std::uint64_t{U32()} << 32;
    }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    float F32() { return BitsOf<float>(U32()); }
    double F64() { return BitsOf<double>(U64()); }
    std::string Str() { return std::string(View()); }
    /// A length-prefixed string as a view into the reader's bytes.
    std::string_view View()
    {
        const std::uint32_t size = U32();
        const char* p = Take(size);
        return p ? std::string_view(p, size) : std::string_view();
    }
    /// A count of items at least `itemBytes` each: 0 (and failed) when that many cannot fit.
    std::uint32_t Count(std::size_t itemBytes)
    {
        const std::uint32_t n = U32();
        if (itemBytes * n > in.size() - at) {
            failed = true;
            return 0;
        }
        return n;
    }
    void Fail() { failed = true; }
    bool Failed() const { return failed; }
    /// Whether every byte was read and nothing failed.
    bool Done() const { return !failed && at == in.size(); }

private:
    const char* Take(std::size_t n)
    {
        if (failed || n > in.size() - at) {
            failed = true;
            return nullptr;
        }
        const char* p = in.data() + at;
        at += n;
        return p;
    }

    std::string_view in;
    std::size_t at = 0;
    bool failed = false;
};

}  // namespace engine

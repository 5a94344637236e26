// Little-endian loads from byte buffers.  Both file formats store every
// multi-byte value little-endian; these give the same result on any host and
// never read through a cast pointer, so alignment does not matter.
#ifndef IDL_SEISIO_BYTE_ORDER_H
#define IDL_SEISIO_BYTE_ORDER_H

#include <cstddef>
#include <cstdint>
#include <cstring>

inline std::uint16_t load_le16(const std::uint8_t *p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::int16_t load_le16s(const std::uint8_t *p)
{
    return static_cast<std::int16_t>(load_le16(p));
}

inline std::uint32_t load_le32(const std::uint8_t *p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline std::int32_t load_le32s(const std::uint8_t *p)
{
    return static_cast<std::int32_t>(load_le32(p));
}

inline bool host_is_little_endian()
{
    const std::uint16_t one = 1;
    std::uint8_t first;
    std::memcpy(&first, &one, 1);
    return first == 1;
}

// Turns `count` little-endian values of `width` bytes, read from a file into
// `buf`, into host order in place; nothing to do on a little-endian host.
inline void le_to_host(void *buf, std::size_t count, std::size_t width)
{
    if (host_is_little_endian() || width < 2)
        return;
    auto *b = static_cast<std::uint8_t *>(buf);
    for (std::size_t i = 0; i < count; ++i, b += width)
        for (std::size_t lo = 0, hi = width - 1; lo < hi; ++lo, --hi) {
            const std::uint8_t t = b[lo];
            b[lo] = b[hi];
            b[hi] = t;
        }
}

#endif

/*
 * Packs text into base64 of a gzip stream and unpacks it again. Packing borrows a deflate state
 * kept per thread and encodes its output; unpacking decodes the base64, inflates it under a byte
 * cap and then repairs invalid UTF-8. Malformed input comes back as nullopt, while packing reports
 * trouble by throwing, so callers have to handle the two directions differently.
 */
#include "framework/core/Compression.h"

#include <array>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <new>

#include <zlib.h>

#include "framework/core/Utf8.h"

namespace OVCore::Utils {

namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// 0..63: digit value; SKIP: whitespace; PAD: '='; BAD: anything else.
constexpr std::uint8_t SKIP = 0xFD, PAD = 0xFE, BAD = 0xFF;
// The fill with BAD must come first: an entry left at zero would read as the digit 'A'. Digits
// stop at 63, well below the three markers, so one lookup both classifies a character and gives
// its value.
constexpr std::array<std::uint8_t, 256> MakeDecodeTable() {
    std::array<std::uint8_t, 256> table{};
    for (auto& v : table) v = BAD;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(ALPHABET[i])] = static_cast<std::uint8_t>(i);
    for (char c : {' ', '\t', '\r', '\n'}) table[static_cast<unsigned char>(c)] = SKIP;
    table['='] = PAD;
    return table;
}
constexpr std::array<std::uint8_t, 256> DECODE = MakeDecodeTable();

// 15 window bits + 16: a gzip wrapper rather than zlib's own.
constexpr int GZIP_WINDOW_BITS = 15 + 16;
// The least the output grows by in one step, unless the cap leaves less room.
constexpr std::size_t CHUNK = 64 * 1024;

std::optional<std::string> Gunzip(const std::string& compressed, std::size_t maxBytes, bool* overCap) {
    // zlib counts input in a uInt, so a larger size would be cut short by the cast below.
    if (compressed.size() > std::numeric_limits<uInt>::max()) return std::nullopt;
    z_stream stream{};
    if (inflateInit2(&stream, GZIP_WINDOW_BITS) != Z_OK) return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    std::string out;
    int rc = Z_OK;
    try {
        while (rc != Z_STREAM_END) {
            // Tested after the loop condition, so a stream that ends exactly at the cap is
            // accepted. It also keeps the room computed below above zero.
            if (out.size() >= maxBytes) {
                if (overCap) *overCap = true;
                rc = Z_BUF_ERROR;
                break;
            }
            const std::size_t used = out.size();
            // Doubles the buffer from the second step on: 64 KB, 128 KB, 256 KB and so forth, with
            // the last step cut to fit the cap.
            const std::size_t room = std::min(std::max(CHUNK, used), maxBytes - used);
            out.resize(used + room);
            // Set again in each round, because the resize may have moved the buffer.
            stream.next_out = reinterpret_cast<Bytef*>(out.data() + used);
            stream.avail_out = static_cast<uInt>(room);
            rc = inflate(&stream, Z_NO_FLUSH);
            // Trims to what inflate wrote, so the size of out is the true output count when the
            // next round starts.
            out.resize(used + room - stream.avail_out);
            // Z_BUF_ERROR with output room left means the input ended early.
            if (rc != Z_OK && rc != Z_STREAM_END) break;
            // All input is used and output room remains, yet the stream has not ended: it is
            // truncated, and another round could make no progress.
            if (rc == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
                rc = Z_BUF_ERROR;
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        // Caught here so that inflateEnd below still frees zlib's state.
        rc = Z_MEM_ERROR;
    }
    // A second gzip member counts as trailing bytes too, as inflate stops at the end of the first.
    const bool trailing = stream.avail_in != 0;
    inflateEnd(&stream);
    if (rc != Z_STREAM_END || trailing) return std::nullopt;
    return out;
}

// One deflate state per thread, reset between uses: setting one up allocates and clears about
// 268 KB, which was most of the cost of compressing a save bucket.
class Deflater {
public:
    Deflater() = default;
    // A copy would share zlib's internal state, and both destructors would free it.
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
    ~Deflater() {
        if (m_ready) deflateEnd(&m_stream);
    }
    // A stream ready for a new gzip member; nullptr when zlib has no memory for one.
    z_stream* Fresh() {
        // A reset keeps the allocated memory. If it fails, the state is freed and m_ready lowered
        // before the new set-up, so a failure there does not make the destructor free it again.
        if (m_ready) {
            if (deflateReset(&m_stream) == Z_OK) return &m_stream;
            deflateEnd(&m_stream);
            m_ready = false;
        }
        // Zeroed allocator fields make zlib use its default allocation functions.
        m_stream = z_stream{};
        if (deflateInit2(&m_stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, GZIP_WINDOW_BITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            return nullptr;
        m_ready = true;
        return &m_stream;
    }

private:
    z_stream m_stream{};
    bool m_ready = false;
};

}  // namespace

std::string Compression::EncodeBase64(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    auto p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t n = bytes.size();
    for (; n >= 3; n -= 3, p += 3) {
        // Three bytes make 24 bits, read as four 6-bit digits: "Man" is 0x4D616E, digits 19, 22, 5
        // and 46, giving "TWFu". The top digit needs no mask, as nothing lies above bit 23.
        const std::uint32_t v = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
        const char group[4] = {ALPHABET[v >> 18], ALPHABET[(v >> 12) & 63], ALPHABET[(v >> 6) & 63], ALPHABET[v & 63]};
        out.append(group, 4);
    }
    // A remainder is filled up with zero bits and "=": "M" becomes "TQ==" and "Ma" becomes "TWE=".
    if (n == 1) {
        const std::uint32_t v = std::uint32_t{p[0]} << 16;
        const char group[4] = {ALPHABET[v >> 18], ALPHABET[(v >> 12) & 63], '=', '='};
        out.append(group, 4);
    } else if (n == 2) {
        const std::uint32_t v = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8);
        const char group[4] = {ALPHABET[v >> 18], ALPHABET[(v >> 12) & 63], ALPHABET[(v >> 6) & 63], '='};
        out.append(group, 4);
    }
    return out;
}

std::optional<std::string> Compression::DecodeBase64(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t group = 0;
    int digits = 0;
    int padding = 0;
    for (const char c : text) {
        const std::uint8_t v = DECODE[static_cast<unsigned char>(c)];
        if (v == SKIP) continue;
        if (v == BAD) return std::nullopt;
        if (v == PAD) {
            // "=" only fills the last group, after at least two digits of it.
            if (digits < 2) return std::nullopt;
            ++padding;
            ++digits;
        } else {
            if (padding > 0) return std::nullopt;
            group = (group << 6) | v;
            ++digits;
        }
        if (digits == 4) {
            // Padding counted as digits but shifted nothing in, so the missing places are made up
            // here. For "TQ==" the group 1232 shifted by 12 is 0x4D0000, whose top byte is "M";
            // the other two bytes are not written.
            group <<= 6 * padding;
            out.push_back(static_cast<char>(group >> 16));
            if (padding < 2) out.push_back(static_cast<char>((group >> 8) & 0xFF));
            if (padding < 1) out.push_back(static_cast<char>(group & 0xFF));
            group = 0;
            digits = 0;
            // Nothing may follow a padded group: a digit fails the padding check above, "=" the digit count.
        }
    }
    // Text without its padding, such as "TQ", is refused here.
    if (digits != 0) return std::nullopt;
    return out;
}

std::string Compression::CompressStringGZip(std::string_view inputString) {
    // Half the range leaves headroom for deflateBound, whose result is larger than the input and
    // must fit a uInt as well.
    if (inputString.size() > std::numeric_limits<uInt>::max() / 2)
        throw std::length_error("CompressStringGZip: input too large");
    thread_local Deflater deflater;
    z_stream* stream = deflater.Fresh();
    if (!stream) throw std::bad_alloc();
    std::string compressed;
    compressed.resize(deflateBound(stream, static_cast<uLong>(inputString.size())));
    stream->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(inputString.data()));
    stream->avail_in = static_cast<uInt>(inputString.size());
    stream->next_out = reinterpret_cast<Bytef*>(compressed.data());
    stream->avail_out = static_cast<uInt>(compressed.size());
    // deflateBound leaves room for the whole stream, so one call finishes it.
    const int rc = deflate(stream, Z_FINISH);
    // total_out starts from zero at each reset, so it is the length of this stream alone.
    compressed.resize(stream->total_out);
    if (rc != Z_STREAM_END) throw std::bad_alloc();
    return EncodeBase64(compressed);
}

std::optional<std::string> Compression::DecompressStringGZip(std::string_view compressedString, std::size_t maxBytes,
                                                             bool* overCap) {
    // Cleared first, so a failure for another reason is not taken for an overrun.
    if (overCap) *overCap = false;
    std::optional<std::string> bytes = DecodeBase64(compressedString);
    if (!bytes || bytes->empty()) return std::nullopt;
    std::optional<std::string> text = Gunzip(*bytes, std::min(maxBytes, MAX_DECOMPRESSED_BYTES), overCap);
    if (!text) return std::nullopt;
    // The cap counts inflated bytes. Replacing a stray byte with U+FFFD turns one byte into three,
    // so the returned text can be longer than maxBytes.
    if (!Utf8::IsValid(*text)) return Utf8::Sanitize(*text);
    return text;
}

}  // namespace OVCore::Utils

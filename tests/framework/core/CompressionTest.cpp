/*
 * Checks the text packing used for stored strings: base64 on the outside, a gzip stream on the
 * inside. The base64 tests pin the alphabet, the padding and the refusal of malformed text. The
 * gzip tests pack and unpack whole strings, then damage single bytes of a good stream to show that
 * each kind of damage yields an empty optional rather than an empty or partial string. Further
 * tests pin the output size limit and the repair of invalid UTF-8.
 */
#include <gtest/gtest.h>

#include <string>

#include <zlib.h>

#include "framework/core/Compression.h"
#include "support/GzipOfZeros.h"

using namespace OVCore::Utils;

namespace {

// Strips the base64 layer to expose the raw gzip bytes. value() throws if the text does not
// decode, which fails the calling test.
std::string GzipBytes(const std::string& text) {
    return Compression::DecodeBase64(Compression::CompressStringGZip(text)).value();
}

std::string Base64(const std::string& bytes) { return Compression::EncodeBase64(bytes); }

using testsupport::GzipOfZeros;

}  // namespace

// Lengths 0 to 6 run through no padding, "==" and "=" in turn, so each way a final group can end
// is covered.
TEST(Base64, Rfc4648Vectors) {
    const struct {
        const char* bytes;
        const char* text;
    } cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Compression::EncodeBase64(c.bytes), c.text);
        EXPECT_EQ(Compression::DecodeBase64(c.text), c.bytes);
    }
    // Every byte value once. As 256 leaves a remainder of 1 when divided by 3, the text also ends
    // in a padded group.
    const std::string all = [] {
        std::string s;
        for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
        return s;
    }();
    EXPECT_EQ(Compression::DecodeBase64(Compression::EncodeBase64(all)), all);
    // The bits 11111011 11111111 split into 62, 63 and 60, which are '+', '/' and '8'. This pins
    // the two symbols in which the URL variant of base64 differs.
    EXPECT_EQ(Compression::EncodeBase64("\xfb\xff"), "+/8=");
    // Line breaks and spaces are skipped.
    EXPECT_EQ(Compression::DecodeBase64("Zm9v\r\nYm Fy\n"), "foobar");
}

TEST(Base64, MalformedTextFails) {
    // Covers padding that is missing, surplus, in the middle or followed by more data, a lone
    // character, and characters outside the alphabet, including the URL variant's '-' and '_'.
    const char* cases[] = {"Zg=",  "Zg",   "Z",        "Z===",    "====",  "Zm=v",     "=Zg=",
                           "Zg==Zg==", "Zg==x", "Zm9v!", "Zm9v-_", "Zm9v\x80", "Zm9vYmFy="};
    for (const char* text : cases) EXPECT_FALSE(Compression::DecodeBase64(text).has_value()) << text;
}

TEST(Compression, RoundTrips) {
    const std::string cases[] = {
        "",
        "a",
        R"({"progress_manager_level":12, "simple_bank_money":"123456789012"})",
        std::string(100000, 'x'),
        "caf\xc3\xa9 \xf0\x9f\x98\x80",
        std::string("nul\0inside", 10),
    };
    for (const std::string& text : cases) {
        const std::string packed = Compression::CompressStringGZip(text);
        EXPECT_EQ(packed.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                  std::string::npos);
        EXPECT_EQ(packed.size() % 4, 0u);
        const std::string bytes = GzipBytes(text);
        // A gzip stream has a 10-byte header and an 8-byte trailer, so even the empty text cannot
        // take less than 18 bytes.
        ASSERT_GE(bytes.size(), 18u);
        EXPECT_EQ(bytes.substr(0, 3), "\x1f\x8b\x08");  // gzip magic and deflate
        const std::optional<std::string> back = Compression::DecompressStringGZip(packed);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, text);
    }
}

// The deflate state is reused from call to call: nothing of one text may leak into the next.
TEST(Compression, EachTextCompressesAsIfAlone) {
    const std::string big(100000, 'q'), small = "bucket";
    // Small, big, then small again: a window or table left over from the big text would change the
    // second small result.
    const std::string first = Compression::CompressStringGZip(small);
    Compression::CompressStringGZip(big);
    EXPECT_EQ(Compression::CompressStringGZip(small), first);
    // The same bytes a fresh zlib stream gives.
    z_stream z{};
    // 15 is the largest window and the added 16 selects the gzip wrapper. The comparison is byte
    // for byte, so these settings have to agree with the ones Compression uses.
    ASSERT_EQ(deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH can reach the
    // end of the stream.
    std::string out(deflateBound(&z, small.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(small.data()));
    z.avail_in = static_cast<uInt>(small.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    EXPECT_EQ(GzipBytes(small), out);
}

TEST(Compression, BadInputFailsRatherThanReadingAsEmpty) {
    const std::string good = GzipBytes("some bucket text");
    std::string badCrc = good;
    // The last 8 bytes are the checksum followed by the length, 4 bytes each. Size - 6 therefore
    // falls in the checksum and size - 1, below, in the length.
    badCrc[badCrc.size() - 6] ^= 0x01;
    std::string badLength = good;
    badLength[badLength.size() - 1] ^= 0x01;
    std::string badMethod = good;
    // Byte 2 of the header names the method, and 8 means deflate.
    badMethod[2] = 0x07;
    const std::string zlibNotGzip = [] {
        uLongf size = 128;
        std::string out(size, '\0');
        // size goes in as the buffer's capacity and comes out as the length written, hence the
        // resize after it.
        compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>("abc"), 3);
        out.resize(size);
        return out;
    }();

    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty text", ""},
        {"not base64", "not base64!"},
        {"base64 of plain text", Base64("plain text, no gzip")},
        {"truncated header", Base64(good.substr(0, 5))},
        {"truncated body", Base64(good.substr(0, good.size() - 8))},
        {"missing last byte", Base64(good.substr(0, good.size() - 1))},
        {"bad checksum", Base64(badCrc)},
        {"bad length", Base64(badLength)},
        {"bad method", Base64(badMethod)},
        {"trailing bytes", Base64(good + "x")},
        {"two streams", Base64(good + good)},
        {"zlib, not gzip", Base64(zlibNotGzip)},
    };
    for (const auto& c : cases) EXPECT_FALSE(Compression::DecompressStringGZip(c.text).has_value()) << c.what;
    // The undamaged stream still unpacks, so the failures above come from the damage alone.
    EXPECT_EQ(Compression::DecompressStringGZip(Base64(good)), "some bucket text");
}

TEST(Compression, GzipBombStopsAtTheOutputLimit) {
    // Exactly the limit must pass and one byte more must fail, which pins the limit as inclusive.
    const std::string justFits = GzipOfZeros(Compression::MAX_DECOMPRESSED_BYTES);
    const std::optional<std::string> fits = Compression::DecompressStringGZip(Base64(justFits));
    ASSERT_TRUE(fits.has_value());
    EXPECT_EQ(fits->size(), Compression::MAX_DECOMPRESSED_BYTES);

    const std::string bomb = GzipOfZeros(Compression::MAX_DECOMPRESSED_BYTES + 1);
    EXPECT_LT(bomb.size(), 1u << 20);  // a small input that would expand past the limit
    EXPECT_FALSE(Compression::DecompressStringGZip(Base64(bomb)).has_value());
}

TEST(Compression, InvalidUtf8InThePayloadIsReplaced) {
    // The literal is split because "\xffb" would be read as one longer hex escape. Both stray
    // bytes, 0xff and the lead byte 0xc3 with nothing after it, turn into U+FFFD.
    const std::string packed = Base64(GzipBytes("a\xff" "b\xc3"));
    EXPECT_EQ(Compression::DecompressStringGZip(packed), "a\xef\xbf\xbd" "b\xef\xbf\xbd");
}

/*
 * Checks the container format and its cipher against a second implementation, containerref, and
 * then checks how damaged input and failed writes are handled. The steps build on each other: the
 * reference cipher is held against known vectors, the game's cipher against the reference, and
 * whole containers are exchanged in both directions. Unreadable data has to come back as false or
 * null, and a failed save must leave the earlier file alone. Buffers returned by the cipher
 * functions and by getFileData belong to the caller, who releases them with free.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/EncryptedDataFile.h"
#include "support/ContainerReference.h"
#include "support/TempFolder.h"

namespace ref = containerref;

TEST(XxteaReference, PublishedVectors) {
    struct Vector {
        std::vector<uint32_t> key, plain, cipher;
    };
    const Vector vectors[] = {
        {{0, 0, 0, 0}, {0, 0}, {0x053704AB, 0x575D8C80}},
        {{0, 0, 0, 0}, {0x01020304, 0x05060708}, {0xE6911910, 0x0C35DCDA}},
        {{0x00112233, 0x44556677, 0x8899AABB, 0xCCDDEEFF},
         {0x01020304, 0x05060708},
         {0x961D49FC, 0x61FF12D6}},
        {{0x00112233, 0x44556677, 0x8899AABB, 0xCCDDEEFF},
         {0x01234567, 0x89ABCDEF},
         {0x34354989, 0xDD7D1A7A}},
        {{0, 0, 0, 0}, {0, 0, 0}, {0x5E3CD3F0, 0xE109E3CE, 0x79D7C945}},
        {{0x00112233, 0x44556677, 0x8899AABB, 0xCCDDEEFF},
         {0x01234567, 0x89ABCDEF, 0x01234567},
         {0xEBC5DD46, 0xBE0FEE71, 0xC6BF7193}},
        {{0x00112233, 0x44556677, 0x8899AABB, 0xCCDDEEFF},
         {0x00010203, 0x04050607, 0x08090A0B, 0x0C0D0E0F},
         {0x3EA0E16C, 0x9969535A, 0xE4796D50, 0xF217EEEA}},
    };
    for (const auto& v : vectors) {
        // The cipher works in place, so it gets a copy and the plain words stay available for the
        // second comparison.
        std::vector<uint32_t> w = v.plain;
        ref::btea(w.data(), static_cast<long>(w.size()), v.key.data());
        EXPECT_EQ(w, v.cipher);
        // The sign of the count picks the direction: positive enciphers, negative deciphers.
        ref::btea(w.data(), -static_cast<long>(w.size()), v.key.data());
        EXPECT_EQ(w, v.plain);
    }
}

// The game's byte-array cipher equals the reference cipher over the words of
// the bytes plus a length word, for every length around the word edges.
TEST(Xxtea, MatchesReferenceAndRoundTrips) {
    // The fixed seed gives the same bytes on every run, so a failing length can be repeated.
    std::mt19937 rng(7);
    // Fifteen letters and the terminating zero make exactly the 16 key bytes passed below.
    const unsigned char key[] = "abcdefghijklmno";
    for (size_t n = 0; n < 40; ++n) {
        std::vector<unsigned char> plain(n);
        for (auto& b : plain) b = static_cast<unsigned char>(rng());
        size_t outLen = 0;
        unsigned char* enc = xxtea_encrypt(plain.data(), n, key, 16, &outLen);
        ASSERT_NE(enc, nullptr);
        std::vector<unsigned char> expected = ref::encryptBytes(plain, key);
        // The sizes must agree before the comparison, which reads outLen bytes from both buffers.
        ASSERT_EQ(outLen, expected.size()) << n;
        EXPECT_EQ(std::memcmp(enc, expected.data(), outLen), 0) << n;

        size_t decLen = 0;
        unsigned char* dec = xxtea_decrypt(enc, outLen, key, 16, &decLen);
        // Empty input enciphers to the length word alone, so there is output to check but nothing
        // that can be deciphered.
        if (n == 0) {
            EXPECT_EQ(dec, nullptr);  // a single word never deciphers
        } else {
            ASSERT_NE(dec, nullptr);
            ASSERT_EQ(decLen, n);
            EXPECT_EQ(std::memcmp(dec, plain.data(), n), 0);
            // A zero byte follows the n bytes and is not counted in decLen, so the result can be
            // used as a C string.
            EXPECT_EQ(dec[n], 0);
        }
        std::free(enc);
        // For n = 0 this pointer is null, which free accepts.
        std::free(dec);
    }
}

TEST(Xxtea, ShortKeyIsZeroPadded) {
    const unsigned char shortKey[] = {'k', 'e', 'y'};
    // The 13 bytes not listed are zero by the rules of array initialization, which is exactly the
    // padding expected of the short key.
    const unsigned char padded[16] = {'k', 'e', 'y'};
    const unsigned char text[] = "some text";
    size_t a = 0, b = 0;
    unsigned char* x = xxtea_encrypt(text, 9, shortKey, 3, &a);
    unsigned char* y = xxtea_encrypt(text, 9, padded, 16, &b);
    ASSERT_TRUE(x && y);
    ASSERT_EQ(a, b);
    EXPECT_EQ(std::memcmp(x, y, a), 0);
    std::free(x);
    std::free(y);
}

TEST(EncryptedDataFile, LayoutForDocumentLengths) {
    struct Case {
        size_t n;
        size_t payload;
        bool readable;
    };
    // The payload is the text rounded up to 4-byte words plus one length word. Five characters
    // take 8 bytes plus 4, so 12. Eight also give 12, and nine give 12 plus 4, so 16. An empty
    // text leaves only the length word and cannot be read back.
    for (const Case& c : {Case{0, 4, false}, Case{5, 12, true}, Case{8, 12, true}, Case{9, 16, true}}) {
        std::string text(c.n, 'x');
        std::vector<unsigned char> file = EncryptedDataFile::pack(text);
        // The parts are a 16-byte field with the first block's length, that 20-byte block, a
        // 16-byte field with the payload's length, and the payload.
        ASSERT_EQ(file.size(), 16 + 20 + 16 + c.payload) << c.n;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data()), 16),
                  std::string("20\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16));
        // The second length field starts at 16 + 20 = 36. Reading it as a C string works because
        // the digits are followed by zero bytes inside the field.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data() + 36)), std::to_string(c.payload));
        EXPECT_EQ(EncryptedDataFile::payloadLengthFor(c.n), c.payload);
        std::string back;
        // Starts at 0, so the 1 expected below must have been set by unpack.
        int marker = 0;
        EXPECT_EQ(EncryptedDataFile::unpack(file.data(), file.size(), back, &marker), c.readable) << c.n;
        if (c.readable) {
            EXPECT_EQ(back, text);
            EXPECT_EQ(marker, 1);
        }
    }
}

// A container written by the independent reference writer reads back, and the
// game's container is byte for byte the reference container.
TEST(EncryptedDataFile, MatchesIndependentWriter) {
    const auto& keys = EncryptedDataKeys::builtIn();
    // The backslash must survive unchanged: turning it into a line break is left to the table
    // parser and is no part of the container.
    std::string text = "id,name\nrow1,a\\b\n";
    std::vector<unsigned char> reference = ref::writeContainer(text, keys.key1, keys.key2);
    // A comparison byte by byte is possible only because packing the same text with the same keys
    // gives the same bytes.
    EXPECT_EQ(EncryptedDataFile::pack(text), reference);
    std::string back;
    ASSERT_TRUE(EncryptedDataFile::unpack(reference.data(), reference.size(), back));
    EXPECT_EQ(back, text);
    std::string refBack;
    ASSERT_TRUE(ref::readContainer(EncryptedDataFile::pack(text), keys.key1, keys.key2, refBack));
    EXPECT_EQ(refBack, text);
}

TEST(EncryptedDataFile, AlteredLengthWordReadsAsMissing) {
    const auto& keys = EncryptedDataKeys::builtIn();
    std::string text = "0123456789abcdef";  // 4 words + length word
    // The right value is 16. A length of 0 or 9 would need fewer than the four text words present
    // (9 fits in three), and the others would need more than four.
    for (uint32_t badLength : {0u, 9u, 17u, 20u, 0xFFFFFFFFu}) {
        std::vector<unsigned char> file = ref::writeContainer(text, keys.key1, keys.key2, badLength);
        // Starts filled to show that a failed unpack empties the output and does not leave old
        // text behind.
        std::string back = "untouched";
        EXPECT_FALSE(EncryptedDataFile::unpack(file.data(), file.size(), back)) << badLength;
        EXPECT_TRUE(back.empty());
    }
}

TEST(EncryptedDataFile, MalformedFieldsAndBlocksReadAsMissing) {
    // Twelve characters give a payload of 16 bytes, so the whole file has 68. The bad lengths
    // below are chosen against these sizes.
    std::vector<unsigned char> good = EncryptedDataFile::pack("hello, world");
    // Clears the whole 16-byte field before writing, so no old digit remains. The digits are
    // copied without a terminator and must not exceed 16, or they would run into the block behind
    // the field.
    auto withField = [&](size_t at, const char* digits) {
        std::vector<unsigned char> f = good;
        std::memset(f.data() + at, 0, 16);
        std::memcpy(f.data() + at, digits, std::strlen(digits));
        return f;
    };
    const size_t second = 36;
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    // Each entry breaks one rule. The length fields take digits only, so a sign or a space is
    // refused even though the number after it would be right. A payload of "24" is a whole number
    // of words but 8 bytes more than the file holds, while "4" is a single word and cannot be
    // deciphered.
    std::vector<Case> cases = {
        {"empty first field", withField(0, "")},
        {"sign in first field", withField(0, "+20")},
        {"space in first field", withField(0, " 20")},
        {"garbage after digits", withField(0, "20x")},
        {"16 digits, no terminator", withField(0, "0000000000000020")},  // still plain digits
        {"first block past the end", withField(0, "9999999999999999")},
        {"first block not words", withField(0, "21")},
        {"payload not words", withField(second, "13")},
        {"payload below 8", withField(second, "4")},
        {"payload past the end", withField(second, "24")},
        {"payload far past the end", withField(second, "9999999999999999")},
        {"no payload field", std::vector<unsigned char>(good.begin(), good.begin() + 36)},
        {"one byte short", std::vector<unsigned char>(good.begin(), good.end() - 1)},
    };
    for (auto& c : cases) {
        std::string back;
        bool ok = EncryptedDataFile::unpack(c.bytes.data(), c.bytes.size(), back);
        // The entry with 16 digits is the one that must succeed: leading zeros are allowed, and a
        // full field needs no zero byte at its end.
        EXPECT_EQ(ok, std::string(c.what) == "16 digits, no terminator") << c.what;
    }
    // Every prefix of a good file reads as missing; none reads past its end
    // (each prefix is a separate allocation, so the sanitizer build sees it).
    for (size_t n = 0; n < good.size(); ++n) {
        std::vector<unsigned char> prefix(good.begin(), good.begin() + n);
        std::string back;
        // For n = 0 a null pointer is passed, so unpack must check the length before it touches
        // the data.
        EXPECT_FALSE(EncryptedDataFile::unpack(n ? prefix.data() : nullptr, n, back)) << n;
    }
    // The other key does not decrypt.
    EncryptedDataKeys other;
    ASSERT_TRUE(EncryptedDataKeys::fromText("another.key.123", "another.key.456", other));
    std::string back;
    // Without the last argument the built-in keys are used. The marker pointer may be null.
    EXPECT_FALSE(EncryptedDataFile::unpack(good.data(), good.size(), back, nullptr, other));
}

TEST(EncryptedDataFile, PackedOrPlainDetection) {
    std::vector<unsigned char> packed = EncryptedDataFile::pack("a,b\n");
    EXPECT_TRUE(EncryptedDataFile::looksPacked(packed.data(), packed.size()));
    // The plain text also begins with "20", so these two characters must not be enough: here a
    // comma follows, not the zero bytes of a length field.
    std::string plain = "20,version\n1.0.0,-1\n";
    EXPECT_FALSE(
        EncryptedDataFile::looksPacked(reinterpret_cast<const unsigned char*>(plain.data()), plain.size()));
    // One byte less than the first length field, so the check must refuse before reading all of
    // it.
    EXPECT_FALSE(EncryptedDataFile::looksPacked(packed.data(), 15));
}

TEST(GetFileData, ReadsContainerFilesOnly) {
    testsupport::TempFolder dir;
    // Starts at a wrong value, so the check below proves that a failed read sets the size to 0.
    size_t size = 99;
    EXPECT_EQ(getFileData(dir.file("missing.dt"), "rb", &size), nullptr);
    EXPECT_EQ(size, 0u);
    dir.write("empty.dt", std::string());
    EXPECT_EQ(getFileData(dir.file("empty.dt"), "rb", &size), nullptr);
    dir.write("plain.dt", std::string("not a container at all"));
    EXPECT_EQ(getFileData(dir.file("plain.dt"), "rb", &size), nullptr);

    dir.write("doc.dt", EncryptedDataFile::pack("{\"a\":1}"));
    int marker = 0;
    unsigned char* data = getFileData(dir.file("doc.dt"), "rb", &size, &marker);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 7u);
    // Comparing as a C string relies on a zero byte behind the 7 counted bytes.
    EXPECT_STREQ(reinterpret_cast<char*>(data), "{\"a\":1}");
    EXPECT_EQ(marker, 1);
    std::free(data);
}

TEST(LocalDataFileSave, WritesAndReplaces) {
    testsupport::TempFolder dir;
    std::string path = dir.file("save.dt");
    ASSERT_TRUE(localDataFileSave(path, "first"));
    ASSERT_TRUE(localDataFileSave(path, "second text"));
    std::string text;
    ASSERT_TRUE(getFileDataText(path, text));
    EXPECT_EQ(text, "second text");
    // Nothing but the target is left in the folder.
    int files = 0;
    // Counts every entry, so a temporary file left by either save would raise the count above 1.
    for (auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST(LocalDataFileSave, FailedWriteKeepsEarlierFile) {
    testsupport::TempFolder dir;
    std::string path = dir.file("save.dt");
    ASSERT_TRUE(localDataFileSave(path, "earlier"));
    // Keeps the raw container bytes, so the later comparison also notices a file that was
    // rewritten with the same text.
    std::string before = dir.read("save.dt");

    // The folder does not exist.
    EXPECT_FALSE(localDataFileSave(dir.file("no/such/folder/save.dt"), "x"));
    // The target is a folder.
    std::filesystem::create_directories(dir.file("adir/inner"));
    // The folder has a subfolder in it, and the failed save must neither replace nor empty it.
    EXPECT_FALSE(localDataFileSave(dir.file("adir"), "x"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("adir/inner")));

    // A write that fails half way (the file-size limit is hit): the earlier
    // file stays exactly as it was and no temporary file is left behind.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default this signal ends the process. When it is ignored, the write past the limit
    // returns an error that the save can handle.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Copied from the old limits so that only the soft limit drops. The hard limit stays, which
    // allows the soft one to be raised again.
    struct rlimit small = old;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The container for 4096 characters has 16 + 20 + 16 + 4100 = 4152 bytes, so the write starts
    // but cannot get past byte 64.
    bool ok = localDataFileSave(path, std::string(4096, 'y'));
    // The limit and the handler apply to the whole process, so both are restored before the
    // checks, which may write output themselves.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ok);
    EXPECT_EQ(dir.read("save.dt"), before);
    std::string text;
    ASSERT_TRUE(getFileDataText(path, text));
    EXPECT_EQ(text, "earlier");
    int files = 0;
    // Counts regular files only, because the folder "adir" made above is still there.
    for (auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

/*
 * Turns document text into the two-block encrypted container and back, and moves such containers
 * to and from disk. Saving goes through pack, which enciphers a marker and the text, then a
 * temporary file and a rename. Loading reads the whole file, and unpack checks each length field
 * against the bytes at hand before it deciphers anything. The cipher works on 32-bit words, so
 * toWords and wordsToBytes stand between it and the byte buffers. Apart from the built-in keys,
 * made on first use, the code here keeps nothing between calls.
 */
#include "core/EncryptedDataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "GameKeys.h"
#include "eng/FileUtils.h"

namespace {

// Added to the running sum once per round; decipher starts at rounds times this value and steps
// back down, so both directions must share it.
constexpr uint32_t kDelta = 0x9E3779B9u;
// Documents are small; a length word is 32 bits, so stay well below 4 GB.
constexpr size_t kMaxPlainLength = std::numeric_limits<uint32_t>::max() - 16;

// y is the word after the one being changed and z the word before it. Both p & 3 and e lie in 0 to
// 3, so their exclusive or always picks one of the four key words.
inline uint32_t mix(uint32_t sum, uint32_t y, uint32_t z, uint32_t p, uint32_t e, const uint32_t* k) {
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}

void encipher(uint32_t* v, uint32_t n, const uint32_t* k) {
    if (n < 2) return;
    // Short inputs get more rounds: 2 words take 32, while 53 words or more take 6. decipher must
    // use the same formula.
    uint32_t rounds = 6 + 52 / n;
    uint32_t sum = 0;
    uint32_t z = v[n - 1];
    uint32_t y = 0;
    while (rounds-- > 0) {
        sum += kDelta;
        uint32_t e = (sum >> 2) & 3;
        uint32_t p = 0;
        // Each word is mixed with its already enciphered predecessor, and the last one wraps round
        // to the new v[0], so the order of the steps is part of the format.
        for (; p < n - 1; ++p) {
            y = v[p + 1];
            z = v[p] += mix(sum, y, z, p, e, k);
        }
        y = v[0];
        z = v[n - 1] += mix(sum, y, z, p, e, k);
    }
}

void decipher(uint32_t* v, uint32_t n, const uint32_t* k) {
    if (n < 2) return;
    uint32_t rounds = 6 + 52 / n;
    // This is the sum encipher ended with; the product wraps modulo 2^32 exactly as the repeated
    // additions did.
    uint32_t sum = rounds * kDelta;
    uint32_t y = v[0];
    uint32_t z = 0;
    while (rounds-- > 0) {
        uint32_t e = (sum >> 2) & 3;
        uint32_t p = n - 1;
        // Runs from the last word to the first because each step needs the predecessor still
        // enciphered and the successor already restored, the state encipher saw.
        for (; p > 0; --p) {
            z = v[p - 1];
            y = v[p] -= mix(sum, y, z, p, e, k);
        }
        // By now v[n - 1] is back to its value from before this round, which is what encipher
        // mixed into the first word.
        z = v[n - 1];
        y = v[0] -= mix(sum, y, z, p, e, k);
        sum -= kDelta;
    }
}

constexpr bool kLittleEndianHost = std::endian::native == std::endian::little;

// Rounds the bytes up to whole words and adds `extra` zero words at the end: 5 bytes with one
// extra give 3 words, the last free for the length.
std::vector<uint32_t> toWords(const unsigned char* data, size_t length, size_t extra) {
    std::vector<uint32_t> w((length + 3) / 4 + extra, 0);
    if (kLittleEndianHost) {
        // The words are the bytes as they stand; the zero padding is there.
        if (length) std::memcpy(w.data(), data, length);
    } else {
        for (size_t i = 0; i < length; ++i) w[i >> 2] |= static_cast<uint32_t>(data[i]) << ((i & 3) * 8);
    }
    return w;
}

// Key bytes past the 16th are ignored. The words are put together by shifts, so they come out the
// same on any host byte order.
void keyWords(const unsigned char* key, size_t keyLength, uint32_t out[4]) {
    unsigned char k[16] = {};
    if (key) std::memcpy(k, key, keyLength < 16 ? keyLength : 16);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint32_t>(k[4 * i]) | static_cast<uint32_t>(k[4 * i + 1]) << 8 |
                 static_cast<uint32_t>(k[4 * i + 2]) << 16 | static_cast<uint32_t>(k[4 * i + 3]) << 24;
}

// `count` is in bytes and must not exceed four times the number of words.
unsigned char* wordsToBytes(const std::vector<uint32_t>& w, size_t count, size_t extraZero) {
    // At least one byte is requested, so a null result means that the allocation failed and not
    // that there was nothing to copy.
    auto* out = static_cast<unsigned char*>(std::malloc(count + extraZero ? count + extraZero : 1));
    if (!out) return nullptr;
    if (kLittleEndianHost) {
        if (count) std::memcpy(out, w.data(), count);
    } else {
        for (size_t i = 0; i < count; ++i) out[i] = static_cast<unsigned char>(w[i >> 2] >> ((i & 3) * 8));
    }
    if (extraZero) out[count] = 0;
    return out;
}

// Reads the decimal number of a decrypted marker block (digits only).
int markerNumber(const unsigned char* text, size_t size) {
    // The bound on v stops the loop before an int could overflow: 99999999 may still take one more
    // digit, 999999999 may not. Text without a leading digit gives 0.
    long long v = 0;
    for (size_t i = 0; i < size && text[i] >= '0' && text[i] <= '9' && v < 100000000; ++i)
        v = v * 10 + (text[i] - '0');
    return static_cast<int>(v);
}

// The zeroed array supplies the padding: 20 becomes the characters 2 and 0 followed by 14 zero
// bytes. snprintf needs one byte for its terminator, which leaves room for 15 digits.
void writeLengthField(std::vector<unsigned char>& out, size_t value) {
    char field[EncryptedDataFile::kLengthFieldSize] = {};
    std::snprintf(field, sizeof field, "%zu", value);
    out.insert(out.end(), field, field + sizeof field);
}

}  // namespace

unsigned char* xxtea_encrypt(const unsigned char* data, size_t length, const unsigned char* key,
                             size_t key_length, size_t* out_length) {
    if (out_length) *out_length = 0;
    if ((!data && length) || length > kMaxPlainLength) return nullptr;
    std::vector<uint32_t> w = toWords(data, length, 1);
    w.back() = static_cast<uint32_t>(length);
    uint32_t k[4];
    keyWords(key, key_length, k);
    encipher(w.data(), static_cast<uint32_t>(w.size()), k);
    // Whole words are handed out, length word included, so the size is a multiple of 4: 5 bytes
    // become 12, and the 16-byte marker becomes 20.
    size_t n = w.size() * 4;
    unsigned char* out = wordsToBytes(w, n, 0);
    if (out && out_length) *out_length = n;
    return out;
}

unsigned char* xxtea_decrypt(const unsigned char* data, size_t length, const unsigned char* key,
                             size_t key_length, size_t* out_length) {
    if (out_length) *out_length = 0;
    if (!data || length == 0 || length > kMaxPlainLength) return nullptr;
    std::vector<uint32_t> w = toWords(data, length, 0);
    uint32_t k[4];
    keyWords(key, key_length, k);
    decipher(w.data(), static_cast<uint32_t>(w.size()), k);
    // The last word holds the plain length m: 4w - 7 <= m <= 4w - 4, computed
    // in unsigned 32-bit arithmetic so that a single word never passes.
    uint32_t n = static_cast<uint32_t>(w.size()) * 4 - 4;
    uint32_t m = w.back();
    // With three words n is 8, so lengths 5 to 8 pass. A wrong key usually yields a length outside
    // this range and is turned down here.
    if (m < n - 3 || m > n) return nullptr;
    unsigned char* out = wordsToBytes(w, m, 1);
    if (out && out_length) *out_length = m;
    return out;
}

const EncryptedDataKeys& EncryptedDataKeys::builtIn() {
    static const EncryptedDataKeys keys = [] {
        EncryptedDataKeys k;
        fromText(GAME_DATA_KEY1, GAME_DATA_KEY2, k);
        return k;
    }();
    return keys;
}

// Both sizes are checked before anything is copied, so `out` keeps its old keys when either text
// is too long.
bool EncryptedDataKeys::fromText(std::string_view k1, std::string_view k2, EncryptedDataKeys& out) {
    if (k1.size() > 16 || k2.size() > 16) return false;
    EncryptedDataKeys k;
    std::memcpy(k.key1, k1.data(), k1.size());
    std::memcpy(k.key2, k2.data(), k2.size());
    out = k;
    return true;
}

bool EncryptedDataFile::parseLengthField(const unsigned char* field, uint64_t& value) {
    size_t i = 0;
    uint64_t v = 0;
    while (i < kLengthFieldSize && field[i] >= '0' && field[i] <= '9') {
        v = v * 10 + static_cast<uint64_t>(field[i] - '0');  // 16 digits fit in 64 bits
        ++i;
    }
    if (i == 0) return false;
    // Everything after the digits must be zero, so a trailing space or a second number makes the
    // field invalid.
    for (size_t j = i; j < kLengthFieldSize; ++j)
        if (field[j] != 0) return false;
    value = v;
    return true;
}

bool EncryptedDataFile::looksPacked(const unsigned char* data, size_t size) {
    uint64_t v = 0;
    // The size test has to come first, since parsing may read all 16 bytes of the field.
    return data && size >= kLengthFieldSize && parseLengthField(data, v);
}

std::vector<unsigned char> EncryptedDataFile::pack(std::string_view text, const EncryptedDataKeys& keys) {
    unsigned char marker[16] = {'1'};
    size_t n1 = 0, n2 = 0;
    unsigned char* b1 = xxtea_encrypt(marker, sizeof marker, keys.key1, 16, &n1);
    unsigned char* b2 =
        xxtea_encrypt(reinterpret_cast<const unsigned char*>(text.data()), text.size(), keys.key2, 16, &n2);
    std::vector<unsigned char> out;
    // If either block is missing, `out` stays empty, which callers take as failure. A 3-byte text
    // gives 16 + 20 + 16 + 8 = 60 bytes.
    if (b1 && b2) {
        out.reserve(2 * kLengthFieldSize + n1 + n2);
        writeLengthField(out, n1);
        out.insert(out.end(), b1, b1 + n1);
        writeLengthField(out, n2);
        out.insert(out.end(), b2, b2 + n2);
    }
    std::free(b1);
    std::free(b2);
    return out;
}

bool EncryptedDataFile::unpack(const unsigned char* data, size_t size, std::string& text, int* marker,
                               const EncryptedDataKeys& keys) {
    text.clear();
    if (!data || size < 2 * kLengthFieldSize) return false;
    uint64_t l1 = 0;
    if (!parseLengthField(data, l1)) return false;
    // The size is at least 32 here, so the subtraction cannot wrap. Setting both length fields
    // aside also keeps the read of the second one inside the data: in a 60-byte container l1 may
    // be at most 28.
    if (l1 % 4 != 0 || l1 < 8 || l1 > size - 2 * kLengthFieldSize) return false;
    const unsigned char* second = data + kLengthFieldSize + l1;
    uint64_t l2 = 0;
    if (!parseLengthField(second, l2)) return false;
    // Bounded by what the first block leaves: with 60 bytes and l1 = 20, at most 8. Bytes after
    // the second block are ignored.
    if (l2 % 4 != 0 || l2 < 8 || l2 > size - 2 * kLengthFieldSize - l1) return false;

    size_t n1 = 0;
    unsigned char* b1 = xxtea_decrypt(data + kLengthFieldSize, static_cast<size_t>(l1), keys.key1, 16, &n1);
    if (!b1) return false;
    int number = markerNumber(b1, n1);
    std::free(b1);

    size_t n2 = 0;
    unsigned char* b2 = xxtea_decrypt(second + kLengthFieldSize, static_cast<size_t>(l2), keys.key2, 16, &n2);
    if (!b2) return false;
    text.assign(reinterpret_cast<const char*>(b2), n2);
    std::free(b2);
    // Set last, so a failed unpack leaves the caller's marker as it was.
    if (marker) *marker = number;
    return true;
}

unsigned char* getFileData(const std::string& path, const char* /*mode*/, size_t* size, int* marker) {
    if (size) *size = 0;
    std::string text;
    if (!getFileDataText(path, text, marker)) return nullptr;
    auto* out = static_cast<unsigned char*>(std::malloc(text.size() + 1));
    if (!out) return nullptr;
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = 0;
    if (size) *size = text.size();
    return out;
}

bool getFileDataText(const std::string& path, std::string& text, int* marker) {
    return getFileDataText(path, text, marker, nullptr);
}

bool getFileDataText(const std::string& path, std::string& text, int* marker, eng::FileRead* read) {
    text.clear();
    // Preset so that an empty path, which never reaches the file utility, also reports Missing.
    if (read) *read = eng::FileRead::Missing;
    if (path.empty()) return false;
    std::vector<uint8_t> bytes;
    const eng::FileRead found = eng::FileUtils::getInstance()->readFile(path, bytes);
    if (read) *read = found;
    if (found != eng::FileRead::Read || bytes.empty()) return false;
    return EncryptedDataFile::unpack(bytes.data(), bytes.size(), text, marker) && !text.empty();
}

namespace {

/// Writes every byte to `fd`, gives it the usual mode and flushes it to disk.
bool writeAllAndSync(int fd, const void* bytes, size_t size) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    size_t left = size;
    while (left > 0) {
        // write may take fewer bytes than asked, so the loop goes on from where it stopped. An
        // interrupted call is repeated; a result of 0 counts as failure, which rules out an
        // endless loop.
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= static_cast<size_t>(n);
    }
    // mkstemp creates the file 0600; local data files get the usual mode.
    return fchmod(fd, 0644) == 0 && fsync(fd) == 0;
}

}  // namespace

bool syncFolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    // A bare file name gives ".", "/a" gives "/", and "dir/a" gives "dir".
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd < 0) return false;
    bool ok = fsync(dfd) == 0;
    ::close(dfd);
    return ok;
}

bool writeFileSynced(const std::string& path, const void* bytes, size_t size) {
    if (path.empty() || path.back() == '/') return false;
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link. The umask
    // may narrow the mode given here; writeAllAndSync sets it again.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return false;
    bool ok = writeAllAndSync(fd, bytes, size);
    // close can still report a write error, so its result counts towards success.
    if (::close(fd) != 0) ok = false;
    if (!ok) ::unlink(path.c_str());
    return ok;
}

bool writeFileAtomically(const std::string& path, const void* bytes, size_t size) {
    if (path.empty() || path.back() == '/') return false;
    // The temporary stands beside the target because rename cannot cross file systems. mkstemp
    // replaces the six X in place, hence the writable, zero-terminated copy.
    std::string tmpl = path + ".tmp-XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) return false;
    bool ok = writeAllAndSync(fd, bytes, size);
    if (::close(fd) != 0) ok = false;
    // Renamed only after the contents were flushed and closed, so `path` never names a
    // half-written file.
    if (ok && std::rename(name.data(), path.c_str()) != 0) ok = false;
    if (!ok) {
        ::unlink(name.data());
        return false;
    }
    // Make the rename itself durable.
    syncFolderOf(path);
    // A failed folder flush is not reported, as the new file already stands under its name.
    return true;
}

bool localDataFileSave(const std::string& path, std::string_view text) {
    std::vector<unsigned char> bytes = EncryptedDataFile::pack(text);
    // Even an empty text packs to two length fields and blocks, so no bytes means that enciphering
    // failed.
    if (bytes.empty()) return false;
    return writeFileAtomically(path, bytes.data(), bytes.size());
}

/*
 * Text goes in through writeContainer, which enciphers a fixed marker under key1 and the text
 * under key2 and puts a 16-byte length field before each block; readContainer walks the same
 * layout back to the text. Both rely on keyWords and btea, so bytes must be packed low byte first
 * on both sides.
 */
#pragma once
// An independent implementation of the data container and its cipher, kept
// apart from the game's code so tests can check one against the other. The
// cipher is the corrected block TEA in the form of its authors' paper
// (positive n enciphers, negative n deciphers).

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace containerref {

// The word count sets the rounds: 2 words take 6 + 52 / 2 = 32, 5 words take 16. With n of -1, 0
// or 1 the data stays as it is.
inline void btea(uint32_t* v, long n, const uint32_t* k) {
    const uint32_t delta = 0x9e3779b9;
    uint32_t z, y, sum = 0, e;
    long p, q;
#define REF_MX (((z >> 5 ^ y << 2) + (y >> 3 ^ z << 4)) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z)))
    if (n > 1) {
        z = v[n - 1];
        q = 6 + 52 / n;
        while (q-- > 0) {
            sum += delta;
            e = (sum >> 2) & 3;
            for (p = 0; p < n - 1; p++) y = v[p + 1], z = v[p] += REF_MX;
            // p is n - 1 after the loop, and REF_MX still needs it to pick the key word for the
            // last word, whose neighbour wraps round to v[0].
            y = v[0];
            z = v[n - 1] += REF_MX;
        }
    } else if (n < -1) {
        n = -n;
        y = v[0];
        q = 6 + 52 / n;
        // Deciphering starts from the final sum, wrapped to 32 bits, and counts back; as delta is
        // odd, 0 comes up after exactly q rounds.
        sum = static_cast<uint32_t>(q) * delta;
        while (sum != 0) {
            e = (sum >> 2) & 3;
            for (p = n - 1; p > 0; p--) z = v[p - 1], y = v[p] -= REF_MX;
            z = v[n - 1];
            y = v[0] -= REF_MX;
            sum -= delta;
        }
    }
#undef REF_MX
}

inline void keyWords(const unsigned char* key16, uint32_t k[4]) {
    for (int i = 0; i < 4; ++i) {
        k[i] = 0;
        // Going from the high byte down makes the words little-endian: bytes 1, 2, 3, 4 give
        // 0x04030201.
        for (int b = 3; b >= 0; --b) k[i] = k[i] * 256 + key16[4 * i + b];
    }
}

/// Bytes -> little-endian words + a length word (or `lengthWord` when given).
inline std::vector<unsigned char> encryptBytes(const std::vector<unsigned char>& plain,
                                               const unsigned char* key16, int64_t lengthWord = -1) {
    // Rounds up to whole words and adds the length word: 5 bytes give 2 + 1 = 3 words, so 12 bytes
    // out. Empty input gives one word, which btea leaves unchanged.
    size_t words = (plain.size() + 3) / 4 + 1;
    std::vector<uint32_t> v(words, 0);
    for (size_t i = 0; i < plain.size(); ++i) v[i / 4] += static_cast<uint32_t>(plain[i]) << (8 * (i % 4));
    v[words - 1] = lengthWord < 0 ? static_cast<uint32_t>(plain.size()) : static_cast<uint32_t>(lengthWord);
    uint32_t k[4];
    keyWords(key16, k);
    btea(v.data(), static_cast<long>(words), k);
    std::vector<unsigned char> out(words * 4);
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<unsigned char>(v[i / 4] >> (8 * (i % 4)));
    return out;
}

inline void appendField(std::vector<unsigned char>& out, size_t n) {
    std::string digits = std::to_string(n);
    // Pads the decimal text with NULs to the fixed width: 20 becomes "20" and 14 NULs.
    digits.resize(16, '\0');
    out.insert(out.end(), digits.begin(), digits.end());
}

inline std::vector<unsigned char> writeContainer(const std::string& text, const unsigned char* key1,
                                                 const unsigned char* key2, int64_t lengthWord = -1) {
    // The 16 marker bytes encipher to 20, so the second length field starts at 16 + 20 = 36 and
    // the text block at 52.
    std::vector<unsigned char> marker(16, 0);
    marker[0] = '1';
    std::vector<unsigned char> b1 = encryptBytes(marker, key1);
    std::vector<unsigned char> b2 =
        encryptBytes(std::vector<unsigned char>(text.begin(), text.end()), key2, lengthWord);
    std::vector<unsigned char> out;
    appendField(out, b1.size());
    out.insert(out.end(), b1.begin(), b1.end());
    appendField(out, b2.size());
    out.insert(out.end(), b2.begin(), b2.end());
    return out;
}

/// Reads a well-formed container (no damage checks beyond the length word).
inline bool readContainer(const std::vector<unsigned char>& file, const unsigned char* key1,
                          const unsigned char* key2, std::string& text) {
    (void)key1;
    if (file.size() < 32) return false;
    size_t l1 = std::stoul(std::string(reinterpret_cast<const char*>(file.data()),
                                       strnlen(reinterpret_cast<const char*>(file.data()), 16)));
    if (file.size() < 32 + l1) return false;
    const char* f2 = reinterpret_cast<const char*>(file.data() + 16 + l1);
    size_t l2 = std::stoul(std::string(f2, strnlen(f2, 16)));
    if (l2 < 8 || l2 % 4 || file.size() < 32 + l1 + l2) return false;
    std::vector<uint32_t> v(l2 / 4, 0);
    for (size_t i = 0; i < l2; ++i) v[i / 4] += static_cast<uint32_t>(file[32 + l1 + i]) << (8 * (i % 4));
    uint32_t k[4];
    keyWords(key2, k);
    btea(v.data(), -static_cast<long>(v.size()), k);
    uint32_t m = v.back();
    // The length must leave 0 to 3 bytes of padding: for l2 = 12, m may be 5 to 8. text is
    // untouched when this fails.
    if (m > l2 - 4 || m + 7 < l2) return false;
    text.clear();
    for (size_t i = 0; i < m; ++i) text.push_back(static_cast<char>(v[i / 4] >> (8 * (i % 4))));
    return true;
}

}  // namespace containerref

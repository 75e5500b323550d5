#pragma once
// The container every data document of the game passes through, and the
// XXTEA cipher it uses.
//
// Layout (lengths in bytes, length fields hold ASCII decimal digits and are
// zero-filled to 16 bytes):
//   [16] L1   [L1] block 1 = XXTEA(key 1, "1" + 15 zero bytes)   (L1 is 20)
//   [16] L2   [L2] payload = XXTEA(key 2, document text)
// There is no magic and no checksum; a file is recognised by its name.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
enum class FileRead;
}

/// XXTEA (corrected block TEA) in its byte-array form. The plain bytes are
/// read as little-endian words (zero padded) and one word with the plain
/// length is appended before enciphering. Keys shorter than 16 bytes are
/// zero padded. Both return a buffer from malloc (the caller frees it) or
/// null on failure. A decrypted buffer carries one extra zero byte after its
/// `out_length` bytes.
unsigned char* xxtea_encrypt(const unsigned char* data, size_t length, const unsigned char* key,
                             size_t key_length, size_t* out_length);
unsigned char* xxtea_decrypt(const unsigned char* data, size_t length, const unsigned char* key,
                             size_t key_length, size_t* out_length);

/// The two 16-byte container keys (15 printable characters and a zero).
struct EncryptedDataKeys {
    unsigned char key1[16] = {};
    unsigned char key2[16] = {};

    /// The keys the game and its data were built with.
    static const EncryptedDataKeys& builtIn();
    /// Keys from texts of at most 16 bytes (shorter ones are zero padded).
    /// Returns false when a text is longer than 16 bytes.
    static bool fromText(std::string_view k1, std::string_view k2, EncryptedDataKeys& out);
};

class EncryptedDataFile {
  public:
    static constexpr size_t kLengthFieldSize = 16;

    /// The container bytes of `text`.
    static std::vector<unsigned char> pack(std::string_view text,
                                           const EncryptedDataKeys& keys = EncryptedDataKeys::builtIn());

    /// Reads a container held in `size` bytes. Returns false (and leaves
    /// `text` empty) when a length field is not plain decimal digits, a
    /// block does not fit in the bytes, the payload length is not a multiple
    /// of 4 or below 8, or a block does not decrypt. Never reads past
    /// `data + size`. `marker` receives the number held in block 1.
    static bool unpack(const unsigned char* data, size_t size, std::string& text, int* marker = nullptr,
                       const EncryptedDataKeys& keys = EncryptedDataKeys::builtIn());

    /// True when the bytes start like a container (a length field of
    /// decimal digits followed by zero bytes). Plain text never does.
    static bool looksPacked(const unsigned char* data, size_t size);

    /// The payload length the container holds for a document of n bytes.
    static size_t payloadLengthFor(size_t n) { return 4 * ((n + 3) / 4 + 1); }

    /// Parses one 16-byte length field: 1 to 16 decimal digits, then only
    /// zero bytes. Returns false for anything else.
    static bool parseLengthField(const unsigned char* field, uint64_t& value);
};

/// Reads the container at the full path `path` and returns its payload as a
/// malloc'd, zero-terminated buffer (the caller frees it); `size` receives
/// the payload length and `marker` the number of block 1. Returns null when
/// the file is missing, empty or not a readable container. `mode` is "rb".
unsigned char* getFileData(const std::string& path, const char* mode, size_t* size, int* marker = nullptr);

/// The payload of the container at `path` as a string, by the same rules;
/// false (and `text` empty) when missing, empty or not readable.
bool getFileDataText(const std::string& path, std::string& text, int* marker = nullptr);

/// The same, and `read` receives what reading the file's bytes found
/// (missing, there but unreadable, or read whole); a file read whole may
/// still hold no readable container.
bool getFileDataText(const std::string& path, std::string& text, int* marker, eng::FileRead* read);

/// Writes `text` to `path` as a container. The bytes go to a temporary file
/// in the same folder, which is flushed to disk and renamed over `path`, so
/// a failed write leaves any earlier file exactly as it was. Returns whether
/// the new file is in place.
bool localDataFileSave(const std::string& path, std::string_view text);

/// Writes `bytes` to `path` with the same temporary-file-and-rename rule.
bool writeFileAtomically(const std::string& path, const void* bytes, size_t size);

/// Writes `bytes` to `path` in place (created or truncated) and flushes them
/// to disk; a file that could not be written whole is removed. For
/// temporaries whose name only counts once something else points at them.
bool writeFileSynced(const std::string& path, const void* bytes, size_t size);

/// Flushes the folder holding `path` to disk, so the renames and removals
/// made in it so far survive a power loss in that order.
bool syncFolderOf(const std::string& path);

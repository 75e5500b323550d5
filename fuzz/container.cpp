// Any bytes through the container reader: no crash, no read past the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/EncryptedDataFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy, so any read past the end is caught.
    std::vector<unsigned char> bytes(data, data + size);
    std::string text;
    int marker = 0;
    if (EncryptedDataFile::unpack(bytes.empty() ? nullptr : bytes.data(), bytes.size(), text, &marker)) {
        // Whatever reads back packs to a container that reads back the same.
        std::vector<unsigned char> again = EncryptedDataFile::pack(text);
        std::string back;
        if (!EncryptedDataFile::unpack(again.data(), again.size(), back) || back != text) __builtin_trap();
    }
    EncryptedDataFile::looksPacked(bytes.data(), bytes.size());
    size_t n = 0;
    unsigned char* plain = xxtea_decrypt(bytes.data(), bytes.size(), bytes.data(), size < 16 ? size : 16, &n);
    if (plain && plain[n] != 0) __builtin_trap();
    std::free(plain);
    return 0;
}

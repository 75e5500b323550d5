/*
 * Makes a uniquely named folder when constructed and deletes the whole tree when destroyed. The
 * helpers for names, writing and reading work on paths relative to it and treat contents as raw
 * bytes. Cleaning up first gives the owner's permissions back, because a read-only directory would
 * keep its entries from being deleted.
 */
#pragma once
// A fresh folder under the system temp directory, removed with everything in
// it when the object goes away.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testsupport {

class TempFolder {
  public:
    TempFolder() : TempFolder(std::filesystem::temp_directory_path().string()) {}
    /// A fresh folder under `base`.
    explicit TempFolder(const std::string& base) {
        std::string tmpl = (std::filesystem::path(base) / "gametest-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, so it needs a writable buffer that
        // ends with a null byte.
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data())) path_ = buf.data();
    }
    ~TempFolder() {
        // Passing the error code keeps these calls from throwing out of a destructor on a file
        // system error.
        std::error_code ec;
        // Restore write permission on anything a test made read-only.
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        // The walk above visits what is inside the folder, so the folder itself needs a call of
        // its own.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would delete the same folder a second time, while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    /// The folder, ending with '/'.
    std::string path() const { return path_ + "/"; }
    std::string file(const std::string& name) const { return path() + name; }

    void write(const std::string& name, const std::string& bytes) const {
        // Lets a name such as "a/b.txt" work without making "a" first.
        std::filesystem::create_directories(std::filesystem::path(file(name)).parent_path());
        std::ofstream out(file(name), std::ios::binary);
        out << bytes;
    }
    void write(const std::string& name, const std::vector<unsigned char>& bytes) const {
        write(name, std::string(bytes.begin(), bytes.end()));
    }
    std::string read(const std::string& name) const {
        // A file that cannot be opened reads as "", the same as an empty one.
        std::ifstream in(file(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

  private:
    std::string path_;
};

}  // namespace testsupport
